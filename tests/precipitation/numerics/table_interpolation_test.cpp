// The quadratic spline, bracketing, linear and cubic interpolation against
// the polynomials they must reproduce, and the refused tables.
#include <gtest/gtest.h>

#include <array>

#include "precipitation/numerics/numerics.hpp"
#include "precipitation/numerics/table_interpolation.hpp"
#include "support/error_state.hpp"

namespace vn::testing {
namespace {

// The table is deliberately the smallest one allowed, three points on t^2, so a single parabola
// covers the whole line. At -1.5 and 3.25 the value and slope must come from extending it, not
// from clamping to the end points.
TEST(SplineQuadratic, ReproducesAParabolaInsideAndOutside) {
  const std::array<double, 3> t{0, 1, 2}, y{0, 1, 4};
  for (double v : {-1.5, 0.0, 0.4, 1.0, 1.7, 2.0, 3.25}) {
    double yv = 0, yp = 0;
    spline_quadratic_val(3, t.data(), y.data(), v, yv, yp);
    EXPECT_NEAR(yv, v * v, 1e-14) << v;
    EXPECT_NEAR(yp, 2 * v, 1e-14) << v;
  }
}

TEST(SplineQuadratic, ParabolasStartAtOddPositions) {
  // Two parabolas glued at t = 2: points 1-3 on t^2, points 3-5 on
  // 4 + 10 (t - 2) - (t - 2)^2 (value 4 at t3 shared).
  const std::array<double, 5> t{0, 1, 2, 3, 4};
  // At t = 2 this piece has slope 10 while t^2 has slope 4, so a parabola through the wrong three
  // points shows. At 1.5, points 2-4 (values 1, 4, 13) would give 1.75 instead of 2.25.
  auto right = [](double v) { return 4 + 10 * (v - 2) - (v - 2) * (v - 2); };
  const std::array<double, 5> y{0, 1, 4, right(3), right(4)};
  struct Case { double tval, value; };
  for (const Case& c : {Case{1.5, 2.25}, Case{2.5, right(2.5)}, Case{3.0, right(3.0)},
                        Case{0.5, 0.25}, Case{5.0, right(5.0)}}) {
    double yv = 0, yp = 0;
    spline_quadratic_val(5, t.data(), y.data(), c.tval, yv, yp);
    EXPECT_NEAR(yv, c.value, 1e-13) << c.tval;
  }
}

TEST(SplineQuadratic, BadTablesSetTheErrorState) {
  const std::array<double, 4> t{0, 1, 1, 3}, y{0, 1, 2, 3};
  struct Case { i64 n; const char* reason; };
  // The four-point table also repeats t = 1, yet the even count must be the reason reported. With
  // n = 3 only 0, 1, 1 are read, which breaks the strict increase.
  for (const Case& c : {Case{2, "NDATA .lt. 3."}, Case{4, "NDATA must be odd."},
                        Case{3, "T2 .le. T1 or T3 .le. T2."}}) {
    reserr();
    // Sentinels: a refused call must leave both outputs as they were.
    double yv = -7, yp = -7;
    spline_quadratic_val(c.n, t.data(), y.data(), 0.5, yv, yp);
    i64 code = 0;
    std::string name, message(80, ' ');
    ASSERT_TRUE(sg3err(code, name, message)) << c.n;
    EXPECT_EQ(code, kNumericsArgumentError);
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    EXPECT_EQ(yv, -7);
    EXPECT_EQ(yp, -7);
  }
  // Clears the last refusal so that it does not leak into later tests.
  reserr();
}

TEST(Bracket, IntervalsAndEnds) {
  const std::array<double, 5> x{1, 2, 3, 4, 5};
  struct Case { double v; i64 left, right; };
  // Indices are 1-based. An interior knot belongs to the interval on its right (2.0 gives 2, 3),
  // and values beyond the table get the nearest end interval.
  for (const Case& c : {Case{2.0, 2, 3}, Case{0.0, 1, 2}, Case{1.5, 1, 2}, Case{4.5, 4, 5},
                        Case{9.0, 4, 5}, Case{4.0, 4, 5}}) {
    i64 l = 0, r = 0;
    r8vec_bracket(5, x.data(), c.v, l, r);
    EXPECT_EQ(l, c.left) << c.v;
    EXPECT_EQ(r, c.right) << c.v;
  }
}

TEST(Islinear, EndsMidpointsAndClamps) {
  const std::array<double, 4> x{1, 2, 4, 8}, y{10, 20, -4, 0};
  EXPECT_EQ(islinear(1.0, x.data(), y.data(), 4), 10);
  EXPECT_EQ(islinear(8.0, x.data(), y.data(), 4), 0);
  EXPECT_EQ(islinear(-3.0, x.data(), y.data(), 4), 10);
  EXPECT_EQ(islinear(30.0, x.data(), y.data(), 4), 0);
  EXPECT_DOUBLE_EQ(islinear(1.5, x.data(), y.data(), 4), 15);
  EXPECT_DOUBLE_EQ(islinear(3.0, x.data(), y.data(), 4), 8);
  EXPECT_DOUBLE_EQ(islinear(6.0, x.data(), y.data(), 4), -2);
  EXPECT_DOUBLE_EQ(islinear(2.0, x.data(), y.data(), 4), 20);
}

TEST(CubicSpline, ReproducesACubic) {
  auto cubic = [](double v) { return 2 - v + 0.5 * v * v - 0.25 * v * v * v; };
  const std::array<double, 5> x{0, 0.5, 1.5, 2, 3.5};
  std::array<double, 5> y{}, b{}, c{}, d{};
  for (int i = 0; i < 5; ++i) y[i] = cubic(x[i]);
  // Four points are the fewest that fix a cubic; u stays below 2, the last knot for n = 4. The
  // second derivative at x = 0 is 1, so natural end conditions would fail here.
  for (i64 n : {4, 5}) {
    spline(x.data(), y.data(), b.data(), c.data(), d.data(), n);
    for (double u : {0.1, 0.7, 1.2, 1.9}) EXPECT_NEAR(ispline(u, x.data(), y.data(), b.data(), c.data(), d.data(), n), cubic(u), 1e-12) << n << " " << u;
    // Below the first knot the result is held at y[0] = 2; the cubic itself would give 3.75.
    EXPECT_EQ(ispline(-1.0, x.data(), y.data(), b.data(), c.data(), d.data(), n), y[0]);
  }
}

}  // namespace
}  // namespace vn::testing
