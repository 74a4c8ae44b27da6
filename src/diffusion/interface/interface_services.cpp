/*
 * Condenses the outer boundary conditions of a time step, and the element list, into counts and
 * side flags for the interface code. iafgas and iafabc follow the chain of cells, use idglbc to
 * get from a cell's number to its boundary record, and look at the lower and upper condition
 * separately. The flags are shared by all cells, while the counts add up over cells and sides.
 * idpneq needs the REZ workspace alone and ignores its other arguments.
 */
#include "diffusion/interface/interface_services.hpp"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "database/database.hpp"
#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/element_records.hpp"
#include "diffusion/data/grid_integrals.hpp"
#include "diffusion/data/grid_point_equilibria.hpp"
#include "database/record_kinds.hpp"
#include "diffusion/interface/interface_routines.hpp"
#include "diffusion/data/rova3_lines.hpp"
#include "diffusion/data/simulation_equilibria.hpp"
#include "diffusion/data/u_fraction_conversions.hpp"
#include "support/error_state.hpp"
#include "support/packed_text.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"

namespace vn {

i64 iafgas(i64 lts, i64& left, i64& right, Ws iw) {
  left = 0;
  right = 0;
  i64 count = 0;
  if (lts <= 0) return 0;
  const auto entries = [&](i64 record) {
    const i64 array = iw[record + condrec::kActivityFunctions];
    i64 n = 0;
    // A condition record without an array adds nothing; otherwise the places are numbered from 1,
    // and an array holding 5, 0, 7 adds 2.
    if (array <= 0) return n;
    for (i64 i = 1; i <= iw[record + condrec::kCount]; ++i) n += iw[array + i] != 0 ? 1 : 0;
    return n;
  };
  for (const i64 lc : chain<DiffusionRecord>(iw, iw[lts + tsrec::kFirstCell])) {
    const i64 record = idglbc(iw[lc + cellrec::kNumber], iw);
    if (record <= 0) continue;
    const i64 lower = iw[record + glist::kLower];
    const i64 upper = iw[record + glist::kUpper];
    if (lower > 0 && iw[lower + condrec::kType] == kGasInterfaceCondition) {
      left = 1;
      count += entries(lower);
    }
    if (upper > 0 && iw[upper + condrec::kType] == kGasInterfaceCondition) {
      right = 1;
      count += entries(upper);
    }
  }
  return count;
}

i64 iafabc(i64 lts, i64& left, i64& right, Ws iw) {
  left = 0;
  right = 0;
  i64 count = 0;
  if (lts <= 0) return 0;
  for (const i64 lc : chain<DiffusionRecord>(iw, iw[lts + tsrec::kFirstCell])) {
    const i64 record = idglbc(iw[lc + cellrec::kNumber], iw);
    if (record <= 0) continue;
    const i64 lower = iw[record + glist::kLower];
    const i64 upper = iw[record + glist::kUpper];
    if (lower > 0 && iw[lower + condrec::kType] == kIterativeActivityCondition) {
      left = 1;
      // One less than the entry count goes in per boundary, so records of 3 and 4 entries add 2 +
      // 3 = 5.
      count += iw[lower + condrec::kCount] - 1;
    }
    if (upper > 0 && iw[upper + condrec::kType] == kIterativeActivityCondition) {
      right = 1;
      count += iw[upper + condrec::kCount] - 1;
    }
  }
  return count;
}

i64 idpneq(i64, Ws, Ws, Ws rez, Ws) {
  const i64 header = lgwvok(rez);
  // Without a header the excluded number is kMissingInt, which also ends the loop below, so no
  // component is left out.
  const i64 va = header > 0 ? rez[header + ddr::kVacancyElement] : kMissingInt;
  i64 n = 1;
  for (i64 iel = dffc(rez); iel != kMissingInt; iel = dfnc(iel, rez)) {
    if (iel != va && dczvcm(iel, rez)) ++n;
  }
  return n;
}

}  // namespace vn
