/*
 * Differentiates a cluster's surface plus volume energy numerically, with the second derivative
 * nesting the first.
 */
#include "precipitation/core/cluster_energy.hpp"

#include <cmath>

namespace vn {
namespace {

constexpr double kCubeRootFourPi = 2.324894703019252;

double cluster_energy(double m, double omega, double dgv, double sigma) {
  return kCubeRootFourPi * sigma * std::pow(3.0 * m * omega, 2.0 / 3.0) + m * omega * dgv;
}

// Fourth-order central difference of f at n with a step of 2.
template <class F>
double difference(F f, double n) {
  // Samples reach n - 4, and n - 8 when nested; a smaller n makes the base of the power negative
  // and the result NaN. The final 0.5 divides by the step.
  return (8.0 * (f(n + 2.0) - f(n - 2.0)) + f(n - 4.0) - f(n + 4.0)) / 12.0 * 0.5;
}

}  // namespace

double dgdn(double n, double omega, double dgv, double sigma) {
  return difference([&](double m) { return cluster_energy(m, omega, dgv, sigma); }, n);
}

double d2gdn2(double n, double omega, double dgv, double sigma) {
  return difference([&](double m) { return dgdn(m, omega, dgv, sigma); }, n);
}

}  // namespace vn
