// The adaptive Gauss-Kronrod driver: exactness of every rule's keyed-in
// nodes and weights, the closed forms of simple integrals, the evaluation
// counts, the limits and the refused input.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "precipitation/numerics/adaptive_quadrature.hpp"
#include "precipitation/numerics/error_record.hpp"
#include "precipitation/numerics/gauss_kronrod_kernels.hpp"

namespace vn::testing {
namespace {

// The spacing between 1.0 and the next larger double, 2^-52.
constexpr double kEps = 2.220446049250313e-16;

// An integrand that counts its evaluations.
struct Counted {
  double (*g)(double);
  int calls = 0;
  double operator()(double x) {
    ++calls;
    return g(x);
  }
};

struct DqagRun {
  // The values start at -1, so a 0 found later was written by dqag and is not left over.
  double result = -1, abserr = -1;
  i64 neval = -1, ier = -1, last = -1;
  int calls = 0;
};

DqagRun run_dqag(double (*g)(double), double a, double b, double epsabs, double epsrel, i64 key,
                 i64 limit, i64 lenw) {
  // At least one element is allocated even for a limit of 0, so the pointers stay valid, while
  // dqag still receives the unchanged limit and lenw and can refuse them.
  std::vector<i64> iwork(static_cast<std::size_t>(std::max<i64>(limit, 1)));
  std::vector<double> work(static_cast<std::size_t>(std::max<i64>(lenw, 1)));
  // dqag has to call this very object and not a copy, because the count is read from it after the
  // return.
  Counted f{g};
  DqagRun r;
  dqag(f, a, b, epsabs, epsrel, key, r.result, r.abserr, r.neval, r.ier, limit, lenw, r.last,
       iwork.data(), work.data());
  r.calls = f.calls;
  return r;
}

double one(double) { return 1.0; }
// Halving [0, 1] a few times never puts an end point at 1/3, so one interval always contains the
// jump and converges slowly. The integral is 2/3.
double step_at_third(double x) { return x < 1.0 / 3.0 ? 0.0 : 1.0; }

TEST(GaussKronrodRules, KronrodAndGaussDegreesOfExactness) {
  // Here n is the number of Gauss points; the Kronrod rule built on them has 2n+1 points, for
  // example 7 and 15.
  struct Rule { void (*kernel)(RealFunction, double, double, double&, double&, double&, double&); int n; };
  for (const Rule& rule : {Rule{dqk15, 7}, Rule{dqk21, 10}, Rule{dqk31, 15}, Rule{dqk41, 20},
                           Rule{dqk51, 25}, Rule{dqk61, 30}}) {
    // A Kronrod rule with 2n+1 points is exact at least up to degree 3n+1. For dqk15 that is
    // degree 22, with the integral 1/23, while its 7-point Gauss rule is exact only up to degree
    // 13. Monomials are not negative on [0, 1], so resabs must equal the integral too.
    for (int degree = 0; degree <= 3 * rule.n + 1; ++degree) {
      auto monomial = [degree](double x) { return std::pow(x, degree); };
      double result = 0, abserr = 0, resabs = 0, resasc = 0;
      rule.kernel(monomial, 0.0, 1.0, result, abserr, resabs, resasc);
      EXPECT_NEAR(result, 1.0 / (degree + 1), 4e-16) << rule.n << " degree " << degree;
      EXPECT_NEAR(resabs, 1.0 / (degree + 1), 4e-16);
      // Up to degree 2n-1 the Gauss rule agrees with the Kronrod rule, and
      // the error estimate is the roundoff floor 50 eps times the integral
      // of |f|.
      if (degree <= 2 * rule.n - 1) {
        EXPECT_DOUBLE_EQ(abserr, 50 * kEps * resabs) << rule.n << " degree " << degree;
      }
    }
  }
}

TEST(Dqag, ConstantIsExactAfterOneStep) {
  const DqagRun r = run_dqag(one, 0.0, 2.0, 0.0, 0.001, 6, 1000, 4000);
  EXPECT_EQ(r.ier, 0);
  EXPECT_NEAR(r.result, 2.0, 4 * kEps);
  EXPECT_EQ(r.last, 1);
  EXPECT_EQ(r.neval, 61);
  EXPECT_EQ(r.calls, 61);
  EXPECT_NEAR(r.abserr, 50 * kEps * 2, 1e-20);
}

TEST(Dqag, ClosedFormsKeysAndOrientation) {
  auto cosine = [](double x) { return std::cos(x); };
  struct Case { i64 key, clamped; };
  // Keys below 1 act as 1 and keys above 6 act as 6, so the evaluation count must match the
  // clamped key.
  for (const Case& c : {Case{0, 1}, Case{-3, 1}, Case{1, 1}, Case{4, 4}, Case{9, 6}}) {
    std::vector<i64> iw(100);
    std::vector<double> w(400);
    double result = 0, abserr = 0;
    i64 neval = 0, ier = 0, last = 0;
    dqag(cosine, 0.0, 10.0, 0.0, 1e-10, c.key, result, abserr, neval, ier, 100, 400, last,
         iw.data(), w.data());
    EXPECT_EQ(ier, 0) << c.key;
    EXPECT_NEAR(result, std::sin(10.0), 1e-10) << c.key;
    // The count follows the rule actually used.
    const i64 points = c.clamped == 1 ? 15 : 10 * c.clamped + 1;
    // The first step applies the rule once, and each of the last - 1 bisections applies it to two
    // halves.
    EXPECT_EQ(neval, points * (2 * (last - 1) + 1)) << c.key;
    double back = 0;
    // Swapping the limits must only change the sign of the result.
    dqag(cosine, 10.0, 0.0, 0.0, 1e-10, c.key, back, abserr, neval, ier, 100, 400, last,
         iw.data(), w.data());
    EXPECT_DOUBLE_EQ(back, -result) << c.key;
  }
}

TEST(Dqag, LimitOneAndEmptyInterval) {
  // With room for one interval no bisection can follow, so ier is 1, yet the estimate of the
  // single 61-point step is still returned.
  const DqagRun once = run_dqag([](double x) { return std::sqrt(x); }, 0.0, 1.0, 0.0, 1e-12, 6, 1, 4);
  EXPECT_EQ(once.ier, 1);
  EXPECT_EQ(once.last, 1);
  EXPECT_EQ(once.neval, 61);
  EXPECT_NEAR(once.result, 2.0 / 3.0, 1e-4);

  // The integrand would divide by zero at 0, so the zero call count matters: equal limits return
  // before anything is evaluated.
  const DqagRun empty = run_dqag([](double x) { return 1.0 / x; }, 0.0, 0.0, 0.0, 1e-6, 6, 10, 40);
  EXPECT_EQ(empty.ier, 0);
  EXPECT_EQ(empty.result, 0.0);
  EXPECT_EQ(empty.abserr, 0.0);
  EXPECT_EQ(empty.last, 1);
  EXPECT_EQ(empty.calls, 0);
}

TEST(Dqag, PublishedSubdivisionCounts) {
  // 20 intervals with the 15-point rule take 15 * (2 * 19 + 1) = 585 evaluations.
  const DqagRun root = run_dqag([](double x) { return std::sqrt(x); }, 0.0, 1.0, 0.0, 1e-10, 1, 1000, 4000);
  EXPECT_EQ(root.ier, 0);
  EXPECT_EQ(root.last, 20);
  EXPECT_EQ(root.neval, 585);
  EXPECT_EQ(root.calls, 585);
  EXPECT_NEAR(root.result, 2.0 / 3.0, 1e-10);

  // The jump uses up the limit of 15 intervals, which gives ier 1 and 31 * (2 * 14 + 1) = 899
  // evaluations.
  const DqagRun step = run_dqag(step_at_third, 0.0, 1.0, 0.0, 1e-12, 3, 15, 60);
  EXPECT_EQ(step.ier, 1);
  EXPECT_EQ(step.last, 15);
  EXPECT_EQ(step.neval, 899);
  EXPECT_EQ(step.calls, 899);
  EXPECT_NEAR(step.result, 2.0 / 3.0, 1e-3);
}

TEST(Dqag, InvalidInputIsRecordedAsError1011) {
  struct Case { i64 limit, lenw; double epsrel; i64 ier; };
  // The refused cases are a work array shorter than 4 * limit (3999 < 4000), a limit below 1, and
  // a relative tolerance under 50 eps, about 1.1e-14, with no absolute one. The last case sits
  // exactly on the size bound and passes.
  for (const Case& c : {Case{1000, 3999, 1e-3, 6}, Case{0, 100, 1e-3, 6}, Case{10, 40, 1e-15, 6},
                        Case{1000, 4000, 1e-3, 0}}) {
    // The error record outlives a call, so without this reset the valid last case would still find
    // the error of the case before it.
    tkrerr();
    const DqagRun r = run_dqag(one, 0.0, 2.0, 0.0, c.epsrel, 6, c.limit, c.lenw);
    EXPECT_EQ(r.ier, c.ier) << c.lenw;
    i64 code = 0;
    std::string message(80, ' ');
    if (c.ier == 6) {
      EXPECT_EQ(r.result, 0.0);
      EXPECT_EQ(r.abserr, 0.0);
      EXPECT_EQ(r.neval, 0);
      EXPECT_EQ(r.last, 0);
      EXPECT_EQ(r.calls, 0);
      ASSERT_TRUE(tkcerr(message, code));
      EXPECT_EQ(code, 1011);
      // The 26 characters include the blank after dqag; the rest of the 80-character buffer is not
      // compared.
      EXPECT_EQ(message.substr(0, 26), "abnormal return from dqag ");
    } else {
      EXPECT_FALSE(tkcerr(message, code));
    }
  }
  tkrerr();
}

}  // namespace
}  // namespace vn::testing
