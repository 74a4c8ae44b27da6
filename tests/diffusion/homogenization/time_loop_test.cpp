// Whole homogenization runs on a closed planar cell of an ideal binary
// solution (run_fixture.hpp): the profile against the closed form of
// diffusion from a step, the moles kept at every stored step, the steps of
// a cell that cannot change, and the time loop's timestep, storing and
// failure paths.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "diffusion/homogenization/run_fixture.hpp"

namespace vn::testing {
namespace {

using HomRun = HomRunFixture;

// Volumes 0 to m / 2 - 1 get the first value and the rest the second. With m = 30 the step lies at
// z = 15, between volumes 14 and 15.
std::vector<double> step_profile(i64 m, double below, double above) {
  std::vector<double> u(static_cast<std::size_t>(m));
  for (i64 i = 0; i < m; ++i) u[static_cast<std::size_t>(i)] = i < m / 2 ? below : above;
  return u;
}

// The closed form is for an unbounded medium. It serves here because the walls are 15 from the
// step, an erfc argument of 15 / 6 = 2.5, where the profile has moved by less than 0.0001.
TEST_F(HomRun, StepProfileSpreadsAsTheErfcSolutionAndKeepsItsMoles) {
  constexpr i64 kM = 30;
  build(step_profile(kM, 0.7, 0.3));
  ASSERT_EQ(simulate(), 0) << out();
  EXPECT_DOUBLE_EQ(time(), 9.0);
  // D t = 9: u(z) = 0.3 + 0.2 erfc((z - 15) / (2 sqrt(D t))) at each midpoint.
  for (i64 i = 0; i < kM; ++i) {
    const std::vector<double> n = amounts(i);
    const double z = static_cast<double>(i) + 0.5;
    const double want = 0.3 + 0.2 * std::erfc((z - 15.0) / 6.0);
    // The amounts are turned into a fraction before comparing. The tolerance is 2 % of the step
    // height 0.4, so 0.008.
    EXPECT_NEAR(n[0] / (n[0] + n[1]), want, 0.02 * 0.4) << i;
  }
  ASSERT_GE(stored_steps.steps.size(), 2u);
  EXPECT_DOUBLE_EQ(stored_steps.steps.back().time, 9.0);
  for (const StoredStep& s : stored_steps.steps) {
    // 15 volumes at 0.7 and 15 at 0.3 hold 15 moles of either component. The bound is near
    // rounding level, so a loss in any stored step shows, not just one at the end.
    EXPECT_NEAR(s.moles[0], 15.0, 15.0 * 1e-12) << s.time;
    EXPECT_NEAR(s.moles[1], 15.0, 15.0 * 1e-12) << s.time;
  }
  // One cell: its systems went through the incomplete factorisation.
  const i64 grid = g_.s.cell_grid;
  // A first entry other than zero shows that the factor was filled; the two-cell test below
  // expects the same array to stay zero.
  EXPECT_NE(loadr(g_.iw[grid + hcellgrid::kFactor.word], g_.iw), 0.0);
}

// The cells start with 1.2 and 0.8 moles of the first component. Neither cell keeps its own
// amount, so conservation can be checked only on the sum of 2.
TEST_F(HomRun, TwoCellsExchangeThroughTheirLastVolumesWithoutTheFactorisation) {
  build_cells({{0.6, 0.6}, {0.4, 0.4}});
  integration()[hgrid::kEndTime] = 1.0;
  ASSERT_EQ(simulate(), 0) << out();
  EXPECT_DOUBLE_EQ(time(), 1.0);
  // Every store holds both cells; together they keep their moles.
  ASSERT_EQ(stored_steps.steps.size() % 2, 0u);
  ASSERT_GE(stored_steps.steps.size(), 4u);
  // Stores come in pairs, one entry per cell, so s and s + 1 belong to the same step.
  for (std::size_t s = 0; s < stored_steps.steps.size(); s += 2) {
    for (std::size_t k = 0; k < 2; ++k)
      EXPECT_NEAR(stored_steps.steps[s].moles[k] + stored_steps.steps[s + 1].moles[k], 2.0, 2e-12)
          << stored_steps.steps[s].time;
  }
  // The first cell's entry in the last pair. It must have given moles away (below 1.2) without
  // passing the equal share of 1.0.
  const StoredStep& first = stored_steps.steps[stored_steps.steps.size() - 2];
  EXPECT_LT(first.moles[0], 1.2);
  EXPECT_GT(first.moles[0], 1.0);
  // The words of the factor are compared as integers, so even a tiny real written there would be
  // noticed.
  for (const i64 cell : cells_) {
    const i64 grid = g_.grid_of(cell);
    const i64 factor = g_.iw[grid + hcellgrid::kFactor.word];
    for (i64 e = 0; e < g_.iw[grid + hcellgrid::kNonZeros.word]; ++e)
      EXPECT_EQ(g_.iw[factor + e], 0) << e;
  }
  // The factor is empty because the factorisation was not used, not because it was tried and
  // failed.
  EXPECT_EQ(integration()[hgrid::kPreconditionerFailed], 0);
}


// One entry per stored cell, so a time would appear twice in a run with two cells.
std::vector<double> stored_times() {
  std::vector<double> t;
  for (const StoredStep& s : stored_steps.steps) t.push_back(s.time);
  return t;
}

// Runs the same problem without and then with the cache; the first pass supplies the reference for
// the second.
TEST_F(HomRun, GridPointCacheGivesTheSameRun) {
  std::vector<std::vector<double>> results;
  for (const bool cache : {false, true}) {
    SCOPED_TRACE(cache);
    build(step_profile(6, 0.7, 0.3));
    integration()[hgrid::kEndTime] = 1.0;
    // No volume shares the properties of its neighbour (which only the
    // evaluation without the cache does).
    integration()[hgrid::kRelativeTolerance] = 1e-12;
    if (cache) {
      const std::vector<double> point = {0.5, 0.5, kT, 1e5};
      // Only the length of the returned values is used, to size the cache entries; the sample
      // point's composition does not enter the run.
      const std::vector<i64> counts = {static_cast<i64>(ideal_branch.values(point.data()).size())};
      mrxinit_data_cache(kN + 2, 1, counts.data());
      integration()[hgrid::kCacheInUse] = 1;
    }
    ASSERT_EQ(simulate(), 0) << out();
    std::vector<double> r;
    for (i64 i = 0; i < 6; ++i) r.push_back(amounts(i)[0]);
    results.push_back(r);
    // Checked in both passes: a finished run leaves neither flag set, so the next run cannot take
    // up old cache contents.
    EXPECT_EQ(integration()[hgrid::kCacheFilling], 0);
    EXPECT_EQ(integration()[hgrid::kCacheValid], 0);
  }
  // Far tighter than the physical accuracy, since the cache may change where a property value
  // comes from but not the value itself.
  for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(results[1][i], results[0][i], 1e-13) << i;
}

// With no gradient there is nothing to solve, yet the loop must still advance, report and store.
// Two steps cover the span: 0 to 0.01, then 0.015 up to 0.025.
TEST_F(HomRun, UniformClosedCellIsNotSolvedAndItsStepGrows) {
  for (const bool quiet : {false, true}) {
    SCOPED_TRACE(quiet);
    build(std::vector<double>(4, 0.5));
    root()[hroot::kLogLevel] = quiet ? 1 : 0;
    integration()[hgrid::kEndTime] = 0.025;
    ASSERT_EQ(simulate(), 0) << out();
    // These texts would appear if the solver had been entered. The stage headings counted below
    // come once per step, so twice, and vanish at log level 1.
    EXPECT_EQ(count("Iteration #"), 0);
    EXPECT_EQ(count("Evaluating Jacobian"), 0);
    for (const char* stage : {"Stage 1", "Stage 2", "Stage 3"}) EXPECT_EQ(count(stage), quiet ? 0 : 2);
    // Expected in the quiet pass too: log level 1 silences the stages but not the line that
    // announces a timestep.
    EXPECT_NE(out().find("Starting time-step t0=  0.10000000E-01 dt=  0.15000000E-01"),
              std::string::npos)
        << out();
    EXPECT_EQ(count("Moles of elements / mole fractions in system:"), quiet ? 0 : 2);
    EXPECT_DOUBLE_EQ(time(), 0.025);
    // The start and the ends of both steps: 0, 0.01 and 0.025.
    EXPECT_EQ(stored_times().size(), 3u);
    EXPECT_DOUBLE_EQ(stored_times().back(), 0.025);
  }
}

TEST_F(HomRun, StepsChangeTheTemperatureByAtMostOneKelvin) {
  struct Case {
    double dtmin;
    const char* first_step;
  };
  // dT/dt = 100 K/s: the first step of 0.1 s is cut to 1 K / 100 K/s.
  for (const Case c : {Case{1e-7, "dt=  0.10000000E-01"}, Case{0.05, "dt=  0.50000000E-01"}}) {
    SCOPED_TRACE(c.dtmin);
    build(std::vector<double>(4, 0.5));
    function("T", "1000+100*TIME");
    integration()[hgrid::kInitialTimestep] = 0.1;
    integration()[hgrid::kSmallestTimestep] = c.dtmin;
    // Equal to the initial timestep, so without the limit the run would finish in a single step.
    integration()[hgrid::kEndTime] = 0.1;
    ASSERT_EQ(simulate(), 0) << out();
    EXPECT_NE(out().find(concat({"Starting time-step t0=   0.0000000     ", c.first_step})),
              std::string::npos)
        << out();
    EXPECT_DOUBLE_EQ(time(), 0.1);
    // The system holds the temperature of the end time: 1000 + 100 * 0.1 = 1010 K.
    EXPECT_NEAR(system()[hsys::kTemperature], 1010.0, 1e-9);
  }
}

TEST_F(HomRun, StoresTheFirstAndLastStepAndByIntervalOrCount) {
  struct Case {
    i64 by_interval;
    double interval;
    i64 every;
    std::vector<double> times;
  };
  // The first computed step is stored as well, and the interval or count runs from there: every
  // fourth step gives 1, 5, 9. The end at 10 is stored even when it falls early, as 10 after 9.
  const std::vector<Case> cases = {
      {1, 0.3, 0, {0, 1, 4, 7, 10}},        // a fraction of the span of 10
      {1, 3.0, 0, {0, 1, 4, 7, 10}},        // an absolute interval
      {1, 2.0, 0, {0, 1, 3, 5, 7, 9, 10}},  //
      {0, 0.0, 4, {0, 1, 5, 9, 10}},        // every fourth step
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.interval);
    build(std::vector<double>(4, 0.5));
    integration()[hgrid::kInitialTimestep] = 1.0;
    // Without growth every step is 1 long, so the times are whole numbers and can be compared
    // exactly.
    integration()[hgrid::kTimestepGrowth] = 1.0;
    integration()[hgrid::kEndTime] = 10.0;
    integration()[hgrid::kStoreEvery] = c.every;
    options()[hutil::kMinimumSaveInterval] = c.by_interval;
    options()[hutil::kSaveInterval] = c.interval;
    ASSERT_EQ(simulate(), 0) << out();
    EXPECT_EQ(stored_times(), c.times);
  }
}

TEST_F(HomRun, StepThatChangesTheStructureIsStored) {
  // Stores every 3 time units from the last store; a region deletion asked
  // by the first check after the second step (the checks run twice a step)
  // stores that step and starts the interval again.
  struct Case {
    i64 deletion_asked_at;
    std::vector<double> times;
  };
  // Checks 1 and 2 belong to the first step, so the third is the first of step 2. Time 2 is stored
  // and the interval of 3 restarts there, giving 5 and 8 in place of 4 and 7. A value of 0 asks
  // for no deletion.
  for (const Case& c : {Case{0, {0, 1, 4, 7, 10}}, Case{3, {0, 1, 2, 5, 8, 10}}}) {
    SCOPED_TRACE(c.deletion_asked_at);
    build(std::vector<double>(4, 0.5));
    integration()[hgrid::kInitialTimestep] = 1.0;
    integration()[hgrid::kTimestepGrowth] = 1.0;
    integration()[hgrid::kEndTime] = 10.0;
    options()[hutil::kMinimumSaveInterval] = 1;
    options()[hutil::kSaveInterval] = 3.0;
    // The counter lives outside the fixture and is put back for each case, since the deletion is
    // placed by its count.
    stored_steps.deletion_checks = 0;
    stored_steps.deletion_asked_at = c.deletion_asked_at;
    ASSERT_EQ(simulate(), 0) << out();
    EXPECT_EQ(stored_times(), c.times);
    // Ten steps with two checks each; a deletion request neither adds nor drops a check.
    EXPECT_EQ(stored_steps.deletion_checks, 20);
  }
}

// The failure is reported with its code 216, but simulate still returns 0, and the update is
// called again in the later steps, three times in all.
TEST_F(HomRun, FailedInterfaceStateUpdateIsReportedAndTheRunGoesOn) {
  build(std::vector<double>(4, 0.5));
  integration()[hgrid::kInitialTimestep] = 1.0;
  integration()[hgrid::kTimestepGrowth] = 1.0;
  integration()[hgrid::kEndTime] = 3.0;
  stored_steps.fail_interface_update = 1;
  ASSERT_EQ(simulate(), 0) << out();
  EXPECT_NE(out().find("ERROR "), std::string::npos);
  EXPECT_NE(out().find("216"), std::string::npos) << out();
  EXPECT_EQ(stored_steps.interface_updates, 3);
  EXPECT_DOUBLE_EQ(time(), 3.0);
}

TEST_F(HomRun, NonFiniteAmountEndsTheRunBeforeItIsStored) {
  build(std::vector<double>(4, 0.5));
  // Written after the build, into the first component of the third volume, so the run itself has
  // to find it.
  storr(g_.iw[volumes_[2] + hvol::kMoles.word], g_.iw, std::nan(""));
  EXPECT_EQ(simulate(), 214);
  EXPECT_NE(out().find("FATAL ERROR IN ELEMENT COMPOSITION PROFILES"), std::string::npos);
  EXPECT_NE(out().find("214"), std::string::npos);
  // The store at time 0 comes before the check; nothing computed from the bad amount is stored.
  EXPECT_EQ(stored_times(), std::vector<double>{0.0});
}

// Runs in a folder of its own, where the final-state files go.
class HomRunInFolder : public HomRunFixture {
 protected:
  // The working directory belongs to the whole process, so the old one is remembered before the
  // change. Files that the run opens by a bare name then land in this folder.
  void SetUp() override {
    HomRunFixture::SetUp();
    // A writable array, because mkdtemp replaces the X characters in place.
    char name[] = "/tmp/vn_hom_run_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder_ = name;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
  }
  // Leaves the folder before deleting it, and the base fixture is taken down last, the reverse of
  // SetUp.
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(folder_);
    HomRunFixture::TearDown();
  }
  // Takes the leading number of each line and ignores what follows; a line that does not start
  // with a number counts as 0.
  std::vector<double> numbers(const char* file) {
    std::ifstream in(folder_ / file);
    std::vector<double> v;
    for (std::string line; std::getline(in, line);) v.push_back(std::strtod(line.c_str(), nullptr));
    return v;
  }
  std::filesystem::path folder_, previous_;
};

TEST_F(HomRunInFolder, FailedStepStillWritesTheFinalStateAndSavesTheWorkspace) {
  build({0.7, 0.3});
  // Every solve fails its step check, down to the smallest timestep.
  storr(g_.iw[g_.s.system + hsys::kUpperUBounds.word], g_.iw, 0.5);
  // Raised so that the repeated cuts of the timestep reach their floor soon; the run then gives up
  // with 201.
  integration()[hgrid::kSmallestTimestep] = 1e-3;
  options()[hutil::kWriteFinalState] = 1;
  EXPECT_EQ(simulate(), 201);
  const std::string o = out();
  EXPECT_LT(o.find("FATAL ERROR"), o.find("SAVING AND TERMINATING")) << o;
  EXPECT_NE(o.find("201"), std::string::npos);
  EXPECT_NE(o.find("RECLAIMING WORKSPACE"), std::string::npos) << o;
  const std::vector<double> x = numbers("XF_FINAL.TXT");
  // Two volumes with two components each, volume by volume: 0.7, 0.3, 0.3, 0.7. These are the
  // starting values, so the failed step left no trace in the profile.
  ASSERT_EQ(x.size(), 4u);
  EXPECT_DOUBLE_EQ(x[0], 0.7);
  EXPECT_DOUBLE_EQ(x[1], 1.0 - 0.7);
  EXPECT_DOUBLE_EQ(x[2], 0.3);
  // The three boundaries of two volumes of width 1.
  EXPECT_EQ(numbers("LVE_FINAL.TXT"), (std::vector<double>{0.0, 1.0, 2.0}));
  EXPECT_EQ(stored_times(), std::vector<double>{0.0});
}

// Two ways to cancel: a file that is present from the start, noticed after the first step, and a
// limit of 3 on the span. Both count as a normal end, so simulate returns 0.
TEST_F(HomRunInFolder, CancellationStoresTheStepAndEndsTheRun) {
  for (const bool interrupt : {true, false}) {
    SCOPED_TRACE(interrupt);
    build(std::vector<double>(4, 0.5));
    integration()[hgrid::kInitialTimestep] = 1.0;
    integration()[hgrid::kTimestepGrowth] = 1.0;
    integration()[hgrid::kEndTime] = 10.0;
    if (interrupt) {
      set_interrupt_file((folder_ / "STOP").string());
      // The temporary stream closes at the end of the statement, so the file is complete before
      // the run looks for it.
      std::ofstream(folder_ / "STOP") << "\n";
    } else {
      root()[hroot::kLimitSpan] = 1;
      root()[hroot::kSpanLimit] = 3.0;
    }
    ASSERT_EQ(simulate(), 0) << out();
    const double end = interrupt ? 1.0 : 3.0;
    EXPECT_DOUBLE_EQ(time(), end);
    EXPECT_DOUBLE_EQ(stored_times().back(), end);
    // Only the interrupt file marks the search as cancelled; the span limit ends the run without
    // this mark, though both leave a cancellation in progress.
    EXPECT_EQ(g_.iw[g_.iw[dws::kMainRecord] + mainrec::kSearchCancelled.word], interrupt ? 1 : 0);
    EXPECT_TRUE(is_cancellation_in_progress());
  }
}

// The two settings start with different values, 1 and 0, so a run that changed them for its phase
// set check and mixed them up on restoring would be caught.
TEST_F(HomRun, PhaseSetCheckKeepsTheGlobalMinimisationSetting) {
  build(std::vector<double>(4, 0.5));
  integration()[hgrid::kEndTime] = 0.025;
  system()[hsys::kPhaseSetCheck] = 2;
  system()[hsys::kGlobalMinimization] = 1;
  system()[hsys::kCheckGlobalMinimization] = 0;
  ASSERT_EQ(simulate(), 0) << out();
  EXPECT_EQ(system()[hsys::kGlobalMinimization], 1);
  EXPECT_EQ(system()[hsys::kCheckGlobalMinimization], 0);
}

}  // namespace
}  // namespace vn::testing
