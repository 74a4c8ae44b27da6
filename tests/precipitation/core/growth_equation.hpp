// The growth parameter of a sphere growing from zero size, solved here:
// lambda with Omega = 2 l^2 (1 - sqrt(pi) l exp(l^2) erfc(l)), in long
// double so that exp(l^2) does not overflow up to Omega = 0.999; and the
// growth factor 2 lambda^2 / Omega (1 below Omega = 0.001).
#pragma once

#include <cmath>

namespace vn::testing {

inline double growth_lambda(double omega) {
  const auto g = [](long double l) {
    return 2.0L * l * l * (1.0L - std::sqrt(3.14159265358979323846L) * l * std::exp(l * l) * std::erfc(l));
  };
  long double lo = 0.0L, hi = 64.0L;
  for (int i = 0; i < 200; ++i) {
    const long double mid = 0.5L * (lo + hi);
    (g(mid) < omega ? lo : hi) = mid;
  }
  return static_cast<double>(0.5L * (lo + hi));
}

inline double growth_factor(double omega) {
  omega = std::abs(omega);
  if (omega < 0.001) return 1.0;
  const double l = growth_lambda(omega);
  return 2.0 * l * l / omega;
}

}  // namespace vn::testing
