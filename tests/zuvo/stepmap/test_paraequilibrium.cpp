// Paraequilibrium with interstitials and the ortho-equilibrium driving
// force on Fe-Ni-C (carbon interstitial): the refusals before anything is
// changed, the results checked against each phase calculated alone, and the
// state the routines leave behind.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "zuvo/fe_ni_c_fixture.hpp"

namespace vn::testing {
namespace {

class Paraequilibrium : public FeNiCTest {
 protected:
  void SetUp() override {
    FeNiCTest::SetUp();
    calculated(true);
    c_ = element("C");
    fe_ = element("FE");
    ni_ = element("NI");
    fcc_ = phase("FCC_A1");
    bcc_ = phase("BCC_A2");
    composition_.assign(static_cast<std::size_t>(nc()), 0.0);
    composition_[c_ - 1] = 0.01;
    composition_[ni_ - 1] = 0.02;
    composition_[fe_ - 1] = 0.97;
    for (auto* v : {&xp_, &xim_, &xip_, &amu_}) v->assign(composition_.size(), -7.0);
  }

  // Condition statuses and phase statuses of the current equilibrium.
  std::vector<i64> statuses() {
    std::vector<i64> s;
    const i64 eq = z[r3h::kCurrent];
    for (i64 c = z[eq + eqw::kConditions]; c > 0; c = z[c]) s.push_back(z[c + cnw::kStatus]);
    for (i64 r = z[eq + eqw::kPhases]; r > 0; r = z[r]) s.push_back(z[r + zpw::kStatus]);
    return s;
  }
  bool clean() {
    const i64 eq = z[r3h::kCurrent];
    for (i64 c = z[eq + eqw::kConditions]; c > 0; c = z[c]) {
      if (z[c + cnw::kStatus] != 0) return false;
    }
    for (i64 r = z[eq + eqw::kPhases]; r > 0; r = z[r]) {
      if (z[r + zpw::kStatus] != 1) return false;
    }
    return true;
  }
  i64 component_status(i64 element) {
    i64 s = 0;
    qelstg(element, s, z, w);
    return s;
  }
  void para(i64 mode, std::vector<i64> inter, double t = 1000.0, bool restoring = true) {
    const auto f = restoring ? qparade : qparade1;
    f(mode, bcc_, 1, fcc_, 1, static_cast<i64>(inter.size()), inter.data(), composition_.data(), t,
      np_, xp_.data(), xim_.data(), xip_.data(), amu_.data(), work_.data(), z, w);
  }
  void ortho(i64 mode, double t = 1000.0) {
    qorthde(mode, bcc_, 1, fcc_, 1, composition_.data(), t, df_, xp_.data(), xim_.data(),
            xip_.data(), amu_.data(), work_.data(), z, w);
  }
  // The phase alone (the other suspended) at X(FE) and X(C): GM and MU(C).
  Alone phase_alone(const std::string& name, const std::string& other, double xfe, double xc) {
    run("SET_CONDITION X(NI)=NONE");
    return alone(name, other, 1000.0, {{"X(FE)", xfe}, {"X(C)", xc}});
  }

  i64 c_ = 0, fe_ = 0, ni_ = 0, fcc_ = 0, bcc_ = 0;
  std::vector<double> composition_, xp_, xim_, xip_, amu_;
  std::vector<double> work_ = std::vector<double>(100, 0.0);
  double np_ = -7.0;
  double df_ = -7.0;
};

TEST_F(Paraequilibrium, RefusalsChangeNothing) {
  struct Case {
    i64 mode;
    std::vector<i64> inter;
    double t;
    double carbon;
    i64 code;
    const char* message;
  };
  const std::vector<Case> cases = {
      {4, {1}, 1000.0, 0.01, 601, "No such mode !"},
      {0, {1}, 1000.0, 0.01, 601, "No such mode !"},
      {1, {}, 1000.0, 0.01, 602, "Number of interstitials not given !"},
      {1, {1, 2, 3, 1, 2, 3}, 1000.0, 0.01, 606, "Too many interstitials !"},
      {1, {4}, 1000.0, 0.01, 603, "Illegal interstitial index !"},
      {1, {0}, 1000.0, 0.01, 603, "Illegal interstitial index !"},
      {1, {1, 1}, 1000.0, 0.01, 607, "Interstitial given twice !"},
      {1, {1}, 1000.0, 0.02, 604, "Total concentration greater than 1 !"},
      {1, {1}, 0.0, 0.01, 605, "Temperature not given !"},
  };
  const std::vector<i64> before = statuses();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<i64> inter;
    for (const i64 i : c.inter) inter.push_back(i == 1 ? c_ : i == 2 ? fe_ : i == 3 ? ni_ : i);
    composition_[c_ - 1] = c.carbon;
    para(c.mode, inter, c.t);
    EXPECT_EQ(code(), c.code);
    EXPECT_EQ(message(), c.message);
    EXPECT_EQ(statuses(), before);
    EXPECT_EQ(component_status(c_), 1);
    reserr();
  }
  // The ortho-equilibrium routine likewise.
  struct OrthoCase {
    i64 mode;
    double t;
    double carbon;
    i64 code;
    const char* message;
  };
  for (const OrthoCase& c : {OrthoCase{3, 1000.0, 0.01, 701, "No such mode !"},
                             OrthoCase{1, 1000.0, 0.02, 702, "Total concentration greater than 1 !"},
                             OrthoCase{2, -1.0, 0.01, 703, "Temperature not given !"}}) {
    SCOPED_TRACE(c.message);
    composition_[c_ - 1] = c.carbon;
    ortho(c.mode, c.t);
    EXPECT_EQ(code(), c.code);
    EXPECT_EQ(message(), c.message);
    EXPECT_EQ(statuses(), before);
    reserr();
  }
}

// Matrix BCC, precipitate FCC: both solves. Each phase calculated alone at
// the returned composition has the returned MU(C), and the two have the
// same substitutional potential (GM - x(C) MU(C)) / (1 - x(C)). Afterwards no condition is active, every phase is
// entered, carbon is an entered component again and AMU is 0 for the
// metals.
TEST_F(Paraequilibrium, BothSolvesGiveEqualSubstitutionalPotentials) {
  para(1, {c_});
  ASSERT_EQ(code(), 0) << message();
  EXPECT_TRUE(clean());
  EXPECT_EQ(component_status(c_), 1);
  EXPECT_GT(np_, 0.0);
  EXPECT_EQ(amu_[fe_ - 1], 0.0);
  EXPECT_EQ(amu_[ni_ - 1], 0.0);
  EXPECT_GT(xip_[c_ - 1], composition_[c_ - 1]);
  EXPECT_LT(xim_[c_ - 1], composition_[c_ - 1]);
  double sum = 0.0;
  for (const double x : xp_) sum += x;
  EXPECT_NEAR(sum, 1.0, 1e-9);
  const Alone m = phase_alone("BCC_A2", "FCC_A1", xim_[fe_ - 1], xim_[c_ - 1]);
  const Alone p = phase_alone("FCC_A1", "BCC_A2", xip_[fe_ - 1], xip_[c_ - 1]);
  EXPECT_NEAR(m.mu_c, amu_[c_ - 1], 0.5);
  EXPECT_NEAR(p.mu_c, amu_[c_ - 1], 0.5);
  // The Gibbs energy per mole of metal atoms once carbon is taken out at
  // its chemical potential.
  EXPECT_NEAR((m.gm - xim_[c_ - 1] * m.mu_c) / (1.0 - xim_[c_ - 1]),
              (p.gm - xip_[c_ - 1] * p.mu_c) / (1.0 - xip_[c_ - 1]), 0.05);
  // Both phases keep the u-fraction ratio of the metals.
  EXPECT_NEAR(xim_[ni_ - 1] / xim_[fe_ - 1], xip_[ni_ - 1] / xip_[fe_ - 1], 1e-3);
}

// A negative mode makes the first solve only; qparade1 leaves carbon
// special.
TEST_F(Paraequilibrium, NegativeModeLeavesTheSecondSolveOut) {
  para(-1, {c_}, 1000.0, false);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_TRUE(clean());
  EXPECT_EQ(component_status(c_), 2);
  EXPECT_GT(np_, 0.0);
  EXPECT_GT(xp_[c_ - 1], 0.0);
  for (const auto* v : {&xim_, &xip_, &amu_}) {
    for (const double x : *v) EXPECT_EQ(x, 0.0);
  }
}

// The substitutional sum leaves out every interstitial (with NI named as a
// second one), and mode 3 takes the fractions as they are.
TEST_F(Paraequilibrium, SubstitutionalSumLeavesOutEveryInterstitial) {
  double np = 0.0;
  qparade2(-1, bcc_, 1, fcc_, 1, 2, std::vector<i64>{c_, ni_}.data(), composition_.data(), 1000.0,
           np, xp_.data(), work_.data(), z, w);
  reserr();  // the solve itself does not matter here
  EXPECT_NEAR(cqpara1.composition[fe_], 1.0, 1e-12);
  EXPECT_NEAR(cqpara1.composition[c_], 0.01 / 0.97, 1e-12);
  composition_ = {0.3, 0.3, 0.3};
  qparade2(-3, bcc_, 1, fcc_, 1, 1, &c_, composition_.data(), 1000.0, np, xp_.data(),
           work_.data(), z, w);
  EXPECT_NE(code(), 604);
  reserr();
  EXPECT_DOUBLE_EQ(cqpara1.composition[fe_], 0.3);
}

// A calculation that fails inside the residual routine gives every
// residual 1E10 and leaves its error; a failure after the checks still
// cleans up, and the first error is the one that stays.
TEST_F(Paraequilibrium, FailuresCleanUpAndKeepTheError) {
  cqpara.matrix_phase = bcc_;
  cqpara.precipitate_phase = 99;
  cqpara.matrix_set = 1;
  cqpara.precipitate_set = 1;
  cqpara.components = nc();
  cqpara.substitutionals = nc() - 1;
  cqpara.interstitial_components[1] = c_;
  cqpara.mode = 1;
  double x = -3.0;
  double f = 0.0;
  i64 flag = 0;
  Ws wz = z;
  Ws wg = w;
  qcqp31(1, &x, &f, flag, nullptr, &wz, nullptr, &wg, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_NE(code(), 0);
  EXPECT_EQ(f, 1e10);
  reserr();

  qparade(1, bcc_, 1, 99, 1, 1, &c_, composition_.data(), 1000.0, np_, xp_.data(), xim_.data(),
          xip_.data(), amu_.data(), work_.data(), z, w);
  const i64 first = code();
  EXPECT_NE(first, 0);
  EXPECT_TRUE(clean());
  EXPECT_EQ(component_status(c_), 1);
  for (const double v : xim_) EXPECT_EQ(v, 0.0);
}

// Without a precipitate composition the routine finds the one of largest
// driving force; handed back in, it gives the same driving force and the
// same two-phase equilibrium. There every component's MU is that of each
// phase calculated alone at its composition.
TEST_F(Paraequilibrium, OrthoEquilibriumBothPaths) {
  std::fill(xp_.begin(), xp_.end(), 0.0);
  ortho(1);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_TRUE(clean());
  EXPECT_GT(df_, 0.0);
  const double df = df_;
  const std::vector<double> xim = xim_;
  const std::vector<double> xip = xip_;
  const std::vector<double> amu = amu_;
  EXPECT_LT(xim[c_ - 1], 0.01);
  EXPECT_GT(xip[c_ - 1], 0.01);

  const std::vector<double> xp = xp_;
  ortho(1);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(xp_, xp);
  EXPECT_NEAR(df_, df, 1e-3 * std::abs(df) + 0.01);
  for (std::size_t k = 0; k < xim.size(); ++k) {
    EXPECT_NEAR(xim_[k], xim[k], 1e-6);
    EXPECT_NEAR(xip_[k], xip[k], 1e-6);
  }
  for (const auto& [name, other, x] :
       {std::tuple{"BCC_A2", "FCC_A1", xim}, std::tuple{"FCC_A1", "BCC_A2", xip}}) {
    SCOPED_TRACE(name);
    run("SET_CONDITION X(NI)=NONE");
    alone(name, other, 1000.0, {{"X(NI)", x[ni_ - 1]}, {"X(C)", x[c_ - 1]}});
    for (const char* e : {"C", "FE", "NI"}) {
      EXPECT_NEAR(value(std::string("MU(") + e + ")"), amu[element(e) - 1], 0.5) << e;
    }
  }

  // Mode -1: the driving force only.
  std::fill(xp_.begin(), xp_.end(), 0.0);
  std::fill(xim_.begin(), xim_.end(), -7.0);
  ortho(-1);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(df_, df, 1e-3 * std::abs(df) + 0.01);
  for (const double v : xim_) EXPECT_EQ(v, 0.0);
}

}  // namespace
}  // namespace vn::testing
