// The quasi-harmonic equation of state: the contribution's columns against
// central differences, its values against a Vinet volume integrated in the
// test and against closed forms, the failures of the volume search, and the
// building blocks (Newton solver, Einstein temperature, parameter
// derivatives) against formulas and differences written here.

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "model_term_fixture.hpp"

namespace vn::testing {
namespace {

// Pressures enter the formulas as P - kP0, and at kP0 itself G is expected to be zero. k3R is 3 *
// 8.31451. kGinf is 2/3 rounded to nine digits; record() hands the same rounded value to the
// routines, so checks at 1e-12 do not trip over the difference from an exact 2/3.
constexpr double kP0 = 100000.0;
constexpr double k3R = 24.94353;
constexpr double kGinf = 0.666666667;

const ModelTerm kQuasiHarmonic = [](const ResultView& r, Ws w) { gzvolqc(0, r, w); };

// The test's own formulas of the equation of state.
double vinet_pressure(double x, double k0, double kp) {
  // With K' = 4 eta is 4.5. The pressure is zero at x = 1, positive for x < 1 and negative for x >
  // 1, a sign the bisection and the expanded reference volume below depend on.
  const double eta = 1.5 * (kp - 1.0);
  const double c = std::cbrt(x);
  return 3.0 * k0 * (1.0 - c) * std::exp(eta * (1.0 - c)) / (c * c);
}
double theta_of(double x, double th0, double g0, double beta) {
  // At x = 1 both factors are 1 and th0 comes back. The form follows from integrating gamma(x) =
  // kGinf + (g0 - kGinf) x^beta, which is -dln(theta)/dln(x). beta must not be zero, since it
  // divides.
  return th0 * std::pow(x, -kGinf) * std::exp((g0 - kGinf) * (1.0 - std::pow(x, beta)) / beta);
}
// Energy and Helmholtz energy both leave out the zero-point term, so E - T S = F holds exactly
// between these helpers.
double einstein_e(double th, double t) { return k3R * th / (std::exp(th / t) - 1.0); }
double einstein_f(double th, double t) { return k3R * t * std::log(1.0 - std::exp(-th / t)); }
double einstein_s(double th, double t) {
  const double u = th / t;
  return k3R * (u / (std::exp(u) - 1.0) - std::log(1.0 - std::exp(-u)));
}
double einstein_cv(double th, double t) {
  const double u = th / t;
  // This is dE/dT at fixed theta, written in u = theta/T.
  return k3R * u * u * std::exp(u) / std::pow(std::exp(u) - 1.0, 2);
}

class QuasiHarmonicTest : public ModelTermTest {
 protected:
  // Replaces the whole parameter list, so nothing carries over from an earlier call in the same
  // test. The thermal parameters default to zero, which leaves the cold curve alone.
  void set(double v0, double va, double kp, double k0, double te = 0.0, double gamte = 0.0,
           double q = 0.0, double a2 = 0.0, double gama2 = 0.0) {
    params = {{5, v0}, {6, va}, {7, kp}, {8, k0}, {11, te}, {12, gamte}, {13, q}, {14, a2},
              {15, gama2}};
  }
  // Evaluates without fractions, so the callers read just the c0 columns.
  TermArrays at(double t, double p) { return evaluate(kQuasiHarmonic, t, p, {}); }
};

TEST_F(QuasiHarmonicTest, DerivativesMatchFiniteDifferencesWithBothThermalParts) {
  // Only VA varies with T; every parameter varies with the fractions.
  auto made_up = [](i64 slot, double v, double rel) {
    // Scales the fraction derivatives with the value, which keeps slots of very different size
    // comparable. For v = 300 and rel = 0.1 the first derivatives are 30 and -15 and the second
    // ones 9, 3, 3 and -6. The T coefficients stay zero.
    return MadeUpParameter{slot, v, 0.0, 0.0, {rel * v, -0.5 * rel * v}, {0.0, 0.0},
                           {{0.3 * rel * v, 0.1 * rel * v}, {0.1 * rel * v, -0.2 * rel * v}}};
  };
  params = {made_up(5, 7.0e-6, 0.1),
            {6, 0.02, 2.0e-5, 1.0e-9, {0.01, -0.02}, {1.0e-6, 3.0e-6}, {{0.01, 0.0}, {0.0, 0.02}}},
            made_up(7, 4.5, 0.05), made_up(8, 1.5e11, 0.1), made_up(11, 300.0, 0.1),
            made_up(12, 1.8, 0.1), made_up(13, 1.2, 0.1), made_up(14, 1.0e-4, 0.1),
            made_up(15, 1.5, 0.1)};
  // The two states differ in T, P and fractions, so a term that happens to cancel at one of them
  // still shows at the other.
  check_derivatives(kQuasiHarmonic, 1000.0, 5.0e9, {0.4, 0.6});
  check_derivatives(kQuasiHarmonic, 500.0, 2.0e10, {0.7, 0.3});
}

TEST_F(QuasiHarmonicTest, ColdCurveVolumeAndEnergyAtOneGigapascal) {
  set(7.0e-6, 0.0, 4.0, 1.0e11);
  const TermArrays a = at(1000.0, 1.0e9);
  ASSERT_EQ(code(), 0) << message();
  const double rt = kR * 1000.0;
  // The columns hold quantities divided by RT, so they are multiplied back before comparison.
  // Column 1 is G and column 4 is V.
  const double v = a.view.c0(1, 4) * rt;
  EXPECT_NEAR(v / 7.0e-6, 0.990242853, 1e-9);
  EXPECT_NEAR(a.view.c0(1, 1) * rt, 6964.8759, 1e-4);
  // G is the integral of the Vinet volume over P: the volume at each node
  // found by bisection on the test's pressure formula, Simpson's rule.
  auto volume = [](double p) {
    // The pressure falls as x grows, so a midpoint pressure above p means x is too small and lo
    // moves up. The bracket spans 0 at x = 1 to about 2.5e11 Pa at x = 0.5, well beyond the 1e9
    // needed, and 200 halvings exhaust double precision.
    double lo = 0.5, hi = 1.0;
    for (int k = 0; k < 200; ++k) {
      const double mid = 0.5 * (lo + hi);
      (vinet_pressure(mid, 1.0e11, 4.0) > p ? lo : hi) = mid;
    }
    return 7.0e-6 * 0.5 * (lo + hi);
  };
  // Simpson's rule needs an even number of intervals. The nodes are pressures above kP0, so
  // volume(0.0) is V0 itself.
  const int n = 400;
  const double h = (1.0e9 - kP0) / n;
  double g = volume(0.0) + volume(1.0e9 - kP0);
  // Odd inner nodes weigh 4 and even ones 2; the two end nodes were added once above.
  for (int k = 1; k < n; ++k) g += (k % 2 == 1 ? 4.0 : 2.0) * volume(k * h);
  g *= h / 3.0;
  EXPECT_NEAR(a.view.c0(1, 1) * rt, g, 1e-8 * g);
  EXPECT_NEAR(v, volume(1.0e9 - kP0), 1e-12 * v);
}

TEST_F(QuasiHarmonicTest, ClosedFormsAtTheReferencePressureTheReferenceTemperatureAndHighModulus) {
  // At P0 the volume is Vref and G with its T-derivatives vanish, at every T.
  set(7.0e-6, 0.03, 4.5, 1.5e11, 300.0, 1.8, 1.2, 1.0e-4, 1.5);
  const double vref = 7.0e-6 * std::exp(0.03);
  for (double t : {300.0, 1000.0, 2500.0}) {
    const TermArrays a = at(t, kP0);
    ASSERT_EQ(code(), 0) << message();
    const double rt = kR * t;
    EXPECT_NEAR(a.view.c0(1, 4) * rt, vref, 1e-12 * vref) << t;
    // The expected value is zero, so the tolerance has to be absolute. Columns 1 to 3 are G and
    // its first and second T-derivatives.
    for (int c = 1; c <= 3; ++c) EXPECT_NEAR(a.view.c0(1, c) * rt, 0.0, 1e-9) << t << " " << c;
  }
  // At T0 = 298.15 the thermal parts add nothing to G; with VA = 0 the
  // first T-derivative keeps (V - Vref) gamma0 Cv(theta0)/Vref - S(x) + S(1).
  const double t0 = 298.15;
  const double p = 3.0e9;
  set(7.0e-6, 0.0, 4.5, 1.5e11);
  // Both runs use the same T, so the columns can be compared while still divided by RT.
  const double g_cold = at(t0, p).view.c0(1, 1);
  set(7.0e-6, 0.0, 4.5, 1.5e11, 300.0, 1.8, 1.2);
  const TermArrays a = at(t0, p);
  ASSERT_EQ(code(), 0) << message();
  const double rt = kR * t0;
  EXPECT_NEAR(a.view.c0(1, 1), g_cold, 1e-10 * std::fabs(g_cold));
  const double v = a.view.c0(1, 4) * rt;
  // The compression is taken from the routine's own volume, so this check isolates the
  // T-derivative from the volume search.
  const double x = v / 7.0e-6;
  const double th = theta_of(x, 300.0, 1.8, 1.2);
  const double want = (v - 7.0e-6) * 1.8 * einstein_cv(300.0, t0) / 7.0e-6 -
                      (einstein_s(th, t0) - einstein_s(300.0, t0));
  EXPECT_NEAR(a.view.c0(1, 2) * rt, want, 1e-8 * std::fabs(want));
  // K0 of 1E13 or more: (P - P0) V0 exp(VA), VA'' in the second T-derivative.
  params = {{5, 7.0e-6}, {6, 0.02, 3.0e-5, 1.0e-8}, {7, 4.0}, {8, 1.0e13}};
  const double t = 900.0;
  const TermArrays inc = at(t, p);
  // At 900 K VA is 0.02 + 0.027 + 0.0081 = 0.0551 and its slope is 4.8e-5.
  const double va = 0.02 + 3.0e-5 * t + 1.0e-8 * t * t;
  const double va1 = 3.0e-5 + 2.0e-8 * t;
  const double g = (p - kP0) * 7.0e-6 * std::exp(va);
  EXPECT_NEAR(inc.view.c0(1, 1) * kR * t, g, 1e-12 * g);
  // Differentiating exp(VA) twice gives VA'^2 + VA'', and VA'' is 2 * 1e-8. The VA'^2 part is
  // about 2.3e-9, so losing either part would break the 1e-12 bound.
  EXPECT_NEAR(inc.view.c0(1, 3) * kR * t, g * (va1 * va1 + 2.0e-8), 1e-12 * g);
  // G is linear in P here, hence an exact zero and not a small number.
  EXPECT_EQ(inc.view.c0(1, 6), 0.0);
}

TEST_F(QuasiHarmonicTest, AVolumeThatCannotBeFoundOrUndefinedParametersAreErrors) {
  struct Case {
    const char* what;
    double va, k0, t, p;
    i64 code;
    const char* line;
  };
  // With K0 = 1e5 the Vinet pressure reaches only about 1.7e8 Pa even at x = 0.01, far short of
  // 1e10, so no volume in the solver's range fits. The second case pins truncation in the message:
  // 1000.7 K prints as 1000 and 300.9 GPa as 300.
  const std::vector<Case> cases = {
      {"soft phase at 10 GPa", 0.0, 1.0e5, 1000.0, 1.0e10, kNoVolumeError,
       " 1000K and P= 10GPa"},
      {"truncated numbers", 0.0, 1.0e5, 1000.7, 3.009e11, kNoVolumeError,
       " 1000K and P= 300GPa"},
      {"no bulk modulus", 0.0, 0.0, 1000.0, 1.0e9, kBadVolumeParameterError, ""},
      {"negative bulk modulus", 0.0, -1.0e11, 1000.0, 1.0e9, kBadVolumeParameterError, ""},
      {"VA below -66", -70.0, 1.0e11, 1000.0, 1.0e9, kBadVolumeParameterError, ""},
  };
  for (const Case& c : cases) {
    set(7.0e-6, c.va, 4.0, c.k0);
    // The captured output grows over the loop, so its length is noted to cut out what this case
    // prints.
    const std::size_t before = output().size();
    const TermArrays a = at(c.t, c.p);
    EXPECT_EQ(code(), c.code) << c.what;
    EXPECT_EQ(error_name(), "GZVOLQ") << c.what;
    // A failed evaluation must leave zeros in all six columns, so that no partial result enters
    // the phase's G.
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(a.view.c0(1, k), 0.0) << c.what;
    std::string said = output().substr(before);
    if (*c.line != '\0') {
      // The list-directed line, its blank runs squeezed.
      std::string squeezed;
      for (char ch : said) {
        // A blank is dropped when the last kept character is also a blank, so the comparison does
        // not depend on the field widths of the numbers.
        if (ch != ' ' || squeezed.empty() || squeezed.back() != ' ') squeezed += ch;
      }
      // rfind with position 0 can match only at the start, which makes this a prefix test.
      EXPECT_EQ(squeezed.rfind(" Sorry! Cannot find the volume at T= ", 0), 0u) << said;
      EXPECT_NE(squeezed.find(c.line), std::string::npos) << c.what << ": " << said;
    } else {
      EXPECT_EQ(said, "") << c.what;
    }
    // Two neighbouring cases expect the same code, so a code left standing from the first would
    // hide a missing error in the second.
    reserr();
  }
}

Rws record(double th0, double g0, double beta, double a = 0.0, double m = 0.0) {
  Rws r;
  // Fills the entries the routines read, by number: 2 and 3 are T and T0, 7 and 8 are V0 and K0, 9
  // is eta (5.25 for K' = 4.5) and 11 is the reference volume. Entries 1, 4 and 10 are left for
  // the solver test to set.
  r[2] = 1000.0;
  r[3] = 298.15;
  r[7] = 7.0e-6;
  r[8] = 1.5e11;
  r[9] = 1.5 * (4.5 - 1.0);
  r[11] = 7.0e-6;
  r[21] = g0;
  r[22] = kGinf;
  r[23] = beta;
  r[24] = th0;
  r[30] = a;
  r[31] = m;
  return r;
}

TEST(QuasiHarmonicFunctions, EinsteinTemperatureGruneisenAndNewtonSolver) {
  // theta0 = 0 gives theta = 20 at any volume; x = 1 gives gamma0 and theta0.
  const Rws zero = record(0.0, 1.8, 1.2);
  for (double x : {0.5, 1.0, 1.3}) EXPECT_EQ(atheta(x, zero), 20.0) << x;
  const Rws r = record(300.0, 1.8, 1.2);
  EXPECT_EQ(atheta(1.0, r), 300.0);
  EXPECT_DOUBLE_EQ(gam(1.0, r), 1.8);
  EXPECT_NEAR(atheta(0.8, r), theta_of(0.8, 300.0, 1.8, 1.2), 1e-12 * 300.0);

  double xnew = 0.0, dx = 0.0, fx = 0.0;
  i64 info = 0, iter = 0;
  Rws any = r;
  // A zero derivative: info 1, the point kept.
  newrap([](double x, Rws&) { return x - 2.0; }, [](double, Rws&) { return 0.0; }, 0.5, 1e-12,
         1e-14, 200, xnew, dx, fx, info, iter, any);
  EXPECT_EQ(info, 1);
  EXPECT_EQ(xnew, 0.5);
  // A step out of 0.01..1.5: xnew = -1 at once.
  newrap([](double x, Rws&) { return x - 3.0; }, [](double, Rws&) { return 1.0; }, 0.5, 1e-12,
         1e-14, 200, xnew, dx, fx, info, iter, any);
  // The first step goes from 0.5 to 0.5 + 2.5 = 3.0, past the upper limit, so the search ends
  // before an iteration is counted.
  EXPECT_EQ(xnew, -1.0);
  EXPECT_EQ(iter, 0);
  // The cold-curve residual alone is the Vinet relation PV(x) - PV(x0) = P - P0.
  Rws cold = record(300.0, 1.8, 1.2);
  // The record still carries theta0 = 300, so this entry must be 0 for the pure Vinet relation to
  // hold.
  cold[4] = 0;
  cold[11] = 7.0e-6 * 1.01;
  const double x0 = 1.01;
  // The reference volume is 1 % above V0, where the Vinet pressure is negative, so this entry is
  // positive. It is in Pa, while entry 1 is divided by K0.
  cold[10] = -vinet_pressure(x0, 1.5e11, 4.5);
  cold[1] = (4.0e9 - kP0) / 1.5e11;
  newrap(fp, fp1, 0.1, 1e-12, 1e-14, 200, xnew, dx, fx, info, iter, cold);
  // info 1 is the zero derivative tested above; a converged search reports 2 or more.
  EXPECT_GE(info, 2);
  EXPECT_NEAR(vinet_pressure(xnew, 1.5e11, 4.5) - vinet_pressure(x0, 1.5e11, 4.5), 4.0e9 - kP0,
              1e-3);
  const double h = 1e-6;
  EXPECT_NEAR(fp1(0.9, cold), (fp(0.9 + h, cold) - fp(0.9 - h, cold)) / (2 * h), 1e-6);
}

// Central difference of f in its k-th input.
double diff(const std::function<double(std::vector<double>)>& f, std::vector<double> p,
            std::size_t k, double rel = 1e-5) {
  // The step is relative to the input, so an input of zero would divide zero by zero; the points
  // used below have none.
  const double h = rel * std::fabs(p[k]);
  std::vector<double> up = p, down = p;
  up[k] += h;
  down[k] -= h;
  return (f(up) - f(down)) / (2 * h);
}

TEST(QuasiHarmonicFunctions, ParameterDerivativesMatchDifferencesOfTheFormulas) {
  const double t = 1000.0;
  const double t0 = 298.15;
  // The quasi-harmonic part over (V, V0, TE, GAMTE, Q, T).
  auto qh_g = [t0](std::vector<double> p) {
    const double x = p[0] / p[1];
    const double th = theta_of(x, p[2], p[3], p[4]);
    const double gm = kGinf + (p[3] - kGinf) * std::pow(x, p[4]);
    // This is F + PV, with PV = gamma times the energy difference. Subtracting the values at t0
    // makes the part vanish there.
    return einstein_f(th, p[5]) - einstein_f(th, t0) +
           gm * (einstein_e(th, p[5]) - einstein_e(th, t0));
  };
  auto qh_p = [t0](std::vector<double> p) {
    const double x = p[0] / p[1];
    const double th = theta_of(x, p[2], p[3], p[4]);
    const double gm = kGinf + (p[3] - kGinf) * std::pow(x, p[4]);
    return gm * (einstein_e(th, p[5]) - einstein_e(th, t0)) / p[0];
  };
  // The anharmonic part over (V, V0, A2, GAMA2, T).
  auto ah_g = [t0](std::vector<double> p) {
    // With F = A2 x^m (T^2 - T0^2) the pressure is -m F / V, so F + PV becomes (1 - m) F.
    return (1.0 - p[3]) * p[2] * std::pow(p[0] / p[1], p[3]) * (p[4] * p[4] - t0 * t0);
  };
  auto ah_p = [t0](std::vector<double> p) {
    return -p[3] * p[2] * std::pow(p[0] / p[1], p[3]) * (p[4] * p[4] - t0 * t0) / p[0];
  };
  // The cold curve over (V, V0, VC, VK).
  auto cold_g = [](std::vector<double> p) {
    const double eta = 1.5 * (p[2] - 1.0);
    const double c = std::cbrt(p[0] / p[1]);
    // This is F + PV without the constant that would make it zero at V0: at x = 1 it equals -9 V0
    // VK / eta^2. Derivatives by V0, VC and VK include that term.
    return -3.0 * p[1] * p[3] * std::exp(eta * (1.0 - c)) *
           (3.0 * (1.0 - eta) / (eta * eta) + c * (3.0 - eta) / eta + c * c);
  };
  // VC is K' and VK is K0, so the last two arguments swap places against the vector.
  auto cold_p = [](std::vector<double> p) { return vinet_pressure(p[0] / p[1], p[3], p[2]); };

  const double v = 6.5e-6;
  const Rws r = record(300.0, 1.8, 1.2, 1.0e-4, 1.5);
  struct Block {
    const char* what;
    std::function<double(std::vector<double>)> g, p;
    std::vector<double> at;
    std::size_t n;  // vector length without T
    std::vector<double> dg, d2g, dgt, dp, d2p, dpt;
  };
  std::vector<Block> blocks = {
      {"quasi-harmonic", qh_g, qh_p, {v, 7.0e-6, 300.0, 1.8, 1.2, t}, 5, {}, {}, {}, {}, {}, {}},
      {"anharmonic", ah_g, ah_p, {v, 7.0e-6, 1.0e-4, 1.5, t}, 4, {}, {}, {}, {}, {}, {}},
      {"cold curve", cold_g, cold_p, {v, 7.0e-6, 4.5, 1.5e11}, 4, {}, {}, {}, {}, {}, {}},
  };
  for (Block& b : blocks) {
    // The routines write through raw pointers, so the arrays must have their full size first: n
    // entries per vector and n * n per matrix, stored by rows.
    b.dg.resize(b.n);
    b.dp.resize(b.n);
    b.dgt.resize(b.n);
    b.dpt.resize(b.n);
    b.d2g.resize(b.n * b.n);
    b.d2p.resize(b.n * b.n);
  }
  qhall(v / 7.0e-6, t, t0, v, r, blocks[0].dg.data(), blocks[0].d2g.data(), blocks[0].dgt.data(),
        blocks[0].dp.data(), blocks[0].d2p.data(), blocks[0].dpt.data());
  ahall(v / 7.0e-6, t, t0, v, r, blocks[1].dg.data(), blocks[1].d2g.data(), blocks[1].dgt.data(),
        blocks[1].dp.data(), blocks[1].d2p.data(), blocks[1].dpt.data());
  // Takes the cube root of V/V0, about 0.9756 here, where the two calls above take the ratio
  // itself.
  rsall(std::cbrt(v / 7.0e-6), v, r, nullptr, blocks[2].dg.data(), blocks[2].d2g.data(),
        blocks[2].dp.data(), blocks[2].d2p.data());
  auto near = [](double got, double want, const std::string& what) {
    EXPECT_NEAR(got, want, 1e-6 * (std::fabs(want) + std::fabs(got)) + 1e-12) << what;
  };
  // Second derivatives are differences of differences: a looser bound,
  // with a noise floor of 1E-9 of the largest entry of their matrix.
  double floor = 0.0;
  // floor is captured by reference, so the value assigned for each block below takes effect.
  auto near2 = [&floor](double got, double want, const std::string& what) {
    EXPECT_NEAR(got, want, 2e-5 * (std::fabs(want) + std::fabs(got)) + floor) << what;
  };
  auto floor_of = [](const std::vector<double>& m) {
    double big = 0.0;
    for (double v : m) big = std::max(big, std::fabs(v));
    return 1e-9 * big;
  };
  for (const Block& b : blocks) {
    const bool with_t = b.at.size() > b.n;
    floor = std::max(floor_of(b.d2g), floor_of(b.d2p));
    for (std::size_t i = 0; i < b.n; ++i) {
      const std::string tag = std::string(b.what) + " " + std::to_string(i);
      near(b.dg[i], diff(b.g, b.at, i), "dG " + tag);
      near(b.dp[i], diff(b.p, b.at, i), "dP " + tag);
      if (with_t) {
        const std::size_t kt = b.n;
        // T sits at index n, just after the parameters. The outer step is 1e-3 because the
        // rounding noise of the inner difference is divided by it.
        near2(b.dgt[i], diff([&](std::vector<double> q) { return diff(b.g, q, i); }, b.at, kt, 1e-3),
              "dGdT " + tag);
        near2(b.dpt[i], diff([&](std::vector<double> q) { return diff(b.p, q, i); }, b.at, kt, 1e-3),
              "dPdT " + tag);
      }
      // The loop runs over the full matrix, so the routines must fill both triangles.
      for (std::size_t j = 0; j < b.n; ++j) {
        const double h = 1e-3 * std::fabs(b.at[j]);
        std::vector<double> up = b.at, down = b.at;
        up[j] += h;
        down[j] -= h;
        near2(b.d2g[i * b.n + j], (diff(b.g, up, i) - diff(b.g, down, i)) / (2 * h), "d2G " + tag);
        near2(b.d2p[i * b.n + j], (diff(b.p, up, i) - diff(b.p, down, i)) / (2 * h), "d2P " + tag);
      }
    }
  }
  // theta, gamma and gamma/V over (V, V0, TE, GAMTE, Q).
  auto theta_f = [](std::vector<double> p) { return theta_of(p[0] / p[1], p[2], p[3], p[4]); };
  auto gamma_f = [](std::vector<double> p) {
    return kGinf + (p[3] - kGinf) * std::pow(p[0] / p[1], p[4]);
  };
  auto gamma_v = [&](std::vector<double> p) { return gamma_f(p) / p[0]; };
  const std::vector<double> at = {v, 7.0e-6, 300.0, 1.8, 1.2};
  struct Single {
    const char* what;
    void (*routine)(double, double, const Rws&, double*, double*);
    std::function<double(std::vector<double>)> f;
  };
  for (const Single& s : {Single{"theta", theder, theta_f}, Single{"gamma", gamder, gamma_f},
                          Single{"gamma/V", uuuder, gamma_v}}) {
    double d[5];
    double d2[25];
    s.routine(v / 7.0e-6, v, r, d, d2);
    floor = floor_of(std::vector<double>(d2, d2 + 25));
    for (std::size_t i = 0; i < 5; ++i) {
      near(d[i], diff(s.f, at, i), std::string(s.what) + " d" + std::to_string(i));
      // Only the diagonal is compared, at offsets 0, 6, 12, 18 and 24 of the 5 by 5 matrix.
      near2(d2[i * 5 + i],
            diff([&](std::vector<double> q) { return diff(s.f, q, i); }, at, i, 1e-3),
           std::string(s.what) + " d2" + std::to_string(i));
    }
  }
  // Per-quantity functions against the closed forms and their differences.
  const double x = v / 7.0e-6;
  const double th = theta_of(x, 300.0, 1.8, 1.2);
  // V sets theta through V/V0, so a difference in V moves theta too, as the routines'
  // V-derivatives must.
  auto e_of_v = [&](double vv, double tt) {
    return einstein_e(theta_of(vv / 7.0e-6, 300.0, 1.8, 1.2), tt);
  };
  auto p_of_v = [&](double vv, double tt) {
    return (kGinf + (1.8 - kGinf) * std::pow(vv / 7.0e-6, 1.2)) * e_of_v(vv, tt) / vv;
  };
  const double hv = 1e-6 * v;
  near(eth(x, t, r), einstein_e(th, t), "E");
  near(sth(x, t, r), einstein_s(th, t), "S");
  near(gth(x, t, r), einstein_f(th, t), "F");
  near(cvth(x, t, r), einstein_cv(th, t), "Cv");
  near(ethdv(x, v, t, r), (e_of_v(v + hv, t) - e_of_v(v - hv, t)) / (2 * hv), "dE/dV");
  // A bulk modulus is -V dP/dV. The pressure here uses the energy at T alone, without the T0 term
  // that qh_p subtracts.
  near(bth(x, v, t, r), -v * (p_of_v(v + hv, t) - p_of_v(v - hv, t)) / (2 * hv), "Kqh");
  near(cvdt(x, v, t, r), (einstein_cv(th, t + 1e-3) - einstein_cv(th, t - 1e-3)) / 2e-3, "dCv/dT");
  // The same holds for the anharmonic pressure: t * t stands without t0 * t0.
  auto p_ah = [&](double vv) { return 1.5 * (-1.0e-4 * std::pow(vv / 7.0e-6, 1.5) * t * t) / vv; };
  near(bthah(x, v, t, r), -v * (p_ah(v + hv) - p_ah(v - hv)) / (2 * hv), "Kah");
}

}  // namespace
}  // namespace vn::testing
