// The checks after a time step: the count of steps a subregion stays
// thin, the driving forces of waiting phases (ROVA-3's values from a
// table) and the search for stable phases outside the run (a REZ system of
// phases FCC and AC, ROVA-3's command lines and values stood in for).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "diffusion/homogenization/appearance_fixture.hpp"
#include "diffusion/homogenization/phase_system_fixture.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"

namespace vn::testing {
namespace {

class ThinSubregionCheckTest : public GridChangeFixture {};

TEST_F(ThinSubregionCheckTest, CountsThinStepsAndRestartsWhenTheSubregionGrows) {
  // A cell of length 8 whose interface volume lies near 2: the lower
  // subregion's core is below the limit 0.25, the upper one's is not.
  build({{{0.0, 1.0, 2.0}, {0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0}}}, 2, {1, 1, -1, 2, 2, 2, 2, 2, 2});
  ASSERT_DOUBLE_EQ(hom_volume_span(iw, volumes().back()).hi, 8.0);
  const HomVolumeSpan face = hom_volume_span(iw, volumes()[2]);
  ASSERT_LT(face.lo / 8.0, 0.25);
  ASSERT_GT((8.0 - face.hi) / 8.0, 0.25);
  grid_settings()[hgrid::kThinLimit] = 0.25;
  grid_settings()[hgrid::kCriticalSteps] = 2;
  const std::vector<i64> subs = records<HomSubregionRecord>(cell_grid()[hcellgrid::kFirstSubregion]);
  const SubregionView lower(iw, subs[0]);
  const SubregionView upper(iw, subs[1]);
  struct Step {
    double share;  // the lower subregion's share of the interface volume
    i64 counter;
    bool at_limit, remove;
  };
  // The first check finds the subregion wider than the 0 of no check; a
  // larger share is growth, which restarts the count after its increase.
  const std::vector<Step> steps = {{0.5, 0, false, false}, {0.5, 1, false, false},
                                   {0.5, 2, true, false},  {0.5, 3, false, true},
                                   {0.6, 0, false, false}, {0.4, 1, false, false}};
  for (std::size_t k = 0; k < steps.size(); ++k) {
    lower[hsubregion::kUpperShare] = steps[k].share;
    bool remove = true, at_limit = true;
    mrxchkdelreg(s.root, iw, remove, at_limit);
    EXPECT_EQ(lower[hsubregion::kCriticalSteps], steps[k].counter) << "check " << k + 1;
    EXPECT_EQ(at_limit, steps[k].at_limit) << "check " << k + 1;
    EXPECT_EQ(remove, steps[k].remove) << "check " << k + 1;
    const double x = face.lo + steps[k].share * face.width();
    EXPECT_DOUBLE_EQ(double(lower[hsubregion::kLastRelativeWidth]), x / 8.0);
    EXPECT_EQ(upper[hsubregion::kCriticalSteps], 0);
    EXPECT_DOUBLE_EQ(double(upper[hsubregion::kLastRelativeWidth]), (8.0 - x) / 8.0);
  }
}

class InactivePhaseCheckTest : public AppearanceFixture {
 protected:
  // FCC_A1#1 in both subregions; LIQUID#1 waits at the upper side of the
  // lower one, required driving force 0.1, counter `start`.
  i64 waiting(i64 start, i64 critical) {
    cell({{{0.0, 1.0, 2.0}, {2.0, 3.0, 4.0}}}, {1, 1, -1, 2, 2}, {0.9, 0.8, 0.3, 0.2, 0.1});
    grid_settings()[hgrid::kCriticalSteps] = critical;
    const i64 r = flag(0, false);
    const RecordView<HomInactivePhaseRecord> in(iw, r);
    in[hinact::kActivate] = 0;
    in[hinact::kDrivingForce] = 0.1;
    in[hinact::kCriticalSteps] = start;
    return r;
  }
  bool check(double dgm, i64& error) {
    rova3_values.values = {{"DGM(LIQUID#1)", dgm}};
    bool appeared = true;
    error = 0;
    mrxchkinactph(s.root, iw, rova3_, Ws(), Ws(), appeared, 0.0, error);
    return appeared;
  }
};

TEST_F(InactivePhaseCheckTest, StepsAboveTheDrivingForceAccumulateUntilTheCountPasses) {
  const i64 r = waiting(0, 2);
  const RecordView<HomInactivePhaseRecord> in(iw, r);
  // Alternate steps above and at the required force: the count keeps what
  // it had and passes 2 on the third step above.
  const std::vector<double> dgm = {0.2, 0.1, 0.3, 0.0, 0.2};
  const std::vector<i64> counts = {1, 1, 2, 2, 3};
  for (std::size_t k = 0; k < dgm.size(); ++k) {
    i64 error = 1;
    const bool appeared = check(dgm[k], error);
    ASSERT_EQ(error, 0);
    EXPECT_EQ(in[hinact::kCriticalSteps], counts[k]) << "step " << k + 1;
    EXPECT_EQ(appeared, k + 1 == dgm.size()) << "step " << k + 1;
    EXPECT_EQ(in[hinact::kActivate], k + 1 == dgm.size() ? 1 : 0) << "step " << k + 1;
  }
  // The equilibrium was of the interface volume's content, with both
  // neighbours' FCC_A1#1 entered and the waiting LIQUID#1 dormant.
  EXPECT_DOUBLE_EQ(rova3_values.conditions["N(A)"], 0.3);
  const auto& log = rova3_values.log;
  EXPECT_NE(std::find(log.begin(), log.end(), "dsetst 1 1 3"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "dsetst 2 1 2"), log.end());
}

TEST_F(InactivePhaseCheckTest, CounterStartingAtTheLimitFlagsOnTheFirstStepAbove) {
  const i64 r = waiting(3, 3);
  i64 error = 1;
  EXPECT_FALSE(check(0.05, error));
  EXPECT_TRUE(check(0.5, error));
  EXPECT_EQ(error, 0);
  EXPECT_EQ(RecordView<HomInactivePhaseRecord>(iw, r)[hinact::kActivate], 1);
}

TEST_F(InactivePhaseCheckTest, FailedEquilibriumIsAnError) {
  const i64 r = waiting(0, 2);
  scheme_recorder.failing_equilibria = {1, 2, 3};
  i64 error = 0;
  EXPECT_FALSE(check(0.5, error));
  EXPECT_NE(error, 0);
  EXPECT_NE(said().find(" ERROR CHECKING INACTIVE PHASE"), std::string::npos);
  EXPECT_EQ(RecordView<HomInactivePhaseRecord>(iw, r)[hinact::kCriticalSteps], 0);
}

constexpr const char* kTwoPhases =
    " TYPE_DEFINITION % SEQ * !\n"
    " ELEMENT VA VACUUM 0 0 0 !\n"
    " ELEMENT A FCC_A1 10 0 0 !\n"
    " ELEMENT C GRAPHITE 12 0 0 !\n"
    " PHASE FCC % 1 1 !\n"
    " CONSTITUENT FCC :A,C : !\n"
    " PARAMETER G(FCC,A;0) 298.15 -10000; 6000 N !\n"
    " PARAMETER G(FCC,C;0) 298.15 -12000; 6000 N !\n"
    " PHASE AC % 2 1 1 !\n"
    " CONSTITUENT AC :A : C : !\n"
    " PARAMETER G(AC,A:C;0) 298.15 -50000; 6000 N !\n"
    " ENDOFFILE !\n";

class PhaseSetCheckTest : public HomPhaseSystem {
 protected:
  void SetUp() override {
    GetDataTest::SetUp();
    set_up(kTwoPhases, "A C VA", {"A", "C"}, {"FCC", "AC"});
    scheme_recorder.phase_names = {{phase_index("FCC"), "FCC"}, {phase_index("AC"), "AC"}};
    saved_unit_ = output_unit();
    set_output_unit(kOut);
    capture_ = std::make_unique<UnitCapture>(kOut);
    rova3_values.armed = true;
    rova3_values.answer = [this](const std::string& name) {
      ++asked[name];
      const auto it = npm.find(name);
      return it == npm.end() ? 0.0 : it->second;
    };
  }
  void TearDown() override {
    rova3_values = {};
    capture_.reset();
    set_output_unit(saved_unit_);
    const bool engine = scheme_recorder.use_engine;
    scheme_recorder = {};
    scheme_recorder.use_engine = engine;
    HomPhaseSystem::TearDown();
  }
  // The run simulates FCC#1 and AC#1; two points of compositions (A, C).
  i64 run(bool& found, i64 global = 0, std::vector<i64> excluded_phases = {},
          std::vector<i64> excluded_sets = {}) {
    const i64 phases[] = {phase_index("FCC"), phase_index("AC")};
    const i64 sets[] = {1, 1};
    const double x[] = {0.9, 0.1, 0.6, 0.4};
    i64 error = -1;
    excluded_phases.resize(20);
    excluded_sets.resize(20);
    const i64 excluded = std::count_if(excluded_sets.begin(), excluded_sets.end(), [](i64 c) { return c > 0; });
    mrxcheck_phase_set(found, 2, 2, 2, global, excluded, phases, sets, excluded_phases.data(),
                       excluded_sets.data(), 1000.0, 1e5, x, w, iw(), p3(), scratch(), error);
    return error;
  }
  std::string said() { return capture_->text(); }
  i64 lines_with(const std::string& text) {
    i64 n = 0;
    for (const std::string& l : scheme_recorder.log) n += l.find(text) != std::string::npos ? 1 : 0;
    return n;
  }

  static constexpr i64 kOut = 3477;
  std::map<std::string, double> npm;
  std::map<std::string, i64> asked;

 private:
  i64 saved_unit_ = 0;
  std::unique_ptr<UnitCapture> capture_;
};

TEST_F(PhaseSetCheckTest, EveryPairSimulatedEndsAfterTheProbe) {
  scheme_recorder.failing_command = "#2=";
  bool found = true;
  EXPECT_EQ(run(found), 0);
  EXPECT_FALSE(found);
  EXPECT_EQ(scheme_recorder.equilibria, 0);
  EXPECT_EQ(lines_with("ENTERED"), 0);
  EXPECT_EQ(said(), "");
}

TEST_F(PhaseSetCheckTest, NineCompositionSetsAreRefused) {
  // Every suspension succeeds: each phase seems to have sets 2 to 9.
  bool found = true;
  EXPECT_EQ(run(found), 1);
  EXPECT_FALSE(found);
  EXPECT_EQ(lines_with("#9=SUSPENDED"), 1);
  EXPECT_EQ(lines_with("#10"), 0);
  EXPECT_NE(said().find(" Composition set numbers >9 not supported"), std::string::npos);
  EXPECT_EQ(scheme_recorder.equilibria, 0);
}

TEST_F(PhaseSetCheckTest, StablePairOutsideTheRunIsReportedOnceAndExcludedOnesNever) {
  // Two sets of each phase; FCC#2 and AC#2 are stable at both points, AC#2
  // is on the exclusion list.
  scheme_recorder.failing_command = "#3=";
  npm = {{"NPM(FCC#2)", 0.3}, {"NPM(AC#2)", 0.5}};
  bool found = false;
  EXPECT_EQ(run(found, 1, {phase_index("AC")}, {2}), 0);
  EXPECT_TRUE(found);
  const std::string text = said();
  const std::string line = " INFO: FCC#2 is stable but not entered in the simulation\n";
  EXPECT_EQ(text, line) << text;
  // One equilibrium per point; a pair found stable is not asked again.
  EXPECT_EQ(scheme_recorder.equilibria, 2);
  EXPECT_EQ(asked["NPM(FCC#2)"], 1);
  EXPECT_EQ(asked["NPM(AC#2)"], 0);
  EXPECT_EQ(asked["NPM(FCC#1)"], 0);
  // Suspended by the probe and again, after every phase was entered, as
  // an excluded pair.
  EXPECT_EQ(lines_with("CHANGE_STATUS PHASES AC#2=SUSPENDED"), 2);
  EXPECT_EQ(lines_with("GLOBAL_MINIMIZATION Y"), 1);
  EXPECT_EQ(lines_with("GLOBAL_MINIMIZATION N"), 1);
  EXPECT_DOUBLE_EQ(rova3_values.conditions["N(C)"], 0.4);
  EXPECT_DOUBLE_EQ(rova3_values.conditions["T"], 1000.0);
}

TEST_F(PhaseSetCheckTest, PhaseNameThatIsNoSingleCommandItemIsRefused) {
  scheme_recorder.phase_names[phase_index("AC")] = "AC;SET";
  bool found = true;
  EXPECT_EQ(run(found), 1);
  EXPECT_FALSE(found);
  EXPECT_EQ(lines_with("AC;SET"), 0);
  EXPECT_NE(said().find(" Error checking phase set"), std::string::npos);
}

// A volume whose local equilibrium fails is calculated again with global
// minimisation (the settings put back afterwards); when that fails too,
// the check ends with code 1 and names the state and the error.
TEST_F(PhaseSetCheckTest, FailedEquilibriumIsTriedGloballyThenEndsTheCheckWithCodeOne) {
  for (const bool retry_fails : {false, true}) {
    SCOPED_TRACE(retry_fails ? "the global retry fails too" : "the global retry succeeds");
    scheme_recorder.failing_command = "#3=";
    scheme_recorder.failing_equilibria = retry_fails ? std::vector<i64>{1, 2} : std::vector<i64>{1};
    scheme_recorder.equilibria = 0;
    scheme_recorder.log.clear();
    npm = {{"NPM(FCC#2)", 0.3}};
    const std::array<i64, 2> options{p3()[r3h::kOptions], p3()[r3h::kOptions + 1]};
    bool found = !retry_fails;
    EXPECT_EQ(run(found), retry_fails ? 1 : 0);
    EXPECT_EQ(found, !retry_fails);
    EXPECT_EQ(lines_with("GLOBAL_MINIMIZATION Y"), 1);
    EXPECT_EQ(p3()[r3h::kOptions], options[0]);
    EXPECT_EQ(p3()[r3h::kOptions + 1], options[1]);
    const bool said_error = said().find(" Error checking phase set") != std::string::npos;
    EXPECT_EQ(said_error, retry_fails) << said();
    if (retry_fails) {
      EXPECT_NE(said().find(" at T=1000.0 P=0.10000E+06 N(A)=0.90000 N(C)=0.10000: ERROR "),
                std::string::npos)
          << said();
    }
    i64 code = 0;
    EXPECT_FALSE(sg2err(code));
  }
}

}  // namespace
}  // namespace vn::testing
