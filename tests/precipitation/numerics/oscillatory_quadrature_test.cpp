// Integrals with the weights cos(omega x) and sin(omega x) over finite and
// half-infinite ranges against closed forms, on each of the three ways a
// step is taken (few oscillations: the 15-point rule; moments from the
// tridiagonal system; moments by forward recurrence), the tridiagonal solve,
// and the refused input.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "precipitation/numerics/error_record.hpp"
#include "precipitation/numerics/oscillatory_quadrature.hpp"

namespace vn::testing {
namespace {

constexpr double kPi = std::numbers::pi;

struct Outcome {
  double result = -1, abserr = -1;
  i64 neval = -1, ier = -1, last = -1;
};

Outcome finite(RealFunction f, double a, double b, double omega, i64 integr, double epsrel,
               i64 maxp1 = 21, i64 limit = 100, i64 lenw = -1) {
  const i64 leniw = 2 * limit;
  if (lenw < 0) lenw = 2 * leniw + 25 * maxp1;
  std::vector<i64> iw(static_cast<std::size_t>(leniw));
  std::vector<double> w(std::size_t(std::max<i64>(lenw, 1)));
  Outcome o;
  dqawo(f, a, b, omega, integr, 0.0, epsrel, o.result, o.abserr, o.neval, o.ier, leniw, maxp1,
        lenw, o.last, iw.data(), w.data());
  return o;
}

Outcome half_infinite(RealFunction f, double a, double omega, i64 integr, double epsabs,
                      i64 limlst = 50, i64 lenw = -1) {
  const i64 limit = 100, maxp1 = 21;
  const i64 leniw = limlst + 2 * limit;
  if (lenw < 0) lenw = 2 * leniw + 25 * maxp1;
  std::vector<i64> iw(static_cast<std::size_t>(leniw));
  std::vector<double> w(std::size_t(std::max<i64>(lenw, 1)));
  Outcome o;
  dqawf(f, a, omega, integr, epsabs, o.result, o.abserr, o.neval, o.ier, limlst, o.last, leniw,
        maxp1, lenw, iw.data(), w.data());
  return o;
}

// The antiderivatives of e^x cos(wx) and e^x sin(wx).
double exp_cos(double x, double w) {
  return std::exp(x) * (std::cos(w * x) + w * std::sin(w * x)) / (1 + w * w);
}
double exp_sin(double x, double w) {
  return std::exp(x) * (std::sin(w * x) - w * std::cos(w * x)) / (1 + w * w);
}

TEST(Dqawo, ExponentialTimesTheWeightsOnAFiniteRange) {
  // omega 1 keeps to the 15-point rule; 20 on (0, 1) needs moments from the
  // tridiagonal system (omega times the half-length 10); 100 takes them by
  // recurrence (50); a full moment table (one level) recomputes its last
  // row at every level; a negative omega turns the sine's sign.
  struct Case { double a, b, omega; i64 maxp1; };
  const Case cases[] = {{0, 1, 1, 21}, {0, 1, 20, 21}, {-1, 2, 100, 21}, {0, 3, 40, 1},
                        {0, 1, -20, 21}};
  auto e = [](double x) { return std::exp(x); };
  for (const Case& c : cases) {
    for (i64 integr : {1, 2}) {
      const Outcome o = finite(e, c.a, c.b, c.omega, integr, 1e-10, c.maxp1);
      const double exact = integr == 1 ? exp_cos(c.b, c.omega) - exp_cos(c.a, c.omega)
                                       : exp_sin(c.b, c.omega) - exp_sin(c.a, c.omega);
      EXPECT_EQ(o.ier, 0) << c.omega << " " << integr;
      EXPECT_NEAR(o.result, exact, 1e-10 * std::fabs(exact) + 1e-15) << c.omega << " " << integr;
      EXPECT_LE(o.abserr, 1e-10 * std::fabs(o.result) + 1e-15);
    }
  }
  // A polynomial of degree 2 against many oscillations: one Clenshaw-Curtis
  // step is exact. int_0^1 x^2 cos(30 x) dx by parts.
  const double w = 30;
  const double exact = (std::sin(w) / w + 2 * std::cos(w) / (w * w) - 2 * std::sin(w) / (w * w * w));
  const Outcome o = finite([](double x) { return x * x; }, 0, 1, w, 1, 1e-12);
  EXPECT_EQ(o.ier, 0);
  EXPECT_EQ(o.last, 1);
  EXPECT_EQ(o.neval, 25);
  EXPECT_NEAR(o.result, exact, 1e-14);
}

TEST(Dqawf, HalfInfiniteRanges) {
  auto decay = [](double x) { return std::exp(-x); };
  for (double w : {0.5, 1.0, 3.0, 10.0}) {
    const Outcome c = half_infinite(decay, 0, w, 1, 1e-10);
    EXPECT_EQ(c.ier, 0) << w;
    EXPECT_NEAR(c.result, 1 / (1 + w * w), 1e-9) << w;
    const Outcome s = half_infinite(decay, 0, w, 2, 1e-10);
    EXPECT_EQ(s.ier, 0) << w;
    EXPECT_NEAR(s.result, w / (1 + w * w), 1e-9) << w;
    // sin is odd in omega.
    EXPECT_NEAR(half_infinite(decay, 0, -w, 2, 1e-10).result, -w / (1 + w * w), 1e-9) << w;
  }
  // A slowly decaying f needs the extrapolation of the cycles' partial
  // sums: int_0^inf cos(x)/(1 + x^2) dx = pi/(2e).
  const Outcome slow = half_infinite([](double x) { return 1 / (1 + x * x); }, 0, 1.0, 1, 1e-8);
  EXPECT_EQ(slow.ier, 0);
  EXPECT_GE(slow.last, 3);
  EXPECT_NEAR(slow.result, kPi / (2 * std::exp(1.0)), 1e-7);
  // Three cycles are not enough for it: the cycle limit's code, with the
  // best estimate so far.
  const Outcome short_run = half_infinite([](double x) { return 1 / (1 + x * x); }, 0, 1.0, 1, 1e-8, 3);
  EXPECT_EQ(short_run.ier, 1);
  EXPECT_EQ(short_run.last, 3);
  EXPECT_NEAR(short_run.result, kPi / (2 * std::exp(1.0)), 0.05);
  // From a = 1: int_1^inf e^-x cos(2x) dx = e^-1 (cos 2 - 2 sin 2)/5.
  EXPECT_NEAR(half_infinite(decay, 1, 2.0, 1, 1e-10).result,
              std::exp(-1.0) * (std::cos(2.0) - 2 * std::sin(2.0)) / 5, 1e-9);
  // No oscillation: the cosine integral is that of f, the sine one 0.
  const Outcome flat = half_infinite(decay, 0, 0.0, 1, 1e-10);
  EXPECT_EQ(flat.ier, 0);
  EXPECT_EQ(flat.last, 1);
  EXPECT_NEAR(flat.result, 1.0, 1e-9);
  const Outcome none = half_infinite(decay, 0, 0.0, 2, 1e-10);
  EXPECT_EQ(none.ier, 0);
  EXPECT_EQ(none.result, 0.0);
  EXPECT_EQ(none.neval, 0);
}

TEST(Dgtsl, TridiagonalSolveAndZeroPivot) {
  // sub (1, 1), diagonal (2, 2, 2), super (1, 1): A (1, 2, 3) = (4, 8, 8).
  double c[3] = {0, 1, 1}, d[3] = {2, 2, 2}, e[3] = {1, 1, 0}, b[3] = {4, 8, 8};
  i64 info = -1;
  dgtsl(3, c, d, e, b, info);
  EXPECT_EQ(info, 0);
  EXPECT_NEAR(b[0], 1, 1e-15);
  EXPECT_NEAR(b[1], 2, 1e-15);
  EXPECT_NEAR(b[2], 3, 1e-15);
  // A zero first column: the first pivot is zero.
  double c0[3] = {0, 0, 1}, d0[3] = {0, 2, 2}, e0[3] = {1, 1, 0}, b0[3] = {1, 1, 1};
  dgtsl(3, c0, d0, e0, b0, info);
  EXPECT_EQ(info, 1);
}

TEST(OscillatoryDrivers, InvalidInputIsRecorded) {
  auto x = [](double t) { return t; };
  // Real work one short of 2 leniw + 25 maxp1; a weight mode outside 1 and
  // 2; tolerances too small; a cycle limit below 3; no absolute tolerance
  // for the infinite range.
  struct Case { const char* name; std::function<Outcome()> run; };
  const std::vector<Case> cases{
      {"dqawo", [&] { return finite(x, 0, 1, 10, 1, 1e-6, 21, 100, 2 * 200 + 25 * 21 - 1); }},
      {"dqawo", [&] { return finite(x, 0, 1, 10, 3, 1e-6); }},
      {"dqawo", [&] { return finite(x, 0, 1, 10, 1, 1e-16); }},
      {"dqawf", [&] { return half_infinite(x, 0, 1, 1, 1e-6, 50, 2 * 250 + 25 * 21 - 1); }},
      {"dqawf", [&] { return half_infinite(x, 0, 1, 1, 1e-6, 2); }},
      {"dqawf", [&] { return half_infinite(x, 0, 1, 1, 0.0); }},
  };
  for (const Case& c : cases) {
    tkrerr();
    const Outcome o = c.run();
    EXPECT_EQ(o.ier, 6) << c.name;
    EXPECT_EQ(o.result, 0.0) << c.name;
    EXPECT_EQ(o.neval, 0) << c.name;
    i64 code = 0;
    std::string message(80, ' ');
    ASSERT_TRUE(tkcerr(message, code)) << c.name;
    EXPECT_EQ(code, 1011);
    EXPECT_EQ(message.substr(0, 26), std::string("abnormal return from ") + c.name);
  }
  tkrerr();
  // The least work arrays are accepted.
  EXPECT_EQ(finite([](double t) { return t; }, 0, 1, 10, 1, 1e-6, 21, 100, 2 * 200 + 25 * 21).ier, 0);
  i64 code = 0;
  std::string message(80, ' ');
  EXPECT_FALSE(tkcerr(message, code));
}

}  // namespace
}  // namespace vn::testing
