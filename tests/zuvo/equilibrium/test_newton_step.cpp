// The Newton step: damping of fraction changes near 0 and 1 and the step
// limits, the limit from phase amounts, the update of fractions, amounts,
// T and P. Changes are set up through the potentials of the ideal SOLID of
// the lens (G = 0 for both end members), whose change of fraction i is
// y_i (MU_i/RT - ln y_i).
#include <gtest/gtest.h>

#include <cmath>

#include "zuvo/newton_fixture.hpp"

namespace vn::testing {
namespace {

constexpr double kT = 1150.0;

class NewtonStep : public NewtonTest {
 protected:
  void SetUp() override {
    NewtonTest::SetUp();
    load_at(kLensTdb, "A B", kT);
  }
  // SOLID in the set at y_B = yb; potentials that ask for the changes da,
  // db of its two fractions. The changes after qdycal1 and the step.
  struct Result {
    double da, db, step;
  };
  Result constitution_step(double yb, double da, double db) {
    phase_state("SOLID", 1, 1.0, {1.0 - yb, yb});
    phase_state("LIQUID", 0, 0.0, {0.5, 0.5});
    prepare();
    storr(potential(7, element("A")) + ptw::kValue, z, std::log(1.0 - yb) + da / (1.0 - yb));
    storr(potential(7, element("B")) + ptw::kValue, z, std::log(yb) + db / yb);
    qphinv(0, 1, z, w);
    double step = 1.0;
    qdycal1(0, step, z, w);
    EXPECT_EQ(code(), 0) << message();
    const i64 matrix = z[record("SOLID") + zpw::kMatrixRecord];
    return {loadr(matrix + 1, z), loadr(matrix + 2, z), step};
  }
};

TEST_F(NewtonStep, ChangesAreDampedNearZeroAndOne) {
  const double e9 = std::exp(-0.9);
  struct Case {
    double yb, db;      // fraction of B and its asked change
    double damped, step;
  };
  const Case cases[] = {
      {0.0005, 0.01, 0.00101 - 0.0005, 1.0},           // capped growth near 0
      {0.0005, -0.01, 0.0005 * (e9 - 1.0), 1.0},       // at most a factor e^-0.9
      {0.995, 0.1, 0.005 * (1.0 - e9), 1.0},           // near 1 from above 0.99
      {0.98, 0.1, 0.1, 0.2 * (1.0 - e9)},              // kept, the step lowered
      {0.5, 0.3, 0.3, 0.2},                            // no change above 0.06/step
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.yb) + " " + std::to_string(c.db));
    const double da = c.yb == 0.5 ? -0.3 : 0.0;
    const Result r = constitution_step(c.yb, da, c.db);
    EXPECT_NEAR(r.db, c.damped, 1e-12);
    EXPECT_NEAR(r.step, c.step, 1e-12);
  }
}

// Without step control only a fraction turning negative limits the step.
TEST_F(NewtonStep, PlainChangesLimitTheStepAtZero) {
  phase_state("SOLID", 1, 1.0, {0.7, 0.3});
  phase_state("LIQUID", 0, 0.0, {0.5, 0.5});
  prepare();
  storr(potential(7, element("A")) + ptw::kValue, z, std::log(0.7) + 0.6 / 0.7);
  storr(potential(7, element("B")) + ptw::kValue, z, std::log(0.3) - 0.6 / 0.3);
  qphinv(0, 1, z, w);
  double step = 1.0;
  qdycal(0, step, z, w);
  const i64 matrix = z[record("SOLID") + zpw::kMatrixRecord];
  EXPECT_NEAR(loadr(matrix + 1, z), 0.6, 1e-12);
  EXPECT_NEAR(loadr(matrix + 2, z), -0.6, 1e-12);
  EXPECT_NEAR(step, 0.5, 1e-12);
}

TEST_F(NewtonStep, AmountLimit) {
  phase_state("SOLID", 1, 0.5, {0.5, 0.5});
  phase_state("LIQUID", 0, 0.0, {0.5, 0.5});
  const i64 solid = record("SOLID");
  storr(solid + zpw::kAmountChange, z, -1.0);
  double step = 1.0;
  i64 phase = 0;
  qdncal(phase, step, z);
  EXPECT_EQ(phase, solid);
  EXPECT_NEAR(step, 0.5, 1e-4);
  // Reaching -10 acc tot exactly.
  EXPECT_NEAR(0.5 + step * -1.0, -10.0 * 1e-6 * 0.5, 1e-15);
  // A change that keeps the amount positive does not limit.
  storr(solid + zpw::kAmountChange, z, -0.4);
  step = 1.0;
  qdncal(phase, step, z);
  EXPECT_EQ(phase, 0);
  EXPECT_EQ(step, 1.0);
}

// T and P changes: at most half of T up, at most a tenth down, and a
// value below 0 becomes 1.
TEST_F(NewtonStep, TemperatureAndPressureUpdates) {
  phase_state("SOLID", 1, 1.0, {0.5, 0.5});
  phase_state("LIQUID", 0, 0.0, {0.5, 0.5});
  prepare();
  const i64 t = potential(1);
  const i64 p = potential(2);
  z[t + ptw::kStatus] = 0;
  z[p + ptw::kStatus] = 0;
  qkod.temperature_status = 0;
  qkod.pressure_status = 0;
  struct Case {
    double x, dx, expected;
    bool temperature;
  };
  const Case cases[] = {{300.0, 1000.0, 450.0, true},
                        {300.0, -200.0, 270.0, true},
                        {300.0, 2.0, 302.0, true},
                        {-10.0, -5.0, 1.0, false},
                        {2e5, 1e4, 2.1e5, false}};
  for (bool controlled : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.dx));
      reset_newton_step_memory();
      const i64 moved = c.temperature ? t : p;
      const i64 other = c.temperature ? p : t;
      storr(t + ptw::kValue, z, 300.0);
      storr(p + ptw::kValue, z, 1e5);
      storr(moved + ptw::kValue, z, c.x);
      storr(moved + ptw::kChange, z, c.dx);
      storr(other + ptw::kChange, z, 0.0);
      i64 count = 0;
      i64 apply = 1;
      if (controlled) {
        qnewva1(count, apply, 1.0, z, w);
      } else {
        qnewva(count, apply, 1.0, z, w);
      }
      ASSERT_EQ(code(), 0) << message();
      EXPECT_NEAR(loadr(moved + ptw::kValue, z), c.expected, 1e-9);
      EXPECT_GE(count, 1);
    }
  }
  // The new T reached REZ.
  double tp[2] = {0.0, 0.0};
  gettp(tp, w);
  EXPECT_EQ(tp[0], 300.0);
}

// In an aqueous phase the vacancy alone absorbs what the sublattice sum
// gained; the other fractions keep their new values.
TEST_F(NewtonStep, AqueousVacancyAbsorbsTheSublatticeSum) {
  load_at(kPhasesTdb, "A B VA", 1000.0);
  phase_state("WET", 1, 1.0, {0.2, 0.5, 0.3, 1.0});
  for (const char* other : {"ALPHA", "AB", "TWO", "DRY"}) phase_state(other, -3, 0.0, {});
  prepare();
  setb(13, w.at(phase_record("WET") + phw::kBits));
  const i64 wet = record("WET");
  const i64 matrix = z[wet + zpw::kMatrixRecord];
  storr(matrix + 1, z, 0.1);
  storr(matrix + 2, z, -0.05);
  storr(matrix + 3, z, 0.0);
  i64 count = 0;
  i64 apply = 1;
  qnewva1(count, apply, 1.0, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(fraction(wet, 1), 0.3, 1e-15);
  EXPECT_NEAR(fraction(wet, 2), 0.45, 1e-15);
  EXPECT_NEAR(fraction(wet, 3), 0.25, 1e-15);
  EXPECT_EQ(fraction(wet, 4), 1.0);
  // The same in REZ.
  i64 va = 0;
  gsspa("VA", va, w);
  double y = 0.0;
  gspy1f(phase_index("WET"), 1, 1, va, 0, y, w);
  EXPECT_NEAR(y, 0.25, 1e-15);
}

// Changes below 1E-13 of a fraction that has not converged count only
// while they keep their sign (a sign change is noise); a count of -1 on
// entry forgets what was watched. The convergence word shows an
// unconverged quantity of a phase in the set as 0.
TEST_F(NewtonStep, TinyChangesThatOscillateDoNotCount) {
  phase_state("SOLID", 1, 1.0, {1.0 - 1e-12, 1e-12});
  phase_state("LIQUID", -3, 0.0, {});
  prepare();
  const i64 matrix = z[record("SOLID") + zpw::kMatrixRecord];
  auto update = [&](double d, i64 count) {
    storr(matrix + 1, z, -d);
    storr(matrix + 2, z, d);
    i64 apply = 1;
    qnewva1(count, apply, 1.0, z, w);
    EXPECT_EQ(code(), 0) << message();
    return count;
  };
  EXPECT_EQ(update(5e-14, 0), 1);
  EXPECT_EQ(z[r3h::kDrivingForces], 0);
  EXPECT_EQ(update(-5e-14, 0), 0);
  EXPECT_EQ(z[r3h::kDrivingForces], 1);
  EXPECT_EQ(update(-5e-14, 0), 1);
  EXPECT_EQ(update(5e-14, 0), 0);
  EXPECT_EQ(update(-5e-14, -1), 1);
  // A change of 1E-13 or more always counts.
  EXPECT_EQ(update(2e-13, 0), 1);
  EXPECT_EQ(update(-2e-13, 0), 1);
}

// A tiny amount that alone fails to converge in the same phase is given up
// at the seventh successive update, from the sixth iteration on.
TEST_F(NewtonStep, TinyAmountIsGivenUpAfterPatience) {
  phase_state("SOLID", 1, 1e-9, {0.5, 0.5});
  phase_state("LIQUID", 0, 0.0, {0.5, 0.5});
  prepare();
  z[eq() + eqw::kIterations] = 6;
  const i64 solid = record("SOLID");
  std::vector<i64> counts;
  for (int k = 0; k < 8; ++k) {
    storr(solid + zpw::kAmountChange, z, -1e-10);
    i64 count = 0;
    i64 apply = 1;
    qnewva(count, apply, 1.0, z, w);
    counts.push_back(count);
  }
  EXPECT_EQ(counts, (std::vector<i64>{1, 1, 1, 1, 1, 1, 1, 0}));
  EXPECT_EQ(loadr(solid + zpw::kAmount, z), 0.0);
}

}  // namespace
}  // namespace vn::testing

namespace vn::testing {
namespace {

// An ideal melt of ions, (A+2,A+3,B-2): whatever the potentials, its
// constitution change keeps the sum of the fractions and brings the charge
// 2 y(A+2) + 3 y(A+3) - 2 y(B-2) = 0.2 back to zero.
TEST_F(NewtonTest, IdealIonicChangeRestoresNeutrality) {
  const char* tdb =
      " TYPE_DEFINITION % SEQ * !\n"
      " ELEMENT /- ELECTRON_GAS 0 0 0 !\n"
      " ELEMENT VA VACUUM 0 0 0 !\n"
      " ELEMENT A SOLID 10 0 0 !\n"
      " ELEMENT B SOLID 20 0 0 !\n"
      " SPECIES A+2 A1/+2 !\n"
      " SPECIES A+3 A1/+3 !\n"
      " SPECIES B-2 B1/-2 !\n"
      " PHASE MELT % 1 1 !\n"
      " CONSTITUENT MELT :A+2,A+3,B-2 : !\n"
      " PARAMETER G(MELT,A+2;0) 298.15 -10000; 6000 N !\n"
      " PARAMETER G(MELT,A+3;0) 298.15 -12000; 6000 N !\n"
      " PARAMETER G(MELT,B-2;0) 298.15 1000; 6000 N !\n";
  load_at(tdb, "A B VA /-", 1000.0);
  phase_state("MELT", 1, 1.0, {0.3, 0.2, 0.5});
  prepare();
  const i64 melt = record("MELT");
  ASSERT_TRUE(gstsph(1, phase_index("MELT"), w));
  ASSERT_TRUE(phase_need_charge_constraint(melt, z, w));
  for (const auto& [mu_a, mu_b] : {std::pair{-1.3, -0.4}, std::pair{0.7, -2.1}}) {
    storr(potential(7, element("A")) + ptw::kValue, z, mu_a);
    storr(potential(7, element("B")) + ptw::kValue, z, mu_b);
    qphinv(0, 1, z, w);
    double step = 1.0;
    qdycal(0, step, z, w);
    ASSERT_EQ(code(), 0) << message();
    const i64 matrix = z[melt + zpw::kMatrixRecord];
    const double d1 = loadr(matrix + 1, z), d2 = loadr(matrix + 2, z), d3 = loadr(matrix + 3, z);
    EXPECT_NEAR(d1 + d2 + d3, 0.0, 1e-13);
    EXPECT_NEAR(2.0 * d1 + 3.0 * d2 - 2.0 * d3, -0.2, 1e-13);
  }
}

}  // namespace
}  // namespace vn::testing
