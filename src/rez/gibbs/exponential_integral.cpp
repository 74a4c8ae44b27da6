// The exponential integral E1 and its inverse, used by the molar-volume
// model to solve for the volume at a pressure.

#include "rez/gibbs/volume_models.hpp"

#include <cmath>
#include <limits>

namespace vn {

namespace {

constexpr double kEulerGamma = 0.5772156649015329;

// E1(x) for 0 < x <= 1 by its power series (Abramowitz and Stegun,
// Handbook of Mathematical Functions, 5.1.11):
//   E1(x) = -gamma - ln x - sum_{k>=1} (-x)^k / (k k!).
double e1_series(double x) {
  double sum = 0.0;
  double term = 1.0;  // (-x)^k / k!
  for (int k = 1; k <= 60; ++k) {
    term *= -x / k;
    const double add = term / k;
    sum += add;
    if (std::fabs(add) < 1.0e-18 * std::fabs(sum)) break;
  }
  return -kEulerGamma - std::log(x) - sum;
}

// E1(x) for x > 1 by its continued fraction (Abramowitz and Stegun 5.1.22),
//   E1(x) = exp(-x) / (x + 1 - 1/(x + 3 - 4/(x + 5 - ...))),
// evaluated from the front by the modified Lentz method (Press, Teukolsky,
// Vetterling and Flannery, Numerical Recipes, 3rd ed., sections 5.2 and
// 6.3).
double e1_fraction(double x) {
  constexpr double kTiny = 1.0e-300;
  double b = x + 1.0;
  double c = 1.0 / kTiny;
  double d = 1.0 / b;
  double h = d;
  for (int i = 1; i <= 1000; ++i) {
    const double an = -static_cast<double>(i) * i;
    b += 2.0;
    d = 1.0 / (an * d + b);
    c = b + an / c;
    const double del = c * d;
    h *= del;
    if (std::fabs(del - 1.0) < 1.0e-17) break;
  }
  return h * std::exp(-x);
}

}  // namespace

double exponential_integral(double x) {
  x = std::fabs(x);
  if (x == 0.0) return std::numeric_limits<double>::infinity();
  return x <= 1.0 ? e1_series(x) : e1_fraction(x);
}

void fc11ad(double& result, double x) { result = exponential_integral(x); }

void iexpi(double& result, double z) {
  if (z < 0.0) {
    result = -1000.0;
    return;
  }
  if (z > kE1TargetMax) {
    result = 1.0e-30;
    return;
  }
  if (z < 1.0e-30) {
    result = kE1LargeArgument;
    return;
  }
  const double tol = 1.0e-10 * z;
  double x = std::exp(-z);
  double e = exponential_integral(x);
  if (std::fabs(e - z) < tol) {
    result = x;
    return;
  }
  // Bracket the root by doubling (E1 too large: x too small) or halving.
  double lower = x;
  double upper = x;
  const bool up = e > z;
  for (int k = 0; k < 2000; ++k) {
    const double next = up ? x * 2.0 : x * 0.5;
    const double en = exponential_integral(next);
    if ((en > z) != up) {
      lower = up ? x : next;
      upper = up ? next : x;
      break;
    }
    x = next;
  }
  // Geometric bisection; E1 falls with x.
  double mean = std::sqrt(lower * upper);
  for (int k = 0; k < 2000; ++k) {
    mean = std::sqrt(lower * upper);
    const double em = exponential_integral(mean);
    if (std::fabs(em - z) < tol) break;
    if (em - z > 0.0) {
      lower = mean;
    } else {
      upper = mean;
    }
  }
  result = mean;
}

}  // namespace vn
