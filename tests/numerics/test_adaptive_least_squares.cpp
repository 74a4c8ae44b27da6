// Adaptive nonlinear least squares: convergence on standard problems, the
// covariance phase, evaluation counts, failure codes and the control check
// with its printed reports.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "numerics/numerics.hpp"

namespace vn {
namespace {

// A residual routine with a call log. a1 points at the Problem.
struct Problem {
  i64 calls = 0;
  std::vector<i64> nf_seen;
  std::vector<std::vector<double>> points;
  // Refuse evaluations whose number is in this list (NF := 0).
  std::vector<i64> refuse_calls;
  bool refuse_perturbed_x1 = false;  // refuse when x(1) differs from its start
  double x1_start = 0.0;
};

using Residuals = void (*)(i64 n, const double* x, double* r);

template <Residuals R>
void calfun(i64 n, double* x, double* r, i64& nf, void* a1, void*, void*, void*, void*, void*,
            void*, void*, void*) {
  auto* pb = static_cast<Problem*>(a1);
  ++pb->calls;
  pb->nf_seen.push_back(nf);
  pb->points.emplace_back(x, x + 2);
  R(n, x, r);
  for (i64 c : pb->refuse_calls) {
    if (c == pb->calls) nf = 0;
  }
  if (pb->refuse_perturbed_x1 && x[0] != pb->x1_start) nf = 0;
}

void rosenbrock(i64, const double* x, double* r) {
  r[0] = 10.0 * (x[1] - x[0] * x[0]);
  r[1] = 1.0 - x[0];
}

void linear(i64, const double* x, double* r) {
  r[0] = 2.0 * x[0] + x[1] - 3.0;
  r[1] = x[0] - 3.0 * x[1] + 2.0;
}

// y = 2 exp(-0.5 t) + small deviations at t = 0..5: a nonzero-residual fit.
constexpr double kT[6] = {0.0, 1.0, 2.0, 3.0, 4.0, 5.0};
constexpr double kDev[6] = {0.01, -0.02, 0.015, -0.01, 0.005, -0.004};
void exponential(i64, const double* x, double* r) {
  for (int i = 0; i < 6; ++i) {
    const double y = 2.0 * std::exp(-0.5 * kT[i]) + kDev[i];
    r[i] = x[0] * std::exp(x[1] * kT[i]) - y;
  }
}

// Nonzero-residual problems with published minima (sums of squares).
void freudenstein_roth(i64, const double* x, double* r) {
  r[0] = -13.0 + x[0] + ((5.0 - x[1]) * x[1] - 2.0) * x[1];
  r[1] = -29.0 + x[0] + ((x[1] + 1.0) * x[1] - 14.0) * x[1];
}
void jennrich_sampson(i64 n, const double* x, double* r) {
  for (i64 i = 1; i <= n; ++i) {
    const double t = static_cast<double>(i);
    r[i - 1] = 2.0 + 2.0 * t - (std::exp(t * x[0]) + std::exp(t * x[1]));
  }
}
void brown_dennis(i64 n, const double* x, double* r) {
  for (i64 i = 1; i <= n; ++i) {
    const double t = static_cast<double>(i) / 5.0;
    const double a = x[0] + t * x[1] - std::exp(t);
    const double b = x[2] + x[3] * std::sin(t) - std::cos(t);
    r[i - 1] = a * a + b * b;
  }
}
void bard(i64, const double* x, double* r) {
  static constexpr double y[15] = {0.14, 0.18, 0.22, 0.25, 0.29, 0.32, 0.35, 0.39,
                                   0.37, 0.58, 0.73, 0.96, 1.34, 2.10, 4.39};
  for (int i = 1; i <= 15; ++i) {
    const double u = i, v = 16 - i, w = std::min(u, v);
    r[i - 1] = y[i - 1] - (x[0] + u / (v * x[1] + w * x[2]));
  }
}

// One run of dn2f with its own IV and V.
struct LsqRun {
  std::vector<i64> iv;
  std::vector<double> v;
  std::vector<double> f;
  LsqRun(i64 n, i64 p) : iv(82 + p + 20, 0), v(105 + p * (n + 2 * p + 17) + 2 * n, 0.0), f(n) {
    divset(1, iv.data(), liv(), lv(), v.data());
    iv[20] = 0;  // IV(21): no printing unless a test asks for it
  }
  i64 liv() const { return static_cast<i64>(iv.size()); }
  i64 lv() const { return static_cast<i64>(v.size()); }
  template <Residuals R>
  i64 solve(i64 n, i64 p, double* x, Problem& pb) {
    dn2f(n, p, x, f.data(), iv.data(), liv(), lv(), v.data(), calfun<R>, &pb);
    return iv[0];
  }
};

TEST(AdaptiveLeastSquares, DefaultsOfDivset) {
  LsqRun run(2, 2);
  EXPECT_EQ(run.iv[0], 12);
  EXPECT_EQ(run.iv[16], 200);                     // IV(17)
  EXPECT_EQ(run.iv[17], 150);                     // IV(18)
  EXPECT_EQ(run.iv[49], 32);                      // IV(50)
  EXPECT_EQ(run.iv[56], 3);                       // IV(57)
  EXPECT_EQ(run.iv[48], 67);                      // IV(49)
  EXPECT_EQ(run.iv[41], 99);                      // IV(42)
  EXPECT_EQ(run.v[30], 1e-20);                    // AFCTOL
  EXPECT_EQ(run.v[31], 1e-10);                    // RFCTOL
  EXPECT_EQ(run.v[32], 1.4901161193847656e-08);   // XCTOL
  EXPECT_EQ(run.v[33], 2.220446049250313e-14);    // XFTOL
  EXPECT_EQ(run.v[41], std::cbrt(d1mach(4)));     // DLTFDC
  EXPECT_EQ(run.v[45], 1.3407807929942596e+154);  // RLIMIT

  std::vector<i64> iv(200, 0);
  std::vector<double> v(97, 0.0);
  divset(1, iv.data(), 200, 97, v.data());
  EXPECT_EQ(iv[0], 16);
  divset(5, iv.data(), 200, 200, v.data());
  EXPECT_EQ(iv[0], 67);
  divset(1, iv.data(), 81, 200, v.data());
  EXPECT_EQ(iv[0], 15);
}

TEST(AdaptiveLeastSquares, RosenbrockReachesItsMinimum) {
  LsqRun run(2, 2);
  Problem pb;
  double x[2] = {-1.2, 1.0};
  const i64 code = run.solve<rosenbrock>(2, 2, x, pb);
  EXPECT_GE(code, 3);
  EXPECT_LE(code, 6);
  EXPECT_NEAR(x[0], 1.0, 1e-7);
  EXPECT_NEAR(x[1], 1.0, 1e-7);
  EXPECT_LT(run.v[9], 1e-14);  // V(10): f at the solution
  // The covariance phase ran: P(P+3)/2 = 5 Hessian evaluations plus the
  // residuals for the diagnostics, and P for their Jacobian.
  EXPECT_EQ(run.iv[51], 6);  // IV(52)
  EXPECT_EQ(run.iv[52], 2);  // IV(53)
  EXPECT_GT(run.iv[25], 0);  // IV(26): covariance computed
  EXPECT_GT(run.iv[66], 0);  // IV(67): diagnostics computed
  // Every residual evaluation was numbered: NF = IV(6) for residuals.
  EXPECT_EQ(pb.nf_seen.front(), 1);
}

TEST(AdaptiveLeastSquares, LinearSystemInOneGaussNewtonStep) {
  // The start lies within the first trust radius of the solution (1, 1).
  LsqRun run(2, 2);
  Problem pb;
  double x[2] = {0.8, 0.9};
  const i64 code = run.solve<linear>(2, 2, x, pb);
  EXPECT_EQ(code, 6);
  EXPECT_NEAR(x[0], 1.0, 1e-10);
  EXPECT_NEAR(x[1], 1.0, 1e-10);
  EXPECT_EQ(run.iv[30], 1);  // IV(31): one iteration
  // Start, first Jacobian (2), the step, the final Jacobian (2), then the
  // covariance phase: 5 Hessian points, residuals and Jacobian (1 + 2).
  EXPECT_EQ(pb.calls, 1 + 2 + 1 + 2 + 5 + 3);
  // X is the solution; the last evaluation perturbed the last unknown.
  EXPECT_EQ(pb.points.back()[0], x[0]);
  EXPECT_NE(pb.points.back()[1], x[1]);
  // Covariance of an exact fit: scale f/(1/2 max(1, n-p)) is (nearly) 0.
  const i64 cov = run.iv[25];
  ASSERT_GT(cov, 0);
  EXPECT_LT(std::fabs(run.v[cov - 1]), 1e-12);
}

TEST(AdaptiveLeastSquares, ExponentialFitWithResiduals) {
  LsqRun run(6, 2);
  Problem pb;
  double x[2] = {1.0, -1.0};
  const i64 code = run.solve<exponential>(6, 2, x, pb);
  EXPECT_GE(code, 3);
  EXPECT_LE(code, 6);
  // The least-squares optimum: the gradient J^T r vanishes there.
  double r[6];
  exponential(6, x, r);
  double g0 = 0.0, g1 = 0.0;
  for (int i = 0; i < 6; ++i) {
    const double e = std::exp(x[1] * kT[i]);
    g0 += r[i] * e;
    g1 += r[i] * x[0] * kT[i] * e;
  }
  EXPECT_LT(std::fabs(g0), 1e-7);
  EXPECT_LT(std::fabs(g1), 1e-7);
  EXPECT_NEAR(x[0], 2.0, 0.02);
  EXPECT_NEAR(x[1], -0.5, 0.02);
  // A covariance with positive variances.
  const i64 cov = run.iv[25];
  ASSERT_GT(cov, 0);
  EXPECT_GT(run.v[cov - 1], 0.0);  // (1,1)
  EXPECT_GT(run.v[cov + 1], 0.0);  // (2,2)
  EXPECT_GT(run.v[52], 0.0);       // V(53): reciprocal condition
}

TEST(AdaptiveLeastSquares, NonzeroResidualProblemsReachTheirMinima) {
  struct Case {
    const char* name;
    i64 n, p;
    std::vector<double> x0;
    double sumsq;
    bool eager_switching;  // weak steps retried with the other model
    void (*residuals)(i64, const double*, double*);
  } cases[] = {
      {"Freudenstein-Roth", 2, 2, {0.5, -2.0}, 48.98425367924, false, freudenstein_roth},
      {"Jennrich-Sampson", 10, 2, {0.3, 0.4}, 124.3621823556, false, jennrich_sampson},
      {"Brown-Dennis", 20, 4, {25.0, 5.0, -5.0, -1.0}, 85822.20162636, false, brown_dennis},
      {"Brown-Dennis, eager switching",
       20,
       4,
       {25.0, 5.0, -5.0, -1.0},
       85822.20162636,
       true,
       brown_dennis},
      {"Bard", 15, 3, {1.0, 1.0, 1.0}, 8.214877306578e-3, false, bard},
  };
  for (Case& c : cases) {
    LsqRun run(c.n, c.p);
    if (c.eager_switching) {
      run.v[25] = 0.5;   // TUNER1
      run.v[44] = 1.01;  // FUZZ
    }
    static void (*current)(i64, const double*, double*) = nullptr;
    current = c.residuals;
    auto fn = [](i64 n, double* x, double* r, i64&, void*, void*, void*, void*, void*, void*, void*,
                 void*, void*) { current(n, x, r); };
    std::vector<double> x = c.x0;
    dn2f(c.n, c.p, x.data(), run.f.data(), run.iv.data(), run.liv(), run.lv(), run.v.data(), fn);
    EXPECT_GE(run.iv[0], 3) << c.name;
    EXPECT_LE(run.iv[0], 6) << c.name;
    std::vector<double> r(c.n);
    c.residuals(c.n, x.data(), r.data());
    double sumsq = 0.0;
    for (double ri : r) sumsq += ri * ri;
    EXPECT_NEAR(sumsq, c.sumsq, 1e-8 * c.sumsq) << c.name;
    EXPECT_NEAR(run.v[9], 0.5 * sumsq, 1e-12 * sumsq) << c.name;  // V(10) is f at X
  }
}

TEST(AdaptiveLeastSquares, StorageSetUpAndRestart) {
  // The documented lengths are exactly enough; one word less of V is not.
  {
    testing::UnitCapture out(6);
    LsqRun run(2, 2);
    run.v.pop_back();
    run.iv[20] = 6;
    Problem pb;
    double x[2] = {0.0, 0.0};
    dn2f(2, 2, x, run.f.data(), run.iv.data(), run.liv(), run.lv(), run.v.data(),
         calfun<linear>, &pb);
    EXPECT_EQ(run.iv[0], 16);
    EXPECT_EQ(pb.calls, 0);
    EXPECT_EQ(out.text(), "\n /// LV =  " + std::to_string(run.lv()) + " MUST BE AT LEAST  " +
                              std::to_string(run.lv() + 1) + "\n");
  }
  // 13 asks for the set-up alone; 14 then starts the run.
  LsqRun run(2, 2);
  run.iv[0] = 13;
  run.iv[17] = 4;  // a short iteration limit, raised for the continuation
  Problem pb;
  double x[2] = {-1.2, 1.0};
  EXPECT_EQ(run.solve<rosenbrock>(2, 2, x, pb), 14);
  EXPECT_EQ(pb.calls, 0);
  EXPECT_EQ(run.solve<rosenbrock>(2, 2, x, pb), 10);
  EXPECT_EQ(run.iv[30], 4);
  // A later call with the return code continues from the point reached.
  run.iv[17] = 150;
  const i64 code = run.solve<rosenbrock>(2, 2, x, pb);
  EXPECT_GE(code, 3);
  EXPECT_LE(code, 6);
  EXPECT_GT(run.iv[30], 4);
  EXPECT_NEAR(x[0], 1.0, 1e-7);
  // A continuation with a different number of unknowns is refused.
  run.iv[0] = 10;
  EXPECT_EQ(run.solve<rosenbrock>(2, 1, x, pb), 17);
}

TEST(AdaptiveLeastSquares, FailureCodes) {
  {
    // The start point cannot be evaluated: 63 after one evaluation.
    LsqRun run(2, 2);
    Problem pb;
    pb.refuse_calls = {1};
    double x[2] = {0.0, 0.0};
    EXPECT_EQ(run.solve<linear>(2, 2, x, pb), 63);
    EXPECT_EQ(pb.calls, 1);
  }
  {
    // Every perturbation of x(1) refused: four tries for the column, 65.
    LsqRun run(2, 2);
    Problem pb;
    pb.refuse_perturbed_x1 = true;
    pb.x1_start = 0.5;
    double x[2] = {0.5, 0.0};
    EXPECT_EQ(run.solve<linear>(2, 2, x, pb), 65);
    EXPECT_EQ(pb.calls, 1 + 4);
    EXPECT_EQ(x[0], 0.5);  // X is not left perturbed
  }
  {
    // Iteration limit 0: one residual evaluation, one Jacobian, code 10.
    LsqRun run(2, 2);
    run.iv[17] = 0;
    Problem pb;
    double x[2] = {-1.2, 1.0};
    EXPECT_EQ(run.solve<rosenbrock>(2, 2, x, pb), 10);
    EXPECT_EQ(pb.calls, 3);
    EXPECT_EQ(x[0], -1.2);
    EXPECT_EQ(x[1], 1.0);
  }
  {
    // Evaluation limit.
    LsqRun run(2, 2);
    run.iv[16] = 4;
    Problem pb;
    double x[2] = {-1.2, 1.0};
    EXPECT_EQ(run.solve<rosenbrock>(2, 2, x, pb), 9);
    EXPECT_LE(run.iv[5], 4);  // IV(6)
  }
  {
    // Control arrays too short for the regression algorithm.
    std::vector<i64> iv(30, 0);
    std::vector<double> v(300, 0.0);
    std::vector<double> f(2);
    Problem pb;
    double x[2] = {0.0, 0.0};
    dn2f(2, 2, x, f.data(), iv.data(), 30, 300, v.data(), calfun<linear>, &pb);
    EXPECT_EQ(iv[0], 15);
    EXPECT_EQ(pb.calls, 0);
  }
  {
    // No unknowns.
    LsqRun run(2, 2);
    Problem pb;
    double x[2] = {0.0, 0.0};
    EXPECT_EQ(run.solve<linear>(2, 0, x, pb), 66);
    EXPECT_EQ(pb.calls, 0);
  }
}

TEST(AdaptiveLeastSquares, ShortIvIsExplainedWithItsMinimum) {
  // Long enough for the algorithm word IV(51), too short for the solver.
  testing::UnitCapture out(6);
  std::vector<i64> iv(60, 0);
  std::vector<double> v(300, 0.0);
  std::vector<double> f(2);
  Problem pb;
  double x[2] = {0.0, 0.0};
  dn2f(2, 2, x, f.data(), iv.data(), 60, 300, v.data(), calfun<linear>, &pb);
  EXPECT_EQ(iv[0], 15);
  EXPECT_EQ(pb.calls, 0);
  EXPECT_EQ(out.text(), " LIV =   60 MUST BE AT LEAST   82TO COMPUTE TRUE MIN. LIV AND MIN. LV\n");
}

TEST(AdaptiveLeastSquares, StartOrContinuationWithoutSetUp) {
  {
    // 14 without the set-up of a call with 13: the storage is set up first.
    LsqRun run(2, 2);
    run.iv[0] = 14;
    Problem pb;
    double x[2] = {0.8, 0.9};
    EXPECT_EQ(run.solve<linear>(2, 2, x, pb), 6);
    EXPECT_NEAR(x[0], 1.0, 1e-10);
    EXPECT_NEAR(x[1], 1.0, 1e-10);
  }
  {
    // A continuation code with no earlier run: nothing to continue.
    LsqRun run(2, 2);
    run.iv[0] = 4;
    run.iv[37] = 2;  // IV(38) as if a run with two unknowns had started
    Problem pb;
    double x[2] = {0.8, 0.9};
    EXPECT_EQ(run.solve<linear>(2, 2, x, pb), 80);
    EXPECT_EQ(pb.calls, 0);
    EXPECT_EQ(x[0], 0.8);
  }
}

TEST(AdaptiveLeastSquares, FailedDiagnosticsEvaluationKeepsFAtX) {
  // A first run counts the evaluations; the second refuses the residuals
  // asked for the diagnostics (the first of the last 1 + P evaluations).
  Problem count;
  double x[2] = {1.0, -1.0};
  i64 code = 0;
  {
    LsqRun run(6, 2);
    code = run.solve<exponential>(6, 2, x, count);
    ASSERT_GE(code, 3);
    ASSERT_LE(code, 6);
    ASSERT_GT(run.iv[25], 0);
  }
  const double f_at_solution = [&] {
    double r[6];
    exponential(6, x, r);
    double s = 0.0;
    for (double ri : r) s += ri * ri;
    return 0.5 * s;
  }();
  LsqRun run(6, 2);
  Problem pb;
  pb.refuse_calls = {count.calls - 2};
  double y[2] = {1.0, -1.0};
  EXPECT_EQ(run.solve<exponential>(6, 2, y, pb), code);
  EXPECT_EQ(pb.calls, count.calls - 2);
  EXPECT_EQ(run.iv[25], 0);  // IV(26): no covariance
  EXPECT_EQ(run.iv[66], 0);  // IV(67): no diagnostics
  EXPECT_EQ(y[0], x[0]);
  EXPECT_NEAR(run.v[9], f_at_solution, 1e-12 * f_at_solution);  // V(10)
}

TEST(AdaptiveLeastSquares, ResidualsThatAreNotNumbersAreNotComputable) {
  LsqRun run(2, 2);
  Problem pb;
  double x[2] = {std::nan(""), 0.0};
  EXPECT_EQ(run.solve<linear>(2, 2, x, pb), 63);
}

TEST(AdaptiveLeastSquares, PrintedReportsOfASolve) {
  testing::UnitCapture out(6);
  LsqRun run(2, 2);
  run.iv[20] = 6;
  Problem pb;
  double x[2] = {0.0, 0.0};
  EXPECT_EQ(run.solve<linear>(2, 2, x, pb), 6);
  const std::string text = out.text();
  EXPECT_EQ(text.find("NONDEFAULT"), std::string::npos);
  EXPECT_NE(text.find("     I     INITIAL X(I)        D(I)\n"), std::string::npos);
  EXPECT_NE(text.find("    IT   NF      F       RELDF   PRELDF   RELDX  MODEL  STPPAR  D*STEP"
                      "  NPRELDF\n"),
            std::string::npos);
  EXPECT_NE(text.find("\n     0    1 0.650D+01\n"), std::string::npos);
  EXPECT_NE(text.find("\n ***** ABSOLUTE FUNCTION CONVERGENCE *****\n"), std::string::npos);
  EXPECT_NE(text.find("\n FUNC. EVALS       5         GRAD. EVALS      10\n"), std::string::npos);
  // The statistics are one block: an empty line, then three lines.
  const std::size_t stats = text.find("\n\n FUNCTION ");
  ASSERT_NE(stats, std::string::npos);
  const std::size_t evals = text.find('\n', stats + 2) + 1;
  EXPECT_EQ(text.compare(evals, 12, " FUNC. EVALS"), 0);
  const std::size_t preldf = text.find('\n', evals) + 1;
  EXPECT_EQ(text.compare(preldf, 7, " PRELDF"), 0);
  EXPECT_NE(text.find("     I      FINAL X(I)        D(I)          G(I)\n"), std::string::npos);
  EXPECT_NE(text.find("\n     1    0.100000D+01     0.200D+01"), std::string::npos);
  EXPECT_NE(text.find("\n    6 EXTRA FUNC. EVALS FOR COVARIANCE AND DIAGNOSTICS.\n"
                      "    2 EXTRA GRAD. EVALS FOR COVARIANCE AND DIAGNOSTICS.\n"),
            std::string::npos);
  EXPECT_NE(text.find(" RECIPROCAL CONDITION OF F.D. HESSIAN = AT MOST"), std::string::npos);
  EXPECT_NE(text.find(" COVARIANCE = SCALE * H**-1 * (J**T * J) * H**-1\n"
                      " WHERE H = F.D. HESSIAN\n ROW  1  "),
            std::string::npos);
  EXPECT_NE(text.find(" REGRESSION DIAGNOSTIC = SQRT( G(I)**T * H(I)**-1 * "), std::string::npos);
}

TEST(AdaptiveLeastSquares, ControlCheckNamesTheWordOutOfRange) {
  {
    testing::UnitCapture out(6);
    LsqRun run(2, 2);
    run.iv[20] = 6;
    run.v[30] = -1.0;  // AFCTOL
    Problem pb;
    double x[2] = {0.0, 0.0};
    EXPECT_EQ(run.solve<linear>(2, 2, x, pb), 31);
    EXPECT_EQ(pb.calls, 0);
    EXPECT_NE(out.text().find("\n ///  AFCTOL.... V(31) = -0.100D+01 SHOULD BE BETWEEN  "
                              "0.000D+00 AND  0.180+309\n"),
              std::string::npos);
  }
  {
    // The same code with printing off, and nothing written.
    testing::UnitCapture out(6);
    LsqRun run(2, 2);
    run.v[30] = -1.0;
    Problem pb;
    double x[2] = {0.0, 0.0};
    EXPECT_EQ(run.solve<linear>(2, 2, x, pb), 31);
    EXPECT_EQ(out.text(), "");
  }
  {
    // A changed default is reported once under NONDEFAULT VALUES.
    testing::UnitCapture out(6);
    LsqRun run(2, 2);
    run.iv[20] = 6;
    run.v[22] = 3.0;  // INCFAC
    Problem pb;
    double x[2] = {0.0, 0.0};
    EXPECT_EQ(run.solve<linear>(2, 2, x, pb), 6);
    EXPECT_NE(out.text().find("\n NONDEFAULT VALUES....\n INCFAC.... V(23) =  0.3000000D+01\n"),
              std::string::npos);
  }
}

TEST(AdaptiveLeastSquares, SummaryEverySecondIteration) {
  testing::UnitCapture out(6);
  LsqRun run(2, 2);
  run.iv[20] = 6;
  run.iv[18] = 2;  // IV(19)
  run.iv[13] = 0;  // no covariance printing
  run.iv[21] = 0;  // no final table
  run.iv[23] = 0;  // no initial table
  Problem pb;
  double x[2] = {-1.2, 1.0};
  const i64 code = run.solve<rosenbrock>(2, 2, x, pb);
  ASSERT_GE(code, 3);
  const i64 iterations = run.iv[30];
  ASSERT_GE(iterations, 4);
  const std::string text = out.text();
  int odd = 0, even = 0;
  for (i64 it = 1; it < iterations; ++it) {
    const std::string start = concat({"\n", fmt_i(it, 6)});
    if (text.find(start) == std::string::npos) continue;
    (it % 2 == 0 ? even : odd) += 1;
  }
  EXPECT_EQ(odd, 0);
  EXPECT_GT(even, 0);
  EXPECT_NE(text.find("CONVERGENCE *****"), std::string::npos);
}

}  // namespace
}  // namespace vn
