// The equilibria with free interstitial contents on the A-B-C system (C
// zero-volume in FCC_A1 (A,B)1(C,VA)1 and BCC_A2 (A,B)1(C,VA)3, every end
// member 0 but BCC's A:VA and B:VA at +5000): the NPLE two-phase
// equilibrium against its closed form, paraequilibrium and NPLE interface
// compositions, and the helpers of the driving forces.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/rova3_line_double.hpp"
#include "common/test_helpers.hpp"
#include "precipitation/core/system_fixture.hpp"
#include "zuvo/console/rova3_monitor.hpp"
#include "zuvo/equilibrium/conditions.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"

namespace vn::testing {
namespace {

constexpr double kT = 1000.0;
constexpr double kR = 8.31451;

class FreeInterstitials : public PrecipitationSystem {
 protected:
  void SetUp() override {
    PrecipitationSystem::SetUp();
    if (HasFatalFailure()) return;
    allocate({1});
    if (HasFatalFailure()) return;
    std::string line = fixed_width("!;", 80);
    i64 pos = 0;
    qequic_runs_lines() = true;
    qequic(line, pos, p3(), ws2(), w, 80);
    ASSERT_EQ(code(), 0) << message();
    const PrecipitationConditionView c = cond();
    c[pcond::kTemperature] = kT;
    c[pcond::kDependent] = el("A");
    c[pcond::kPrecipitates] = 1;
    for (i64 k = 1; k <= 3; ++k) c[nth(pcond::kAlloyComposition, k)] = x0_[k - 1];
    class_ = RootView(pw, root)[proot::kFirstClass];
    precipitate_ = RootView(pw, root)[proot::kFirstPrecipitate];
    clmessc();
  }
  // The vacancy fraction of FCC_A1 at equilibrium with BCC_A2: with
  // q = exp(5000 / (3RT)), equal potentials of A, B and C give
  // 1 + q (1 - yv) / yv = q yv^(-1/3), solved by bisection.
  static double fcc_vacancies() {
    const double q = std::exp(5000.0 / (3.0 * kR * kT));
    const auto f = [q](double yv) { return 1.0 + q * (1.0 - yv) / yv - q * std::cbrt(1.0 / yv); };
    double lo = 1e-6;
    double hi = 1.0 - 1e-12;
    for (int i = 0; i < 200; ++i) {
      const double mid = 0.5 * (lo + hi);
      (f(lo) * f(mid) <= 0.0 ? hi : lo) = mid;
    }
    return 0.5 * (lo + hi);
  }
  double value(i64 code, i64 a, i64 b, i64 c) {
    const i64 indices[4] = {a, b, c, 0};
    double v = 0.0;
    qvacal(0, code, indices, v, p3(), w);
    return v;
  }

  // A, B, C in mole fractions.
  const std::array<double, 3> x0_ = {0.6, 0.3, 0.1};
  i64 class_ = 0;
  i64 precipitate_ = 0;
};

TEST_F(FreeInterstitials, NpleEquilibriumLeavesTheInterstitialFree) {
  std::array<double, 3> xp = {-1, -1, -1};
  std::array<double, 3> xm = {-1, -1, -1};
  calcnple(phase_index("BCC_A2"), 1, phase_index("FCC_A1"), 1, el("A"), kT, x0_.data(), 3,
           xp.data(), xm.data(), p3(), ws2(), w, pw);
  ASSERT_EQ(code(), 0) << message() << fresh();
  const double yv = fcc_vacancies();
  // X(C) of the matrix follows from BCC_A2 at zero amount, not from the
  // alloy; B keeps its mole fraction.
  EXPECT_NEAR(xm[el("C") - 1], (1.0 - yv) / (2.0 - yv), 1e-8);
  EXPECT_NEAR(xm[el("B") - 1], 0.3, 1e-10);
  EXPECT_NEAR(xp[el("B") - 1] / xp[el("A") - 1], xm[el("B") - 1] / xm[el("A") - 1], 1e-8);
  i64 n = -1;
  qgcdn(n, p3(), w);
  EXPECT_EQ(n, 0);
}

TEST_F(FreeInterstitials, HelpersOfTheDrivingForces) {
  // One substitutional site in FCC_A1 (A,B)1(C,VA)1; GRAPH holds only the
  // zero-volume C.
  std::array<double, 3> xm{};
  std::array<double, 3> xp{};
  calcnple(phase_index("BCC_A2"), 1, phase_index("FCC_A1"), 1, el("A"), kT, x0_.data(), 3,
           xp.data(), xm.data(), p3(), ws2(), w, pw);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(molsubst(root, phase_index("FCC_A1"), 1, w, pw), 1.0, 1e-12);
  EXPECT_EQ(molsubst(root, phase_index("GRAPH"), 1, w, pw), 0.0);
  EXPECT_EQ(getmlvol(root, phase_index("GRAPH"), 1, w, pw), 0.0);
  EXPECT_EQ(code(), 0) << message();
  // BCC_A2 holds C; GRAPH holds no A.
  PrecipitateView(pw, precipitate_)[pprec::kPhase] = phase_index("GRAPH");
  EXPECT_EQ(nonexint(el("A"), root, class_, w, pw), kTrue);
  EXPECT_EQ(nonexint(el("C"), root, class_, w, pw), kFalse);
  PrecipitateView(pw, precipitate_)[pprec::kPhase] = phase_index("BCC_A2");
  EXPECT_EQ(majorint(root, class_, p3(), w, pw), el("C"));
  // Potentials of the last equilibrium, zero beyond NEL.
  std::array<double, 20> mu;
  mu.fill(-1.0);
  getchepot(3, mu.data(), p3(), w);
  EXPECT_NEAR(mu[el("B") - 1] - mu[el("A") - 1], kR * kT * std::log(xm[el("B") - 1] / xm[el("A") - 1]),
              1e-6);
  EXPECT_EQ(mu[3], 0.0);
  // Only B is compared: C is the first interstitial, A the dependent.
  const std::array<double, 3> a = {0.1, 0.3, 0.2};
  const std::array<double, 3> b = {0.5, 0.3 + 5e-7, 0.0};
  const std::array<double, 3> c = {0.1, 0.3 + 2e-6, 0.2};
  EXPECT_EQ(isoepart(root, a.data(), b.data(), 3, pw), kTrue);
  EXPECT_EQ(isoepart(root, a.data(), c.data(), 3, pw), kFalse);
}

TEST_F(FreeInterstitials, PartitionCoefficientOfASmoothClass) {
  const i64 state = ClassView(pw, class_)[pclass::kStartState];
  const StateView s(pw, state);
  std::array<double, 3> x0 = {0.6, 0.3, 0.1};
  std::array<double, 3> x_oe = {0.6, 0.15, 0.2};
  std::array<double, 3> x_pe = {0.6, 0.3, 0.2};
  std::array<double, 4> d{};
  const i64 b = el("B");
  const i64 c = el("C");
  // No particles yet: no partitioning.
  s[pstate::kMeanRadius] = 0.0;
  double gp = -100.0;
  EXPECT_EQ(calkpar5(state, b, x0.data(), d.data(), -200.0, gp, x_oe.data(), x_pe.data(), c, kT, pw),
            1.0);
  EXPECT_EQ(d[c - 1], 1.0);
  EXPECT_NEAR(d[b - 1], 2.842136e-6 * std::exp(-24287.75 / (kR * kT)), 1e-20);
  // s grows with the radius until the coefficient reaches x_oe / x0.
  double last = 1.0;
  for (const double r : {1e-9, 1e-6, 1e-3, 1e3}) {
    s[pstate::kMeanRadius] = r;
    gp = -100.0;
    const double kappa =
        calkpar5(state, b, x0.data(), d.data(), -200.0, gp, x_oe.data(), x_pe.data(), c, kT, pw);
    EXPECT_LE(kappa, last);
    EXPECT_GE(kappa, 0.5);
    last = kappa;
  }
  EXPECT_EQ(last, 0.5);
  // A paraequilibrium driving force above -1e-5 comes back as -1e-5.
  gp = 3.0;
  calkpar5(state, b, x0.data(), d.data(), -200.0, gp, x_oe.data(), x_pe.data(), c, kT, pw);
  EXPECT_EQ(gp, -1e-5);
}

TEST_F(FreeInterstitials, InterfaceCompositionsByCondition) {
  const i64 start = RootView(pw, root)[proot::kStartTime];
  ClassView k(pw, class_);
  std::array<double, 20> xm;
  std::array<double, 20> xp;
  // Orthoequilibrium classes are left to the two-phase equilibrium.
  xm.fill(-1.0);
  k[pclass::kEquilibriumAmount] = -2.0;
  para2phs(root, start, class_, xm.data(), xp.data(), p3(), ws2(), w, pw);
  nple2phs(root, start, class_, xm.data(), xp.data(), p3(), ws2(), w, pw);
  EXPECT_EQ(xm[0], -1.0);
  EXPECT_EQ(k[pclass::kEquilibriumAmount], -2.0);
  // NPLE: BCC_A2 makes up the system with the alloy's X(B); its C is in
  // equilibrium with FCC_A1, whose vacancy fraction yv does not depend on
  // the substitutionals: yc'/yv' = q (1 - yv) / yv on BCC's three sites.
  k[pclass::kInterfaceCondition] = pinterface::kNple;
  nple2phs(root, start, class_, xm.data(), xp.data(), p3(), ws2(), w, pw);
  ASSERT_EQ(code(), 0) << message() << fresh();
  const double yv = fcc_vacancies();
  const double ratio = std::exp(5000.0 / (3.0 * kR * kT)) * (1.0 - yv) / yv;
  const double yc = ratio / (1.0 + ratio);
  EXPECT_NEAR(xp[el("B") - 1], 0.3, 1e-10);
  EXPECT_NEAR(xp[el("C") - 1], 3.0 * yc / (1.0 + 3.0 * yc), 1e-8);
  EXPECT_NEAR(xm[el("C") - 1], (1.0 - yv) / (2.0 - yv), 1e-8);
  // Paraequilibrium in u-fractions, as the alloy is stored: C's potential
  // and the substitutional atoms' Gibbs energy equal in both phases give
  // the same yv, so u(C) is 1 - yv in FCC_A1 and 3 yc' in BCC_A2; the
  // fraction of BCC_A2 follows by the lever rule. Below u(C) = 1 - yv
  // BCC_A2 cannot form.
  k[pclass::kInterfaceCondition] = pinterface::kParaequilibrium;
  const auto alloy = [this](double uc) {
    cond()[nth(pcond::kAlloyComposition, el("A"))] = 2.0 / 3.0;
    cond()[nth(pcond::kAlloyComposition, el("B"))] = 1.0 / 3.0;
    cond()[nth(pcond::kAlloyComposition, el("C"))] = uc;
  };
  alloy(0.35);
  para2phs(root, start, class_, xm.data(), xp.data(), p3(), ws2(), w, pw);
  ASSERT_EQ(code(), 0) << message() << fresh();
  const double um = 1.0 - yv;
  const double up = 3.0 * yc;
  EXPECT_NEAR(xm[el("C") - 1], um, 1e-8);
  EXPECT_NEAR(xp[el("C") - 1], up, 1e-8);
  EXPECT_NEAR(xm[el("A") - 1], 2.0 / 3.0, 1e-8);
  EXPECT_NEAR(xp[el("B") - 1], 1.0 / 3.0, 1e-8);
  EXPECT_NEAR(k[pclass::kEquilibriumAmount], (0.35 - um) / (up - um), 1e-7);
  alloy(0.1);
  para2phs(root, start, class_, xm.data(), xp.data(), p3(), ws2(), w, pw);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(k[pclass::kEquilibriumAmount], 0.0);
  EXPECT_EQ(xm[el("C") - 1], 0.0);
  EXPECT_EQ(xp[el("A") - 1], 0.0);
}

TEST_F(FreeInterstitials, EnergyAdditionOfThePrecipitates) {
  // 2000 J per mole of substitutional atoms on BCC_A2 raises its Gibbs
  // energy by as much: the NPLE matrix then holds more C.
  std::array<double, 3> xm0{};
  std::array<double, 3> xm1{};
  std::array<double, 3> xp{};
  calcnple(phase_index("BCC_A2"), 1, phase_index("FCC_A1"), 1, el("A"), kT, x0_.data(), 3,
           xp.data(), xm0.data(), p3(), ws2(), w, pw);
  PrecipitateView(pw, precipitate_)[pprec::kEnergyAddition] = 2000.0;
  addgbeng(root, w, p3(), pw);
  calcnple(phase_index("BCC_A2"), 1, phase_index("FCC_A1"), 1, el("A"), kT, x0_.data(), 3,
           xp.data(), xm1.data(), p3(), ws2(), w, pw);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_GT(xm1[el("C") - 1], xm0[el("C") - 1]);
  // An addition of 0 takes it off again.
  PrecipitateView(pw, precipitate_)[pprec::kEnergyAddition] = 0.0;
  addgbeng(root, w, p3(), pw);
  calcnple(phase_index("BCC_A2"), 1, phase_index("FCC_A1"), 1, el("A"), kT, x0_.data(), 3,
           xp.data(), xm1.data(), p3(), ws2(), w, pw);
  EXPECT_NEAR(xm1[el("C") - 1], xm0[el("C") - 1], 1e-10);
}

}  // namespace
}  // namespace vn::testing
