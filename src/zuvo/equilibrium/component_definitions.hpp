// Components defined as chosen species: the first n components become the
// given species, and every species of the Gibbs energy system is expressed
// in the new components (species-stoichiometry records at header word 22),
// which the species table then reads instead of the element formulas.
#pragma once

#include "support/types.hpp"

namespace vn {

// Re-initialises the workspace (every equilibrium is gone; option bits 6
// and 7 are kept), gives the first n component definitions the species and
// writes the stoichiometry records. Errors (routine "QSETCM"): 1621 "TOO
// MANY COMPONENTS", 1622 "INVALID COMPONENT" (a species holds an element
// that is not a component), 1620 "DEPENDENT COMPONENTS".
void qsetcm(i64 n, const i64* species, Ws w, Ws g);

}  // namespace vn
