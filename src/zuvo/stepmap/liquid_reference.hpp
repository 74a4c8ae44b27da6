// The liquid's enthalpies kept as reference values at each stepped point.
#pragma once

#include "support/types.hpp"

namespace vn {

// The liquid's molar enthalpy "HM(LIQ)" and enthalpy per mass "HW(LIQ)" at
// the last point where they could be evaluated.
struct QhliqBlock {
  double molar_enthalpy = 0.0;  // HM(LIQ)
  double mass_enthalpy = 0.0;   // HW(LIQ)
};
extern QhliqBlock qhliq;

// h1 := HM(LIQ), h2 := HW(LIQ) of the current equilibrium. When the first
// cannot be evaluated its error is cleared, noliq := -1 and h1, h2 keep
// their values; an error of the second is cleared.
void qzhsol(i64& noliq, double& h1, double& h2, Ws w, Ws g);

}  // namespace vn
