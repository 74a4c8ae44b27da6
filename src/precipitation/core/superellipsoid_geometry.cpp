// Superellipsoids |x|^p + |y|^p + |z|^p <= a^p, which stand for cuboid
// particles: volume through the gamma function, the half-width of a given
// volume, and the surface area by a nested quadrature; the one-dimensional
// integration that the shape code uses, and Lagrange interpolation.
#include <array>
#include <cmath>
#include <numbers>

#include "precipitation/core/shape.hpp"
#include "precipitation/numerics/adaptive_quadrature.hpp"

namespace vn {

double gammaln(double x) {
  static constexpr std::array<double, 6> c{76.18009172947146,     -86.50532032941678,
                                           24.01409824083091,     -1.231739572450155,
                                           0.001208650973866179, -5.395239384953e-6};
  double series = 1.000000000190015;
  for (std::size_t j = 0; j < c.size(); ++j) series += c[j] / (x + static_cast<double>(j + 1));
  return (x + 0.5) * std::log(x + 5.5) - (x + 5.5) + std::log(2.5066282746310007 * series / x);
}

double ssphvol(double a, double p) {
  const double g1 = std::exp(gammaln(1.0 / p));
  const double g3 = std::exp(gammaln(3.0 / p));
  return 8.0 * a * a * a * g1 * g1 * g1 / (3.0 * p * p * g3);
}

double getrsize(double v, double p) {
  // From the sphere of the same volume, in steps of 0.01 per cent.
  constexpr i64 kMaxSteps = 10'001;
  double a = std::cbrt(0.238732414637843 * v);
  for (i64 step = 0; step < kMaxSteps; ++step) {
    const double vol = ssphvol(a, p);
    if (std::fabs(vol - v) / v < 1e-6) break;
    a *= vol > v ? 0.9999 : 1.0001;
  }
  return a;
}

double calintgr(double lower, double upper, double (*f)(double)) {
  constexpr i64 kLimit = 1000;
  constexpr i64 kWorkLength = 4 * kLimit;
  static std::array<i64, kLimit> iwork{};
  static std::array<double, kWorkLength> work{};
  double result = 0.0, abserr = 0.0;
  i64 neval = 0, ier = 0, last = 0;
  dqag(f, lower, upper, 0.0, 1e-3, 6, result, abserr, neval, ier, kLimit, kWorkLength, last,
       iwork.data(), work.data());
  if (ier == 3 || ier == 6) swarnmes("ERROR FOR INTEGRATION!");
  return result;
}

double sspharea() {
  // Composite Simpson over theta in [0, pi/2] with 500 intervals; the
  // inner integral over phi at each theta.
  constexpr int kIntervals = 500;
  constexpr double h = std::numbers::pi / 1000.0;
  double sum = 0.0;
  for (int k = 0; k <= kIntervals; ++k) {
    shape_angle.theta = k * h;
    const double inner = calintgr(0.0, std::numbers::pi / 2.0, dasurf);
    const double weight = (k == 0 || k == kIntervals) ? h / 3.0 : (k % 2 == 1 ? 4.0 * h / 3.0 : 2.0 * h / 3.0);
    sum += weight * inner;
  }
  return sum;
}

double cintpola(double x, i64 n, const double* xs, const double* ys) {
  for (i64 k = 0; k < n; ++k) {
    if (xs[k] == x) return ys[k];
  }
  double sum = 0.0;
  for (i64 k = 0; k < n; ++k) {
    double term = ys[k];
    for (i64 j = 0; j < n; ++j) {
      if (j != k) term *= (x - xs[j]) / (xs[k] - xs[j]);
    }
    sum += term;
  }
  return sum;
}

}  // namespace vn
