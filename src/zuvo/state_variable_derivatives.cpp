#include "zuvo/state_variable_derivatives.hpp"

#include <string>

#include "support/error_state.hpp"
#include "zuvo/state_variable_values.hpp"

namespace vn {

void get_value_of_derivative(std::string_view name, double& value, Ws /*w*/, Ws /*g*/) {
  value = 0.0;
  st2err(1661, "GET_VALUE_OF_DERIVATIVE", "NO SUCH STATE VARIABLE: " + std::string(name));
}

void qcavar(double& value, i64 denominator, i64 code, const i64* indices, Ws w, Ws g) {
  value = 0.0;
  if (denominator == 0) {
    qvacal(0, code, indices, value, w, g);
    return;
  }
  st2err(1697, "QCAVAR", "DOT DERIVATIVE NEED CONDITION TO BE SET");
}

}  // namespace vn
