// The molar volume of a phase at a temperature, pressure and time, from
// its volume record (database/volume_records.hpp).
#include <string>

#include "database/diffusion_data.hpp"
#include "database/volume_records.hpp"
#include "diffusion/data/diffusion_data_lookup.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/molar_volumes.hpp"
#include "diffusion/data/time_functions.hpp"
#include "rez/data/data.hpp"
#include "rez/data/rez_workspace.hpp"
#include "support/error_state.hpp"
#include "support/packed_text.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"

namespace vn {

void dgtvol(i64 iph, double& v, std::span<const double> tpt, Ws rez) {
  const i64 header = lgwvok(rez);
  for (const i64 r :
       chain<DiffusionRecord>(rez, header > 0 ? rez[header + ddr::kVolumeChain] : 0)) {
    if (rez[r + volrec::kPhase] != iph) continue;
    i64 lpos = r + volrec::kFunction;
    drtmpt(lpos, tpt, v, rez);
    return;
  }
  st2err(1234, "DGTVOL", "NO VOLUME DATA FOR THIS PHASE");
}

}  // namespace vn
