// The surface element of the superellipsoid against closed forms: the
// sphere (sin theta) and a finite-difference cross product for p = 4.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

#include "precipitation/precipitation.hpp"

namespace vn::testing {
namespace {

// The point on |x|^p + |y|^p + |z|^p = 1 in the direction (theta, phi).
std::array<double, 3> point(double p, double theta, double phi) {
  const double s = std::sin(theta), c = std::cos(theta);
  const double x = s * std::cos(phi), y = s * std::sin(phi), z = c;
  const double rho = std::pow(std::pow(x, p) + std::pow(y, p) + std::pow(z, p), -1.0 / p);
  return {rho * x, rho * y, rho * z};
}

TEST(SuperellipsoidSurface, SphereGivesSinTheta) {
  ssphere.exponent = 2.0;
  for (double theta : {0.3, 1.0, std::numbers::pi / 2}) {
    shape_angle.theta = theta;
    for (double phi : {0.1, 0.7, 1.4}) EXPECT_NEAR(dasurf(phi), std::sin(theta), 1e-12) << theta;
  }
}

TEST(SuperellipsoidSurface, CrossProductOfTheTangents) {
  const double p = 4.0, theta = 0.8, phi = 0.5, h = 1e-6;
  ssphere.exponent = p;
  shape_angle.theta = theta;
  std::array<double, 3> dphi{}, dtheta{};
  const auto a = point(p, theta, phi + h), b = point(p, theta, phi - h);
  const auto c = point(p, theta + h, phi), d = point(p, theta - h, phi);
  for (int i = 0; i < 3; ++i) {
    dphi[i] = (a[i] - b[i]) / (2 * h);
    dtheta[i] = (c[i] - d[i]) / (2 * h);
  }
  const double cx = dphi[1] * dtheta[2] - dphi[2] * dtheta[1];
  const double cy = dphi[2] * dtheta[0] - dphi[0] * dtheta[2];
  const double cz = dphi[0] * dtheta[1] - dphi[1] * dtheta[0];
  EXPECT_NEAR(dasurf(phi), std::sqrt(cx * cx + cy * cy + cz * cz), 1e-7);
}

}  // namespace
}  // namespace vn::testing
