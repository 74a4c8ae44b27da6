// Powell hybrid solver ns01ad, with the in-place inversion mb01b and the
// strided dot product fm02ad that it uses.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "diffusion/diffusion.hpp"
#include "numerics/numerics.hpp"
#include "solver_test_support.hpp"

namespace vn {
namespace {

using testing_support::CapturedUnit;

constexpr i64 kOut = 71;

// What the residual functions of these tests share through their first
// pass-through argument.
struct Problem {
  int calls = 0;
  int fail_on_call = 0;       // set the error state on this call
  i64 error_code = 0;
  int nan_on_call = 0;        // return a NaN residual on this call
  int cancel_on_call = 0;     // a cancellation is in progress after this call
  std::vector<std::vector<double>> points;  // every x evaluated
};

bool cancel_now = false;
bool cancel_probe() { return cancel_now; }

void record(Problem& p, i64 n, const double* x) {
  ++p.calls;
  p.points.emplace_back(x, x + n);
  if (p.fail_on_call == p.calls) st2err(p.error_code, "CALFUN", "test failure");
  if (p.cancel_on_call == p.calls) cancel_now = true;
}

// x^2 + y^2 = 4, x = y: root (sqrt 2, sqrt 2).
void circle_line(i64 n, double* x, double* f, i64&, void* a1, void*, void*, void*, void*,
                 void*, void*, void*, void*) {
  auto& p = *static_cast<Problem*>(a1);
  record(p, n, x);
  if (n == 0) return;
  f[0] = x[0] * x[0] + x[1] * x[1] - 4.0;
  f[1] = x[0] - x[1];
  if (p.nan_on_call == p.calls) f[1] = std::numeric_limits<double>::quiet_NaN();
}

// Root (1, 2, 3).
void three_unknowns(i64 n, double* x, double* f, i64&, void* a1, void*, void*, void*, void*,
                    void*, void*, void*, void*) {
  record(*static_cast<Problem*>(a1), n, x);
  f[0] = x[0] + x[1] + x[2] - 6.0;
  f[1] = x[0] * x[1] - 2.0;
  f[2] = x[1] * x[2] * x[2] - 18.0;
}

// Linear residuals with root (1, -1): a start at the root converges at once.
void linear_pair(i64 n, double* x, double* f, i64&, void* a1, void*, void*, void*, void*, void*,
                 void*, void*, void*) {
  record(*static_cast<Problem*>(a1), n, x);
  f[0] = 2.0 * x[0] + x[1] - 1.0;
  f[1] = x[0] - x[1] - 2.0;
}

// x^2 + 1 has no root; its sum of squares is smallest at the stationary
// point 0.
void no_root(i64 n, double* x, double* f, i64&, void* a1, void*, void*, void*, void*, void*, void*,
             void*, void*) {
  record(*static_cast<Problem*>(a1), n, x);
  f[0] = x[0] * x[0] + 1.0;
}

// Passes its nine pass-through arguments' identities back through f.
void pass_through(i64, double*, double* f, i64&, void* a1, void* a2, void* a3, void* a4, void* a5,
                  void* a6, void* a7, void* a8, void* a9) {
  void* args[] = {a1, a2, a3, a4, a5, a6, a7, a8, a9};
  for (int k = 0; k < 9; ++k) f[0] += args[k] == nullptr ? 0.0 : *static_cast<double*>(args[k]);
}

class PowellHybrid : public ::testing::Test {
 protected:
  void SetUp() override {
    reserr();
    saved_unit_ = output_unit();
    set_output_unit(kOut);
    cancel_now = false;
    solver_cancellation_tests.in_progress = &cancel_probe;
    vokdbg.level = 0;
  }
  void TearDown() override {
    set_output_unit(saved_unit_);
    solver_cancellation_tests.in_progress = &is_cancellation_in_progress;
    cancel_now = false;
    vokdbg.level = 0;
    reserr();
  }

  // Runs ns01ad on an n-unknown problem with generous work arrays.
  void solve(i64 n, std::vector<double>& x, Ns01Calfun fn, Problem& p, double acc = 1e-20,
             i64 maxfun = 200, i64 iprint = -1, double dstep = 1e-6, double dmax = 10.0) {
    f_.assign(static_cast<std::size_t>(std::max<i64>(n, 1)), 0.0);
    ajinv_.assign(static_cast<std::size_t>(std::max<i64>(n * n, 1)), 0.0);
    w_.assign(static_cast<std::size_t>(std::max<i64>(2 * n * n + 5 * n, 1)), 0.0);
    acc_ = acc;
    ns01ad(n, x.data(), f_.data(), ajinv_.data(), dstep, dmax, acc_, maxfun, iprint, w_.data(), fn,
           &p);
  }

  i64 saved_unit_ = 6;
  std::vector<double> f_, ajinv_, w_;
  double acc_ = 0.0;
};

TEST_F(PowellHybrid, ZeroOrderAndStartAtTheRootConvergeAfterOneEvaluation) {
  CapturedUnit out(kOut);
  Problem p0;
  std::vector<double> none;
  solve(0, none, circle_line, p0);
  EXPECT_EQ(ns01b.status, 0);
  EXPECT_EQ(p0.calls, 1);

  Problem p1;
  std::vector<double> x{1.0, -1.0};
  solve(2, x, linear_pair, p1, 1e-12);
  EXPECT_EQ(ns01b.status, 0);
  EXPECT_EQ(p1.calls, 1);
  EXPECT_DOUBLE_EQ(x[0], 1.0);
  EXPECT_EQ(vokcm5.sum_of_squares, 0.0);
  EXPECT_EQ(out.text(), "");
}

TEST_F(PowellHybrid, SolvesTwoAndThreeUnknownSystemsToTheirTolerance) {
  Problem p2;
  std::vector<double> x2{1.0, 0.5};
  solve(2, x2, circle_line, p2, 1e-20);
  EXPECT_EQ(ns01b.status, 0);
  EXPECT_NEAR(x2[0], std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(x2[1], std::sqrt(2.0), 1e-9);
  EXPECT_LE(f_[0] * f_[0] + f_[1] * f_[1], 1e-20);
  EXPECT_LE(vokcm5.sum_of_squares, 1e-20);

  Problem p3;
  std::vector<double> x3{1.5, 1.5, 2.5};
  solve(3, x3, three_unknowns, p3, 1e-24);
  EXPECT_EQ(ns01b.status, 0);
  EXPECT_NEAR(x3[0], 1.0, 1e-10);
  EXPECT_NEAR(x3[1], 2.0, 1e-10);
  EXPECT_NEAR(x3[2], 3.0, 1e-10);
  // The inverse Jacobian returned stays the inverse of the updated Jacobian
  // held in the work array (row by row).
  for (int i = 0; i < 3; ++i) {
    for (int k = 0; k < 3; ++k) {
      double prod = 0.0;
      for (int m = 0; m < 3; ++m) {
        prod += w_[static_cast<std::size_t>(i * 3 + m)] * ajinv_[static_cast<std::size_t>(k * 3 + m)];
      }
      EXPECT_NEAR(prod, i == k ? 1.0 : 0.0, 1e-9);
    }
  }
}

TEST_F(PowellHybrid, AccuracyBecomesRelativeToTheFirstSum) {
  Problem p;
  std::vector<double> x{3.0, 0.0};  // first sum 25 + 9 = 34
  solve(2, x, circle_line, p, 1e-3);
  EXPECT_DOUBLE_EQ(acc_, 34e-3);
  EXPECT_EQ(ns01b.status, 0);
  EXPECT_LE(f_[0] * f_[0] + f_[1] * f_[1], 34e-3);
}

TEST_F(PowellHybrid, EvaluationLimitRightAfterTheDifferenceJacobian) {
  // The perturbation of the last unknown raises the sum: the start is
  // returned.
  Problem p;
  std::vector<double> x{1.0, -0.5};
  solve(2, x, circle_line, p, 1e-20, 3, -1, 1e-3);
  EXPECT_EQ(ns01b.status, 3);
  EXPECT_EQ(p.calls, 3);
  EXPECT_EQ(x, (std::vector<double>{1.0, -0.5}));
  EXPECT_DOUBLE_EQ(f_[0], -2.75);
  EXPECT_DOUBLE_EQ(f_[1], 1.5);
  EXPECT_DOUBLE_EQ(vokcm5.sum_of_squares, 2.75 * 2.75 + 1.5 * 1.5);

  // Here it lowers the sum: the last difference point is kept.
  Problem q;
  std::vector<double> y{1.0, 0.5};
  solve(2, y, circle_line, q, 1e-20, 3, -1, 1e-3);
  EXPECT_EQ(ns01b.status, 3);
  EXPECT_DOUBLE_EQ(y[0], 1.0);
  EXPECT_DOUBLE_EQ(y[1], 0.5 + 1e-3);
  EXPECT_DOUBLE_EQ(f_[1], 0.5 - 1e-3);
}

TEST_F(PowellHybrid, PrintLevels) {
  {  // -1: nothing, even on failure
    CapturedUnit out(kOut);
    Problem p;
    std::vector<double> x{1.0, 0.5};
    solve(2, x, circle_line, p, 1e-20, 3, -1);
    EXPECT_EQ(out.text(), "");
  }
  {  // 0: only the failure message
    CapturedUnit out(kOut);
    Problem p;
    std::vector<double> x{1.0, 0.5};
    solve(2, x, circle_line, p, 1e-20, 3, 0);
    EXPECT_EQ(out.lines(), (std::vector<std::string>{
                               "", "", "",
                               "     ERROR RETURN FROM NS01A BECAUSE THERE HAVE BEEN    3 CALLS OF CALFUN"}));
  }
  {  // 2: one summary line per evaluation that goes on, then the final report
    CapturedUnit out(kOut);
    Problem p;
    std::vector<double> x{1.0, 0.5};
    solve(2, x, circle_line, p, 1e-20, 200, 2);
    ASSERT_EQ(ns01b.status, 0);
    const auto lines = out.lines();
    int summaries = 0;
    for (const auto& l : lines) summaries += l.rfind("      AFTER", 0) == 0 ? 1 : 0;
    EXPECT_EQ(summaries, p.calls - 1);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], " ");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2],
              "      AFTER    1 ITERATION(S) WE HAVE THE SUM OF SQUARES    7.81250000E+00");
    EXPECT_NE(out.text().find(" THE FINAL SOLUTION CALCULATED BY NS01A REQUIRED" +
                              fmt_i(p.calls, 5) + " CALLS OF CALFUN, AND IS"),
              std::string::npos);
    EXPECT_NE(out.text().find("    I       X(I)            F(I)"), std::string::npos);
  }
  {  // 1: the full table after every evaluation
    CapturedUnit out(kOut);
    Problem p;
    std::vector<double> x{1.0, 0.5};
    solve(2, x, circle_line, p, 1e-20, 2, 1);
    const auto lines = out.lines();
    const std::vector<std::string> head{
        " ", "", "", "", "     AT THE    1 TH CALL OF CALFUN WE HAVE", "",
        "    I       X(I)            F(I)",
        "    1   0.10000000E+01  -0.27500000E+01",
        "    2   0.50000000E+00   0.50000000E+00", "",
        "     THE SUM OF SQUARES IS   0.78125000E+01"};
    ASSERT_GE(lines.size(), head.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(head.size())), head);
  }
}

TEST_F(PowellHybrid, ResidualFunctionErrorStopsSilentlyWithItsCode) {
  for (i64 iprint : {0, 1}) {
    reserr();
    CapturedUnit out(kOut);
    Problem p;
    p.fail_on_call = 3;
    p.error_code = 4242;
    std::vector<double> x{1.0, 0.5};
    solve(2, x, circle_line, p, 1e-20, 200, iprint);
    EXPECT_EQ(ns01b.status, 4242);
    EXPECT_EQ(p.calls, 3);
    EXPECT_EQ(x, p.points[2]);
    i64 code = 0;
    EXPECT_TRUE(sg2err(code));
    EXPECT_EQ(code, 4242);
    // No message and no final report; IPRINT = 1 shows only the reports of
    // the two evaluations before.
    const std::string text = out.text();
    if (iprint == 0) {
      EXPECT_EQ(text, "");
    }
    EXPECT_EQ(text.find("ERROR RETURN"), std::string::npos);
    EXPECT_EQ(text.find("FINAL SOLUTION"), std::string::npos);
    EXPECT_EQ(text.find("AT THE    3"), std::string::npos);
  }
}

TEST_F(PowellHybrid, FailuresAreNeverReportedAsSuccess) {
  {  // a NaN sum of squares
    CapturedUnit out(kOut);
    Problem p;
    p.nan_on_call = 4;
    std::vector<double> x{1.0, 0.5};
    solve(2, x, circle_line, p, 1e-20, 200, 0);
    EXPECT_EQ(ns01b.status, kNs01NotANumber);
    EXPECT_EQ(p.calls, 4);
    EXPECT_FALSE(std::isnan(f_[1]));  // the best point is restored
    EXPECT_EQ(x, p.points[0]);
    EXPECT_NE(out.text().find("NOT A NUMBER"), std::string::npos);
  }
  {  // a cancellation after an evaluation
    CapturedUnit out(kOut);
    Problem p;
    p.cancel_on_call = 2;
    std::vector<double> x{1.0, 0.5};
    solve(2, x, circle_line, p, 1e-20, 200, 0);
    EXPECT_EQ(ns01b.status, kNs01Cancelled);
    EXPECT_EQ(p.calls, 2);
    EXPECT_EQ(out.text(), "");
  }
  {  // an order the save area cannot hold
    Problem p;
    std::vector<double> x(1);
    double acc = 0.0;
    double f = 0.0;
    ns01ad(501, x.data(), &f, nullptr, 1e-6, 1.0, acc, 10, -1, nullptr, circle_line, &p);
    EXPECT_EQ(ns01b.status, kNs01BadOrder);
    EXPECT_EQ(p.calls, 0);
  }
}

TEST_F(PowellHybrid, NoRootEndsWithAFailureStatusAndTheBestPoint) {
  CapturedUnit out(kOut);
  Problem p;
  std::vector<double> x{2.0};
  solve(1, x, no_root, p, 1e-20, 200, 0, 1e-4, 1.0);
  EXPECT_EQ(ns01b.status, kNs01StationaryPoint);
  EXPECT_NEAR(x[0], 0.0, 1e-2);
  EXPECT_NEAR(vokcm5.sum_of_squares, 1.0, 1e-3);
  EXPECT_NE(out.text().find("\n\n\n     ERROR RETURN FROM NS01A BECAUSE A NEARBY STATIONARY POINT OF "
                            "F(X) IS PREDICTED\n"),
            std::string::npos);
}

TEST_F(PowellHybrid, DebugLevelDumpsJacobianAndInverse) {
  CapturedUnit out(kOut);
  vokdbg.level = 2;
  Problem p;
  std::vector<double> x{1.0, 0.5};
  solve(2, x, circle_line, p, 1e-20, 4, -1, 1e-3);
  const auto lines = out.lines();
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], "  NS01AD - JACOBIAN ");
  EXPECT_EQ(lines[3], "  NS01AD - INVERSE JACOBIAN ");
}

TEST_F(PowellHybrid, NinePassThroughArgumentsReachTheResidualFunction) {
  double v[9] = {1, 2, 4, 8, 16, 32, 64, 128, 256};
  double x = 0.0;
  double f = 0.0;
  double ajinv = 0.0;
  double w[7] = {};
  double acc = 1e9;  // the first evaluation converges
  ns01ad(1, &x, &f, &ajinv, 1e-6, 1.0, acc, 10, -1, w, pass_through, &v[0], &v[1], &v[2], &v[3],
         &v[4], &v[5], &v[6], &v[7], &v[8]);
  EXPECT_EQ(f, 511.0);
}

// ---- mb01b and fm02ad ----

std::vector<double> multiply(const std::vector<double>& a, const std::vector<double>& b, int n) {
  std::vector<double> c(static_cast<std::size_t>(n * n), 0.0);
  for (int j = 0; j < n; ++j)
    for (int k = 0; k < n; ++k)
      for (int i = 0; i < n; ++i) c[j * n + i] += a[k * n + i] * b[j * n + k];
  return c;
}

TEST(MatrixInverse, InvertsMatricesThatNeedRowInterchanges) {
  // Zero in the top-left corner (column-major).
  std::vector<double> a{0, 1, 2, 1, 0, 3, 2, 1, 0};
  std::vector<double> inv = a;
  mb01b(inv.data(), 3, 3);
  const auto prod = multiply(a, inv, 3);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(prod[j * 3 + i], i == j ? 1.0 : 0.0, 1e-14);

  std::mt19937 gen(7);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  const int n = 7;
  std::vector<double> r(n * n);
  for (auto& e : r) e = u(gen);
  // Leading dimension larger than the order.
  std::vector<double> big(10 * n, 99.0);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) big[j * 10 + i] = r[j * n + i];
  mb01b(big.data(), n, 10);
  std::vector<double> rinv(n * n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) rinv[j * n + i] = big[j * 10 + i];
  for (int j = 0; j < n; ++j)
    for (int i = n; i < 10; ++i) EXPECT_EQ(big[j * 10 + i], 99.0);
  const auto p2 = multiply(r, rinv, n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) EXPECT_NEAR(p2[j * n + i], i == j ? 1.0 : 0.0, 1e-12);
}

TEST(MatrixInverse, SingularMatrixGivesFiniteHugeEntries) {
  std::vector<double> a{1, 2, 2, 4};
  mb01b(a.data(), 2, 2);
  double biggest = 0.0;
  for (double e : a) {
    EXPECT_TRUE(std::isfinite(e));
    biggest = std::max(biggest, std::fabs(e));
  }
  EXPECT_GT(biggest, 1e30);
}

TEST(MatrixInverse, StridedDotProduct) {
  const double a[] = {1, 2, 3, 4, 5, 6};
  const double b[] = {1, 10, 100};
  EXPECT_EQ(fm02ad(3, a, 2, b, 1), 1 + 30 + 500);
  EXPECT_EQ(fm02ad(3, a + 4, -2, b, 1), 5 + 30 + 100);
  EXPECT_EQ(fm02ad(0, a, 1, b, 1), 0.0);
  EXPECT_EQ(fm02ad(-2, a, 1, b, 1), 0.0);
}

}  // namespace
}  // namespace vn
