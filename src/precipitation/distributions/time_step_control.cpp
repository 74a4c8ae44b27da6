// Time-step control of a precipitation run.
#include "precipitation/distributions/time_step_control.hpp"

#include <cmath>

namespace vn {

double quadcs(ParametrisedFunction function, double parameter, i64 n, double a, double b) {
  if (n < 1) return 0.0;
  const i64 intervals = 2 * n;
  const double h = (b - a) / static_cast<double>(intervals);
  double odd = 0.0;
  double even = 0.0;
  for (i64 k = 1; k < intervals; ++k) {
    const double x = a + static_cast<double>(k) * h;
    if (k % 2 == 1) {
      odd += function(parameter, x);
    } else {
      even += function(parameter, x);
    }
  }
  return h / 3.0 * (function(parameter, a) + 4.0 * odd + 2.0 * even + function(parameter, b));
}

double jnonsta(double tau, double s) {
  // No nucleation time yet: the factor's limit as s -> 0+ (0 with an
  // incubation time, 1 without), not the 0/0 of tau = s = 0.
  if (s <= 0.0) return tau > 0.0 ? 0.0 : 1.0;
  return std::exp(-tau / s);
}

}  // namespace vn
