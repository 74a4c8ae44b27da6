// Spheroid and superellipsoid geometry against closed forms and areas of
// revolution integrated in the test, and the class-level factors.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "precipitation/core/shape.hpp"
#include "shape_fixture.hpp"

namespace vn::testing {
namespace {

// Checks the shape routines against results reached by another route: closed forms, limits and the
// area that revolution_area integrates. Most calls take plain numbers, but setpshp and sspharea
// also depend on the globals ellisoid and ssphere, which are set just before them. The class-level
// test fills three size classes and then changes the class step by step, so later expectations
// rest on earlier assignments.
constexpr double kPi = std::numbers::pi;

// Area of the surface of revolution x = r sin t, z = h cos t (Simpson).
double revolution_area(double r, double h) {
  // Simpson's rule needs an even n, so that the weights run 1, 4, 2, ..., 4, 1.
  const int n = 4000;
  const double dt = kPi / n;
  double sum = 0;
  for (int k = 0; k <= n; ++k) {
    const double t = k * dt;
    // Ring radius times arc length per unit t. For r = h the root is r, and the result is the
    // sphere's 4 pi r^2.
    const double f = r * std::sin(t) * std::sqrt(r * r * std::cos(t) * std::cos(t) + h * h * std::sin(t) * std::sin(t));
    sum += (k == 0 || k == n ? 1 : (k % 2 ? 4 : 2)) * f;
  }
  return 2 * kPi * sum * dt / 3;
}

TEST(SpheroidGeometry, AreaSizeAndVolume) {
  const double a = 2e-9;
  for (i64 code : {0, 1, 2, 3}) EXPECT_DOUBLE_EQ(esellare(a, code, 1.0), 4 * kPi * a * a) << code;
  for (double alpha : {1.5, 4.0, 20.0}) {
    // The size a is the short semi-axis for both codes: code 1 stretches the axis of revolution to
    // alpha a, code 2 the equator.
    EXPECT_NEAR(esellare(a, 1, alpha) / revolution_area(a, alpha * a), 1.0, 1e-9) << alpha;
    EXPECT_NEAR(esellare(a, 2, alpha) / revolution_area(alpha * a, a), 1.0, 1e-9) << alpha;
  }
  for (i64 code : {1, 2}) {
    // Just above 1 the eccentricity nearly vanishes, and closed forms that divide by it lose
    // digits; hence the wider tolerance.
    EXPECT_NEAR(esellare(a, code, 1.0 + 1e-9) / (4 * kPi * a * a), 1.0, 1e-6) << code;
    for (double alpha : {1.0, 3.0, 40.0}) {
      const double v = 7.3e-25;
      EXPECT_NEAR(clellvol(clellsiz(v, code, alpha), code, alpha) / v, 1.0, 1e-14) << code;
    }
  }
  ellisoid.code = 2;
  setpshp(3.0, 1e-24);
  EXPECT_DOUBLE_EQ(ellisoid.a1, 3.0 * ellisoid.a3);
  EXPECT_DOUBLE_EQ(getradi(2), ellisoid.a3);
  EXPECT_NEAR(4 * kPi / 3 * ellisoid.a1 * ellisoid.a2 * ellisoid.a3 / 1e-24, 1.0, 1e-14);
}

TEST(SpheroidGeometry, FactorsRelativeToTheSphere) {
  for (i64 code : {1, 2}) {
    EXPECT_EQ(calsrfc(code, 1.0), 1.0);
    // The area over that of the sphere of equal volume, from the areas.
    const double alpha = 5.0;
    const double a = clellsiz(1.0, code, alpha);
    const double r0 = std::cbrt(3.0 / (4 * kPi));
    EXPECT_NEAR(calsrfc(code, alpha), esellare(a, code, alpha) / (4 * kPi * r0 * r0), 1e-12) << code;
  }
  // A long needle's factor tends to pi/4 times the cube root of alpha, here about 785.
  EXPECT_NEAR(calsrfc(1, 1e9) / (kPi * std::cbrt(1e9) / 4), 1.0, 1e-3);
  const double e = std::sqrt(0.75);
  EXPECT_NEAR(calcfasp(4.0, 1), 2 * e * std::pow(4.0, 2.0 / 3.0) / std::log((1 + e) / (1 - e)), 1e-14);
  EXPECT_NEAR(calcfasp(4.0, 1), 1.657, 1e-3);
  EXPECT_EQ(calcfasp(0.5, 1), 1.0);
  EXPECT_EQ(calcfasp(4.0, 3), 1.0);
  EXPECT_NEAR(curvefft(1, 8.0), 2.0, 1e-15);
  EXPECT_NEAR(curvefft(2, 8.0), 4.0, 1e-14);
  EXPECT_EQ(curvefft(0, 8.0), 1.0);
}

TEST(Superellipsoid, VolumeSizeAndArea) {
  for (double x : {0.1, 0.5, 1.0, 2.5, 7.0}) EXPECT_NEAR(gammaln(x), std::lgamma(x), 1e-10) << x;
  EXPECT_NEAR(ssphvol(1.0, 2.0), 4 * kPi / 3, 1e-9);
  const double v = 3e-25;
  EXPECT_NEAR(getrsize(v, 2.0), std::cbrt(3 * v / (4 * kPi)), 1e-6 * std::cbrt(v));
  EXPECT_NEAR(ssphvol(getrsize(v, 4.0), 4.0) / v, 1.0, 1.1e-6);
  ssphere.exponent = 2.0;
  // Exponent 2 is the sphere, and pi/2 is one octant of the unit sphere's 4 pi.
  EXPECT_NEAR(sspharea(), kPi / 2, 1e-3 * kPi / 2);
  const double xs[] = {0.0, 1.0, 3.0}, ys[] = {1.0, 2.0, 10.0};  // 1 + t^2... through three points
  EXPECT_EQ(cintpola(1.0, 3, xs, ys), 2.0);
  // A straight line between (1, 2) and (3, 10) would give 6 here; the parabola gives 5.
  EXPECT_NEAR(cintpola(2.0, 3, xs, ys), 5.0, 1e-14);
}

TEST(ClassShapeFactors, MeanAspectRatioAndCurvature) {
  OneClassSetup s(3);
  const ClassView k = s.klass();
  k[pclass::kShape] = 1;
  const double alphas[] = {6.0, 4.0, 2.0};
  for (std::size_t i = 0; i < 3; ++i) {
    s.size(i)[psize::kAspectRatio] = alphas[i];
    s.size(i)[psize::kUpperAspectRatio] = alphas[i] + 1;
    s.size(i)[psize::kRadius] = 3e-9 - 1e-9 * double(i);
  }
  EXPECT_DOUBLE_EQ(calcavgp(s.state, s.w), 4.0);  // no particles: ends' mean
  s.size(0)[psize::kParticles] = 1.0;
  s.size(2)[psize::kParticles] = 3.0;
  // Weighted by particles this is 3, where the plain mean is 4; the middle size class is empty and
  // adds nothing.
  EXPECT_DOUBLE_EQ(calcavgp(s.state, s.w), (6.0 + 3 * 2.0) / 4);
  EXPECT_NEAR(calcurv1(s.sizes[1], 0, s.w), std::cbrt(4.0), 1e-15);
  EXPECT_NEAR(calcurv1(s.sizes[1], 1, s.w), std::cbrt(5.0), 1e-15);
  s.lpl()[pstate::kMeanAspectRatio] = 8.0;
  EXPECT_NEAR(calavcur(s.state, s.w), 2.0, 1e-15);
  EXPECT_EQ(calcurvf(s.state, s.w), 1.0);
  EXPECT_EQ(calsfact(s.state, s.w), 1.0);
  // A fixed aspect ratio decides everything; outside the bulk all is 1.
  k[pclass::kAspectFixed] = 1;
  k[pclass::kAspectRatio] = 27.0;
  EXPECT_EQ(calcavgp(s.state, s.w), 27.0);
  EXPECT_NEAR(calcurv1(s.sizes[1], 0, s.w), 3.0, 1e-14);
  EXPECT_NEAR(calsfact(s.state, s.w), calsrfc(1, 27.0), 1e-15);
  // The fixed ratio of 27 is still set, so these checks show that the site kind overrides it.
  k[pclass::kSiteKind] = 2;
  EXPECT_EQ(calcurv1(s.sizes[1], 0, s.w), 1.0);
  EXPECT_EQ(calavcur(s.state, s.w), 1.0);
  EXPECT_EQ(calsfact(s.state, s.w), 1.0);
}

}  // namespace
}  // namespace vn::testing
