// The equilibrium calculation: a two-phase lens found from one phase, a
// miscibility gap from two sets and through the gap test, a real system,
// the limits of the iteration and the driver's answers in its modes.
#include <gtest/gtest.h>

#include <cmath>

#include "zuvo/equilibrium/result_acceptance.hpp"
#include "zuvo/equilibrium_fixture.hpp"

namespace vn::testing {
namespace {

TEST_F(Lens, LiquidIsAddedAndTheTieLineFollowsTheClosedForm) {
  ASSERT_EQ(compute(), 0) << message();
  const auto [rt, xs, xl, ns] = tie_line();
  EXPECT_NEAR(xs, 0.424707218, 1e-9);
  EXPECT_EQ(status("LIQUID"), 1);
  EXPECT_NEAR(value("X(SOLID,B)"), xs, 1e-6);
  EXPECT_NEAR(value("X(LIQUID,B)"), xl, 1e-6);
  EXPECT_NEAR(value("NP(SOLID)"), ns, 1e-6);
  EXPECT_NEAR(value("NP(LIQUID)"), 1.0 - ns, 1e-6);
  EXPECT_NEAR(value("MU(A)"), rt * std::log(1.0 - xs), 0.01);
  EXPECT_NEAR(value("MU(B)"), rt * std::log(xs), 0.01);
  EXPECT_NEAR(value("GM"), 0.6 * rt * std::log(1.0 - xs) + 0.4 * rt * std::log(xs), 0.01);
  EXPECT_NEAR(value("MU(B)"), -8188.200388, 0.01);
  EXPECT_NEAR(value("GM"), -6447.137393, 0.01);
}

TEST_F(Lens, NegativeModeReturnsTheFirstRequestAndChangesNothing) {
  const i64 liquid = record("LIQUID");
  ASSERT_EQ(compute(-1), 0) << message();
  EXPECT_EQ(result_, liquid);
  EXPECT_EQ(status("LIQUID"), 0);
  EXPECT_EQ(status("SOLID"), 1);
  // The pass converged before it asked: two iterations, then the request
  // deferred twice.
  EXPECT_GE(z[z[r3h::kCurrent] + eqw::kIterations], 4);
}

TEST_F(Lens, OnePassEndsAfterOneConvergedIterationOnRequest) {
  ASSERT_EQ(compute(), 0) << message();
  const i64 eq = z[r3h::kCurrent];
  for (const auto& [request, iterations] : {std::pair<i64, i64>{kSingleConvergedIteration, 1}, {0, 2}}) {
    const i64 before = z[eq + eqw::kIterations];
    i64 counter = 0;
    i64 flag = 1;
    i64 add = request;
    i64 remove = 0;
    qthiss(1, counter, flag, add, remove, z, w);
    ASSERT_EQ(code(), 0) << message();
    EXPECT_EQ(add, 0);
    EXPECT_EQ(remove, 0);
    EXPECT_EQ(z[eq + eqw::kIterations] - before, iterations) << request;
  }
}

TEST_F(Lens, AResultOffThePlaneOfItsPotentialsIsNoEquilibrium) {
  ASSERT_EQ(compute(), 0) << message();
  EXPECT_TRUE(equilibrium_result_holds(z, w)) << message();
  // MU(B)/RT moved: GM/RT is about -0.67 and X(B) 0.4, so 1e-9 stays
  // within the accuracy of 1e-6 and 1e-4 does not; a potential that is no
  // number never holds.
  i64 loc = 0;
  qpfind(loc, 7, 2, z);
  ASSERT_NE(loc, 0);
  const double mu = loadr(loc + ptw::kValue, z);
  for (const double moved : {1e-9, 1e-4, std::nan("")}) {
    SCOPED_TRACE(moved);
    storr(loc + ptw::kValue, z, std::isnan(moved) ? moved : mu + moved);
    const bool holds = equilibrium_result_holds(z, w);
    EXPECT_EQ(holds, moved == 1e-9);
    EXPECT_EQ(code(), holds ? 0 : 1614);
    if (!holds) {
      EXPECT_EQ(message(), "CONDITIONS CAN NOT BE FULLFILLED");
    }
    reserr();
  }
  storr(loc + ptw::kValue, z, mu);
}

TEST_F(Lens, ACalculationThatNeverConvergesStopsAtTheIterationLimit) {
  // No change is ever small enough.
  storr(r3h::kAccuracy, z, -1.0);
  EXPECT_EQ(compute(), 1611);
  EXPECT_EQ(message(), "TOO MANY ITERATIONS");
  EXPECT_EQ(routine(), "QTHISS");
  EXPECT_EQ(z[z[r3h::kCurrent] + eqw::kIterations], 500);
}

TEST_F(Gap, TwoSetsStartedApartReachTheBinodal) {
  start("ALPHA", 1, 0.5, {0.9, 0.1}, 1);
  start("ALPHA", 1, 0.5, {0.1, 0.9}, 2);
  ASSERT_EQ(compute(), 0) << message();
  expect_gap();
}

using GapTestRoutine = void (*)(i64, i64&, Ws, Ws);

class GapVariants : public Gap, public ::testing::WithParamInterface<GapTestRoutine> {};

TEST_P(GapVariants, FindTheSecondSetFromOneSetAtHalf) {
  // Set 2 has B as its major constituent.
  start("ALPHA", 0, 0.0, {0.1, 0.9}, 2);
  gssmc(alpha_, 2, w);
  start("ALPHA", 0, 0.0, {0.5, 0.5}, 2);
  start("ALPHA", 1, 1.0, {0.5, 0.5}, 1);
  ASSERT_EQ(compute(), 0) << message();
  EXPECT_NEAR(value("X(ALPHA#1,B)"), 0.5, 1e-9);
  i64 change = 0;
  GetParam()(z[r3h::kCurrent], change, z, w);
  ASSERT_EQ(code(), 0) << message();
  ASSERT_EQ(change, record("ALPHA", 2));
  qphsts(alpha_, 2, 1, 0.5, z, w);
  ASSERT_EQ(compute(), 0) << message();
  expect_gap();
}

INSTANTIATE_TEST_SUITE_P(AllFour, GapVariants, ::testing::Values(&qbmgap, &qbmgapp, &qbmgap1, &qbmgap2));

TEST_F(Gap, CoincidingSetsAreMarkedOnlyInASteppingCall) {
  // Both sets start at A-rich constitutions with no majors: they stay
  // together.
  const double x = 0.3;
  condition("X(B)", x);
  start("ALPHA", 0, 0.0, {0.7, 0.3}, 2);
  start("ALPHA", 1, 1.0, {0.7, 0.3}, 1);
  // Above the gap, one phase.
  condition("T", 1400);
  ASSERT_EQ(compute(), 0) << message();
  const double y1 = value("Y(ALPHA#2,B)");
  i64 change = -1;
  qbmgap(z[r3h::kCurrent], change, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(change, 0);
  EXPECT_EQ(status("ALPHA", 2), 0);
  change = 0;
  qbmgap(z[r3h::kCurrent], change, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(change, -record("ALPHA", 2));
  EXPECT_EQ(status("ALPHA", 2), -5);
  EXPECT_DOUBLE_EQ(value("Y(ALPHA#2,B)"), y1);
  EXPECT_NEAR(value("Y(ALPHA#1,B)"), x, 1e-9);
  // Two sets that both take part are not tested.
  start("ALPHA", 1, 0.5, {0.9, 0.1}, 1);
  start("ALPHA", 1, 0.5, {0.1, 0.9}, 2);
  change = 0;
  qbmgap(z[r3h::kCurrent], change, z, w);
  EXPECT_EQ(change, 0);
  EXPECT_DOUBLE_EQ(value("Y(ALPHA#2,B)"), 0.9);
}

TEST_F(Gap, NearestStableSet) {
  start("ALPHA", 1, 0.5, {0.9, 0.1}, 1);
  start("ALPHA", 0, 0.0, {0.2, 0.8}, 2);
  i64 nearest = -1;
  double distance = -1.0;
  qmjphdist(record("ALPHA", 2), nearest, distance, z, w);
  EXPECT_EQ(nearest, record("ALPHA", 1));
  EXPECT_NEAR(distance, 0.7, 1e-12);
  qmjphdist(record("ALPHA", 1), nearest, distance, z, w);
  EXPECT_EQ(nearest, 0);
  EXPECT_EQ(distance, 0.0);
}

TEST_F(CopperNickel, IsOneFccPhase) {
  ASSERT_EQ(compute(), 0) << message();
  EXPECT_EQ(status("FCC_A1"), 1);
  EXPECT_EQ(status("LIQUID"), 0);
  EXPECT_NEAR(value("GM"), kGm, 0.05);
}

}  // namespace
}  // namespace vn::testing

namespace vn::testing {
namespace {

TEST_F(EquilibriumTest, AMoreStablePhaseReplacesBothPhasesOfTheLens) {
  // GAMMA lies 3000 J/mol below SOLID at every composition: adding it to
  // the two-phase lens makes one phase leave, then the other.
  load(lens_and_tdb("GAMMA", "-3000", "-3000"), "A B");
  conditions(1150, 1e5, 1);
  condition("X(B)", 0.4);
  start("SOLID", 1, 0.75, {0.575, 0.425});
  start("LIQUID", 1, 0.25, {0.673, 0.327});
  start("GAMMA", 0, 0.0, {0.6, 0.4});
  ASSERT_EQ(compute(), 0) << message();
  EXPECT_EQ(status("GAMMA"), 1);
  EXPECT_EQ(status("SOLID"), 0);
  EXPECT_EQ(status("LIQUID"), 0);
  const double rt = R * 1150.0;
  EXPECT_NEAR(value("NP(GAMMA)"), 1.0, 1e-6);
  EXPECT_NEAR(value("GM"), -3000.0 + rt * (0.6 * std::log(0.6) + 0.4 * std::log(0.4)), 0.01);
  EXPECT_NEAR(value("T"), 1150.0, 1e-12);
}

}  // namespace
}  // namespace vn::testing

namespace vn::testing {
namespace {

TEST_F(EquilibriumTest, SurplusPhasesLeaveBeforeTheFirstIteration) {
  // Three phases in the set of a binary at fixed T and P: of LIQUID and
  // ZETA, with equal amounts, the later in the phase list (ZETA) leaves. Had LIQUID left,
  // the first request would be to add it again.
  load(lens_and_tdb("ZETA", "+5000", "+5000"), "A B");
  conditions(1150, 1e5, 1);
  condition("X(B)", 0.4);
  start("LIQUID", 1, 0.25, {0.673, 0.327});
  start("SOLID", 1, 0.5, {0.575, 0.425});
  start("ZETA", 1, 0.25, {0.6, 0.4});
  ASSERT_EQ(compute(-1), 0) << message();
  EXPECT_EQ(result_, 0);
  EXPECT_EQ(status("ZETA"), 0);
  EXPECT_EQ(status("LIQUID"), 1);
  EXPECT_EQ(status("SOLID"), 1);
}

}  // namespace
}  // namespace vn::testing

namespace vn::testing {
namespace {

TEST_F(Lens, ADormantPhaseGetsItsDrivingForceButIsNeverAdded) {
  qphsts(phase_index("LIQUID"), 1, kStatusDormant, 0.0, z, w);
  ASSERT_EQ(compute(), 0) << message();
  EXPECT_EQ(status("LIQUID"), kStatusDormant);
  EXPECT_NEAR(value("X(SOLID,B)"), 0.4, 1e-9);
  // At its best constitution against the potentials of SOLID alone:
  // DG/RT = ln(sum of x_i exp(-(G_i(LIQUID) - G_i(SOLID))/RT)).
  const double rt = R * 1150.0;
  const double ka = std::exp(-(10000.0 - 10.0 * 1150.0) / rt);
  const double kb = std::exp(-(14000.0 - 10.0 * 1150.0) / rt);
  const double expected = std::log(0.6 * ka + 0.4 * kb);
  EXPECT_GT(expected, 0.0);
  EXPECT_NEAR(loadr(record("LIQUID") + zpw::kDrivingForce, z), expected, 1e-6);
  double dg = 0.0;
  getdg(record("LIQUID"), dg, z, w);
  EXPECT_NEAR(dg, expected, 1e-6);
  getdg(record("SOLID"), dg, z, w);
  EXPECT_EQ(dg, 0.0);
  getdg(0, dg, z, w);
  EXPECT_EQ(dg, 0.0);
}

}  // namespace
}  // namespace vn::testing

namespace vn::testing {
namespace {

TEST_F(Lens, OrderingTestOfAMarkedPhase) {
  ASSERT_EQ(compute(), 0) << message();
  const double x = value("X(SOLID,B)");
  setb(31, w.at(phase_record("SOLID") + phw::kBits));
  fresh();
  i64 change = 0;
  qbmgap(z[r3h::kCurrent], change, z, w);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_NE(fresh().find(" Testing ordering in SOLID\n"), std::string::npos);
  // The ordering test leaves change alone; the iteration brings the set
  // back to the tie line.
  EXPECT_EQ(change, 0);
  EXPECT_NEAR(value("X(SOLID,B)"), x, 1e-6);
  // A phase with one set and no mark is left alone.
  clrb(31, w.at(phase_record("SOLID") + phw::kBits));
  qbmgap(z[r3h::kCurrent], change, z, w);
  EXPECT_EQ(fresh().find("Testing ordering"), std::string::npos);
}

}  // namespace
}  // namespace vn::testing
