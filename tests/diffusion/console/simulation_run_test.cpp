// SIMULATE_REACTION before and between the models: the automatic settings
// that hold for one run, the temperature check, the spheroid composition,
// the model restrictions and the switching between the two models. The
// models themselves are held by the run doubles where a test looks only
// at what they are handed.
#include <string>
#include <utility>
#include <vector>

#include "common/unit_capture.hpp"
#include "diffusion/console/monitor_session.hpp"
#include "diffusion/console/run_doubles.hpp"
#include "diffusion/homogenization/settings_records.hpp"
#include "rez/data/index_tables.hpp"
#include "rez/data/rez_workspace.hpp"

namespace vn::testing {
namespace {

using Models = std::vector<std::string>;

class SimulateReaction : public MonitorSession {
 protected:
  void SetUp() override {
    MonitorSession::SetUp();
    run_doubles().clear();
    // No store file: the time-step selection after the run must not take
    // back the steps an earlier run left in one.
    kept_ = vokfil;
    vokfil = VokfilBlock{};
  }
  void TearDown() override {
    vokfil = kept_;
    run_doubles().clear();
    MonitorSession::TearDown();
  }
  VokfilBlock kept_;
  void set_up() {
    set_up_region("MOLE_FRACTION B LINEAR 0.1 0.3");
    commands({"SET_SIMULATION_TIME 1E4 YES 100 1E-4 1E-7"});
    set_real(mainrec::kImplicity, -1.0);
    word(mainrec::kCheckInterface) = -1;
    word(mainrec::kForcedStartValues) = -1;
    root()[hroot::kSwitchModel] = 0;
  }
  // SIMULATE_REACTION with both models held; its output.
  std::string simulate(const std::string& line = "SIMULATE_REACTION") {
    run_doubles().hold_classic = true;
    run_doubles().hold_homogenization = true;
    UnitCapture out(output_unit());
    command(line);
    accept_selection_refusal();
    return out.text();
  }
  RecordView<HomRootRecord> root() const {
    return RecordView<HomRootRecord>(iw(), iw()[dws::kHomogenization]);
  }
  static i64 count(const std::string& text, const std::string& piece) {
    i64 n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
  }
};

TEST_F(SimulateReaction, TheAutomaticImplicitnessFollowsTheSelectedModelForOneRun) {
  set_up();
  struct Case {
    i64 selection;
    const char* line;
    double used;
    const char* model;
  };
  for (const Case& c : {Case{0, "DEGREE OF IMPLICITY SET TO TRAPEZOIDAL RULE", 0.5, "CLASSIC"},
                        Case{1, "DEGREE OF IMPLICITY SET TO EULER BACKWARD", 1.0, "HOMOGENIZATION"}}) {
    run_doubles().calls.clear();
    iw()[dws::kModelSelection] = c.selection;
    root()[hroot::kSwitchModel] = 0;
    const std::string out = simulate();
    EXPECT_NE(out.find(c.line), std::string::npos) << out;
    ASSERT_EQ(run_doubles().models(), Models{c.model}) << out;
    EXPECT_DOUBLE_EQ(run_doubles().calls[0].implicity, c.used);
    EXPECT_DOUBLE_EQ(loadr(main() + mainrec::kImplicity, iw()), -1.0);
    reserr();
  }
  // A value the user gave is kept and says nothing.
  set_real(mainrec::kImplicity, 0.7);
  run_doubles().calls.clear();
  const std::string out = simulate();
  EXPECT_EQ(out.find("DEGREE OF IMPLICITY"), std::string::npos) << out;
  ASSERT_EQ(run_doubles().calls.size(), 1u);
  EXPECT_DOUBLE_EQ(run_doubles().calls[0].implicity, 0.7);
}

TEST_F(SimulateReaction, ALiquidPhaseControlsTheTimeStepForTheRunOnly) {
  set_up();
  i64 alpha = 0, rec = 0;
  gspha("ALPHA", alpha, rez());
  ixind(alpha, rezh::kPhaseTable, rec, rez());
  ASSERT_GT(rec, 0);
  setb(6, rez().at(rec + 12));
  const std::string out = simulate();
  clrb(6, rez().at(rec + 12));
  EXPECT_NE(out.find("INFO: TIMESTEP IS CONTROLLED BY INTERFACE POSITION"), std::string::npos) << out;
  ASSERT_EQ(run_doubles().calls.size(), 1u);
  EXPECT_EQ(run_doubles().calls[0].check_interface, 1);
  EXPECT_EQ(word(mainrec::kCheckInterface), -1);
  // Without the liquid the automatic setting is off for the run.
  run_doubles().calls.clear();
  const std::string solid = simulate();
  EXPECT_EQ(solid.find("INFO: TIMESTEP"), std::string::npos) << solid;
  ASSERT_EQ(run_doubles().calls.size(), 1u);
  EXPECT_EQ(run_doubles().calls[0].check_interface, 0);
}

// The heat-flux function "Q" stands for the temperature only once an
// initial temperature is given.
TEST_F(SimulateReaction, AHeatFluxFunctionNeedsAnInitialTemperature) {
  set_up();
  i64 t = 0;
  for (const i64 f : chain<DiffusionRecord>(iw(), iw()[dws::kFunctions])) {
    if (trim_blanks(loadc(1, iw().at(f + funcrec::kName))) == "T") t = f;
  }
  ASSERT_GT(t, 0);
  storc(1, iw().at(t + funcrec::kName), "Q");
  for (const double initial : {0.0, 1000.0}) {
    run_doubles().calls.clear();
    set_real(mainrec::kInitialTemperature, initial);
    simulate();
    if (initial > 0.0) {
      EXPECT_EQ(run_doubles().models(), Models{"CLASSIC"}) << message();
    } else {
      EXPECT_EQ(fel1.code, 1234);
      EXPECT_EQ(trim_blanks(fel2.name), "VOLKEN");
      EXPECT_EQ(message(), "TEMPERATURE NOT SET");
      EXPECT_TRUE(run_doubles().calls.empty());
    }
    // The settings come back on this way out too.
    EXPECT_DOUBLE_EQ(loadr(main() + mainrec::kImplicity, iw()), -1.0);
    reserr();
  }
}

// A classic model that never reaches the end time: three limited
// homogenization runs alternate with it, then after the fourth classic run
// the homogenization model runs to the end.
TEST_F(SimulateReaction, AFailingClassicModelAlternatesWithTheHomogenizationModel) {
  set_up();
  iw()[dws::kModelSelection] = 0;
  root()[hroot::kSwitchModel] = 1;
  word(mainrec::kInterpolationAllowed) = 0;
  const std::string out = simulate();
  EXPECT_EQ(run_doubles().models(),
            (Models{"CLASSIC", "HOMOGENIZATION", "CLASSIC", "HOMOGENIZATION", "CLASSIC",
                    "HOMOGENIZATION", "CLASSIC", "HOMOGENIZATION"}))
      << out;
  const std::vector<ModelCall>& calls = run_doubles().calls;
  for (std::size_t k = 1; k < 6 && k < calls.size(); k += 2) {
    EXPECT_EQ(calls[k].limited, 1) << k;
    EXPECT_EQ(calls[k].selection, 0) << k;
  }
  ASSERT_EQ(calls.size(), 8u);
  EXPECT_EQ(calls[7].limited, 0);
  EXPECT_EQ(calls[7].selection, 1);
  EXPECT_EQ(iw()[dws::kModelSelection], 1);
  EXPECT_EQ(count(out, "SWITCHING TO HOMOGENIZATION MODEL"), 3) << out;
  EXPECT_EQ(count(out, "SWITCHING TO CLASSIC MODEL"), 3) << out;
  EXPECT_EQ(count(out, "TURNING OFF INTERPOLATION SCHEME"), 1) << out;
  EXPECT_EQ(word(mainrec::kInterpolationAllowed), -1);
  EXPECT_EQ(count(out, "\n" + std::string(33, '-') + "\n"), 3) << out;
  // The span line: " FOR ", twelve characters with five decimals, "s".
  const std::size_t span = out.find(" FOR ");
  ASSERT_NE(span, std::string::npos) << out;
  EXPECT_EQ(out.substr(span + 5 + 12, 2), "s\n") << out;
  EXPECT_EQ(out.substr(span + 5 + 12 - 6, 1), ".") << out;
  const std::size_t last_classic = out.rfind("SWITCHING TO CLASSIC MODEL");
  const std::size_t start = out.find("STARTING SIMULATION USING HOMOGENIZATION MODEL");
  ASSERT_NE(start, std::string::npos) << out;
  EXPECT_LT(last_classic, start);
  EXPECT_NE(out.find(std::string(46, '-'), start), std::string::npos);
}

// A fallback to the homogenization model that returns `error`, having
// changed a stored site fraction of the region as a conversion between
// the models would: the fraction the classic model finds after the run,
// and the one it had before.
class FallbackState : public SimulateReaction {
 protected:
  std::pair<double, double> fraction_after_fallback(i64 error) {
    set_up();
    iw()[dws::kModelSelection] = 0;
    root()[hroot::kSwitchModel] = 1;
    const i64 lts = word(mainrec::kCurrentTimeStep);
    const i64 link = iw()[iw()[lts + tsrec::kFirstCell] + cellrec::kFirstLink];
    const i64 lap = iw()[iw()[link + linkrec::kRegion] + regrec::kFirstPhase];
    const i64 fractions = iw()[lap + phrec::kSiteFractions];
    EXPECT_GT(fractions, 0);
    if (fractions <= 0) return {0.0, 0.0};
    const double before = loadr(fractions + 2, iw());
    int runs = 0;
    run_doubles().homogenization_effect = [&](Ws w) {
      if (++runs == 1) storr(fractions + 2, w, before + 0.25);
    };
    run_doubles().homogenization_error = error;
    simulate();
    EXPECT_GE(run_doubles().calls.size(), 3u);
    if (run_doubles().calls.size() > 1) {
      EXPECT_EQ(run_doubles().calls[1].model, "HOMOGENIZATION");
    }
    return {loadr(fractions + 2, iw()), before};
  }
};

// A fallback that fails hands the classic model back the workspace it
// left: what the failed start changed is gone when the classic model runs
// again.
TEST_F(FallbackState, AFailedFallbackHandsTheClassicModelBackItsState) {
  const auto [after, before] = fraction_after_fallback(201);
  EXPECT_EQ(after, before);
}

// A span that ran keeps what it made.
TEST_F(FallbackState, AFallbackThatRanKeepsWhatItMade) {
  const auto [after, before] = fraction_after_fallback(0);
  EXPECT_EQ(after, before + 0.25);
}

// What neither model can run on is refused before either runs, even with
// the automatic switch between the models on: timesteps of 0 (as a
// workspace or a host may hand them in) or too small to advance the time,
// a region without a phase, a negative start fraction.
TEST_F(SimulateReaction, WhatNoModelCanRunOnIsRefusedBeforeEither) {
  set_up();
  iw()[dws::kModelSelection] = 0;
  root()[hroot::kSwitchModel] = 1;
  const i64 region = region_of(current());
  const i64 phases = iw()[region + regrec::kFirstPhase];
  const i64 fractions = iw()[phases + phrec::kSiteFractions] + yfarr::kFirstValue;
  const double first = loadr(fractions, iw());
  const double largest = loadr(main() + mainrec::kMaxTimestep, iw());
  struct Case {
    const char* what;
    const char* message;
    void (*spoil)(i64 main, i64 region, i64 fraction);
  };
  const Case cases[] = {
      {"zero timesteps", "END TIME AND TIMESTEPS MUST BE POSITIVE",
       [](i64 m, i64, i64) {
         storr(m + mainrec::kTimestep, iw(), 0.0);
         storr(m + mainrec::kSmallestTimestep, iw(), 0.0);
       }},
      {"a largest step that cannot change the end time", "TIMESTEP TOO SMALL TO ADVANCE THE TIME",
       [](i64 m, i64, i64) { storr(m + mainrec::kMaxTimestep, iw(), 1e-300); }},
      {"no phase", "REGION R HAS NO PHASE",
       [](i64, i64 d, i64) { iw()[d + regrec::kFirstPhase] = 0; }},
      {"negative start fraction", "NEGATIVE START FRACTION IN REGION R",
       [](i64, i64, i64 at) { storr(at, iw(), -0.01); }},
  };
  for (const Case& c : cases) {
    c.spoil(main(), region, fractions);
    run_doubles().calls.clear();
    const std::string out = simulate();
    EXPECT_TRUE(run_doubles().calls.empty()) << c.what << "\n" << out;
    EXPECT_EQ(fel1.code, 1234) << c.what;
    EXPECT_EQ(message(), c.message) << c.what;
    reserr();
    set_real(mainrec::kTimestep, 1e-4);
    set_real(mainrec::kSmallestTimestep, 1e-7);
    set_real(mainrec::kMaxTimestep, largest);
    iw()[region + regrec::kFirstPhase] = phases;
    storr(fractions, iw(), first);
  }
}

TEST_F(SimulateReaction, CoarseningTurnsTheHomogenizationModelIntoAClassicRun) {
  set_up();
  iw()[dws::kModelSelection] = 1;
  root()[hroot::kSwitchModel] = 1;
  word(mainrec::kCoarsening) = 1;
  const std::string out = simulate();
  const std::size_t first = out.find("COARSENING SIMULATION NOT IMPLEMENTED\n");
  ASSERT_NE(first, std::string::npos) << out;
  EXPECT_EQ(out.find("FOR HOMOGENIZATION MODEL\n"), first + 38) << out;
  EXPECT_EQ(iw()[dws::kModelSelection], 0);
  EXPECT_EQ(root()[hroot::kSwitchModel], 0);
  EXPECT_EQ(run_doubles().models(), Models{"CLASSIC"});
  // The implicitness was chosen for the model selected at the start.
  EXPECT_DOUBLE_EQ(run_doubles().calls[0].implicity, 1.0);
}

// A spheroid phase entered without a composition gets the equilibrium
// one through ENTER_COMPOSITIONS, once.
class SpheroidPhase : public SimulateReaction {
 protected:
  const char* tdb_text() const override { return tdb_.c_str(); }
  std::string tdb_ = std::string(kIdealBinaryTdb) +
                     " PHASE SPH % 1 1 !\n"
                     " CONSTITUENT SPH :A,B : !\n"
                     " PARAMETER G(SPH,A;0) 298.15 5000; 6000 N !\n"
                     " PARAMETER G(SPH,B;0) 298.15 -5000; 6000 N !\n";
};

TEST_F(SpheroidPhase, GetsTheEquilibriumCompositionOnce) {
  commands({"ENTER_REGION ALPHA", "ENTER_GRID_COORDINATES ALPHA 1E-4 LINEAR 11",
            "ENTER_PHASE_IN_REGION ACTIVE ALPHA MATRIX ALPHA",
            "ENTER_COMPOSITIONS ALPHA ALPHA A MOLE_FRACTION B LINEAR 0.1 0.3",
            "ENTER_PHASE_IN_REGION ACTIVE ALPHA SPHEROID SPH",
            "SET_CONDITION GLOBAL T 0 1000; * N", "SET_SIMULATION_TIME 1E4 YES 100 1E-4 1E-7"});
  auto entered = [] {
    i64 n = 0;
    for (const HandlerCall& c : monitor_doubles().calls) {
      if (c.routine == "DENTCS") {
        EXPECT_EQ(c.line, " ALPHA SPH#1 Y;!");
        ++n;
      }
    }
    return n;
  };
  monitor_doubles().calls.clear();
  const std::string out = simulate();
  EXPECT_EQ(entered(), 1) << out;
  EXPECT_EQ(out.find("ERROR ENTERING SPHEROID PHASE COMPOSITION"), std::string::npos) << out;
  reserr();
  monitor_doubles().calls.clear();
  simulate();
  EXPECT_EQ(entered(), 0);
  reserr();
}

}  // namespace
}  // namespace vn::testing
