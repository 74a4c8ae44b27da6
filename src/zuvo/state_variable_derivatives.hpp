// Values of derivatives of state variables (dot derivatives such as HM.T).
// Minimal form until the derivatives come with the equilibrium calculation:
// every request fails, so that callers take their failure path.
#pragma once

#include <string_view>

#include "support/types.hpp"

namespace vn {

// Error 1661 "NO SUCH STATE VARIABLE: " with the name; value 0.
void get_value_of_derivative(std::string_view name, double& value, Ws w, Ws g);

}  // namespace vn
