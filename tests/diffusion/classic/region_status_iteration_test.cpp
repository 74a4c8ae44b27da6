// The region-status iteration of the timestep solve: an event found after
// a step backtracks once to a smaller timestep, then its time is bisected
// until the step that reaches it is solved and handed to the time loop;
// an event reached at the end time finishes the run instead.
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "common/unit_capture.hpp"
#include "diffusion/classic/classic_step_services.hpp"
#include "diffusion/classic/region_events.hpp"
#include "diffusion/classic/region_status_iteration.hpp"
#include "diffusion/data/timestep_copy.hpp"
#include "diffusion/classic/timestep_solve.hpp"
#include "diffusion/classic/one_region_fixture.hpp"
#include "diffusion/classic/region_change_doubles.hpp"
#include "support/error_state.hpp"

namespace vn::testing {
namespace {

using namespace eventmark;

class StatusIteration : public OneRegionRun {
 protected:
  void SetUp() override {
    OneRegionRun::SetUp();
    if (HasFatalFailure()) return;
    define_equilibria();
    if (HasFatalFailure()) return;
    word(mainrec::kTimestepControl) = 0;
    set_real(mainrec::kSmallestTimestep, 1e-3);
  }
  void TearDown() override {
    decwuf_hook() = nullptr;
    vokitr.state = 0;
    OneRegionRun::TearDown();
  }

  // A phase that may appear at the lower end of the region, threshold 1.
  static i64 appearing_phase(i64 lts, double driving_force) {
    const Ws w = iw();
    const i64 link = w[w[lts + tsrec::kFirstCell] + cellrec::kFirstLink];
    i64 lap = 0;
    dtake(lap, phrec::kWords, w);
    gspha("ALPHA", w[lap + phrec::kPhase], rez());
    w[lap + phrec::kSet] = 1;
    storr(lap + kPhaseThreshold, w, 1.0);
    storr(lap + kPhaseDrivingForce, w, driving_force);
    w[link + linkrec::kInterfacePhases] = lap;
    return lap;
  }
  static i64 phase_of(i64 lts) {
    return iw()[iw()[iw()[lts + tsrec::kFirstCell] + cellrec::kFirstLink] +
                linkrec::kInterfacePhases];
  }
  i64 current() const { return word(mainrec::kCurrentTimeStep); }

  std::string solve() {
    UnitCapture out(output_unit());
    std::string line(512, ' ');
    dcns01(x_.data(), iw(), p3(), ws2(), rez(), Ws(cmpw_.data()), a_.data(), status_, line,
           static_cast<i64>(w_.size()), w_.data(), b_.data(), first_call_);
    return out.text();
  }
  static std::vector<std::string> lines_with(const std::string& text, const std::string& label) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
      if (l.rfind(label, 0) == 0) out.push_back(l);
    }
    return out;
  }

  // The iteration after a step of dt from the start step, the copy being
  // current.
  RegionStatusOutcome iterate(RegionStatusState& state, double dt, i64 stat0 = 0) {
    dtcopy(lts_, iw(), rez());
    word(mainrec::kPreviousTimeStep) = lts_;
    word(mainrec::kCurrentTimeStep) = iw()[lts_ + 1];
    set_real(mainrec::kTimestep, dt);
    bool lfirst = false;
    UnitCapture out(output_unit());
    const RegionStatusOutcome r = region_status_iteration(
        state, status_, stat0, 0.25, 0, lfirst, b_.data(), a_.data(), iw(), p3(), ws2(), rez());
    text_ = out.text();
    return r;
  }

  std::vector<double> x_ = std::vector<double>(kMaxInterfaceUnknowns, 0.0);
  i64 status_ = 0;
  i64 first_call_ = 0;
  std::string text_;
};

TEST_F(StatusIteration, AnEventTimeIsBisectedAndTheStepReachingItHandedToTheLoop) {
  // The phase's driving force grows with time and passes its threshold at
  // 437 s.
  constexpr double kEvent = 437.0;
  appearing_phase(lts_, 0.0);
  decwuf_hook() = [](Ws w) {
    const i64 m = w[dws::kMainRecord];
    const i64 lts = w[m + mainrec::kCurrentTimeStep];
    const double reached = loadr(lts + tsrec::kTime, w) + loadr(m + mainrec::kTimestep, w);
    storr(phase_of(lts) + kPhaseDrivingForce, w, reached / kEvent);
  };
  set_real(mainrec::kMaxTimestep, 100.0);
  set_real(mainrec::kTimestep, 100.0);
  set_real(mainrec::kEndTime, 2000.0);
  const std::string text = solve();
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(status_, 2);
  // One backtrack in the call, to a quarter of the step, in a 12-character
  // field with 5 significant digits.
  const std::vector<std::string> back =
      lines_with(text, " INFO: BACKTRACING WITH SMALLER TIMESTEP ");
  ASSERT_EQ(back.size(), 1u) << text;
  EXPECT_EQ(back[0].substr(41), "  2.5000E+01") << back[0];
  EXPECT_GE(lines_with(text, " INFO: PHASE ALPHA IS SCHEDULED TO APPEAR").size(), 2u);
  EXPECT_FALSE(lines_with(text, " REGION STATUS CHANGE, ITERATING: TIME=").empty());
  // The step handed over ends at the event time within the bisection's
  // tolerance, 10^trunc((log10 437 + log10 1e-3 + log10 100)/3 - 2) = 0.1 s,
  // and keeps the mark.
  const i64 lts = current();
  EXPECT_NEAR(time_of(lts), kEvent, 0.1) << text;
  EXPECT_EQ(iw()[phase_of(lts) + kPhaseScheduled], 1);
  EXPECT_EQ(vokitr.state, 2);
}

TEST_F(StatusIteration, AnEventStepThatReachesTheEndTimeFinishesTheRun) {
  for (const auto& [end, expected] : {std::pair{30.0, RegionStatusOutcome::kFinish},
                                      std::pair{40.0, RegionStatusOutcome::kEvent}}) {
    SCOPED_TRACE(end);
    set_real(mainrec::kEndTime, end);
    set_real(mainrec::kFluxCorrection, 1.0);
    storr(lts_ + tsrec::kTime, iw(), 10.0);
    vokitr.state = 2;
    status_ = 2;
    RegionStatusState state;
    EXPECT_EQ(iterate(state, 20.0), expected);
    EXPECT_EQ(status_, 2);
    EXPECT_DOUBLE_EQ(time_of(current()), 30.0);
    if (expected == RegionStatusOutcome::kEvent) {
      EXPECT_DOUBLE_EQ(real(mainrec::kFluxCorrection), 0.25);
    }
    delets(current(), iw(), rez());
    iw()[lts_ + tsrec::kNext] = 0;
  }
}

TEST_F(StatusIteration, AStepNearTheSmallestTimestepStartsTheBisectionAtOnce) {
  appearing_phase(lts_, 2.0);
  RegionStatusState state;
  const i64 copy_before = iw()[lts_ + 1];
  EXPECT_EQ(copy_before, 0);
  EXPECT_EQ(iterate(state, 1.00005e-3), RegionStatusOutcome::kRepeat);
  EXPECT_TRUE(lines_with(text_, " INFO: BACKTRACING").empty()) << text_;
  EXPECT_EQ(vokitr.state, 1);
  EXPECT_EQ(status_, 2);
  EXPECT_FALSE(state.lback1);
  EXPECT_DOUBLE_EQ(state.time1, 1.00005e-3);
  EXPECT_DOUBLE_EQ(state.time2, 0.0);
  EXPECT_DOUBLE_EQ(real(mainrec::kTimestep), 0.5 * 1.00005e-3);
  EXPECT_EQ(word(mainrec::kTimestepFrozen), 1);
  // The step was restored from the start step, with the appearance mark.
  EXPECT_EQ(iw()[lts_ + 1], current());
  EXPECT_EQ(iw()[phase_of(current()) + kPhaseScheduled], 1);
}

TEST_F(StatusIteration, ABacktrackTakesAQuarterOfTheStepFromACopyOfThePreviousStep) {
  appearing_phase(lts_, 2.0);
  RegionStatusState state;
  EXPECT_EQ(iterate(state, 8.0), RegionStatusOutcome::kRepeat);
  const std::vector<std::string> back =
      lines_with(text_, " INFO: BACKTRACING WITH SMALLER TIMESTEP ");
  ASSERT_EQ(back.size(), 1u) << text_;
  EXPECT_EQ(back[0], " INFO: BACKTRACING WITH SMALLER TIMESTEP   2.0000E+00");
  EXPECT_EQ(status_, 0);
  EXPECT_EQ(vokitr.state, 0);
  EXPECT_DOUBLE_EQ(real(mainrec::kTimestep), 2.0);
  EXPECT_EQ(TimeStepView(iw(), current())[tsrec::kNumber],
            std::abs(TimeStepView(iw(), lts_)[tsrec::kNumber]) + 1);
  EXPECT_EQ(iw()[phase_of(current()) + kPhaseScheduled], 0);
  EXPECT_EQ(word(mainrec::kPreviousTimeStep), lts_);
}

TEST_F(StatusIteration, ATemperatureRunWithFewerThanFourStepsOnlyMarksTheLimit) {
  appearing_phase(lts_, 2.0);
  word(mainrec::kTemperatureSource) = 1;
  RegionStatusState state;
  state.lback1 = false;  // the call has backtracked already
  EXPECT_EQ(iterate(state, 8.0), RegionStatusOutcome::kRepeat);
  const i64 current_step = current();
  EXPECT_EQ(state.ltlim, 1);
  EXPECT_EQ(vokitr.state, 0);
  EXPECT_EQ(time_steps(), (std::vector<i64>{lts_, current_step}));
  EXPECT_DOUBLE_EQ(real(mainrec::kTimestep), 8.0);
  // The next event of the call is bisected.
  EXPECT_EQ(iterate(state, 8.0), RegionStatusOutcome::kRepeat);
  EXPECT_EQ(vokitr.state, 1);
  word(mainrec::kTemperatureSource) = 0;
}

}  // namespace
}  // namespace vn::testing
