// Which potentials of the components the stable phases of an equilibrium
// fix. Each stable phase fixes the potentials along every composition it
// can take (a solution phase through the slope of its Gibbs energy, a
// compound along its one composition); a condition on a potential fixes
// its own combination. Where all of them lie on one line or plane of
// compositions (oxides on a section between two of them: their charges
// keep every phase on it) the iteration leaves the potentials free along
// what remains, and their values are no result.
#pragma once

#include <vector>

#include "support/types.hpp"

namespace vn {

// For each component number in `components` (numbers of the component
// list of equilibrium eq), whether its potential is fixed by the records
// for which `stable` holds and by the active conditions on MU, AC or LNAC.
// A phase whose end members are too many to list counts as fixing every
// potential.
std::vector<bool> fixed_potentials(i64 eq, const std::vector<i64>& components,
                                   const std::vector<i64>& stable, Ws w, Ws g);

}  // namespace vn
