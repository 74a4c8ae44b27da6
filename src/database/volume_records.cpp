#include "database/volume_records.hpp"

#include <string>
#include <string_view>

#include "database/diffusion_data.hpp"
#include "database/mobility_parameters.hpp"
#include "database/rez_names.hpp"
#include "rez/data/data.hpp"
#include "rez/data/rez_workspace.hpp"
#include "support/error_state.hpp"
#include "support/packed_text.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"

namespace vn {

namespace {

// Default volume function of a phase, valid from 298.15 K to 6000 K.
constexpr std::string_view kDefaultVolume = ") 298.15 1.E-5; 6000 N";

// Stores the phase index of every volume record in its word 2; a name that
// is no phase of the system gets 0.
void index_volume_records(i64 header, Ws rez) {
  for (const i64 v : chain<LinkedThrough<volrec::kNext>>(rez, rez[header + ddr::kVolumeChain])) {
    i64 index = 0;
    dgspha(trim_blanks(loadc(24, rez.at(v + volrec::kName))), index, rez);
    if (error_pending()) {
      reserr();
      index = 0;
    }
    rez[v + volrec::kPhase] = index;
  }
}

bool has_volume_record(i64 header, i64 iph, Ws rez) {
  for (const i64 v : chain<LinkedThrough<volrec::kNext>>(rez, rez[header + ddr::kVolumeChain])) {
    if (rez[v + volrec::kPhase] == iph) return true;
  }
  return false;
}

}  // namespace

void dcvldt(Ws /*diffusion*/, Ws rez) {
  const i64 header = lgwvok(rez);
  if (header <= 0) return;
  index_volume_records(header, rez);
  const i64 phases = rez_table_count(rezh::kPhaseTable, rez);
  bool added = false;
  for (i64 p = 1; p <= phases; ++p) {
    const std::string pname = rez_phase_name(p, rez);
    if (error_pending()) {
      reserr();
      continue;
    }
    // Mobility pseudo-phases and ordered shadows have no volume of their own.
    if (pname.find('&') != std::string::npos || pname.find('@') != std::string::npos) continue;
    if (has_volume_record(header, p, rez)) continue;
    dmkvnm("VS(" + pname + std::string(kDefaultVolume), rez, Ws());
    reserr();
    added = true;
  }
  if (added) index_volume_records(header, rez);
}

}  // namespace vn
