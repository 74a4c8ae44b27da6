// Legendre polynomials: known values, the end points, the derivatives
// against central differences, and the refused degrees.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "rez/gibbs/models.hpp"
#include "support/error_state.hpp"
#include "support/text.hpp"

namespace vn {
namespace {

TEST(LegendrePolynomials, DegreeThreeAtOneHalf) {
  // P3 = (5x^3 - 3x)/2, so at x = 0.5 the value is (0.625 - 1.5)/2 = -0.4375, the slope (15x^2 -
  // 3)/2 = 0.375 and the second derivative 15x = 7.5.
  double f[3] = {};
  gzlegr(3, 0.5, f);
  EXPECT_DOUBLE_EQ(f[0], -0.4375);
  EXPECT_DOUBLE_EQ(f[1], 0.375);
  EXPECT_DOUBLE_EQ(f[2], 7.5);
}

TEST(LegendrePolynomials, EndPointsAndDerivatives) {
  for (i64 n : {0, 1, 2, 3, 4, 5, 6, 7, 10}) {
    SCOPED_TRACE(n);
    // Degree 10 is expected to act as the constant 1, so the checks below use order 0 for it:
    // value 1 at both ends and zero slope.
    const double order = n == 10 ? 0.0 : static_cast<double>(n);
    double f[3];
    gzlegr(n, 1.0, f);
    EXPECT_NEAR(f[0], 1.0, 1e-14);
    // P'(1) = n(n + 1)/2 for every Legendre polynomial.
    EXPECT_NEAR(f[1], order * (order + 1.0) / 2.0, 1e-12);
    gzlegr(n, -1.0, f);
    EXPECT_NEAR(f[0], std::pow(-1.0, order), 1e-14);
    // Each polynomial solves (1 - x^2) P'' - 2x P' + n(n + 1) P = 0.
    const double x = 0.37;
    // The truncation error grows with h^2 = 1e-10 and rounding with about 1e-16/h = 1e-11, which
    // the tolerances below must cover.
    const double h = 1e-5;
    double up[3];
    double down[3];
    gzlegr(n, x, f);
    gzlegr(n, x + h, up);
    gzlegr(n, x - h, down);
    EXPECT_NEAR(f[1], (up[0] - down[0]) / (2.0 * h), 1e-8);
    EXPECT_NEAR(f[2], (up[1] - down[1]) / (2.0 * h), 1e-7);
    EXPECT_NEAR((1.0 - x * x) * f[2] - 2.0 * x * f[1] + order * (order + 1.0) * f[0], 0.0, 1e-11);
  }
  EXPECT_EQ(fel1.code, 0);
}

TEST(LegendrePolynomials, UnknownDegreesAreRefused) {
  // 8 and 9 fall in the gap between the accepted 7 and 10; -1 and 11 lie just outside the range.
  for (i64 n : {8, 9, -1, 11}) {
    // Distinct starting values show that a refused call leaves all three outputs untouched.
    double f[3] = {7.0, 8.0, 9.0};
    gzlegr(n, 0.5, f);
    EXPECT_EQ(fel1.code, 1311) << n;
    EXPECT_EQ(std::string(trim_blanks(fel2.name)), "GZLEGR");
    EXPECT_EQ(std::string(trim_blanks(fel2.message)), "ILLEGAL LEGENDRE POLYNOMIAL");
    EXPECT_EQ(f[0], 7.0);
    EXPECT_EQ(f[1], 8.0);
    EXPECT_EQ(f[2], 9.0);
    // The error state is global: left set, it could satisfy the next degree's check without a new
    // refusal.
    reserr();
  }
}

}  // namespace
}  // namespace vn
