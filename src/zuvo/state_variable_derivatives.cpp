#include "zuvo/state_variable_derivatives.hpp"

#include <string>

#include "support/error_state.hpp"

namespace vn {

void get_value_of_derivative(std::string_view name, double& value, Ws /*w*/, Ws /*g*/) {
  value = 0.0;
  st2err(1661, "GET_VALUE_OF_DERIVATIVE", "NO SUCH STATE VARIABLE: " + std::string(name));
}

}  // namespace vn
