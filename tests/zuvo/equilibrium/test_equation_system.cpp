// The equation system of one iteration: numbering of the unknowns, the
// Gibbs-energy row of a phase, condition rows (potentials, activities,
// totals), singular systems, derivative mode and the errors, on the lens
// A-B with the ideal SOLID (G = 0 for both end members). Also the exported
// copy of the system, beside the system itself.
#include <gtest/gtest.h>

#include <cmath>

#include "zuvo/newton_fixture.hpp"

namespace vn::testing {
namespace {

constexpr double kT = 1150.0;

class EquationSystem : public NewtonTest {
 protected:
  void SetUp() override {
    NewtonTest::SetUp();
    load(kLensTdb, "A B");
  }
  double rt() const { return kGas * kT; }
  void solid_alone(double yb = 0.4) {
    phase_state("SOLID", 1, 1.0, {1.0 - yb, yb});
    phase_state("LIQUID", 0, 0.0, {0.5, 0.5});
  }
  using SystemRoutine = void (*)(i64, i64&, Ws, Ws);
  // Sets up and solves (by default through qeqequ); the phase steps first,
  // as in the iteration.
  void solve(i64 mode = 0, SystemRoutine routine = &qeqequ) {
    prepare();
    qphinv(mode, 1, z, w);
    ASSERT_EQ(code(), 0) << message();
    i64 flag = 7;
    routine(mode, flag, z, w);
    EXPECT_EQ(flag, 0);
  }
  // T, P, N and X(B) = 0.4 with SOLID and LIQUID both in the set at the
  // same constitution: two equal phase rows.
  void two_phases_of_one_composition() {
    condition("T", kT);
    condition("P", 1e5);
    condition("N", 1.0);
    condition("X(B)", 0.4);
    phase_state("SOLID", 1, 0.5, {0.6, 0.4});
    phase_state("LIQUID", 1, 0.5, {0.6, 0.4});
  }
  // Sets n copies of the condition X(B) = 0.4 with the factors 1 to n.
  void repeated_condition(int n) {
    const std::string line = "X(B) ";
    i64 pos = 1, flag = 0, code_ = 0;
    i64 idx[4] = {};
    qvfind(line, pos, code_, flag, idx, z, w);
    for (int k = 1; k <= n; ++k) {
      const double factor = k;
      qscond(1, code_, idx, &factor, 0.4, 0.0, 0, -1, 0, z, w);
    }
    ASSERT_EQ(code(), 0) << message();
  }
  i64 condition_record(i64 n) {
    i64 c = z[eq() + eqw::kConditions];
    for (i64 k = 1; k < n; ++k) c = z[c];
    return c;
  }
  double change(const std::string& element_name) {
    return loadr(potential(7, element(element_name)) + ptw::kChange, z);
  }
};

TEST_F(EquationSystem, FixedTemperatureAndPressureAreNoUnknowns) {
  condition("T", kT);
  condition("P", 1e5);
  solid_alone();
  prepare();
  EXPECT_EQ(iqmat[kTColumnWord], 0);
  EXPECT_EQ(iqmat[kPColumnWord], 0);
  EXPECT_EQ(iqmat[kPotentialUnknownsWord], 2);
  EXPECT_EQ(iqmat[kPotentialColumnBase + element("A")], 1);
  EXPECT_EQ(iqmat[kPotentialColumnBase + element("B")], 2);
  // The phase row: the composition in the potential columns, G/RT on the
  // right, nothing else.
  qphinv(0, 1, z, w);
  for (i64 k = 1; k <= 4; ++k) qmat[(k - 1) * kSystemDimension + 1] = 0.0;
  qmat[kSystemRhsFirst] = 0.0;
  qgmequ(0, eq(), record("SOLID"), 1, z, w);
  EXPECT_NEAR(qmat[1], 0.6, 1e-15);
  EXPECT_NEAR(qmat[kSystemDimension + 1], 0.4, 1e-15);
  EXPECT_EQ(qmat[2 * kSystemDimension + 1], 0.0);
  EXPECT_EQ(qmat[3 * kSystemDimension + 1], 0.0);
  EXPECT_NEAR(qmat[kSystemRhsFirst], 0.6 * std::log(0.6) + 0.4 * std::log(0.4), 1e-14);
}

TEST_F(EquationSystem, FreeTemperatureBringsTheEntropyIntoThePhaseRow) {
  condition("P", 1e5);
  solid_alone();
  z[potential(1) + ptw::kStatus] = 0;
  storr(potential(1) + ptw::kValue, z, kT);
  prepare();
  ASSERT_EQ(iqmat[kTColumnWord], 1);
  EXPECT_EQ(iqmat[kPotentialUnknownsWord], 3);
  qphinv(0, 1, z, w);
  for (i64 k = 1; k <= 4; ++k) qmat[(k - 1) * kSystemDimension + 1] = 0.0;
  qgmequ(0, eq(), record("SOLID"), 1, z, w);
  // S of the ideal solid is -R sum y ln y.
  const double s = -kGas * (0.6 * std::log(0.6) + 0.4 * std::log(0.4));
  EXPECT_NEAR(qmat[1], s / rt(), 1e-14);
}

TEST_F(EquationSystem, PotentialAndActivityConditions) {
  condition("T", kT);
  condition("P", 1e5);
  condition("N", 1.0);
  struct Case {
    const char* name;
    double value;
    double mu_a;  // the new MU(A)/RT
  };
  const Case cases[] = {{"MU(A)", -2500.0, -2500.0 / (kGas * kT)},
                        {"AC(A)", 0.25, std::log(0.25)},
                        {"AC(A)", 0.0, 0.0},  // not ln 0
                        {"LNAC(A)", -0.7, -0.7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.value));
    load_at(kLensTdb, "A B", kT);
    condition("N", 1.0);
    condition(c.name, c.value);
    solid_alone();
    solve();
    ASSERT_EQ(code(), 0) << message();
    EXPECT_NEAR(mu_over_rt("A"), c.mu_a, 1e-12);
    // The phase row gives MU(B): G/RT + the fraction changes' share.
    EXPECT_TRUE(std::isfinite(mu_over_rt("B")));
  }
}

// Derivative mode: only the named condition's row has a right-hand side,
// 1/v for an activity, 1/RT for a chemical potential, 1 otherwise.
TEST_F(EquationSystem, DerivativeModeRightHandSides) {
  condition("T", kT);
  condition("P", 1e5);
  condition("N", 1.0);
  condition("AC(A)", 0.25);
  solid_alone();
  const i64 n_condition = condition_record(3);
  const i64 ac_condition = condition_record(4);
  solve(ac_condition);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(change("A"), 1.0 / 0.25, 1e-12);
  // The phase row has no right-hand side: y_A dMU(A) + y_B dMU(B) = 0.
  EXPECT_NEAR(change("B"), -0.6 / 0.4 * 4.0, 1e-12);
  EXPECT_NEAR(mu_over_rt("A"), 0.0, 0.0);  // values untouched
  solve(n_condition);
  EXPECT_NEAR(change("A"), 0.0, 1e-14);
  EXPECT_NEAR(change("B"), 0.0, 1e-14);
  EXPECT_NEAR(loadr(record("SOLID") + zpw::kAmountChange, z), 1.0, 1e-12);

  load_at(kLensTdb, "A B", kT);
  condition("N", 1.0);
  condition("MU(A)", -1000.0);
  solid_alone();
  solve(condition_record(4));
  EXPECT_NEAR(change("A"), 1.0 / rt(), 1e-15);
}

// Two phases of one composition give two equal phase rows: the system is
// singular and the unknowns without a pivot get the fill value.
TEST_F(EquationSystem, IdenticalPhaseRowsLeaveUnknownsUndetermined) {
  two_phases_of_one_composition();
  solve();
  ASSERT_EQ(code(), 0) << message();
  const double unknowns[] = {mu_over_rt("A"), mu_over_rt("B"),
                             loadr(record("SOLID") + zpw::kAmountChange, z),
                             loadr(record("LIQUID") + zpw::kAmountChange, z)};
  int filled = 0;
  for (double u : unknowns) {
    EXPECT_TRUE(std::isfinite(u));
    if (u == kUndeterminedUnknown) ++filled;
  }
  EXPECT_GE(filled, 1);
}

// A condition on the potential of a component suspended since: the
// calculation ends with the reason in the error state, nothing stored.
TEST_F(EquationSystem, ConditionOnSuspendedComponentIsAnError) {
  condition("T", kT);
  condition("P", 1e5);
  condition("N", 1.0);
  condition("MU(B)", -1000.0);
  solid_alone();
  qelsts(element("B"), 0, z, w);
  ASSERT_EQ(code(), 0) << message();
  const i64 mu_a = potential(7, element("A"));
  const i64 solid = record("SOLID");
  storr(mu_a + ptw::kValue, z, 0.125);
  storr(solid + zpw::kAmountChange, z, 0.5);
  solve();
  EXPECT_EQ(code(), 1606);
  EXPECT_EQ(message(), "QEQEQU, NO SUCH POTENTIAL 1");
  EXPECT_EQ(std::string(trim_blanks(fel2.name)), "QEQEQU");
  EXPECT_EQ(loadr(mu_a + ptw::kValue, z), 0.125);
  EXPECT_EQ(loadr(solid + zpw::kAmountChange, z), 0.5);
}

// More rows than the system holds: an error before anything is written.
TEST_F(EquationSystem, MoreThan500RowsAreRefused) {
  condition("T", kT);
  condition("P", 1e5);
  solid_alone();
  repeated_condition(500);
  qmat[kSystemRhsFirst + kSystemDimension - 1] = 42.0;
  qmat[kSystemDimension * kSystemDimension] = 42.0;
  solve();
  EXPECT_EQ(code(), 1612);
  EXPECT_EQ(message(), "TOO MANY PHASES ARE TAKING PART IN EQUILIBRIA");
  EXPECT_EQ(qmat[kSystemRhsFirst + kSystemDimension - 1], 42.0);
  EXPECT_EQ(qmat[kSystemDimension * kSystemDimension], 42.0);
}

// The copy leaves the end-member Gibbs energy of the species in the named
// phase out of the condition: the potential row then gives MU(B)/RT the
// transformed value alone, where qeqequ adds G(LIQUID,B)/RT.
TEST_F(EquationSystem, TheCopyLeavesTheSpeciesEndMemberOutOfItsCondition) {
  const double g_liquid_b = (14000.0 - 10.0 * kT) / rt();
  struct Case {
    const char* name;
    double value;
    double transformed;
  };
  const Case cases[] = {{"MU(B,LIQUID)", -3000.0, -3000.0 / (kGas * kT)},
                        {"AC(B,LIQUID)", 0.25, std::log(0.25)},
                        {"LNAC(B,LIQUID)", -0.7, -0.7}};
  for (const Case& c : cases) {
    for (const SystemRoutine routine : {&qeqequ, &qeqequs}) {
      const bool copy = routine == &qeqequs;
      SCOPED_TRACE(std::string(c.name) + (copy ? " qeqequs" : " qeqequ"));
      load_at(kLensTdb, "A B", kT);
      condition("N", 1.0);
      condition(c.name, c.value);
      solid_alone();
      solve(0, routine);
      ASSERT_EQ(code(), 0) << message();
      EXPECT_NEAR(mu_over_rt("B"), c.transformed + (copy ? 0.0 : g_liquid_b), 1e-12);
    }
  }
}

// A system the copy cannot solve whole, of lower rank or beyond the
// storage, sets 1699 without a line on the error unit and stores nothing;
// qeqequ fills the undetermined unknowns, or reports 1612 on the unit.
TEST_F(EquationSystem, TheCopySetsASingularSystemSilently) {
  two_phases_of_one_composition();
  const i64 mu_a = potential(7, element("A"));
  const i64 solid = record("SOLID");
  storr(mu_a + ptw::kValue, z, 0.125);
  storr(solid + zpw::kAmountChange, z, 0.5);
  fresh();
  solve(0, &qeqequs);
  EXPECT_EQ(code(), 1699);
  EXPECT_EQ(message(), "EQUILIBRIA MATRIX SINGULAR");
  EXPECT_EQ(routine(), "QEQEQU");
  EXPECT_EQ(fresh(), "");
  EXPECT_EQ(loadr(mu_a + ptw::kValue, z), 0.125);
  EXPECT_EQ(loadr(solid + zpw::kAmountChange, z), 0.5);
  reserr();

  // One phase and 500 more conditions: more rows than the system holds.
  phase_state("LIQUID", 0, 0.0, {});
  repeated_condition(500);
  solve(0, &qeqequs);
  EXPECT_EQ(code(), 1699);
  EXPECT_EQ(message(), "EQUILIBRIA MATRIX SINGULAR");
  EXPECT_EQ(fresh(), "");
  EXPECT_EQ(loadr(mu_a + ptw::kValue, z), 0.125);
  reserr();
  solve(0, &qeqequ);
  EXPECT_EQ(code(), 1612);
  EXPECT_NE(fresh().find("TOO MANY PHASES ARE TAKING PART IN EQUILIBRIA"), std::string::npos);
}

}  // namespace
}  // namespace vn::testing
