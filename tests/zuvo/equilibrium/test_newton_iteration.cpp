// One Newton iteration run by hand (phase matrices, equation system, step
// and update) on the lens A-B, whose two-phase equilibrium has a closed
// form: x_B(SOLID) = (1 - kA)/(kB - kA), x_B(LIQUID) = kB x_B(SOLID) with
// k_i = exp(-(G_i(LIQUID) - G_i(SOLID))/RT); the potentials are those of
// the ideal solid, the amounts follow the lever rule.
#include <gtest/gtest.h>

#include <cmath>

#include "zuvo/newton_fixture.hpp"

namespace vn::testing {
namespace {

constexpr double kT = 1150.0;
constexpr double kXB = 0.4;

class Lens : public NewtonTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    NewtonTest::SetUp();
    load_at(kLensTdb, "A B", kT);
    condition("N", 1.0);
    condition("X(B)", kXB);
    // The parameter: header bit 9, step control.
    if (GetParam()) {
      setb(9, z.at(r3h::kOptions));
    } else {
      clrb(9, z.at(r3h::kOptions));
    }
  }
  static double k(double gl) { return std::exp(-gl / (kGas * kT)); }
  static double solid() {
    const double ka = k(10000.0 - 10.0 * kT);
    const double kb = k(14000.0 - 10.0 * kT);
    return (1.0 - ka) / (kb - ka);
  }
  static double liquid() { return k(14000.0 - 10.0 * kT) * solid(); }
};

TEST(LensClosedForm, IsTheOneTheIssueQuotes) {
  const double rt = 8.31451 * kT;
  const double ka = std::exp(-(10000.0 - 10.0 * kT) / rt);
  const double kb = std::exp(-(14000.0 - 10.0 * kT) / rt);
  const double xs = (1.0 - ka) / (kb - ka);
  EXPECT_NEAR(xs, 0.424707218, 1e-9);
  EXPECT_NEAR(kb * xs, 0.326993366, 1e-9);
}

TEST_P(Lens, FourIterationsReachTheTwoPhaseEquilibriumQuadratically) {
  phase_state("SOLID", 1, 0.5, {0.55, 0.45});
  phase_state("LIQUID", 1, 0.5, {0.7, 0.3});
  prepare();
  const i64 s = record("SOLID");
  const i64 l = record("LIQUID");
  std::vector<double> errors;
  for (int k = 0; k < 4; ++k) {
    iterate();
    ASSERT_EQ(code(), 0) << message();
    errors.push_back(std::max(std::fabs(fraction(s, 2) - solid()),
                              std::fabs(fraction(l, 2) - liquid())));
  }
  EXPECT_NEAR(fraction(s, 2), 0.424707218, 1e-8);
  EXPECT_NEAR(fraction(l, 2), 0.326993366, 1e-8);
  EXPECT_NEAR(fraction(s, 1) + fraction(s, 2), 1.0, 1e-12);
  // Quadratic at the end: each error at most a small multiple of the
  // square of the one before.
  for (std::size_t k = 1; k + 1 < errors.size(); ++k) {
    EXPECT_LT(errors[k], 10.0 * errors[k - 1] * errors[k - 1]) << k;
  }
  EXPECT_LT(errors[2], 1e-9);
  // Potentials of the ideal solid and the lever rule.
  EXPECT_NEAR(mu_over_rt("A"), std::log(1.0 - solid()), 1e-9);
  EXPECT_NEAR(mu_over_rt("B"), std::log(solid()), 1e-9);
  const double solid_amount = (kXB - liquid()) / (solid() - liquid());
  EXPECT_NEAR(loadr(s + zpw::kAmount, z), solid_amount, 1e-8);
  EXPECT_NEAR(loadr(l + zpw::kAmount, z), 1.0 - solid_amount, 1e-8);
  EXPECT_NEAR(solid_amount, 0.747147229, 1e-8);
  // G/RT of each phase equals its composition times the potentials.
  EXPECT_NEAR(loadr(s + zpw::kGibbsEnergy, z),
              (1.0 - solid()) * mu_over_rt("A") + solid() * mu_over_rt("B"), 1e-8);
  // Converged: nothing left to count in a fifth iteration.
  EXPECT_EQ(iterate(), 0);
}

// The same system in derivative mode with respect to X(B) at the
// equilibrium: the potentials of a two-phase binary at fixed T and P do not
// move, the amounts follow the lever rule, dNP(SOLID)/dX(B) = 1/(xS - xL).
TEST_P(Lens, DerivativeModeGivesTheLeverRule) {
  phase_state("SOLID", 1, 0.75, {1.0 - solid(), solid()});
  phase_state("LIQUID", 1, 0.25, {1.0 - liquid(), liquid()});
  prepare();
  for (int k = 0; k < 3; ++k) iterate();
  i64 x_condition = z[eq() + eqw::kConditions];
  while (z[x_condition + cnw::kCode] != 102) x_condition = z[x_condition];
  qphinv(x_condition, 1, z, w);
  i64 flag = 0;
  qeqequ(x_condition, flag, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(loadr(potential(7, element("A")) + ptw::kChange, z), 0.0, 1e-10);
  EXPECT_NEAR(loadr(potential(7, element("B")) + ptw::kChange, z), 0.0, 1e-10);
  EXPECT_NEAR(loadr(record("SOLID") + zpw::kAmountChange, z), 1.0 / (solid() - liquid()), 1e-8);
  EXPECT_NEAR(loadr(record("LIQUID") + zpw::kAmountChange, z), -1.0 / (solid() - liquid()),
              1e-8);
  // The constitutions do not change either.
  double step = 1.0;
  qdycal(x_condition, step, z, w);
  const i64 matrix = z[record("SOLID") + zpw::kMatrixRecord];
  EXPECT_NEAR(loadr(matrix + 2, z), 0.0, 1e-10);
}

INSTANTIATE_TEST_SUITE_P(StepControl, Lens, ::testing::Bool());

// An ideal SOLID of two sites per formula unit, G(SOLID,A) = 1000: per
// mole of atoms MU_A = G(SOLID,A)/2 + RT ln y_A, so k_A = exp(-(G_A(LIQUID)
// - 500)/RT); the compositions follow as for one site, the amount of SOLID
// in formula units is half the lever rule's moles.
TEST_F(NewtonTest, IdealPhaseOfTwoSitesConvergesToItsClosedForm) {
  std::string tdb = kLensTdb;
  tdb.replace(tdb.find("PHASE SOLID % 1 1"), 17, "PHASE SOLID % 1 2");
  tdb.replace(tdb.find("G(SOLID,A;0) 298.15 0;"), 22, "G(SOLID,A;0) 298.15 1000;");
  load_at(tdb, "A B", kT);
  condition("N", 1.0);
  condition("X(B)", kXB);
  phase_state("SOLID", 1, 0.25, {0.55, 0.45});
  phase_state("LIQUID", 1, 0.5, {0.7, 0.3});
  prepare();
  const double rt = kGas * kT;
  const double ka = std::exp(-(10000.0 - 10.0 * kT - 500.0) / rt);
  const double kb = std::exp(-(14000.0 - 10.0 * kT) / rt);
  const double xs = (1.0 - ka) / (kb - ka);
  const double xl = kb * xs;
  for (int k = 0; k < 6; ++k) iterate();
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(fraction(record("SOLID"), 2), xs, 1e-10);
  EXPECT_NEAR(fraction(record("LIQUID"), 2), xl, 1e-10);
  EXPECT_NEAR(mu_over_rt("A"), 500.0 / rt + std::log(1.0 - xs), 1e-10);
  EXPECT_NEAR(loadr(record("SOLID") + zpw::kAmount, z), 0.5 * (kXB - xl) / (xs - xl), 1e-10);
  EXPECT_EQ(iterate(), 0);
}

}  // namespace
}  // namespace vn::testing

namespace vn::testing {
namespace {

// A regular solution alone (its full inverse phase matrix in use): from
// y_B = 0.5 the iterations reach y_B = X(B) with the potentials
// MU_A/RT = G_A/RT + ln y_A + y_B^2 L/RT and MU_B/RT likewise.
TEST_F(NewtonTest, RegularSolutionAloneReachesItsPotentials) {
  load_at(kPhasesTdb, "A B VA", 1000.0);
  condition("N", 2.0);
  condition("X(B)", 0.3);
  phase_state("ALPHA", 1, 1.0, {0.5, 0.5});
  for (const char* other : {"AB", "TWO", "WET", "DRY"}) phase_state(other, -3, 0.0, {});
  prepare();
  const i64 alpha = record("ALPHA");
  for (int k = 0; k < 6; ++k) iterate();
  ASSERT_EQ(code(), 0) << message();
  const double rt = kGas * 1000.0, l = 6000.0 / rt;
  EXPECT_NEAR(fraction(alpha, 2), 0.3, 1e-12);
  EXPECT_NEAR(loadr(alpha + zpw::kAmount, z), 2.0, 1e-12);
  EXPECT_NEAR(mu_over_rt("A"), 1000.0 / rt + std::log(0.7) + 0.09 * l, 1e-12);
  EXPECT_NEAR(mu_over_rt("B"), -500.0 / rt + std::log(0.3) + 0.49 * l, 1e-12);
  EXPECT_EQ(iterate(), 0);
}

}  // namespace
}  // namespace vn::testing
