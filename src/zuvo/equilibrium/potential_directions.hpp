// Which combinations of the potentials of the components the phases of an
// equilibrium fix. Each phase fixes the potentials along every composition
// it can take (a solution phase through the slope of its Gibbs energy, a
// compound along its one composition); a condition on a potential fixes
// its own combination. Where all of them lie on one line or plane of
// compositions (oxides on a section between two of them: their charges
// keep every phase on it) the potentials are free along what remains: no
// equation of the iteration depends on them there, and their values are no
// result.
#pragma once

#include <vector>

#include "support/types.hpp"

namespace vn {

// The directions in the space of the potentials of `components` (numbers
// of the component list of equilibrium eq, one value per component in
// that order) that neither the phase records `phases` nor the active
// conditions on MU, AC or LNAC fix: an orthonormal basis, empty when they
// fix every potential. A phase whose end members are too many to list
// counts as fixing every potential; so does one whose structure cannot be
// read (the error is cleared).
std::vector<std::vector<double>> free_potential_directions(i64 eq, const std::vector<i64>& components,
                                                           const std::vector<i64>& phases, Ws w, Ws g);

// For each component number in `components`, whether its potential is
// fixed: no free direction of free_potential_directions moves it.
std::vector<bool> fixed_potentials(i64 eq, const std::vector<i64>& components,
                                   const std::vector<i64>& phases, Ws w, Ws g);

// Removes from the potentials mu (one per component, as above) their part
// along the directions, measured from `from` (same size; empty for zero):
// mu keeps what the phases fix and takes the rest from `from`.
void pin_along(const std::vector<std::vector<double>>& directions, const std::vector<double>& from,
               std::vector<double>& mu);

}  // namespace vn
