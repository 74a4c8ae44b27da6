// Whether a calculated equilibrium may be handed on as one: every
// potential of a component that takes part is a finite number, and the
// Gibbs energy per mole lies on the plane of those potentials.
#pragma once

#include "support/types.hpp"
#include "zuvo/equilibrium/run_mode_entries.hpp"

namespace vn {

// True when the current equilibrium's result holds: GM and MU/RT of each
// entered component are finite and, where the phases fix every potential,
// |GM - sum of X times MU| is within the required accuracy of the larger
// of |GM| and RT. Otherwise false with error 1614 set: the values are no
// equilibrium. For the equilibria handed to a user or host; a constrained
// calculation (paraequilibrium, an interface with fixed fractions) is not
// held to the plane.
bool equilibrium_result_holds(Ws w, Ws g);

}  // namespace vn
