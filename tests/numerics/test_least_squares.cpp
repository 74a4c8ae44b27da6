// Least-squares minimiser va05ad, its continuation va05ax and the
// generalised inverse mb11a behind it.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "modules/modules.hpp"
#include "numerics/numerics.hpp"
#include "solver_test_support.hpp"

namespace vn {
namespace {

using testing_support::CapturedUnit;

constexpr i64 kOut = 72;

struct Fit {
  int calls = 0;
  std::vector<std::vector<double>> points;
};

void note(Fit& fit, i64 n, const double* x) {
  ++fit.calls;
  fit.points.emplace_back(x, x + n);
}

// Straight line a + b t through (0, 1), (1, 3), (2, 4): least-squares
// solution a = 7/6, b = 3/2, smallest sum of squares 1/6.
void line_fit(i64 m, i64 n, double* f, double* x, void* a1, void*, void*, void*) {
  note(*static_cast<Fit*>(a1), n, x);
  const double t[] = {0, 1, 2};
  const double y[] = {1, 3, 4};
  for (i64 i = 0; i < m; ++i) f[i] = x[0] + x[1] * t[i] - y[i];
}

// Rosenbrock's function as two residuals; minimum 0 at (1, 1).
void rosenbrock(i64, i64 n, double* f, double* x, void*, void* a2, void*, void*) {
  note(*static_cast<Fit*>(a2), n, x);
  f[0] = 10.0 * (x[1] - x[0] * x[0]);
  f[1] = 1.0 - x[0];
}

// Rosenbrock's residuals, with a NaN first residual at evaluation number
// nan_at of the run (counted from 1).
struct NanAt {
  Fit fit;
  int nan_at = 0;
};

void rosenbrock_nan(i64 m, i64 n, double* f, double* x, void* a1, void*, void*, void*) {
  auto& probe = *static_cast<NanAt*>(a1);
  rosenbrock(m, n, f, x, nullptr, &probe.fit, nullptr, nullptr);
  if (probe.fit.calls == probe.nan_at) f[0] = std::nan("");
}

// m residuals x - i/m of one variable; minimum at the mean.
void many_residuals(i64 m, i64 n, double* f, double* x, void* a1, void*, void*, void*) {
  note(*static_cast<Fit*>(a1), n, x);
  for (i64 i = 0; i < m; ++i) f[i] = x[0] - static_cast<double>(i) / static_cast<double>(m);
}

// One residual of two variables: the Jacobian has rank 1.
void plane(i64, i64 n, double* f, double* x, void* a1, void*, void*, void*) {
  note(*static_cast<Fit*>(a1), n, x);
  f[0] = x[0] + x[1] - 1.0;
}

// A residual whose value jumps away from every point but the start.
void jumpy(i64, i64 n, double* f, double* x, void* a1, void*, void*, void*) {
  auto& fit = *static_cast<Fit*>(a1);
  note(fit, n, x);
  f[0] = 1.0 + (x[0] == 0.0 ? 0.0 : 30.0);
}

i64 abort_now() { return 1; }
i64 abort_now_probe(std::string_view) { return abort_now(); }

class LeastSquares : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_unit_ = hslmsg.unit;
    hslmsg.unit = kOut;
  }
  void TearDown() override {
    hslmsg.unit = saved_unit_;
    solver_cancellation_tests.user_abort = saved_abort_;
  }

  void run(bool resume, i64 m, i64 n, std::vector<double>& x, Va05Calfun fn, Fit& fit,
           double acc, i64 maxfun, i64 iprint, bool fit_second = false) {
    f_.resize(static_cast<std::size_t>(m));
    const std::size_t words = static_cast<std::size_t>(2 * m * n + 2 * n * n + 2 * m + 5 * n);
    if (w_.size() != words) w_.assign(words, 0.0);
    iprint_ = iprint;
    void* a1 = fit_second ? nullptr : &fit;
    void* a2 = fit_second ? &fit : nullptr;
    if (resume) {
      va05ax(m, n, f_.data(), x.data(), 1e-4, 1.0, acc, maxfun, iprint_, w_.data(), ijkl_, a1, fn, a2);
    } else {
      va05ad(m, n, f_.data(), x.data(), 1e-4, 1.0, acc, maxfun, iprint_, w_.data(), ijkl_, a1, fn, a2);
    }
  }

  i64 saved_unit_ = 0;
  i64 (*saved_abort_)(std::string_view) = solver_cancellation_tests.user_abort;
  std::vector<double> f_, w_;
  i64 ijkl_[4] = {0, 0, 0, 0};
  i64 iprint_ = 0;
};

TEST_F(LeastSquares, ThreePointLineFitMatchesTheClosedForm) {
  CapturedUnit out(kOut);
  Fit fit;
  std::vector<double> x{0.0, 0.0};
  run(false, 3, 2, x, line_fit, fit, 1e-14, 100, 0);
  EXPECT_EQ(ijkl_[3], 0);
  EXPECT_EQ(iprint_, 0);
  EXPECT_NEAR(x[0], 7.0 / 6.0, 1e-6);
  EXPECT_NEAR(x[1], 1.5, 1e-6);
  double s = 0.0;
  for (double r : f_) s += r * r;
  EXPECT_NEAR(s, 1.0 / 6.0, 1e-10);
  EXPECT_EQ(out.text(), "");
  // The first three evaluations form the difference Jacobian.
  EXPECT_EQ(fit.points[0], (std::vector<double>{0.0, 0.0}));
  EXPECT_EQ(fit.points[1], (std::vector<double>{1e-4, 0.0}));
  EXPECT_EQ(fit.points[2], (std::vector<double>{1e-4, 1e-4}));  // the better point stays
}

TEST_F(LeastSquares, NonlinearProblemReachesItsMinimum) {
  Fit fit;
  std::vector<double> x{-1.2, 1.0};
  run(false, 2, 2, x, rosenbrock, fit, 1e-20, 2000, 0, true);
  EXPECT_EQ(ijkl_[3], 0);
  EXPECT_NEAR(x[0], 1.0, 1e-5);
  EXPECT_NEAR(x[1], 1.0, 1e-5);
}

TEST_F(LeastSquares, OverLongMarquardtStepsCountAfterEveryRestart) {
  // With DMAX = 0.1 the Marquardt steps from (-1.2, 1) are longer than
  // 10 DMAX^2 again and again, so PAR is raised; the step recomputed after a
  // raise counts as over-long at once. The points were worked out by a
  // separate step-by-step evaluation of the method; counting only one
  // over-long step per step choice moves evaluation 9 by about 6e-7.
  Fit fit;
  std::vector<double> x{-1.2, 1.0};
  std::vector<double> f(2);
  std::vector<double> w(2 * 2 * 2 + 2 * 4 + 2 * 2 + 5 * 2);
  i64 iprint = 0;
  va05ad(2, 2, f.data(), x.data(), 1e-4, 0.1, 1e-8, 500, iprint, w.data(), ijkl_, nullptr,
         rosenbrock, &fit);
  EXPECT_EQ(ijkl_[3], 0);
  ASSERT_GT(fit.points.size(), 14u);
  EXPECT_NEAR(fit.points[8][0], -0.86030324032585404, 1e-12);
  EXPECT_NEAR(fit.points[9][0], -0.81642638656196964, 1e-11);
  EXPECT_NEAR(fit.points[9][1], 0.66085055287293593, 1e-11);
  EXPECT_NEAR(fit.points[14][0], -0.58510631899953369, 1e-9);
  EXPECT_NEAR(fit.points[14][1], 0.33488469069178689, 1e-9);
  EXPECT_NEAR(x[0], 1.0, 1e-6);
  EXPECT_NEAR(x[1], 1.0, 1e-6);
}

TEST_F(LeastSquares, RankDeficientJacobianWithZeroAccuracy) {
  // With ACC = 0 the smallest Marquardt parameter is 0, so [J; 0] has no
  // generalised inverse of full rank; the minimiser still reaches the
  // minimum-norm correction.
  Fit fit;
  std::vector<double> x{0.0, 0.0};
  run(false, 1, 2, x, plane, fit, 0.0, 100, 0);
  EXPECT_EQ(ijkl_[3], 0);
  EXPECT_NEAR(x[0], 0.5, 1e-9);
  EXPECT_NEAR(x[1], 0.5, 1e-9);
  EXPECT_TRUE(std::isfinite(f_[0]));
  EXPECT_NEAR(f_[0], 0.0, 1e-12);
}

TEST_F(LeastSquares, SilentFailureLeavesTheStatusInIprintAndIjkl) {
  {
    CapturedUnit out(kOut);
    Fit fit;
    std::vector<double> x{-1.2, 1.0};
    run(false, 2, 2, x, rosenbrock, fit, 1e-20, 5, 0, true);
    EXPECT_EQ(ijkl_[3], kVa05TooManyCalls);
    EXPECT_EQ(iprint_, 2);
    EXPECT_EQ(fit.calls, 6);  // at most MAXFUN + 1 evaluations
    EXPECT_EQ(out.text(), "");
  }
  {
    CapturedUnit out(kOut);
    Fit fit;
    ijkl_[3] = 0;
    std::vector<double> x{0.0};
    run(false, 1, 1, x, jumpy, fit, 1e-20, 500, 0);
    EXPECT_EQ(ijkl_[3], kVa05NoDecrease);
    EXPECT_EQ(iprint_, 1);
    EXPECT_EQ(x[0], 0.0);  // the best point comes back
    EXPECT_EQ(out.text(), "");
  }
}

TEST_F(LeastSquares, NotANumberEndsWithTheBestFinitePoint) {
  auto sum_of_squares = [](const std::vector<double>& x) {
    const double f0 = 10.0 * (x[1] - x[0] * x[0]);
    const double f1 = 1.0 - x[0];
    return f0 * f0 + f1 * f1;
  };
  {
    CapturedUnit out(kOut);
    NanAt probe;
    probe.nan_at = 5;
    std::vector<double> x{-1.2, 1.0};
    f_.assign(2, 0.0);
    w_.assign(2 * 2 * 2 + 2 * 2 * 2 + 2 * 2 + 5 * 2, 0.0);
    iprint_ = 0;
    va05ad(2, 2, f_.data(), x.data(), 1e-4, 1.0, 1e-20, 2000, iprint_, w_.data(), ijkl_, &probe,
           rosenbrock_nan);
    EXPECT_EQ(ijkl_[3], kVa05NotANumber);
    EXPECT_EQ(probe.fit.calls, 5);  // the solve ends at the NaN
    EXPECT_EQ(iprint_, 0);
    EXPECT_EQ(out.text(), "");
    // The best of the four finite evaluations, with its residuals.
    std::vector<double> best = probe.fit.points[0];
    for (int k = 1; k < 4; ++k) {
      if (sum_of_squares(probe.fit.points[k]) < sum_of_squares(best)) best = probe.fit.points[k];
    }
    EXPECT_EQ(x, best);
    EXPECT_DOUBLE_EQ(f_[0], 10.0 * (best[1] - best[0] * best[0]));
    EXPECT_DOUBLE_EQ(f_[1], 1.0 - best[0]);
    // Nothing to continue: the NaN point would only come again.
    ijkl_[3] = 0;
    va05ax(2, 2, f_.data(), x.data(), 1e-4, 1.0, 1e-20, 2000, iprint_, w_.data(), ijkl_, &probe,
           rosenbrock_nan);
    EXPECT_EQ(ijkl_[3], kVa05CannotRun);
    EXPECT_EQ(probe.fit.calls, 5);
  }
  {
    // NaN at the very first evaluation: the start point is all there is.
    CapturedUnit out(kOut);
    NanAt probe;
    probe.nan_at = 1;
    ijkl_[3] = 0;
    std::vector<double> x{-1.2, 1.0};
    iprint_ = 1;
    va05ad(2, 2, f_.data(), x.data(), 1e-4, 1.0, 1e-20, 2000, iprint_, w_.data(), ijkl_, &probe,
           rosenbrock_nan);
    EXPECT_EQ(ijkl_[3], kVa05NotANumber);
    EXPECT_EQ(probe.fit.calls, 1);
    EXPECT_EQ(x, (std::vector<double>{-1.2, 1.0}));
    EXPECT_NE(out.text().find(" *** ERROR RETURN FROM VA05A BECAUSE THE SUM OF SQUARES IS NOT A NUMBER"),
              std::string::npos);
  }
}

TEST_F(LeastSquares, MessagesAndReports) {
  CapturedUnit out(kOut);
  Fit fit;
  std::vector<double> x{-1.2, 1.0};
  ijkl_[1] = 1;
  run(false, 2, 2, x, rosenbrock, fit, 1e-20, 3, 1, true);
  EXPECT_EQ(ijkl_[3], kVa05TooManyCalls);
  EXPECT_EQ(iprint_, 1);
  const auto lines = out.lines();
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "    The following output is provided by subroutine VA05A");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "");
  // S at the start: (10 (1 - 1.44))^2 + 2.2^2 = 19.36 + 4.84
  EXPECT_EQ(lines[3], "      AT THE    0 TH ITERATION WE HAVE THE SUM OF SQUARES    2.42000000E+01");
  EXPECT_EQ(lines[4], "  1 -1.2000E+00   2  1.0000E+00");
  const std::string text = out.text();
  EXPECT_NE(text.find("      AT THE    1 ST ITERATION WE HAVE "), std::string::npos);
  EXPECT_NE(text.find("      AT THE    2 ND ITERATION WE HAVE "), std::string::npos);
  EXPECT_NE(text.find("      AT THE    3 RD ITERATION WE HAVE "), std::string::npos);
  EXPECT_NE(text.find("\n *** ERROR RETURN FROM VA05A BECAUSE THERE HAVE BEEN    3 CALLS OF CALFUN\n"),
            std::string::npos);
  EXPECT_NE(text.find("     THE FINAL SOLUTION CALCULATED BY VA05A REQUIRED    3 iterations\n"),
            std::string::npos);
  EXPECT_NE(text.find("               THE SUM OF SQUARES IS"), std::string::npos);
}

TEST_F(LeastSquares, BestEstimateEveryIprintEvaluations) {
  CapturedUnit out(kOut);
  Fit fit;
  std::vector<double> x{0.0};
  ijkl_[2] = 1;
  run(false, 1, 1, x, jumpy, fit, 1e-20, 4, 2);
  const std::string text = out.text();
  EXPECT_NE(text.find("     THE BEST ESTIMATE AFTER    0 CALLS OF CALFUN IS\n"), std::string::npos);
  EXPECT_NE(text.find("     THE BEST ESTIMATE AFTER    2 CALLS OF CALFUN IS\n"), std::string::npos);
  EXPECT_EQ(text.find("     THE BEST ESTIMATE AFTER    1 CALLS"), std::string::npos);
  // Not the best point at evaluation 2: the best point and its sum instead.
  EXPECT_NE(text.find("IS\n  1  0.0000E+00\n\n               THE SUM OF SQUARES IS   1.00000000E+00\n"
                      "  1  1.0000E+00\n"),
            std::string::npos);
}

TEST_F(LeastSquares, LargeJumpsOfTheResidualsAreFlagged) {
  CapturedUnit out(kOut);
  Fit fit;
  std::vector<double> x{0.0};
  ijkl_[2] = 1;
  run(false, 1, 1, x, jumpy, fit, 1e-20, 1, 1);
  const auto lines = out.lines();
  // Evaluation 0 has no best point to compare with; evaluation 1 jumps by 30.
  int jumps = 0;
  for (const auto& l : lines) jumps += l == "Large jump for experiment     1" ? 1 : 0;
  EXPECT_EQ(jumps, 1);
  EXPECT_NE(out.text().find("  1  3.1000E+01\nLarge jump for experiment     1\n"), std::string::npos);
}

TEST_F(LeastSquares, ContinuationResumesThePendingPoint) {
  Fit whole;
  std::vector<double> x0{-1.2, 1.0};
  run(false, 2, 2, x0, rosenbrock, whole, 1e-20, 2000, 0, true);
  ASSERT_GT(whole.points.size(), 12u);

  CapturedUnit out(kOut);
  Fit fit;
  ijkl_[3] = 0;
  std::vector<double> x{-1.2, 1.0};
  run(false, 2, 2, x, rosenbrock, fit, 1e-20, 10, 0, true);
  ASSERT_EQ(ijkl_[3], kVa05TooManyCalls);
  ASSERT_EQ(fit.calls, 11);

  Fit more;
  ijkl_[3] = 0;
  run(true, 2, 2, x, rosenbrock, more, 1e-20, 2000, 0, true);
  // The point pending when the limit struck is evaluated first.
  EXPECT_EQ(more.points.front(), whole.points[11]);
  EXPECT_EQ(ijkl_[3], 0);
  EXPECT_NEAR(x[0], 1.0, 1e-5);
  EXPECT_NEAR(x[1], 1.0, 1e-5);
  // The continuation text is written whatever IPRINT.
  EXPECT_EQ(out.lines(), (std::vector<std::string>{
                             "    The following output is provided by subroutine VA05A",
                             "    Optimization continuing with same Jacobian", ""}));
}

TEST_F(LeastSquares, ProblemTooLargeToContinueKeepsItsFailureStatus) {
  {
    CapturedUnit out(kOut);
    Fit fit;
    std::vector<double> x{0.9};
    run(false, 2500, 1, x, many_residuals, fit, 1e-30, 2, 0);
    EXPECT_EQ(ijkl_[3], kVa05TooManyCalls);
    EXPECT_EQ(out.lines(), (std::vector<std::string>{" Too big problem for CONTINUE"}));
    Fit more;
    run(true, 2500, 1, x, many_residuals, more, 1e-30, 2, 0);
    EXPECT_EQ(ijkl_[3], kVa05CannotRun);
    EXPECT_EQ(more.calls, 0);
  }
  {  // one word less fits: the status stays and the line is not written
    CapturedUnit out(kOut);
    Fit fit;
    ijkl_[3] = 0;
    std::vector<double> y{0.9};
    run(false, 2499, 1, y, many_residuals, fit, 1e-30, 2, 0);
    EXPECT_EQ(ijkl_[3], kVa05TooManyCalls);
    EXPECT_EQ(out.text(), "");
  }
  {  // a converged solve that cannot be continued reports 0 whatever the
     // status word held; a stale 2 still brings the line
    CapturedUnit out(kOut);
    Fit fit;
    ijkl_[3] = kVa05TooManyCalls;
    std::vector<double> z{0.5};
    run(false, 2500, 1, z, many_residuals, fit, 1e9, 100, 0);
    EXPECT_EQ(ijkl_[3], 0);
    EXPECT_EQ(iprint_, 0);
    EXPECT_EQ(out.lines(), (std::vector<std::string>{" Too big problem for CONTINUE"}));
  }
}

TEST_F(LeastSquares, CancellationBeforeAnEvaluation) {
  solver_cancellation_tests.user_abort = &abort_now_probe;
  Fit fit;
  std::vector<double> x{0.0, 0.0};
  run(false, 3, 2, x, line_fit, fit, 1e-14, 100, 1);
  EXPECT_EQ(ijkl_[3], kVa05Cancelled);
  EXPECT_EQ(fit.calls, 0);
}

// ---- mb11a ----

TEST(GeneralisedInverse, RecoversTheMoorePenroseInverseOfAFullRowRankMatrix) {
  std::mt19937 gen(11);
  std::uniform_real_distribution<double> u(-2.0, 2.0);
  const i64 m = 3;
  const i64 n = 5;
  const i64 ia = 4;
  std::vector<double> a(static_cast<std::size_t>(ia * n), 0.0);
  for (i64 j = 0; j < n; ++j)
    for (i64 i = 0; i < m; ++i) a[j * ia + i] = u(gen);
  const std::vector<double> orig = a;
  std::vector<double> w(2 * m + n);
  double z = -1.0;
  ASSERT_TRUE(mb11a(m, n, a.data(), ia, w.data(), z));
  EXPECT_GT(z, 0.0);
  // a now holds (A+)^T: A * (A+) = I (m x m) and A+ * A symmetric.
  for (i64 i = 0; i < m; ++i) {
    for (i64 k = 0; k < m; ++k) {
      double s = 0.0;
      for (i64 j = 0; j < n; ++j) s += orig[j * ia + i] * a[j * ia + k];
      EXPECT_NEAR(s, i == k ? 1.0 : 0.0, 1e-12);
    }
  }
  for (i64 p = 0; p < n; ++p) {
    for (i64 q = 0; q < n; ++q) {
      double s1 = 0.0;
      double s2 = 0.0;
      for (i64 i = 0; i < m; ++i) {
        s1 += a[p * ia + i] * orig[q * ia + i];
        s2 += a[q * ia + i] * orig[p * ia + i];
      }
      EXPECT_NEAR(s1, s2, 1e-12);
    }
  }
  // The row and column orders are recorded as index + 0.5.
  for (i64 k = 0; k < m + n; ++k) {
    const double v = w[static_cast<std::size_t>(m + k)];
    EXPECT_EQ(v - std::floor(v), 0.5);
  }
}

TEST(GeneralisedInverse, RankDeficiencyStopsWithoutZ) {
  std::vector<double> a{1, 0, 2, 0, 3, 0};  // row 2 is zero
  std::vector<double> w(7);
  double z = -1.0;
  EXPECT_FALSE(mb11a(2, 3, a.data(), 2, w.data(), z));
  EXPECT_EQ(z, -1.0);
}

}  // namespace
}  // namespace vn
