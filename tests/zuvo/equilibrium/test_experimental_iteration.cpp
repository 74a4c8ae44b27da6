// The experimental iteration pass: add marks, the choice of the phase to
// add, and the pass itself on the lens with a third phase.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "zuvo/equilibrium_fixture.hpp"

namespace vn::testing {
namespace {

// The lens and BETA (A,B), 20 J/mol above LIQUID everywhere.
std::string three_phases() { return lens_and_tdb("BETA", "+10020-10*T", "+14020-10*T"); }

class Experimental : public EquilibriumTest {
 protected:
  void SetUp() override {
    EquilibriumTest::SetUp();
    load(three_phases(), "A B");
    conditions(1150.0, 1e5, 1.0);
    condition("X(B)", 0.4);
    starts();
  }
  // SOLID alone, away from its converged constitution.
  void starts(double yb = 0.3) {
    start("SOLID", 1, 1.0, {1.0 - yb, yb});
    start("LIQUID", 0, 0.0, {0.7, 0.3});
    start("BETA", 0, 0.0, {0.7, 0.3});
  }
  void option(i64 bit, bool on) {
    if (on) {
      setb(bit, z.at(r3h::kOptions));
    } else {
      clrb(bit, z.at(r3h::kOptions));
    }
  }
  i64 mark(const std::string& phase) { return z[record(phase) + kAddMarkWord]; }
  i64 iterations() { return z[z[r3h::kCurrent] + eqw::kIterations]; }
};

TEST_F(Experimental, BitFifteenSelectsThePass) {
  std::string log;
  {
    UnitCapture out(output_unit());
    ASSERT_EQ(compute(), 0) << message();
    log = out.text();
  }
  EXPECT_FALSE(has(log, "QTHISS: Max DY: "));
  EXPECT_EQ(mark("BETA"), 0);
  const double xs = value("X(SOLID,B)");
  const double xl = value("X(LIQUID,B)");
  EXPECT_EQ(status("BETA"), 0);

  starts();
  option(rova3_option::kExperimentalAlgorithm, true);
  {
    UnitCapture out(output_unit());
    ASSERT_EQ(compute(), 0) << message();
    log = out.text();
  }
  EXPECT_TRUE(has(log, " QTHISS: Max DY: ")) << log;
  EXPECT_NEAR(value("X(SOLID,B)"), xs, 1e-9);
  EXPECT_NEAR(value("X(LIQUID,B)"), xl, 1e-9);
  EXPECT_EQ(status("BETA"), 0);

  // Without step control no largest change is known, so nothing is logged.
  starts();
  option(9, false);
  {
    UnitCapture out(output_unit());
    ASSERT_EQ(compute(), 0) << message();
    log = out.text();
  }
  EXPECT_FALSE(has(log, "QTHISS: Max DY: "));
  EXPECT_NEAR(value("X(SOLID,B)"), xs, 1e-9);
}

TEST_F(Experimental, ThePreferredPhaseIsReturnedWithoutDeferral) {
  ASSERT_EQ(compute(-1), 0) << message();
  const i64 standard_iterations = iterations();
  EXPECT_EQ(result_, record("LIQUID"));
  starts();
  option(rova3_option::kExperimentalAlgorithm, true);
  ASSERT_EQ(compute(-1), 0) << message();
  // Both outside phases were marked; LIQUID leaves the smaller force.
  EXPECT_EQ(result_, record("LIQUID"));
  EXPECT_GT(mark("LIQUID"), 0);
  EXPECT_GT(mark("BETA"), 0);
  EXPECT_EQ(iterations() + 2, standard_iterations);
}

TEST_F(Experimental, PatienceHandsAMarkedPhaseOverUnconverged) {
  option(rova3_option::kExperimentalAlgorithm, true);
  ASSERT_EQ(compute(-1), 0) << message();
  const i64 converged_at = iterations();
  ASSERT_GT(converged_at, 2);
  starts();
  z[r3h::kPatience] = 2;
  ASSERT_EQ(compute(-1), 0) << message();
  EXPECT_EQ(result_, record("LIQUID"));
  EXPECT_EQ(iterations(), 2);
  EXPECT_EQ(mark("LIQUID"), 2);
}

TEST_F(Experimental, MarksCountConsecutivePositiveForces) {
  const i64 liquid = record("LIQUID");
  const i64 beta = record("BETA");
  z[beta + zpw::kStatus] = -1;
  z[beta + kAddMarkWord] = 5;
  // With every potential at 0 the force is minus G/RT.
  storr(liquid + zpw::kGibbsEnergy, z, -5.0);
  for (i64 k = 1; k <= 3; ++k) {
    i64 positive = 0;
    qptest_experimental(positive, z, w);
    ASSERT_EQ(code(), 0) << message();
    EXPECT_EQ(positive, 1);
    EXPECT_EQ(mark("LIQUID"), k);
  }
  EXPECT_NEAR(loadr(liquid + zpw::kDrivingForce, z), 5.0, 1e-12);
  EXPECT_EQ(mark("BETA"), 0);  // dormant: never marked
  i64 count = 0;
  i64 largest = 0;
  z[record("SOLID") + kAddMarkWord] = 9;  // records in the set do not count
  isaddphase(count, largest, z);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(largest, 3);
  storr(liquid + zpw::kGibbsEnergy, z, 5.0);
  i64 positive = 1;
  qptest_experimental(positive, z, w);
  EXPECT_EQ(positive, 0);
  EXPECT_EQ(mark("LIQUID"), 0);
  EXPECT_EQ(mark("SOLID"), 9);
  EXPECT_EQ(loadr(record("SOLID") + zpw::kDrivingForce, z), 0.0);
  // Clearing keeps the feature block of word 13 (a stand-in location,
  // taken away again before anything reads it).
  const i64 features = z[liquid + zpw::kFeatures];
  z[liquid + zpw::kFeatures] = 4242;
  z[liquid + kAddMarkWord] = 6;
  clearaddphase(z);
  EXPECT_EQ(mark("SOLID"), 0);
  EXPECT_EQ(mark("LIQUID"), 0);
  EXPECT_EQ(z[liquid + zpw::kFeatures], 4242);
  z[liquid + zpw::kFeatures] = features;
}

TEST_F(Experimental, ChoiceWithoutRoomOrWithFailingTrials) {
  // SOLID and LIQUID in the set fill it: the largest stored force is named
  // even when negative.
  start("LIQUID", 1, 0.5, {0.7, 0.3});
  storr(record("BETA") + zpw::kDrivingForce, z, -3.0);
  i64 choice = 0;
  findbestphasetoadd(choice, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(choice, record("BETA"));
  // With room, but no equation system to solve: every trial fails, no
  // phase is named and each candidate is outside the set again.
  start("LIQUID", 0, 0.0, {0.7, 0.3});
  storr(record("LIQUID") + zpw::kDrivingForce, z, 1.0);
  storr(record("BETA") + zpw::kDrivingForce, z, 2.0);
  findbestphasetoadd(choice, z, w);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(choice, 0);
  EXPECT_EQ(status("LIQUID"), 0);
  EXPECT_EQ(status("BETA"), 0);
  EXPECT_EQ(loadr(record("BETA") + zpw::kAmount, z), 0.0);
}

TEST_F(Experimental, SetsCloseToAStableSetAreIgnored) {
  // A second SOLID set at the stable set's constitution.
  start("LIQUID", -1, 0.0, {0.7, 0.3});
  start("BETA", -1, 0.0, {0.7, 0.3});
  ASSERT_EQ(compute(), 0) << message();
  i64 set = 0;
  newcs(phase_index("SOLID"), set, w);
  qnewpb(z[r3h::kCurrent], z, w);
  ASSERT_EQ(code(), 0) << message();
  const double y = value("Y(SOLID,B)");
  start("SOLID", 0, 0.0, {1.0 - y - 0.01, y + 0.01}, 2);
  i64 found = 0;
  double dg = 0.0;
  findlargestforce(z[r3h::kCurrent], found, dg, z, w);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(found, 0);
  start("SOLID", 0, 0.0, {1.0 - y - 0.05, y + 0.05}, 2);
  findlargestforce(z[r3h::kCurrent], found, dg, z, w);
  EXPECT_EQ(found, record("SOLID", 2));
}

}  // namespace
}  // namespace vn::testing
