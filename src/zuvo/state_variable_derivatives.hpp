// Values of derivatives of state variables (dot derivatives such as HM.T).
// Minimal form until the derivatives come with the equilibrium calculation:
// a dot derivative fails as when its condition is not set, so that callers
// take their failure path.
#pragma once

#include <string_view>

#include "support/types.hpp"

namespace vn {

// Error 1661 "NO SUCH STATE VARIABLE: " with the name; value 0.
void get_value_of_derivative(std::string_view name, double& value, Ws w, Ws g);
// The value of a parsed state variable; with a denominator record (not 0)
// a dot derivative: for now value 0 and 1697 "DOT DERIVATIVE NEED CONDITION
// TO BE SET" (routine QCAVAR).
void qcavar(double& value, i64 denominator, i64 code, const i64* indices, Ws w, Ws g);

}  // namespace vn
