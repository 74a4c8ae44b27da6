// The molar-volume model: its columns against central differences with
// parameters that vary with T and the fractions, its values against closed
// forms and against a volume integrated in the test from dV/dP = -V kappa(V),
// and the exponential integral against quadrature.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model_term_fixture.hpp"

namespace vn::testing {
namespace {

constexpr double kP0 = 100000.0;

const ModelTerm kMolarVolume = [](const ResultView& r, Ws w) { gzvolmj(0, r, w); };

class MolarVolumeTest : public ModelTermTest {
 protected:
  // V0, VA, VC, VK constant in T and the fractions.
  void constants(double v0, double va, double vc, double vk) {
    params = {{5, v0}, {6, va}, {7, vc}, {8, vk}};
  }
  // Slot 1 of one evaluation at (t, p) with no constituents.
  TermArrays at(double t, double p) { return evaluate(kMolarVolume, t, p, {}); }
};

// Composite Simpson rule of f on [a, b] with n (even) intervals.
template <class F>
double simpson(F f, double a, double b, int n) {
  const double h = (b - a) / n;
  double sum = f(a) + f(b);
  for (int k = 1; k < n; ++k) sum += (k % 2 == 1 ? 4.0 : 2.0) * f(a + k * h);
  return sum * h / 3.0;
}

// E1 by quadrature of smooth integrands: for small x
// E1(x) = -gamma - ln x + integral_0^x (1 - exp(-t))/t dt, otherwise
// E1(x) = exp(-x) integral_0^inf exp(-u)/(x + u) du with u = s/(1 - s).
double e1_quadrature(double x) {
  if (x <= 2.0) {
    const double gamma = 0.57721566490153286;
    auto f = [](double t) { return t == 0.0 ? 1.0 : -std::expm1(-t) / t; };
    return -gamma - std::log(x) + simpson(f, 0.0, x, 20000);
  }
  auto f = [x](double s) {
    if (s >= 1.0) return 0.0;
    const double u = s / (1.0 - s);
    return std::exp(-u) / ((x + u) * (1.0 - s) * (1.0 - s));
  };
  return std::exp(-x) * simpson(f, 0.0, 1.0, 20000);
}

TEST(ExponentialIntegral, MatchesQuadratureAndItsInverseMeetsTheTolerance) {
  for (double x : {1e-6, 0.01, 0.3, 1.0, 1.7, 4.0, 4.5, 10.0, 30.0, 60.0}) {
    double e1 = 0.0;
    fc11ad(e1, x);
    EXPECT_NEAR(e1, e1_quadrature(x), 1e-13 * e1) << x;
    double neg = 0.0;
    fc11ad(neg, -x);
    EXPECT_EQ(neg, e1) << "E1 of |x|";
  }
  for (double z : {2e-30, 1e-20, 1e-5, 0.2, 1.0, 5.0, 30.0, 64.8}) {
    double x = 0.0;
    iexpi(x, z);
    ASSERT_GT(x, 0.0) << z;
    EXPECT_LT(std::fabs(exponential_integral(x) - z), 1e-10 * z) << z;
  }
  struct Special {
    double z, x;
  };
  for (const Special& s : {Special{-0.5, -1000.0}, Special{65.0, 1e-30}, Special{1e-31, 68.5003371}}) {
    double x = 0.0;
    iexpi(x, s.z);
    EXPECT_EQ(x, s.x) << s.z;
  }
}

TEST_F(MolarVolumeTest, DerivativesMatchFiniteDifferencesWithFractionDependentParameters) {
  // Compressible, with c = VC; then a VC below Vref/40, where c follows
  // Vref; then incompressible. Each parameter varies with T and y.
  struct Case {
    const char* name;
    double vc;
    double vk;
  };
  for (const Case& c : {Case{"compressible", 1.0e-6, 1.0e-11}, Case{"scale Vref/40", 0.0, 2.0e-11},
                        Case{"incompressible", 1.0e-6, 0.0}}) {
    SCOPED_TRACE(c.name);
    params = {
        {5, 7.0e-6, 0.0, 0.0, {1.0e-6, -5.0e-7}, {0.0, 0.0}, {{4.0e-7, 1.0e-7}, {1.0e-7, -3.0e-7}}},
        {6, 0.01, 3.0e-5, 1.0e-9, {0.02, -0.01}, {2.0e-6, 1.0e-6}, {{0.01, 0.003}, {0.003, 0.02}}},
        {7, c.vc, c.vc * 1e-4, 0.0, {c.vc * 0.1, c.vc * 0.2}, {c.vc * 1e-5, 0.0},
         {{c.vc * 0.05, 0.0}, {0.0, c.vc * 0.03}}},
        {8, c.vk, c.vk * 2e-4, c.vk * 1e-8, {c.vk * 0.2, -c.vk * 0.1}, {c.vk * 1e-5, c.vk * 2e-5},
         {{c.vk * 0.1, c.vk * 0.05}, {c.vk * 0.05, 0.0}}},
    };
    check_derivatives(kMolarVolume, 1000.0, 1.0e9, {0.3, 0.7});
    check_derivatives(kMolarVolume, 700.0, 3.0e8, {0.6, 0.5});
  }
}

// dV/dP = -V kappa(V), kappa(V) = VK exp((V - Vref)/c), integrated with
// G = integral of V dP by the classical Runge-Kutta method.
struct Integrated {
  double v, g;
};
Integrated integrate_volume(double vref, double c, double vk, double p) {
  const int steps = 20000;
  const double h = (p - kP0) / steps;
  auto dv = [&](double v) { return -v * vk * std::exp((v - vref) / c); };
  double v = vref;
  double g = 0.0;
  for (int k = 0; k < steps; ++k) {
    const double k1 = dv(v);
    const double k2 = dv(v + 0.5 * h * k1);
    const double k3 = dv(v + 0.5 * h * k2);
    const double k4 = dv(v + h * k3);
    // G' = V along the same step (Simpson on the stage volumes).
    g += h * (v + 2.0 * (v + 0.5 * h * k1) + 2.0 * (v + 0.5 * h * k2) + (v + h * k3)) / 6.0;
    v += h * (k1 + 2.0 * k2 + 2.0 * k3 + k4) / 6.0;
  }
  return {v, g};
}

TEST_F(MolarVolumeTest, CompressibleVolumeAndEnergyAtOneGigapascal) {
  constants(7.0e-6, 0.0, 1.0e-6, 1.0e-11);
  const TermArrays a = at(1000.0, 1.0e9);
  ASSERT_EQ(code(), 0) << message();
  const double rt = kR * 1000.0;
  const double v = a.view.c0(1, 4) * rt;
  const double g = a.view.c0(1, 1) * rt;
  EXPECT_NEAR(v, 6.93266659e-6, 1e-14);
  EXPECT_NEAR(g, 6965.2047, 1e-4);
  const Integrated ode = integrate_volume(7.0e-6, 1.0e-6, 1.0e-11, 1.0e9);
  EXPECT_NEAR(v, ode.v, 1e-9 * ode.v);
  EXPECT_NEAR(g, ode.g, 1e-7 * ode.g);
  // The second pressure derivative is -V/B with B = exp(-(V - Vref)/c)/VK.
  const double b = std::exp(-(v - 7.0e-6) / 1.0e-6) / 1.0e-11;
  EXPECT_NEAR(a.view.c0(1, 6) * rt, -v / b, 1e-9 * v / b);
}

TEST_F(MolarVolumeTest, ReferencePressureWindowScaleFloorAndIncompressibleForm) {
  const double vref = 7.0e-6 * std::exp(0.05);
  const double rt = kR * 800.0;
  // Near P0 nothing is added to G, and the volume is Vref.
  constants(7.0e-6, 0.05, 1.0e-6, 1.0e-11);
  for (double p : {kP0, 100500.0, 99999.5, 101325.9}) {
    const TermArrays a = at(800.0, p);
    EXPECT_EQ(a.view.c0(1, 1), 0.0) << p;
    EXPECT_NEAR(a.view.c0(1, 4) * rt, vref, 1e-15 * vref) << p;
  }
  // A scale VC below Vref/40, zero or negative acts as Vref/40.
  constants(7.0e-6, 0.05, vref / 40.0, 1.0e-11);
  const double floor_g = at(800.0, 2.0e9).view.c0(1, 1);
  for (double vc : {vref / 80.0, 0.0, -1.0e-6}) {
    constants(7.0e-6, 0.05, vc, 1.0e-11);
    EXPECT_DOUBLE_EQ(at(800.0, 2.0e9).view.c0(1, 1), floor_g) << vc;
  }
  // VK below 3E-13: G = (P - P0) Vref, with no second pressure derivative.
  constants(7.0e-6, 0.05, 1.0e-6, 2.9e-13);
  for (double p : {5.0e8, 2.0e9}) {
    const TermArrays a = at(800.0, p);
    EXPECT_NEAR(a.view.c0(1, 1) * rt, (p - kP0) * vref, 1e-12 * p * vref) << p;
    EXPECT_NEAR(a.view.c0(1, 4) * rt, vref, 1e-15 * vref);
    EXPECT_EQ(a.view.c0(1, 6), 0.0);
  }
  // A V0 that is not positive, or VA below -66 (Vref = 0), adds nothing.
  struct Nothing {
    double v0, va;
  };
  for (const Nothing& n : {Nothing{0.0, 0.05}, Nothing{7.0e-6, -70.0}}) {
    constants(n.v0, n.va, 1.0e-6, 1.0e-11);
    const TermArrays none = at(800.0, 1.0e9);
    EXPECT_EQ(code(), 0) << n.va;
    for (int c = 1; c <= 6; ++c) EXPECT_EQ(none.view.c0(1, c), 0.0) << n.va << " " << c;
  }
}

TEST_F(MolarVolumeTest, AVolumeEquationWithoutSolutionIsAnError) {
  // At a strongly negative pressure the target of E1 falls below 0: there
  // is no volume, and the engine must not go on with V = -1000 c.
  constants(7.0e-6, 0.0, 1.0e-6, 1.0e-11);
  const TermArrays a = at(1000.0, -2.0e10);
  EXPECT_EQ(code(), kNoVolumeError);
  EXPECT_EQ(error_name(), "GZVOLM");  // routine names keep 6 characters
  for (int c = 1; c <= 6; ++c) EXPECT_EQ(a.view.c0(1, c), 0.0) << c;
  reserr();
}

TEST_F(MolarVolumeTest, OlderFormsMatchFiniteDifferencesAndTheCurrentModel) {
  const ModelTerm offset = [](const ResultView& r, Ws w) { gzvole(0, r, w); };
  const ModelTerm signed_scale = [](const ResultView& r, Ws w) { gzvolmjx(0, r, w); };
  const ModelTerm old = [](const ResultView& r, Ws w) { gzvolmjold(0, r, w); };
  const MadeUpParameter v0{5, 7.0e-6, 1.0e-9, 0.0, {1.0e-6, -5.0e-7}, {1.0e-10, 0.0},
                           {{4.0e-7, 1.0e-7}, {1.0e-7, -3.0e-7}}};
  const MadeUpParameter va{6, 0.01, 3.0e-5, 1.0e-9, {0.02, -0.01}, {2.0e-6, 1.0e-6},
                           {{0.01, 0.003}, {0.003, 0.02}}};
  // gzvole: VC a pressure offset that varies with T, P and the fractions.
  params = {v0, va,
            {7, 2.0e8, 1.0e5, 10.0, {1.0e7, -2.0e7}, {1.0e3, 0.0}, {{1.0e6, 0.0}, {0.0, 2.0e6}},
             0.1, 1.0e-4, {0.02, -0.01}}};
  check_derivatives(offset, 900.0, 2.0e9, {0.3, 0.7});
  // gzvolmjx: c = -VC, VK = Vref - c ln(kappa0); V0 constant in T, as the
  // model takes it.
  MadeUpParameter v0_const = v0;
  v0_const.ct = 0.0;
  v0_const.dt = {0.0, 0.0};
  params = {v0_const, va,
            {7, -1.0e-6, -1.0e-10, 0.0, {-1.0e-7, 0.0}, {0.0, 0.0}, {{0.0, 1.0e-8}, {1.0e-8, 0.0}}},
            {8, 3.3e-5, 1.0e-9, 0.0, {1.0e-6, 2.0e-6}, {0.0, 0.0}, {{1.0e-6, 0.0}, {0.0, 0.0}}}};
  check_derivatives(signed_scale, 900.0, 1.0e9, {0.3, 0.7});
  // With VK = Vref - c ln(kappa0) it is the current model with VC = c and
  // VK = kappa0; the old form gives the same value without second fraction
  // derivatives.
  const double vk = 7.0e-6 - 1.0e-6 * std::log(1.0e-11);
  constants(7.0e-6, 0.0, -1.0e-6, vk);
  const TermArrays x = evaluate(signed_scale, 1000.0, 1.0e9, {});
  EXPECT_NEAR(x.view.c0(1, 1) * kR * 1000.0, 6965.2047, 1e-4);
  params = {{5, 7.0e-6, 0.0, 0.0, {1.0e-6, 0.0}}, {6, 0.0}, {7, -1.0e-6}, {8, vk}};
  const TermArrays o = evaluate(old, 1000.0, 1.0e9, {0.5, 0.5});
  const TermArrays n = evaluate(signed_scale, 1000.0, 1.0e9, {0.5, 0.5});
  EXPECT_DOUBLE_EQ(o.view.c0(1, 1), n.view.c0(1, 1));
  EXPECT_DOUBLE_EQ(o.view.c1(1, 1, 1), n.view.c1(1, 1, 1));
  EXPECT_NE(n.view.c2(1, 1), 0.0);
  EXPECT_EQ(o.view.c2(1, 1), 0.0);
}

TEST_F(MolarVolumeTest, EndMemberTableFormsAddToRowOne) {
  // Kind 10: value, first and second P-derivative. V0 = 7E-6, VA = 0.05,
  // VC = 1E-6, VK = 1E-11 at 2 GPa against the model on the full arrays.
  constants(7.0e-6, 0.05, 1.0e-6, 1.0e-11);
  const TermArrays full = at(1000.0, 2.0e9);
  for (double& r : rez505.r) r = 0.0;
  rez501.derivative_set = 10;
  rez505.g_over_rt() = 1.0;
  const double row[4][2] = {{7.0e-6, 0.0}, {0.05, 0.0}, {1.0e-6, 0.0}, {1.0e-11, 0.0}};
  for (int k = 0; k < 4; ++k) rez505.at(5 + k, 1) = row[k][0];
  gzvol1(0, w);
  EXPECT_DOUBLE_EQ(rez505.g_over_rt(), 1.0 + full.view.c0(1, 1));
  EXPECT_DOUBLE_EQ(rez505.g_over_rt(2), full.view.c0(1, 4));
  EXPECT_DOUBLE_EQ(rez505.g_over_rt(3), full.view.c0(1, 6));
  // The offset form on the table: kind 4, value and first P-derivative.
  for (double& r : rez505.r) r = 0.0;
  rez501.derivative_set = 4;
  rez505.at(5, 1) = 7.0e-6;
  rez505.at(7, 1) = 3.0e8;
  rez505.at(7, 2) = 0.5;  // dVC/dP
  gzvol1e(0, w);
  const double rt = kR * 1000.0;
  EXPECT_NEAR(rez505.g_over_rt() * rt, (2.0e9 - 1.0e5 + 3.0e8) * 7.0e-6, 1e-9);
  EXPECT_NEAR(rez505.g_over_rt(2) * rt, 1.5 * 7.0e-6, 1e-18);
}

}  // namespace
}  // namespace vn::testing
