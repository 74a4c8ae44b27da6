// Spheroids of given volume and aspect ratio: semi-axes, volume, surface
// area, and the surface-area, growth and curvature factors relative to the
// sphere of equal volume.
#include <cmath>
#include <numbers>

#include "precipitation/core/shape.hpp"

namespace vn {

// Shared shape state: setpshp reads the code from here and writes the axes and the aspect ratio,
// so the code must be set before that call.
EllisoidBlock ellisoid;

namespace {

constexpr i64 kNeedle = 1;
constexpr i64 kPlate = 2;

}  // namespace

// Solves V = 4 pi / 3 a^3 k for the semi-axis a that alpha does not scale; k is alpha^2 for a
// plate, whose two other axes are alpha a.
double clellsiz(double v, i64 code, double alpha) {
  const double k = code == kPlate ? alpha * alpha : alpha;
  return std::cbrt(3.0 * v / (4.0 * std::numbers::pi * k));
}

double clellvol(double a, i64 code, double alpha) {
  const double k = code == kNeedle ? alpha : code == kPlate ? alpha * alpha : 1.0;
  return 4.0 * std::numbers::pi / 3.0 * a * a * a * k;
}

void setpshp(double alpha, double v) {
  const double a = clellsiz(v, ellisoid.code, alpha);
  if (ellisoid.code == kPlate) {
    ellisoid.a3 = a;
    ellisoid.a1 = ellisoid.a2 = alpha * a;
  } else {
    ellisoid.a1 = ellisoid.a2 = a;
    ellisoid.a3 = alpha * a;
  }
  ellisoid.aspect = alpha;
}

double getradi(i64 code) { return code == kPlate ? ellisoid.a3 : ellisoid.a1; }

// For needles and plates alpha must be at least 1: below that the root is NaN, and at 1 the
// formulas would divide 0 by 0.
double esellare(double a, i64 code, double alpha) {
  if (alpha == 1.0 || (code != kNeedle && code != kPlate)) return 4.0 * std::numbers::pi * a * a;
  const double e = std::sqrt(1.0 - 1.0 / (alpha * alpha));
  if (code == kNeedle) return 2.0 * std::numbers::pi * a * a * (1.0 + alpha * std::asin(e) / e);
  return 2.0 * std::numbers::pi * a * a *
         (alpha * alpha + std::log((1.0 + e) / (1.0 - e)) / (2.0 * e));
}

// The area from esellare over that of the equal-volume sphere, whose radius is a alpha^(1/3) for a
// needle and a alpha^(2/3) for a plate, so a cancels. A needle with alpha = 2 has e = 0.866 and
// gives 3.418 / 3.175 = 1.077.
double calsrfc(i64 code, double alpha) {
  if (alpha <= 1.0 || (code != kNeedle && code != kPlate)) return 1.0;
  const double e = std::sqrt(1.0 - 1.0 / (alpha * alpha));
  if (code == kNeedle) return (1.0 + alpha * std::asin(e) / e) / (2.0 * std::pow(alpha, 2.0 / 3.0));
  return (alpha * alpha + std::log((1.0 + e) / (1.0 - e)) / (2.0 * e)) /
         (2.0 * std::pow(alpha, 4.0 / 3.0));
}

double calcfasp(double alpha, i64 code) {
  if (alpha <= 1.0 || (code != kNeedle && code != kPlate)) return 1.0;
  // The eccentricity-like measure of the growth model: sqrt(1 - 1/alpha).
  const double e = std::sqrt(1.0 - 1.0 / alpha);
  if (code == kNeedle) return 2.0 * e * std::pow(alpha, 2.0 / 3.0) / std::log((1.0 + e) / (1.0 - e));
  return e * std::cbrt(alpha) / (std::numbers::pi / 2.0 - std::acos(e));
}

// The radius of the equal-volume sphere over the semi-axis from clellsiz: a plate with alpha = 8
// gives 4.
double curvefft(i64 code, double alpha) {
  if (code == kNeedle) return std::cbrt(alpha);
  if (code == kPlate) return std::pow(alpha, 2.0 / 3.0);
  return 1.0;
}

}  // namespace vn
