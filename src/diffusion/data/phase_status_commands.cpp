// Component statuses by ready-made CHANGE-STATUS command lines handed to
// the ROVA-3 one-line command entry; the ROVA-3 workspace itself is never
// touched here.
#include "diffusion/data/phase_status_commands.hpp"

#include <string>

#include "database/database.hpp"
#include "database/constitution_cache.hpp"
#include "rez/data/data.hpp"
#include "support/reused_text.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/command_texts.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/console/console.hpp"

namespace vn {

void dsecfp(i64 iph, Ws /*iw*/, Ws rova3, Ws rez, Ws store) {
  if (error_pending()) return;
  const i64 header = lgwvok(rez);
  const i64 vacancy = header > 0 ? rez[header + ddr::kVacancyElement] : kMissingInt;
  i64 e = 0;
  for (ffel(e, rez); e != kMissingInt; fnel(e, rez)) {
    if (e == vacancy) continue;
    const bool present = ieliph(e, iph, rez);
    if (error_pending()) return;
    if (!present) continue;
    const std::string name = remembered_element_name(e, rez);
    if (error_pending()) return;
    ReusedText text(0);
    std::string& line = text.text();
    line.assign(concat({rova3_command::kChangeStatus, " COMP "}))
        .append(name)
        .append("=ENTERED ;!");
    i64 pos = 0;
    qequic(line, pos, rova3, store, rez, static_cast<i64>(line.size()));
    if (error_pending()) return;
  }
}

}  // namespace vn
