// The nonlinear solver of the lamellar growth model, nsx1sd: convergence,
// the difference Jacobian's calls, the failure statuses and the listings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "diffusion/pearlite/pearlite_solver.hpp"
#include "support/error_state.hpp"

namespace vn {
namespace {

using testing::UnitCapture;

constexpr i64 kListUnit = 73;
constexpr i64 kMessageUnit = 74;

// What the residual functions share through the first pass-through
// argument: every point evaluated with its sum of squares.
struct Trace {
  std::vector<std::vector<double>> points;
  std::vector<double> sums;
  void* second = nullptr;
  void* third = nullptr;
  bool set_error = false;
};

double sum_of_squares(i64 n, const double* f) {
  double s = 0.0;
  for (i64 i = 0; i < n; ++i) s += f[i] * f[i];
  return s;
}

void record(i64 n, const double* x, const double* f, void* p1, void* p2, void* p3) {
  auto& t = *static_cast<Trace*>(p1);
  t.points.emplace_back(x, x + n);
  t.sums.push_back(sum_of_squares(n, f));
  t.second = p2;
  t.third = p3;
  if (t.set_error) st2err(4711, "CALFUN", "residual failed");
}

// A X - b with A = [[4, 1, 0], [1, 3, -1], [0, -1, 2]] and the root (1, -2, 3).
void linear(i64 n, const double* x, double* f, void* p1, void* p2, void* p3) {
  static const double a[3][3] = {{4, 1, 0}, {1, 3, -1}, {0, -1, 2}};
  static const double root[3] = {1, -2, 3};
  for (int i = 0; i < 3; ++i) {
    f[i] = 0.0;
    for (int j = 0; j < 3; ++j) f[i] += a[i][j] * (x[j] - root[j]);
  }
  record(n, x, f, p1, p2, p3);
}

// x^2 + y^2 = 4 and y = x: root (sqrt 2, sqrt 2) from a start in the
// positive quadrant.
void circle_line(i64 n, const double* x, double* f, void* p1, void* p2, void* p3) {
  f[0] = x[0] * x[0] + x[1] * x[1] - 4.0;
  f[1] = x[1] - x[0];
  record(n, x, f, p1, p2, p3);
}

// Powell's badly scaled pair: 1e4 x y = 1, exp(-x) + exp(-y) = 1.0001.
void badly_scaled(i64 n, const double* x, double* f, void* p1, void* p2, void* p3) {
  f[0] = 1.0e4 * x[0] * x[1] - 1.0;
  f[1] = std::exp(-x[0]) + std::exp(-x[1]) - 1.0001;
  record(n, x, f, p1, p2, p3);
}

// x^2 + 1: no root, the sum of squares has its minimum 1 at x = 0.
void no_root(i64 n, const double* x, double* f, void* p1, void* p2, void* p3) {
  f[0] = x[0] * x[0] + 1.0;
  record(n, x, f, p1, p2, p3);
}

struct Solve {
  std::vector<double> x, f, h, w;
  double acc;
  Trace trace;
  Solve(std::vector<double> start, double accuracy)
      : x(std::move(start)), f(x.size()), h(x.size() * x.size()),
        w(2 * x.size() * x.size() + 5 * x.size()), acc(accuracy) {}
  i64 run(Nsx1Residual fun, i64 maxfun, i64 iprint = 0, double dstep = 1e-5,
          double dmax = 1e4) {
    int second = 0;
    int third = 0;
    nsx1sd(static_cast<i64>(x.size()), x.data(), f.data(), h.data(), dstep, dmax, acc, maxfun,
           iprint, w.data(), &trace, &second, &third, fun);
    EXPECT_EQ(trace.second, &second);
    EXPECT_EQ(trace.third, &third);
    EXPECT_EQ(nsx1bj.calls, static_cast<i64>(trace.points.size()));
    return ns01b.status;
  }
};

class PearliteSolver : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_units_[0] = ns01b.list_unit;
    saved_units_[1] = ns01b.message_unit;
    ns01b.list_unit = kListUnit;
    ns01b.message_unit = kMessageUnit;
    nsx1bj.reset();
    reserr();
  }
  void TearDown() override {
    ns01b.list_unit = saved_units_[0];
    ns01b.message_unit = saved_units_[1];
    reserr();
  }
  i64 saved_units_[2] = {};
};

TEST_F(PearliteSolver, StartWithinAccuracyReturnsAfterOneCall) {
  Solve s({1.0, -2.0, 3.0 + 1e-12}, 1e-20);
  EXPECT_EQ(s.run(linear, 100), kNsx1Converged);
  EXPECT_EQ(nsx1bj.calls, 1);
  EXPECT_EQ(s.x[2], 3.0 + 1e-12);
  // The target was raised by the first sum of squares: 1e-20 * (2e-12)^2
  // is below 1e-20, so it stays.
  EXPECT_EQ(s.acc, 1e-20);
}

TEST_F(PearliteSolver, LinearSystemConvergesAfterTheDifferenceColumns) {
  Solve s({0.0, 0.0, 0.0}, 1e-20);
  EXPECT_EQ(s.run(linear, 100), kNsx1Converged);
  // The first sum of squares at the origin: |A r|^2 with r the root.
  const double first = 2.0 * 2.0 + 8.0 * 8.0 + 8.0 * 8.0;
  EXPECT_DOUBLE_EQ(s.acc, 1e-20 * first);
  ASSERT_GE(s.trace.points.size(), 5u);
  for (int k = 0; k <= 3; ++k) {
    std::vector<double> expected(3, 0.0);
    if (k > 0) expected[k - 1] = 1e-5;
    EXPECT_EQ(s.trace.points[k], expected) << "call " << k + 1;
  }
  EXPECT_NEAR(s.x[0], 1.0, 1e-8);
  EXPECT_NEAR(s.x[1], -2.0, 1e-8);
  EXPECT_NEAR(s.x[2], 3.0, 1e-8);
  EXPECT_LE(sum_of_squares(3, s.f.data()), s.acc);
  EXPECT_LT(nsx1bj.calls, 10);
  // The inverse-Jacobian approximation is the inverse of A.
  const double a[3][3] = {{4, 1, 0}, {1, 3, -1}, {0, -1, 2}};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      double ha = 0.0;
      for (int k = 0; k < 3; ++k) ha += s.h[k * 3 + i] * a[k][j];
      EXPECT_NEAR(ha, i == j ? 1.0 : 0.0, 1e-4) << i << "," << j;
    }
  }
}

TEST_F(PearliteSolver, NonlinearSystemsConverge) {
  struct Case {
    const char* name;
    Nsx1Residual fun;
    std::vector<double> start;
    std::vector<double> root;
    double tolerance;
  };
  const Case cases[] = {
      {"circle and line", circle_line, {3.0, 0.5}, {std::sqrt(2.0), std::sqrt(2.0)}, 1e-8},
      {"badly scaled", badly_scaled, {0.0, 1.0}, {1.098159e-5, 9.106146}, 1e-5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nsx1bj.reset();
    Solve s(c.start, 1e-20);
    EXPECT_EQ(s.run(c.fun, 500), kNsx1Converged);
    for (std::size_t i = 0; i < c.root.size(); ++i) {
      EXPECT_NEAR(s.x[i], c.root[i], c.tolerance * std::max(1.0, std::fabs(c.root[i])));
    }
  }
}

TEST_F(PearliteSolver, NoRootNeverConverges) {
  for (double start : {3.0, 0.5, -2.0}) {
    for (i64 maxfun : {10, 200}) {
      SCOPED_TRACE(std::to_string(start) + " maxfun " + std::to_string(maxfun));
      nsx1bj.reset();
      Solve s({start}, 1e-20);
      const i64 status = s.run(no_root, maxfun);
      EXPECT_TRUE(status >= 1 && status <= 4) << status;
      EXPECT_LE(nsx1bj.calls, maxfun);
      // F belongs to the returned X, which is one of the points evaluated
      // and no worse than the start.
      EXPECT_DOUBLE_EQ(s.f[0], s.x[0] * s.x[0] + 1.0);
      EXPECT_NE(std::find(s.trace.points.begin(), s.trace.points.end(), s.x),
                s.trace.points.end());
      EXPECT_LE(s.f[0], start * start + 1.0);
      if (status != kNsx1TooManyCalls) {
        // The best point: near the minimum of the sum of squares.
        EXPECT_LT(std::fabs(s.x[0]), 1e-2);
      }
    }
  }
}

TEST_F(PearliteSolver, CallLimitAfterTheDifferenceColumns) {
  // The last difference point (start + dstep) is better than the start
  // for x^2 + 1 at -1 and worse at 1.
  for (double start : {-1.0, 1.0}) {
    nsx1bj.reset();
    UnitCapture messages(kMessageUnit);
    Solve s({start}, 1e-20);
    EXPECT_EQ(s.run(no_root, 2, 1), kNsx1TooManyCalls);
    EXPECT_EQ(nsx1bj.calls, 2);
    EXPECT_EQ(s.x[0], start < 0 ? start + 1e-5 : start);
    EXPECT_EQ(messages.text().find("ERROR RETURN"), std::string::npos);
  }
}

TEST_F(PearliteSolver, ErrorStateIsNotLookedAt) {
  Solve s({3.0, 0.5}, 1e-20);
  s.trace.set_error = true;
  EXPECT_EQ(s.run(circle_line, 500), kNsx1Converged);
  EXPECT_NEAR(s.x[0], std::sqrt(2.0), 1e-8);
  EXPECT_TRUE(error_pending());
}

TEST_F(PearliteSolver, NoListingWithoutPrint) {
  UnitCapture list(kListUnit);
  UnitCapture messages(kMessageUnit);
  Solve converging({0.0, 0.0, 0.0}, 1e-20);
  converging.run(linear, 100);
  Solve failing({3.0}, 1e-20);
  EXPECT_NE(failing.run(no_root, 200), kNsx1Converged);
  Solve limited({3.0}, 1e-20);
  EXPECT_EQ(limited.run(no_root, 5), kNsx1TooManyCalls);
  EXPECT_EQ(list.text(), "");
  EXPECT_EQ(messages.text(), "");
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    out.push_back(text.substr(start, end - start));
  }
  return out;
}

TEST_F(PearliteSolver, ListingOfEveryCallAndOfTheSolution) {
  UnitCapture list(kListUnit);
  UnitCapture messages(kMessageUnit);
  Solve s({0.0, 0.0, 0.0}, 1e-20);
  ASSERT_EQ(s.run(linear, 100, 1), kNsx1Converged);
  const i64 calls = nsx1bj.calls;
  const std::vector<std::string> out = lines_of(list.text());
  // Every call but the last: 3 empty lines, the heading, the table of
  // 2 + 1 + 1 + 3 lines; then the final listing of the same length and
  // its sum of squares (an empty line and the sum).
  ASSERT_EQ(out.size(), static_cast<std::size_t>(11 * calls + 2));
  const std::vector<std::string> first(out.begin(), out.begin() + 11);
  const std::vector<std::string> expected = {
      "",
      "",
      "",
      "     AT THE    1 TH CALL OF CALFUN WE HAVE",
      "",
      "",
      "    I       X(I)            F(I)",
      "",
      "    1   0.00000000E+00  -0.20000000E+01",
      "    2   0.00000000E+00   0.80000000E+01",
      "    3   0.00000000E+00  -0.80000000E+01",
  };
  EXPECT_EQ(first, expected);
  EXPECT_EQ(out[11 + 3], "     AT THE    2 TH CALL OF CALFUN WE HAVE");
  const std::size_t last = out.size() - 13;
  EXPECT_EQ(out[last + 3], "     THE FINAL SOLUTION CALCULATED BY NS01A REQUIRED    " +
                               std::to_string(calls) + " CALLS OF CALFUN, AND IS");
  EXPECT_EQ(out[last + 8].substr(0, 22), "    1   0.10000000E+01");
  EXPECT_EQ(out[last + 12].substr(0, 26), "     THE SUM OF SQUARES IS");
  // The sums of squares of the calls go to the message unit.
  const std::vector<std::string> sums = lines_of(messages.text());
  ASSERT_EQ(sums.size(), static_cast<std::size_t>(2 * (calls - 1)));
  EXPECT_EQ(sums[0], "");
  EXPECT_EQ(sums[1], "     THE SUM OF SQUARES IS   0.13200000E+03");
}

TEST_F(PearliteSolver, FailureMessageFollowsThreeEmptyLines) {
  UnitCapture list(kListUnit);
  UnitCapture messages(kMessageUnit);
  Solve s({3.0}, 1e-20);
  const i64 status = s.run(no_root, 200, 1);
  ASSERT_TRUE(status == kNsx1NoImprovement || status == kNsx1NewJacobianFailed ||
              status == kNsx1StationaryPoint)
      << status;
  const std::string expected =
      status == kNsx1NoImprovement
          ? "     ERROR RETURN FROM NS01A BECAUSE    5 CALLS OF CALFUN FAILED TO IMPROVE THE RESIDUALS"
      : status == kNsx1NewJacobianFailed
          ? "     ERROR RETURN FROM NS01A BECAUSE F(X) FAILED TO DECREASE USING A NEW JACOBIAN"
          : "     ERROR RETURN FROM NS01A BECAUSE A NEARBY STATIONARY POINT OF F(X) IS PREDICTED";
  const std::vector<std::string> out = lines_of(messages.text());
  ASSERT_GE(out.size(), 4u);
  const std::vector<std::string> tail(out.end() - 4, out.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"", "", "", expected}));
  EXPECT_NE(list.text().find("THE FINAL SOLUTION CALCULATED BY NS01A REQUIRED"),
            std::string::npos);
}

}  // namespace
}  // namespace vn
