// The extrapolating, infinite-range, principal-value and non-adaptive
// integrators: closed forms, the published subdivision and evaluation
// counts, divergence, and the refused input.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "precipitation/numerics/error_record.hpp"
#include "precipitation/numerics/extrapolating_quadrature.hpp"

namespace vn::testing {
namespace {

// The -1 defaults expose outputs that a driver leaves unwritten. The calls field is counted by the
// test itself, as an independent check on the reported neval.
struct DriverRun {
  double result = -1, abserr = -1;
  i64 neval = -1, ier = -1, last = -1;
  int calls = 0;
};

using Driver = std::function<void(RealFunction, DriverRun&, i64 limit, i64 lenw, i64*, double*)>;

// Runs a driver on g with work arrays of the given sizes. The driver sees a wrapper that counts
// evaluations into the same record it fills. The arrays hold at least one element, so a limit or
// length of 0 still gives valid pointers.
DriverRun run(const Driver& driver, double (*g)(double), i64 limit = 200, i64 lenw = 800) {
  std::vector<i64> iw(std::size_t(std::max<i64>(limit, 1)));
  std::vector<double> w(std::size_t(std::max<i64>(lenw, 1)));
  DriverRun r;
  auto counted = [&](double x) { ++r.calls; return g(x); };
  driver(counted, r, limit, lenw, iw.data(), w.data());
  return r;
}

// The limits and tolerance are captured by value because the returned driver outlives this call's
// parameters.
Driver dqags_on(double a, double b, double epsrel) {
  return [=](RealFunction f, DriverRun& r, i64 limit, i64 lenw, i64* iw, double* w) {
    dqags(f, a, b, 0.0, epsrel, r.result, r.abserr, r.neval, r.ier, limit, lenw, r.last, iw, w);
  };
}

// The first interval costs one 21-point rule and each bisection two more, so neval is 21 (2 last -
// 1): 6 intervals give 21 * 11 = 231, and 200 give 21 * 399 = 8379.
TEST(Dqags, PublishedCountsAndDivergence) {
  const DriverRun root = run(dqags_on(0, 1, 1e-10), [](double x) { return 1 / std::sqrt(x); });
  EXPECT_EQ(root.ier, 0);
  EXPECT_NEAR(root.result, 2.0, 1e-13);
  EXPECT_EQ(root.last, 6);
  EXPECT_EQ(root.neval, 231);
  EXPECT_EQ(root.calls, 231);

  // Divergence is recognised here after 6 intervals, far below the limit of 400, with a code of
  // its own.
  const DriverRun divergent = run(dqags_on(0, 1, 1e-6), [](double x) { return std::pow(x, -1.5); }, 400, 1600);
  EXPECT_EQ(divergent.ier, 5);
  EXPECT_EQ(divergent.last, 6);

  // 1/x diverges too slowly to be recognised, so the run uses up all 200 intervals and ends with
  // the limit's code.
  const DriverRun log_divergent = run(dqags_on(0, 1, 1e-6), [](double x) { return 1 / x; });
  EXPECT_EQ(log_divergent.ier, 1);
  EXPECT_EQ(log_divergent.last, 200);
  EXPECT_EQ(log_divergent.neval, 8379);

  const DriverRun smooth = run(dqags_on(0, 1, 1e-10), [](double x) { return std::exp(x); });
  EXPECT_EQ(smooth.ier, 0);
  EXPECT_EQ(smooth.last, 1);
  EXPECT_EQ(smooth.neval, 21);
  EXPECT_NEAR(smooth.result, std::exp(1.0) - 1, 1e-14);

  // A logarithmic end singularity: -1 exactly.
  const DriverRun logarithm = run(dqags_on(0, 1, 1e-10), [](double x) { return std::log(x); });
  EXPECT_EQ(logarithm.ier, 0);
  EXPECT_NEAR(logarithm.result, -1.0, 1e-10);
}

TEST(Dqagi, InfiniteRanges) {
  // inf selects the range: 1 is (bound, infinity), -1 is (-infinity, bound), and 2 is the whole
  // line, where the bound of 5 has no influence on the expected pi.
  struct Case { double bound; i64 inf; double (*g)(double); double exact; };
  for (const Case& c : {Case{0, 1, [](double x) { return std::exp(-x); }, 1.0},
                        Case{1, -1, [](double x) { return std::exp(x); }, std::exp(1.0)},
                        Case{5, 2, [](double x) { return 1 / (1 + x * x); }, std::acos(-1.0)}}) {
    const DriverRun r = run([&](RealFunction f, DriverRun& o, i64 limit, i64 lenw, i64* iw, double* w) {
      dqagi(f, c.bound, c.inf, 0.0, 1e-10, o.result, o.abserr, o.neval, o.ier, limit, lenw, o.last, iw, w);
    }, c.g);
    EXPECT_EQ(r.ier, 0) << c.inf;
    EXPECT_NEAR(r.result, c.exact, 1e-9 * c.exact) << c.inf;
    // The transformed range uses a 15-point rule, once for the first interval and twice for each
    // bisection. On the whole line each point evaluates f at x and at -x, so the calls are twice
    // neval.
    EXPECT_EQ(r.neval, 15 * (2 * r.last - 1)) << c.inf;
    EXPECT_EQ(r.calls, (c.inf == 2 ? 2 : 1) * r.neval) << c.inf;
  }
}

TEST(Dqagp, BreakPointsAtSingularities) {
  // 1/sqrt|x - 1| + 1/sqrt|x - 2| over (0, 3) with the break points 2 and 1
  // (unsorted): 2(1 + sqrt 2) each.
  const double points[] = {2.0, 1.0};
  auto g = [](double x) { return 1 / std::sqrt(std::fabs(x - 1)) + 1 / std::sqrt(std::fabs(x - 2)); };
  for (double direction : {1.0, -1.0}) {
    std::vector<i64> iw(100);
    std::vector<double> w(200);
    DriverRun r;
    const double a = direction > 0 ? 0.0 : 3.0, b = direction > 0 ? 3.0 : 0.0;
    // The count 4 is the two break points plus the two limits. The real work length follows from
    // it: 2 * 100 - 4 = 196.
    dqagp(g, a, b, 4, points, 0.0, 1e-10, r.result, r.abserr, r.neval, r.ier, 100, 196, r.last,
          iw.data(), w.data());
    EXPECT_EQ(r.ier, 0);
    EXPECT_NEAR(r.result, direction * 4 * (1 + std::sqrt(2.0)), 1e-9);
  }
  // Too small an integer work array, and a break point outside (a, b).
  tkrerr();
  std::vector<i64> iw(100);
  std::vector<double> w(200);
  DriverRun r;
  // With a count of 4 the integer work array needs at least 3 * 4 - 2 = 10 elements, so 9 is one
  // short.
  dqagp(g, 0.0, 3.0, 4, points, 0.0, 1e-10, r.result, r.abserr, r.neval, r.ier, 9, 196, r.last,
        iw.data(), w.data());
  EXPECT_EQ(r.ier, 6);
  const double outside[] = {4.0};
  dqagp(g, 0.0, 3.0, 3, outside, 0.0, 1e-10, r.result, r.abserr, r.neval, r.ier, 100, 196, r.last,
        iw.data(), w.data());
  EXPECT_EQ(r.ier, 6);
  i64 code = 0;
  std::string message(80, ' ');
  ASSERT_TRUE(tkcerr(message, code));
  EXPECT_EQ(message.substr(0, 26), "abnormal return from dqagp");
  tkrerr();
}

// The values of c cover the interior, a pole close to the upper limit, and c = 3 outside the
// interval, where the integral is an ordinary one: 2 + 3 ln(1/2), about -0.079.
TEST(Dqawc, PrincipalValues) {
  // PV of (x)/(x - c) over (a, b): (b - a) + c ln((b - c)/(c - a)).
  for (double c : {0.5, -0.3, 0.999, 3.0}) {
    const DriverRun r = run([&](RealFunction f, DriverRun& o, i64 limit, i64 lenw, i64* iw, double* w) {
      dqawc(f, -1.0, 1.0, c, 0.0, 1e-10, o.result, o.abserr, o.neval, o.ier, limit, lenw, o.last, iw, w);
    }, [](double x) { return x; });
    EXPECT_EQ(r.ier, 0) << c;
    EXPECT_NEAR(r.result, 2.0 + c * std::log(std::fabs((1 - c) / (c + 1))), 1e-9) << c;
    EXPECT_EQ(r.calls, r.neval) << c;
  }
  // Reversed limits negate.
  const DriverRun back = run([](RealFunction f, DriverRun& o, i64 limit, i64 lenw, i64* iw, double* w) {
    dqawc(f, 1.0, -1.0, 0.5, 0.0, 1e-10, o.result, o.abserr, o.neval, o.ier, limit, lenw, o.last, iw, w);
  }, [](double) { return 1.0; });
  EXPECT_NEAR(back.result, -std::log(0.5 / 1.5), 1e-10);
}

TEST(Dqng, RulesInTurn) {
  // dqng is not adaptive and takes no work arrays, so the adapter ignores the limit, length and
  // array arguments.
  auto dqng_on = [](double epsabs, double epsrel) {
    return [=](RealFunction f, DriverRun& o, i64, i64, i64*, double*) {
      dqng(f, 0.0, 1.0, epsabs, epsrel, o.result, o.abserr, o.neval, o.ier);
    };
  };
  tkrerr();
  const DriverRun smooth = run(dqng_on(0, 1e-10), [](double x) { return std::exp(x); });
  EXPECT_EQ(smooth.ier, 0);
  EXPECT_EQ(smooth.neval, 21);
  EXPECT_EQ(smooth.calls, 21);
  EXPECT_NEAR(smooth.result, std::exp(1.0) - 1, 1e-14);
  // The rules are nested and reuse earlier function values, so calls equals the neval of the last
  // rule reached. The square root's end singularity defeats 1e-12 even at 87 points, hence the
  // nonzero code and the looser check on the result.
  const DriverRun root = run(dqng_on(0, 1e-12), [](double x) { return std::sqrt(x); });
  EXPECT_EQ(root.ier, 1);
  EXPECT_EQ(root.neval, 87);
  EXPECT_EQ(root.calls, 87);
  EXPECT_NEAR(root.result, 2.0 / 3.0, 1e-6);
  // With no absolute tolerance, a relative one of 1e-16 is below what double precision can
  // deliver, so the call is refused before f is evaluated.
  const DriverRun refused = run(dqng_on(0, 1e-16), [](double x) { return x; });
  EXPECT_EQ(refused.ier, 6);
  EXPECT_EQ(refused.calls, 0);
  EXPECT_EQ(refused.neval, 0);
  i64 code = 0;
  std::string message(80, ' ');
  // Unlike the work-array drivers, dqng reports a refusal through ier alone. The tkrerr at the
  // start of the test makes the empty record meaningful.
  EXPECT_FALSE(tkcerr(message, code));
}

TEST(SpecialisedDrivers, InvalidInputIsRecorded) {
  struct Case { const char* name; Driver driver; };
  const std::vector<Case> cases{
      {"dqags", dqags_on(0, 1, 1e-6)},
      {"dqagi", [](RealFunction f, DriverRun& o, i64 limit, i64 lenw, i64* iw, double* w) {
         dqagi(f, 0.0, 1, 0.0, 1e-6, o.result, o.abserr, o.neval, o.ier, limit, lenw, o.last, iw, w); }},
      {"dqawc", [](RealFunction f, DriverRun& o, i64 limit, i64 lenw, i64* iw, double* w) {
         dqawc(f, 0.0, 1.0, 0.5, 0.0, 1e-6, o.result, o.abserr, o.neval, o.ier, limit, lenw, o.last, iw, w); }},
  };
  for (const Case& c : cases) {
    tkrerr();
    // 399 is one short of the 4 * 100 doubles that a limit of 100 requires; the other arguments
    // are acceptable.
    const DriverRun r = run(c.driver, [](double x) { return x; }, 100, 399);
    EXPECT_EQ(r.ier, 6) << c.name;
    EXPECT_EQ(r.result, 0.0) << c.name;
    EXPECT_EQ(r.calls, 0) << c.name;
    i64 code = 0;
    std::string message(80, ' ');
    ASSERT_TRUE(tkcerr(message, code)) << c.name;
    EXPECT_EQ(code, 1011);
    // The prefix has 21 characters and each driver name 5, which gives the 26 compared; the rest
    // of the 80-character buffer is left out.
    EXPECT_EQ(message.substr(0, 26), std::string("abnormal return from ") + c.name);
  }
  // The principal value with c at an end of the interval.
  for (double c : {0.0, 1.0}) {
    tkrerr();
    // The default work sizes are sufficient here, so the position of c is the sole reason for the
    // refusal.
    const DriverRun r = run([c](RealFunction f, DriverRun& o, i64 limit, i64 lenw, i64* iw, double* w) {
      dqawc(f, 0.0, 1.0, c, 0.0, 1e-6, o.result, o.abserr, o.neval, o.ier, limit, lenw, o.last, iw, w);
    }, [](double x) { return x; });
    EXPECT_EQ(r.ier, 6) << c;
    i64 code = 0;
    std::string message(80, ' ');
    EXPECT_TRUE(tkcerr(message, code));
  }
  tkrerr();
}

}  // namespace
}  // namespace vn::testing
