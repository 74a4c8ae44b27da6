// Brent's minimiser and zero finder on functions whose answers are known in
// closed form, their stops, and the reverse-communication forms.
#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>
#include <limits>
#include <vector>

#include "precipitation/numerics/debug_channel_recorder.hpp"
#include "precipitation/numerics/numerics.hpp"
#include "support/error_state.hpp"

namespace vn::testing {
namespace {

TEST(LocalMin, FindsTheVertexOfAParabola) {
  double x = 0.0;
  const double fx = local_min(1.0, 3.0, 0.001, 0.001, [](double v) { return (v - 2) * (v - 2); }, x);
  EXPECT_NEAR(x, 2.0, 0.006);
  EXPECT_NEAR(fx, 0.0, 0.006 * 0.006);
  EXPECT_DOUBLE_EQ(fx, (x - 2) * (x - 2));
}

TEST(LocalMin, FallingFunctionEndsAtTheUpperEnd) {
  double x = 0.0;
  int calls = 0;
  local_min(1.0, 50.0, 0.001, 0.001, [&](double v) { ++calls; return -v; }, x);
  const double tol = 0.001 * 50 + 0.001;
  EXPECT_LE(50.0 - x, 2 * tol);
  EXPECT_LE(x, 50.0);
  EXPECT_LT(calls, 100);
}

TEST(LocalMin, TwentyMinimumStepsStopWithADebugLine) {
  // A minimum at a single point, the first one evaluated, with the energy
  // infinite elsewhere: the parabolas through it are undefined, so every
  // other step is forced to the minimum length towards the lower end until
  // the twentieth, which is not evaluated.
  const double a = 1.0, b = 1e6;
  const double x0 = a + 0.3819660112501051 * (b - a);
  std::vector<double> evaluated;
  auto f = [&](double v) {
    evaluated.push_back(v);
    return v == x0 ? 0.0 : std::numeric_limits<double>::infinity();
  };
  debug_lines().clear();
  double x = 0.0;
  const double fx = local_min(a, b, 1e-6, 1e-6, f, x);
  EXPECT_EQ(x, x0);
  EXPECT_EQ(fx, 0.0);
  ASSERT_EQ(debug_lines().size(), 1u);
  const std::string& line = debug_lines().front();
  EXPECT_EQ(line.rfind("ncount2 =     20 u = ", 0), 0u) << line;
  EXPECT_NE(line.find("   x = "), std::string::npos) << line;
  // Every forced step goes to x - tol; the twentieth is not evaluated.
  const double u = x0 - (1e-6 * x0 + 1e-6);
  EXPECT_EQ(std::count(evaluated.begin(), evaluated.end(), u), 19);
}

TEST(Zero, CubeRootOfTwo) {
  const double machep = r8_epsilon();
  const double t = 1e-10;
  const double root = zero(0.0, 2.0, machep, t, [](double v) { return v * v * v - 2; });
  EXPECT_NEAR(root, std::cbrt(2.0), 2 * machep * std::cbrt(2.0) + t);
}

TEST(ZeroRc, FindsTheZeroAndRefusesOneSign) {
  double arg = 0.0;
  i64 status = 0;
  double value = 0.0;
  int calls = 0;
  do {
    zero_rc(0.0, 2.0, 1e-12, arg, status, value);
    value = arg * arg * arg - 2;
  } while (status > 0 && ++calls < 200);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(arg, std::cbrt(2.0), 1e-11);

  status = 0;
  zero_rc(1.0, 2.0, 1e-12, arg, status, 0.0);
  zero_rc(1.0, 2.0, 1e-12, arg, status, 5.0);
  EXPECT_EQ(status, 2);
  zero_rc(1.0, 2.0, 1e-12, arg, status, 7.0);
  EXPECT_EQ(status, -1);
}

TEST(LocalMinRc, MatchesTheVertexAndRefusesAnEmptyBracket) {
  double a = 1.0, b = 3.0, arg = 0.0, value = 0.0;
  i64 status = 0;
  int calls = 0;
  do {
    local_min_rc(a, b, arg, status, value);
    value = (arg - 2) * (arg - 2) + 1;
  } while (status > 0 && ++calls < 500);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(arg, 2.0, 1e-6);
  EXPECT_LE(a, arg);
  EXPECT_GE(b, arg);

  reserr();
  a = 3.0;
  b = 1.0;
  status = 0;
  local_min_rc(a, b, arg, status, 0.0);
  EXPECT_EQ(status, -1);
  i64 code = 0;
  EXPECT_TRUE(sg2err(code));
  EXPECT_EQ(code, kNumericsArgumentError);
  reserr();
}

}  // namespace
}  // namespace vn::testing
