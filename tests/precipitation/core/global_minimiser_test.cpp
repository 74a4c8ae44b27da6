// Brent's global minimiser against minima known in closed form.
#include <gtest/gtest.h>

#include <cmath>

#include "precipitation/precipitation.hpp"

namespace vn::testing {
namespace {

int calls = 0;

double parabola(double& x) {
  ++calls;
  return (x - 1.0) * (x - 1.0) + 2.0;
}

// Two wells, at x = -1 (depth -1) and at x = 2 (depth -3): f'' <= 2 + 8.
double two_wells(double& x) {
  ++calls;
  return std::min((x + 1.0) * (x + 1.0) - 1.0, 4.0 * (x - 2.0) * (x - 2.0) - 3.0);
}

constexpr double kMachep = 2.220446049250313e-16;

TEST(GlobalMinimiser, FindsTheGlobalMinimum) {
  double x = 0.0;
  const double y = glomin(-3.0, 4.0, 0.0, 2.0, kMachep, 1e-12, 1e-8, parabola, x);
  EXPECT_NEAR(y, 2.0, 1e-7);
  EXPECT_NEAR(x, 1.0, 1e-3);
  // The deeper well wins although the first guess lies in the other.
  const double z = glomin(-4.0, 4.0, -1.0, 8.0, kMachep, 1e-12, 1e-8, two_wells, x);
  EXPECT_NEAR(z, -3.0, 1e-7);
  EXPECT_NEAR(x, 2.0, 1e-3);
  EXPECT_LE(two_wells(x), -3.0 + 1e-7);
}

TEST(GlobalMinimiser, WithoutCurvatureBoundTheBetterEnd) {
  double x = 0.0;
  calls = 0;
  EXPECT_EQ(glomin(-1.0, 3.0, 0.0, 0.0, kMachep, 0.0, 1e-6, parabola, x), 6.0);
  EXPECT_EQ(x, -1.0);  // a tie goes to a
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(glomin(0.0, 4.0, 1.0, -1.0, kMachep, 0.0, 1e-6, parabola, x), 3.0);
  EXPECT_EQ(x, 0.0);
  EXPECT_EQ(glomin(2.0, -3.0, 1.0, 2.0, kMachep, 0.0, 1e-6, parabola, x), 3.0);
  EXPECT_EQ(x, 2.0);
}

}  // namespace
}  // namespace vn::testing
