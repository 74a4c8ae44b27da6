/*
 * Walks the phase diffusion records in REZ and writes one notice for each run of equally named
 * phases whose data type is NONE. Without diffusion data it writes nothing.
 */
#include "diffusion/data/diffusion_none_phases.hpp"

#include <string>

#include "diffusion/data/diffusion_data_lookup.hpp"
#include "database/record_kinds.hpp"
#include "rez/data/data.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {

namespace {

// Words of an LDD record.
constexpr i64 kLddPhase = 4;
constexpr i64 kLddDataType = 6;
constexpr i64 kDiffusionNone = 3;

}  // namespace

void dmnedn(Ws rez) {
  const i64 header = lgwvok(rez);
  if (header <= 0) return;
  std::string previous;
  // Needed because previous starts empty: a blank first name would otherwise count as a repeat and
  // be dropped.
  bool first = true;
  for (const i64 ldd : chain<DiffusionRecord>(rez, rez[header + ddr::kMobilityChain])) {
    if (rez[ldd + kLddDataType] != kDiffusionNone) continue;
    std::string name(24, ' ');
    gsphb(name, rez[ldd + kLddPhase], rez);
    if (error_pending()) {
      reserr();
      name.assign(24, ' ');
    }
    // Names are compared without the part from "&" on, so neighbouring records A&B and A&C give
    // one line for A.
    name = std::string(trim_blanks(name.substr(0, name.find('&'))));
    if (!first && name == previous) continue;
    first = false;
    previous = name;
    write_list(output_unit(), {" *** ENTERING " + name + " AS A DIFFUSION NONE PHASE"});
  }
}

}  // namespace vn
