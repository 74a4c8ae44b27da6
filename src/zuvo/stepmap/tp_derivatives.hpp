// Derivatives of the current equilibrium with respect to its temperature
// or pressure condition, prepared for the state-variable derivatives.
#pragma once

#include "support/types.hpp"

namespace vn {

// lcond: a condition record of the current equilibrium. A T or P condition
// is made the denominator (qtpde2 := its code) while the phase matrices
// are inverted, the linearised system solved and the constitution changes
// computed; any other condition leaves qtpde2 at 0. Error 1607 "DEGREES OF
// FREEDOM NOT EQUAL TO ZERO" (routine "QEQUIL").
void qderiv(i64 lcond, Ws w, Ws g);

}  // namespace vn
