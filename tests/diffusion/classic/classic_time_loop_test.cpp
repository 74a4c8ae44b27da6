// The classic time loop around its timestep solve: cancellation, a failed
// integration on a later step and on the first one, the restart after a
// change of the cell structure, and the run of SIMULATE_REACTION; the
// largest timestep of a temperature range and the labyrinth factor.
#include <string>
#include <vector>

#include "diffusion/classic/classic_step_services.hpp"
#include "diffusion/classic/classic_time_loop.hpp"
#include "diffusion/data/timestep_copy.hpp"
#include "diffusion/classic/one_region_fixture.hpp"
#include "diffusion/classic/timestep_solve_double.hpp"
#include "support/expressions.hpp"
#include "support/process_services.hpp"
#include "support/packed_text.hpp"
#include "diffusion/record_builders.hpp"

namespace vn::testing {
namespace {

class TimeLoop : public OneRegionRun {
 protected:
  void SetUp() override {
    OneRegionRun::SetUp();
    dcns01_calls() = 0;
  }
  void TearDown() override {
    dcns01_reaction() = nullptr;
    set_cancellation_in_progress(false);
    OneRegionRun::TearDown();
  }
  // A solve that copies the current step, makes the copy current and
  // answers with `status`.
  static void step_and_answer(i64 status) {
    dcns01_reaction() = [status](i64& s, Ws w, Ws r, i64& first) {
      const i64 m = w[dws::kMainRecord];
      const i64 old = w[m + mainrec::kCurrentTimeStep];
      dtcopy(old, w, r);
      w[m + mainrec::kCurrentTimeStep] = w[old + 1];
      first = 111;
      s = status;
    };
  }
};

TEST_F(TimeLoop, CancelledWhileStartValuesAreComputed) {
  set_cancellation_in_progress(true);
  vokfil.status = 7;
  EXPECT_EQ(simulate(), 1);
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(vokfil.status, 0);
  EXPECT_EQ(word(mainrec::kSearchCancelled), 1);
  EXPECT_EQ(dcns01_calls(), 0);
  EXPECT_EQ(time_steps(), std::vector<i64>{lts_});
}

TEST_F(TimeLoop, FailedLaterStepIsDeletedAndItsPredecessorMadeCurrent) {
  // A second stored step, current; the solve fails on its copy.
  dtcopy(lts_, iw(), rez());
  const i64 second = iw()[lts_ + 1];
  word(mainrec::kCurrentTimeStep) = second;
  step_and_answer(9);
  EXPECT_EQ(simulate(), 1);
  EXPECT_EQ(fel1.code, 1880);
  EXPECT_EQ(routine(), "DITER");
  EXPECT_EQ(std::string(fel2.name).substr(0, 6), "DITER ");
  EXPECT_EQ(message(), "FATAL INTEGRATION ERROR");
  EXPECT_EQ(vokfil.status, 9);
  EXPECT_EQ(word(mainrec::kCurrentTimeStep), second);
  EXPECT_EQ(iw()[second + 1], 0);
  EXPECT_EQ(time_steps(), (std::vector<i64>{lts_, second}));
  EXPECT_EQ(profile(second), profile(lts_));
}

TEST_F(TimeLoop, FailedFirstStepDeletesNothing) {
  dcns01_reaction() = [](i64& s, Ws, Ws, i64&) { s = 9; };
  simulate();
  EXPECT_EQ(fel1.code, 1880);
  EXPECT_EQ(message(), "FATAL INTEGRATION ERROR");
  EXPECT_EQ(word(mainrec::kCurrentTimeStep), lts_);
  EXPECT_EQ(time_steps(), std::vector<i64>{lts_});
}

TEST_F(TimeLoop, NoCurrentTimeStep) {
  word(mainrec::kCurrentTimeStep) = 0;
  EXPECT_EQ(simulate(), 0);
  EXPECT_EQ(fel1.code, 1243);
  EXPECT_EQ(message(), "NO TIMESTEP");
  EXPECT_EQ(dcns01_calls(), 0);
  reserr();
}

// After a change of the cell structure the next pass starts with the
// smallest acceptable timestep (after a vanished region 100 times it, at
// most the largest), a tenth of the larger with the restart rule on.
TEST_F(TimeLoop, RestartTimestepAfterAStructuralChange) {
  struct Case {
    i64 status;
    i64 rule;
    double expected_next;     // main-record words 61 and 66
    double expected_initial;  // main-record word 2
  };
  const double smallest = 1e-3, largest = 0.05, initial = 2.0;
  for (const Case& c : {Case{2, 0, smallest, smallest}, Case{3, 0, smallest, smallest},
                        Case{1, 0, 0.05, 0.05}, Case{1, 1, 0.05, 0.2},
                        Case{2, 1, smallest, 0.2}}) {
    reserr();
    set_real(mainrec::kSmallestTimestep, smallest);
    set_real(mainrec::kMaxTimestep, largest);
    set_real(mainrec::kTimestep, initial);
    word(mainrec::kTemperatureUnknown) = c.rule;
    std::vector<double> seen;
    int calls = 0;
    dcns01_reaction() = [&](i64& s, Ws, Ws, i64&) {
      ++calls;
      if (calls == 2) {
        seen = {real(mainrec::kCarriedTimestep), real(steprec::kAcceptedTimestep),
                real(mainrec::kTimestep)};
      }
      // The restart numbered the links and cleared the new-region flag.
      if (calls == 2) {
        EXPECT_EQ(iw()[links_[1] + linkrec::kBoundary], 2);
        EXPECT_EQ(iw()[cell_ + cellrec::kLastBoundary], 2);
        EXPECT_EQ(iw()[region_ + regrec::kMadeBySimulation], 0);
      }
      s = calls == 1 ? c.status : 0;
    };
    iw()[region_ + regrec::kMadeBySimulation] = 1;
    simulate();
    EXPECT_EQ(fel1.code, 0) << message();
    ASSERT_EQ(calls, 2) << c.status;
    EXPECT_DOUBLE_EQ(seen[0], c.expected_next) << c.status << " " << c.rule;
    EXPECT_DOUBLE_EQ(seen[1], c.expected_next) << c.status << " " << c.rule;
    EXPECT_DOUBLE_EQ(seen[2], c.expected_initial) << c.status << " " << c.rule;
  }
  word(mainrec::kTemperatureUnknown) = 0;
}

TEST_F(TimeLoop, SimulationKeepsTheFluxCorrectionFactorAndTheInitialTemperature) {
  set_real(mainrec::kFluxCorrection, 0.75);
  dcns01_reaction() = [this](i64& s, Ws, Ws, i64&) {
    set_real(mainrec::kFluxCorrection, 0.1);
    EXPECT_EQ(roptim2.mode, -2);
    s = 0;
  };
  EXPECT_EQ(simulate(), 1);
  EXPECT_EQ(real(mainrec::kFluxCorrection), 0.75);
  EXPECT_EQ(loadr(lts_ + tsrec::kTemperature, iw()), 0.0);
  word(mainrec::kTemperatureSource) = 1;
  set_real(mainrec::kInitialTemperature, 990.0);
  EXPECT_EQ(simulate(), 1);
  EXPECT_EQ(loadr(lts_ + tsrec::kTemperature, iw()), 990.0);
  word(mainrec::kTemperatureSource) = 0;
}

TEST_F(OneRegionRun, LargestTimestepOfTheTemperatureRange) {
  // Replace the fixture's "T" by one of three ranges: 0-100, 100-300 and
  // 300 without end.
  const Ws w = iw();
  for (i64 f = w[dws::kFunctions]; f > 0; f = w[f + 1]) {
    if (trim_blanks(loadc(1, w.at(f + funcrec::kName))) == "T") storc(1, w.at(f + funcrec::kName), "X");
  }
  set_real(mainrec::kEndTime, 1000.0);
  EXPECT_DOUBLE_EQ(dmaxdt(50.0, w), 100.0);  // no "T": a tenth of the end time
  const i64 f = add_function(w, "T");
  std::string line = fixed_width("0 1000; 100 Y 1000; 300 Y 900; * N", 80);
  i64 pos = 0;
  dprmp3("T", line, pos, f + funcrec::kFirstRange, w);
  ASSERT_EQ(fel1.code, 0) << message();
  struct Case {
    double t, expected;
  };
  for (const Case& c : {Case{10.0, 5.0}, Case{98.0, 2.0}, Case{100.0, 10.0}, Case{150.0, 10.0},
                        Case{299.5, 0.5}, Case{400.0, 100.0}}) {
    EXPECT_DOUBLE_EQ(dmaxdt(c.t, w), c.expected) << c.t;
  }
}

TEST_F(OneRegionRun, LabyrinthFactorOfARegion) {
  const Ws w = iw();
  EXPECT_EQ(derdm(1, 1, "ALPHA", 1e-6, w, rez()), 1.0);
  auto entry = [&](i64 cell, const std::string& name, const std::string& text) {
    const LabyrinthView e(w, take_record(w, labyrec::kWords));
    append_record(w, main() + mainrec::kRegionFunctions, e.address());
    e[labyrec::kCell] = cell;
    e.set_text(labyrec::kRegionName, fixed_width(name, 24));
    std::vector<std::string> names = {"T", "P", "VOLFR", "X"};
    std::vector<i64> addresses(4, 0);
    i64 pos = 1, used = 0;
    putfun(text, pos, 4, names, addresses, e[labyrec::kTree], used, w);
    ASSERT_EQ(fel1.code, 0) << message();
  };
  const double tp[2] = {1000.0, 1e5};
  puttp(tp, rez());
  entry(2, "ALPHA", "2;");
  entry(1, "BETA", "3;");
  entry(1, "ALP", "X*1E6-T/1000;");
  struct Case {
    const char* region;
    double x, expected;
  };
  for (const Case& c : {Case{"ALPHA", 3e-6, 2.0}, Case{"ALPHA", 0.5e-6, 0.0},
                        Case{"ALPHA", 2e42, 1e36}, Case{"GAMMA", 3e-6, 1.0}}) {
    EXPECT_DOUBLE_EQ(derdm(1, 1, c.region, c.x, w, rez()), c.expected) << c.region << c.x;
  }
  entry(3, "*", "VOLFR*4;");
  word(mainrec::kCurrentPhase) = lap_;
  word(mainrec::kAssembledPhases) = lap_;
  EXPECT_DOUBLE_EQ(derdm(5, 3, "GAMMA", 0.0, w, rez()), 4.0);
  // A function entered for the region after "*" applies to it; "*" still
  // covers the cell's other regions.
  entry(3, "GAMMA", "7;");
  EXPECT_DOUBLE_EQ(derdm(5, 3, "GAMMA", 0.0, w, rez()), 7.0);
  EXPECT_DOUBLE_EQ(derdm(5, 3, "DELTA", 0.0, w, rez()), 4.0);
}

}  // namespace
}  // namespace vn::testing
