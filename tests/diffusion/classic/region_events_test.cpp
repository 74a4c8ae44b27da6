// Region events of a step: which widths and driving forces schedule an
// event, the bisection step of an event time, and the restore of a step
// with its event marks.
#include <cmath>
#include <limits>

#include "common/unit_capture.hpp"
#include "diffusion/classic/grid_motion.hpp"
#include "diffusion/classic/region_events.hpp"
#include "diffusion/classic/region_records_fixture.hpp"
#include "support/error_state.hpp"

namespace vn::testing {
namespace {

using namespace eventmark;

// Runs the event routines on the workspace records of a two-region cell and checks the marks,
// bracket and timestep they leave there. dcipda looks for vanishing widths and sufficient driving
// forces, and marks what it schedules. ditrdt takes such a mark, tests the solved step and halves
// the time bracket around the event. drests puts a copy of the previous step in place of the
// current one and carries over the marks of one mode. The tests share the iw() workspace and the
// global error state fel1, so marks and errors set by hand are cleared where a later call would
// see them.
class RegionEvents : public RegionRecords {
 protected:
  struct Scan {
    i64 status = -1;
    double f = 0.0;
    std::string text;
  };
  // The capture has to be open before dcipda writes its INFO lines, and its text is read while it
  // is still open. Status starts at -1, so a call that leaves it alone cannot pass for the
  // expected 1 or 2.
  Scan scan() {
    Scan s;
    UnitCapture out(output_unit());
    dcipda(s.status, s.f, iw(), rez());
    s.text = out.text();
    return s;
  }
};

TEST(SmallestRegionWidth, GrowsWithTheGeometry) {
  double third = 0.0;
  EXPECT_DOUBLE_EQ(drgmns(0, third), 9e-16);
  EXPECT_DOUBLE_EQ(third, 3e-16);
  // Geometry 2 triples both results of geometry 0: 3 * 9e-16 = 2.7e-15, and the second output
  // stays one third of the width.
  EXPECT_DOUBLE_EQ(drgmns(2, third), 2.7e-15);
  EXPECT_DOUBLE_EQ(third, 9e-16);
}

TEST_F(RegionEvents, AWidthOfTheSmallestWidthIsScheduledAndAWiderOneNot) {
  const double eps = 9e-16;
  set_width(region_of(links_[0]), eps);
  // One part in 1e9 above the limit is far more than double rounding, so R2 tests the comparison
  // itself: equal is scheduled, wider is not.
  set_width(region_of(links_[1]), eps * (1.0 + 1e-9));
  const Scan s = scan();
  EXPECT_EQ(s.status, 1);
  EXPECT_DOUBLE_EQ(s.f, 2.0 * eps);
  EXPECT_EQ(iw()[links_[0] + kDeleted], 1);
  EXPECT_EQ(iw()[links_[1] + kDeleted], 0);
  EXPECT_NE(s.text.find(" INFO: REGION R1 IS SCHEDULED TO DISAPPEAR"), std::string::npos)
      << s.text;
  EXPECT_EQ(s.text.find("REGION R2"), std::string::npos) << s.text;
}

TEST_F(RegionEvents, ADrivingForceMustExceedTheThresholdsSize) {
  // Threshold -0.5: a driving force of 0.5 is not enough, anything more is.
  const i64 equal = phase_at(links_[0], 0.5, -0.5);
  const i64 more = phase_at(links_[1], 0.5 + 1e-12, -0.5);
  const i64 waiting = inactive_region(cell_, 2, 2.0, 1.0, true);
  // The driving force is higher than that of the waiting region, so only the waiting flag can keep
  // this one from being scheduled.
  const i64 not_waiting = inactive_region(cell_, 2, 3.0, 1.0, false);
  const Scan s = scan();
  EXPECT_EQ(s.status, 2);
  EXPECT_EQ(iw()[equal + kPhaseScheduled], 0);
  EXPECT_EQ(iw()[more + kPhaseScheduled], 1);
  EXPECT_EQ(iw()[waiting + kRegionScheduled], 1);
  EXPECT_EQ(iw()[not_waiting + kRegionScheduled], 0);
  // The inactive region is the last event found.
  EXPECT_DOUBLE_EQ(s.f, 1.0);
  EXPECT_NE(s.text.find(" INFO: PHASE ALPHA IS SCHEDULED TO APPEAR"), std::string::npos);
}

TEST_F(RegionEvents, AVanishingAndAnAppearingRegionInOneStepGiveStatusTwo) {
  set_width(region_of(links_[1]), 1e-16);
  phase_at(links_[0], 2.0, 0.5);
  const Scan s = scan();
  EXPECT_EQ(s.status, 2);
  EXPECT_EQ(iw()[links_[1] + kDeleted], 1);
  // The value is the appearing phase's excess, 2.0 - 0.5 = 1.5, and not one from the vanishing
  // width; status 2 likewise wins over the 1 of a vanishing region alone.
  EXPECT_DOUBLE_EQ(s.f, 1.5);
}

// One bisection step from time t = 100 with the step dt = 10 just solved.
class Bisection : public RegionEvents {
 protected:
  void SetUp() override {
    RegionEvents::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it is checked here
    // before lts_ and main() are used as record addresses.
    if (HasFatalFailure()) return;
    storr(lts_ + tsrec::kTime, iw(), 100.0);
    set(mainrec::kTimestep, 10.0);
    set(mainrec::kSmallestTimestep, 1e-3);
    set(mainrec::kMaxTimestep, 10.0);
  }
  void set(i64 k, double v) { storr(main() + k, iw(), v); }
  double get(i64 k) { return loadr(main() + k, iw()); }
};

TEST_F(Bisection, TheEventValueMovesTheMatchingEndOfTheBracket) {
  struct Case {
    i64 mode;
    double width;  // vanishing region: its width at t + dt
    double force;  // appearing phase: driving force at t + dt (threshold 1)
    double ta, tb;  // expected bracket
  };
  const double eps = 9e-16;
  const Case cases[] = {
      {1, 1e-9, 0.0, 120.0, 110.0},        // still there: TB moves
      {1, -2.0 * eps, 0.0, 110.0, 100.0},  // overrun: TA moves
      {2, 0.0, 1.5, 110.0, 100.0},         // appeared: TA moves
      {2, 0.0, 0.5, 120.0, 110.0},         // not yet: TB moves
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " width " << c.width << " force "
                                      << c.force);
    // The workspace outlives each case, so the deletion mark of a mode 1 case is cleared before a
    // mode 2 case runs.
    iw()[links_[0] + kDeleted] = 0;
    if (c.mode == 1) {
      iw()[links_[0] + kDeleted] = 1;
      set_width(region_of(links_[0]), c.width);
    } else {
      const i64 lap = phase_at(links_[1], c.force, 1.0);
      iw()[lap + kPhaseScheduled] = 1;
    }
    set(mainrec::kTimestep, 10.0);
    // The solved step ends at 100 + 10 = 110. TA is the end where the event has happened and TB
    // the end where it has not, so 110 replaces one of them and the other stays.
    double ta = 120.0, tb = 100.0;
    i64 flag = 0;
    ditrdt(flag, c.mode, ta, tb, iw());
    EXPECT_EQ(fel1.code, 0) << message();
    EXPECT_DOUBLE_EQ(ta, c.ta);
    EXPECT_DOUBLE_EQ(tb, c.tb);
    EXPECT_EQ(flag, 1);
    // The next step runs from time 100 to the middle of the new bracket: [110, 120] gives 115 -
    // 100 = 15, which is not cut to the maximum timestep of 10, and [100, 110] gives 5.
    EXPECT_DOUBLE_EQ(get(mainrec::kTimestep), 0.5 * (ta + tb) - 100.0);
    // phase_at appends to this chain, so without emptying it the next case would find the old
    // phase, still scheduled, ahead of its own.
    iw()[links_[1] + linkrec::kInterfacePhases] = 0;
  }
}

TEST_F(Bisection, TheBracketIsNarrowEnoughAtTheToleranceOfItsMagnitudes) {
  // TB = 1000, dtmin 0.01, dtmax 10: the tolerance is
  // 10^trunc((3 - 2 + 1)/3 - 2) = 0.1.
  storr(lts_ + tsrec::kTime, iw(), 999.0);
  set(mainrec::kSmallestTimestep, 0.01);
  iw()[links_[0] + kDeleted] = 1;
  set_width(region_of(links_[0]), -1.0);
  // The exponent is 2/3 - 2 = -1.33, which truncates towards zero to -1. The spans 0.09 and 0.11
  // lie on either side of the resulting 0.1; rounding down would give 0.01 and leave both too
  // wide.
  for (const auto& [span, flag_expected] : {std::pair{0.09, 2}, std::pair{0.11, 1}}) {
    set(mainrec::kTimestep, 1.0 + span);  // TA = 1000 + span, TB = 1000
    double ta = 1100.0, tb = 1000.0;
    i64 flag = 0;
    ditrdt(flag, 1, ta, tb, iw());
    EXPECT_NEAR(ta, 1000.0 + span, 1e-9);
    EXPECT_EQ(flag, flag_expected) << span;
  }
}

TEST_F(Bisection, AStepEndingBeforeTheSmallestTimestepEndsTheBisection) {
  iw()[links_[0] + kDeleted] = 1;
  set_width(region_of(links_[0]), -1.0);
  set(mainrec::kTimestep, 1.5e-3);  // TA = 100.0015, TB = 100
  double ta = 110.0, tb = 100.0;
  i64 flag = 0;
  ditrdt(flag, 1, ta, tb, iw());
  EXPECT_EQ(flag, 2);
  // Half the bracket of 1.5e-3 is stored as it is, although it lies below the smallest timestep of
  // 1e-3. The comparison is loose because subtracting times near 100 loses digits.
  EXPECT_NEAR(get(mainrec::kTimestep), 0.75e-3, 1e-12);
}

TEST_F(Bisection, AnEventInTheFirstStepOfARunFromTimeZeroTakesTheSmallestTimestepAsTolerance) {
  storr(lts_ + tsrec::kTime, iw(), 0.0);
  iw()[links_[0] + kDeleted] = 1;
  set_width(region_of(links_[0]), -1.0);
  // Bracket [0, 1]: overrun at 1, so TB stays 0 and has no logarithm.
  set(mainrec::kTimestep, 1.0);
  double ta = 2.0, tb = 0.0;
  i64 flag = 0;
  ditrdt(flag, 1, ta, tb, iw());
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_DOUBLE_EQ(ta, 1.0);
  EXPECT_DOUBLE_EQ(tb, 0.0);
  EXPECT_EQ(flag, 1);  // |TA - TB| = 1 > dtmin
  EXPECT_DOUBLE_EQ(get(mainrec::kTimestep), 0.5);
  // Narrowed to the smallest timestep it is found.
  set(mainrec::kTimestep, 1e-3);
  // TA and TB carry over from the first call. TA moves from 1 to 1e-3, so the bracket equals the
  // smallest timestep, and equality already counts as found.
  ditrdt(flag, 1, ta, tb, iw());
  EXPECT_EQ(flag, 2);
}

TEST_F(Bisection, APendingErrorBecomesTheIterationErrorAndKeepsTheTimestep) {
  iw()[links_[0] + kDeleted] = 1;
  set_width(region_of(links_[0]), -1.0);
  // The error is pending before ditrdt is called; code 1234 must give way to the routine's own
  // 1891.
  st2err(1234, "TEST", "EARLIER");
  double ta = 110.0, tb = 100.0;
  i64 flag = 0;
  {
    UnitCapture out(output_unit());
    ditrdt(flag, 1, ta, tb, iw());
  }
  EXPECT_EQ(fel1.code, 1891);
  EXPECT_EQ(routine(), "DITRDT");
  EXPECT_EQ(message(), "ERROR IN ITERATIVE CALCULATION OF TIMESTEP");
  // Without the error, the overrun would have moved TA to 110 and set the timestep to 5.
  EXPECT_DOUBLE_EQ(get(mainrec::kTimestep), 10.0);
  // fel1 is global, so the expected error is cleared before it can reach later checks.
  reserr();
}

TEST_F(RegionEvents, ARestoredStepIsAFreshCopyWithTheEventMarksOfItsMode) {
  const i64 lap = phase_at(links_[1], 0.0, 1.0);
  inactive_region(cell_, 2, 0.0, 1.0, true);
  // The phase and the inactive region are added before this copy, so both steps hold them and the
  // current step's marks have counterparts in the restored one.
  const i64 current = second_step();
  // The current step has moved on and carries the marks.
  set_width(region_of(iw()[iw()[current + tsrec::kFirstCell] + cellrec::kFirstLink]), 1e-20);
  const i64 cc = iw()[current + tsrec::kFirstCell];
  const i64 first = iw()[cc + cellrec::kFirstLink];
  iw()[first + kDeleted] = 1;
  iw()[iw()[iw()[first + 1] + linkrec::kInterfacePhases] + kPhaseScheduled] = 1;
  iw()[iw()[cc + cellrec::kDrivingForces] + kRegionScheduled] = 1;
  // Mode 1 keeps the deletion mark only; mode 2 keeps the marks of the appearing phase and region
  // only.
  for (const i64 mode : {1, 2}) {
    SCOPED_TRACE(mode);
    const i64 before = iw()[main() + mainrec::kCurrentTimeStep];
    i64 lts = 0;
    drests(lts, iw(), rez(), mode);
    ASSERT_EQ(fel1.code, 0) << message();
    EXPECT_NE(lts, before);
    EXPECT_EQ(iw()[main() + mainrec::kCurrentTimeStep], lts);
    // The restored step takes the place right after the start step and ends the chain.
    EXPECT_EQ(iw()[lts_ + 1], lts);
    EXPECT_EQ(iw()[lts + 1], 0);
    const i64 nc = iw()[lts + tsrec::kFirstCell];
    const i64 nfirst = iw()[nc + cellrec::kFirstLink];
    // The width comes from the start step, not from the 1e-20 given to the current one; only the
    // marks are taken from the current step.
    EXPECT_DOUBLE_EQ(width_of(iw()[nfirst + linkrec::kRegion]), kInterface);
    EXPECT_EQ(iw()[nfirst + kDeleted], mode == 1 ? 1 : 0);
    const i64 nlap = iw()[iw()[nfirst + 1] + linkrec::kInterfacePhases];
    EXPECT_EQ(iw()[nlap + kPhaseScheduled], mode == 1 ? 0 : 1);
    EXPECT_EQ(iw()[iw()[nc + cellrec::kDrivingForces] + kRegionScheduled], mode == 1 ? 0 : 1);
    // For the second mode the restored step is restored again.
    iw()[nfirst + kDeleted] = 1;
    // Mode 1 has dropped the appearance marks, so they are set again to give mode 2 something to
    // carry over.
    iw()[nlap + kPhaseScheduled] = 1;
    iw()[iw()[nc + cellrec::kDrivingForces] + kRegionScheduled] = 1;
  }
  EXPECT_EQ(iw()[lap + kPhaseScheduled], 0) << "the start step keeps no mark";
}

}  // namespace
}  // namespace vn::testing
