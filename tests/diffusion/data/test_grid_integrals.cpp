// Integrals, interpolation and line constructions on diffusion grids,
// checked against closed forms computed here.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "diffusion/diffusion.hpp"

namespace vn::testing {
namespace {

constexpr double kPi = 3.14159265358979;

double factor(i64 g) { return g == 0 ? 1.0 : g == 1 ? 2 * kPi : 4 * kPi; }

// Closed form of the measure of [a, b]: factor * (b^e - a^e) / e.
double measure(double a, double b, i64 g) {
  const double e = static_cast<double>(g + 1);
  return factor(g) * (std::pow(b, e) - std::pow(a, e)) / e;
}

class GridIntegrals : public ::testing::Test {
 protected:
  void SetUp() override { reserr(); }
  void TearDown() override { reserr(); }
};

TEST_F(GridIntegrals, WholeGridIntegralsMatchClosedFormsInEveryGeometry) {
  const std::vector<double> z{0.5, 1.0, 2.0, 3.5};
  for (i64 g = 0; g <= 2; ++g) {
    SCOPED_TRACE(g);
    const double e = static_cast<double>(g + 1);
    // A constant profile integrates to the value times the measure.
    const std::vector<double> c(z.size(), 2.5);
    EXPECT_NEAR(spznt(c, z, 4, g), 2.5 * measure(0.5, 3.5, g), 1e-7);
    // A profile linear in z^(G+1) is integrated exactly:
    // f * integral of z^(2G+1) dz = f * (b^2e - a^2e) / (2e).
    std::vector<double> u;
    for (double p : z) u.push_back(std::pow(p, e));
    const double exact = factor(g) * (std::pow(3.5, 2 * e) - std::pow(0.5, 2 * e)) / (2 * e);
    EXPECT_NEAR(spznt(u, z, 4, g), exact, 1e-6 * exact);
    // The same over the whole grid with dinteg, and its measure.
    double sum = 0, total = 0;
    dinteg(0.5, 3.5, u, z, 4, sum, total, g);
    EXPECT_NEAR(sum, exact, 1e-6 * exact);
    EXPECT_NEAR(total, measure(0.5, 3.5, g), 1e-7);
  }
  // One point, and a geometry exponent without a factor, give 0.
  const std::vector<double> c(z.size(), 1.0);
  EXPECT_EQ(spznt(c, z, 1, 0), 0.0);
  EXPECT_EQ(spznt(c, z, 4, 3), 0.0);
  double sum = 1, total = 1;
  dinteg(0.7, 3.0, c, z, 4, sum, total, 3);
  EXPECT_EQ(sum, 0.0);
  EXPECT_EQ(total, 0.0);
}

TEST_F(GridIntegrals, PartialIntegralsUseInterpolatedAndEndValues) {
  // Planar, Y = Z on the grid 1, 2, 3.
  const std::vector<double> z{1.0, 2.0, 3.0};
  const std::vector<double> y{1.0, 2.0, 3.0};
  struct Case {
    double x1, x2, sum;
  };
  const Case cases[] = {
      {1.25, 1.75, (1.75 * 1.75 - 1.25 * 1.25) / 2},  // inside one interval
      {1.5, 2.5, (2.5 * 2.5 - 1.5 * 1.5) / 2},        // across one point
      {2.0, 2.0, 0.0},                                 // empty, on a point
      // Beyond the grid the end values hold: 1 on [0,1], 6 on [3,5].
      {0.0, 5.0, 1.0 + 4.0 + 6.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x1);
    double sum = 0, total = 0;
    dinteg(c.x1, c.x2, y, z, 3, sum, total, 0);
    EXPECT_NEAR(sum, c.sum, 1e-12);
    EXPECT_NEAR(total, c.x2 - c.x1, 1e-12);
  }
  // Spherical, inside one interval: the two interpolated values 1.5 and
  // 1.7 times the shell volume between 1.5 and 1.7.
  double sum = 0, total = 0;
  dinteg(1.5, 1.7, y, z, 3, sum, total, 2);
  EXPECT_NEAR(sum, 1.6 * measure(1.5, 1.7, 2), 1e-8);
  EXPECT_NEAR(total, measure(1.5, 1.7, 2), 1e-8);
}

TEST_F(GridIntegrals, PendingErrorIsClearedAndGivesZero) {
  const std::vector<double> z{1.0, 2.0};
  const std::vector<double> y{1.0, 1.0};
  st2err(1234, "ABCDEF", "LEFT OVER");
  double sum = 7, total = 7;
  dinteg(1.0, 2.0, y, z, 2, sum, total, 0);
  EXPECT_EQ(sum, 0.0);
  EXPECT_EQ(total, 0.0);
  EXPECT_FALSE(error_pending());
}

TEST_F(GridIntegrals, IntervalSearch) {
  const std::vector<double> z{1.0, 2.0, 4.0, 8.0};
  struct Case {
    double x;
    i64 i1, i2;
  };
  const Case cases[] = {{0.5, 1, 1}, {1.0, 1, 1}, {1.5, 1, 2}, {2.0, 2, 2},
                        {4.0, 3, 3}, {5.0, 3, 4}, {8.0, 4, 4}, {9.0, 4, 4}};
  for (const Case& c : cases) {
    i64 i1 = 0, i2 = 0;
    dsridx(i1, i2, c.x, z, 4);
    EXPECT_EQ(i1, c.i1) << c.x;
    EXPECT_EQ(i2, c.i2) << c.x;
  }
  EXPECT_EQ(dinter(3.0, 5.0, 9.0, 1.0, 1.0), 5.0);
  EXPECT_DOUBLE_EQ(dinter(3.0, 5.0, 9.0, 1.0, 5.0), 7.0);
}

TEST_F(GridIntegrals, ParabolaThroughThreePoints) {
  // y = 2x^2 - 3x + 1; slope 4x - 3.
  auto p = [](double x) { return 2 * x * x - 3 * x + 1; };
  double a = 0, b = 0, c = 0, slope = 0;
  getqdr(-1.0, p(-1.0), 0.5, p(0.5), 2.0, p(2.0), a, b, c, slope);
  EXPECT_FALSE(error_pending());
  EXPECT_NEAR(a, 2.0, 1e-12);
  EXPECT_NEAR(b, -3.0, 1e-12);
  EXPECT_NEAR(c, 1.0, 1e-12);
  EXPECT_NEAR(slope, -1.0, 1e-12);

  const double misordered[][3] = {{1, 1, 2}, {1, 3, 2}, {2, 1, 3}, {3, 2, 1}};
  for (const auto& x : misordered) {
    reserr();
    double a2 = 9, b2 = 9, c2 = 9, s2 = 9;
    getqdr(x[0], 0, x[1], 1, x[2], 2, a2, b2, c2, s2);
    EXPECT_EQ(fel1.code, 1000);
    EXPECT_EQ(std::string(trim_blanks(fel2.name)), "GETQDR");
    EXPECT_EQ(std::string(trim_blanks(fel2.message)), "X1>=X2 or X1>=X3 or X2>=X3");
    EXPECT_EQ(fel3.written, 0);
    EXPECT_EQ(a2 + b2 + c2 + s2, 36.0);
  }
}

TEST_F(GridIntegrals, StraightLineThroughTwoPoints) {
  // y = 3x - 2.
  double slope = 0, intercept = 0;
  durkm(1.0, 1.0, 4.0, 10.0, slope, intercept);
  EXPECT_DOUBLE_EQ(slope, 3.0);
  EXPECT_DOUBLE_EQ(intercept, -2.0);
  durip(1.0, 1.0, 4.0, 10.0, slope, intercept);
  EXPECT_DOUBLE_EQ(slope, -3.0);
  EXPECT_DOUBLE_EQ(intercept, -2.0);
}

TEST_F(GridIntegrals, GridShiftKeepsTheVolumeBelowEachPoint) {
  const std::vector<double> original{1.0, 1.5, 3.0};
  // The original grid shifted: each case starts from a fresh copy.
  auto shifted = [&](i64 npt, i64 g, double dz) {
    std::vector<double> z = original;
    dgrvfp(npt, g, dz, 1.0, z);
    return z;
  };
  // Planar: every point moves by DZ.
  const std::vector<double> planar = shifted(3, 0, 0.25);
  for (std::size_t k = 0; k < planar.size(); ++k) EXPECT_DOUBLE_EQ(planar[k], original[k] + 0.25);
  // Cylindrical and spherical: the measure between the boundary and each
  // point stays.
  for (i64 g : {1, 2}) {
    const std::vector<double> z = shifted(3, g, -0.4);
    for (std::size_t k = 0; k < z.size(); ++k)
      EXPECT_NEAR(measure(0.6, z[k], g), measure(1.0, original[k], g), 1e-9) << g << " " << k;
  }
  // The boundary reaching the centre collapses the grid; NPT 0 leaves it.
  EXPECT_EQ(shifted(3, 2, -1.0), std::vector<double>(3, 0.0));
  EXPECT_EQ(shifted(0, 2, -1.0), original);
}

}  // namespace
}  // namespace vn::testing
