// The isothermal and multi-stage driver and the simulation entry on a bare
// set-up whose stages answer as each test scripts them: the ways a run
// ends, the step that is halved or stands, and a cooling table that renews
// the matrix equilibria.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "precipitation/core_driver/driver_fixture.hpp"

namespace vn::testing {
namespace {

const std::string kFinalTimeWarning =
    "warning **** Current time is the final time.        Use SET_SIMULATION_TIME.";
const std::string kAbnormalExit = "warning **** ABNORMAL EXIT ****";

class IsothermalDriver : public DriverSetup {
 protected:
  bool timing_line_sent() const {
    for (const std::string& e : log()) {
      if (e.rfind("information The simulation took ", 0) == 0 && e.size() > 5 &&
          e.compare(e.size() - 5, 5, " secs") == 0) {
        return true;
      }
    }
    return false;
  }
  void cooling_table(double t_end, double from, double to) {
    const double temperatures[] = {from, to};
    const double times[] = {0.0, t_end};
    sttab(root, temperatures, times, 2, w);
    cond()[pcond::kEndTime] = t_end;
  }
};

TEST_F(IsothermalDriver, StartAtTheEndTimeWarnsAndRunsNothing) {
  cond()[pcond::kEndTime] = 0.0;
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(driver_doubles().logged(kFinalTimeWarning));
  EXPECT_EQ(driver_doubles().position("save"), -1);
  EXPECT_EQ(driver_doubles().position("reinisim"), -1);
  EXPECT_EQ(cond()[pcond::kAcceptedSteps], 0);
  EXPECT_TRUE(timing_line_sent());
}

TEST_F(IsothermalDriver, EntryNamesTheResultFilesAndDispatchesOnTheSimulationType) {
  struct Case {
    i64 type;
    bool isothermal_driver;
  };
  for (const Case c : {Case{1, true}, Case{2, false}, Case{3, false}, Case{7, true}}) {
    driver_doubles().reset();
    // The diagram drivers refuse the empty TTT grid of this set-up.
    reserr();
    tkwio.result_file = fixed_width("EARLIER.NUV", 256);
    tkwio.ttt_file = fixed_width("EARLIERTTT.NUV", 256);
    cond()[pcond::kSimulationType] = c.type;
    cond()[pcond::kEndTime] = 0.0;
    run();
    EXPECT_EQ(trim_blanks(tkwio.result_file), "TKDATA.NUV") << c.type;
    EXPECT_EQ(trim_blanks(tkwio.ttt_file), "TKDATATTT.NUV") << c.type;
    EXPECT_EQ(driver_doubles().logged(kFinalTimeWarning), c.isothermal_driver) << c.type;
  }
}

TEST_F(IsothermalDriver, RunGoesToTheEndTimeAndSavesOnce) {
  driver_doubles().first_step = 1.0;
  driver_doubles().step = 30.0;
  cond()[pcond::kTemperature] = 773.0;
  EXPECT_EQ(run(), 1);
  // Without a table or an expression the temperature set stays.
  EXPECT_DOUBLE_EQ(cond()[pcond::kTemperature], 773.0);
  EXPECT_EQ(driver_doubles().equilibrium_temperatures, std::vector<double>{773.0});
  // 1 s, then 30 s steps cut to the end time: 31, 61, 91, 100.
  EXPECT_EQ(driver_doubles().balanced_steps, (std::vector<double>{1.0, 30.0, 30.0, 30.0, 9.0}));
  EXPECT_EQ(cond()[pcond::kAcceptedSteps], 5);
  EXPECT_DOUBLE_EQ(newest_time()[ptime::kTime], 100.0);
  EXPECT_DOUBLE_EQ(tkguipipe.time.load(), 100.0);
  EXPECT_EQ(std::count(log().begin(), log().end(), "save 1"), 1);
  EXPECT_TRUE(driver_doubles().logged("tkfini"));
  EXPECT_TRUE(driver_doubles().logged("tkaddw 3"));
  EXPECT_EQ(driver_doubles().position(kAbnormalExit), -1);
  EXPECT_TRUE(timing_line_sent());
}

TEST_F(IsothermalDriver, ContinuedSeriesGoesOnInItsFile) {
  // A set-up that ran before: a step was accepted.
  cond()[pcond::kAcceptedSteps] = 1;
  setabort(2);
  driver_doubles().first_step = 1.0;
  driver_doubles().step = 30.0;
  run();
  i64 control = -1;
  getabort(control);
  EXPECT_EQ(control, 0);
  // The present file of the series: nothing created, no start state made.
  EXPECT_FALSE(driver_doubles().logged("tkfini"));
  EXPECT_FALSE(driver_doubles().logged("tkaddw 3"));
  EXPECT_TRUE(driver_doubles().logged("save 1"));
  EXPECT_DOUBLE_EQ(newest_time()[ptime::kTime], 100.0);
}

// The interrupt file and the host's stop (the run-control flag at 1),
// asked for during the second step, stop the run there with its records
// saved; no failure is reported, and the flag says a stop was asked for.
TEST_F(IsothermalDriver, StopsAskedForEndTheRunAndSaveItsRecords) {
  const std::string stop_file = (folder_ / "STOP_RUN").string();
  for (const bool by_host : {false, true}) {
    driver_doubles().reset();
    build();
    tkrerr();
    if (!by_host) set_interrupt_file(stop_file);
    driver_doubles().first_step = 1.0;
    driver_doubles().step = 1.0;
    driver_doubles().on_balance = [&](i64 n) {
      if (n != 2) return;
      if (by_host) {
        setabort(1);
      } else {
        std::ofstream(stop_file) << "stop\n";
      }
    };
    run();
    set_interrupt_file("");
    reset_cancellation();
    i64 control = 0;
    getabort(control);
    EXPECT_EQ(control, 1) << by_host;
    EXPECT_EQ(cond()[pcond::kAcceptedSteps], 2) << by_host;
    EXPECT_EQ(driver_doubles().balances, 2) << by_host;
    EXPECT_TRUE(driver_doubles().logged("save 1")) << by_host;
    EXPECT_EQ(driver_doubles().position(kAbnormalExit), -1) << by_host;
    EXPECT_EQ(tkerr.code, 0) << by_host;
    EXPECT_FALSE(std::filesystem::exists(stop_file)) << by_host;
    setabort(0);
  }
}

TEST_F(IsothermalDriver, NothingAbleToNucleateIsReportedAndSaved) {
  driver_doubles().cannot_nucleate = 1;
  run();
  EXPECT_EQ(tkerr.code, 12);
  EXPECT_EQ(trim_blanks(tkerr.message),
            "VERY LARGE NUCLEATION BARRIER" + std::string(19, ' ') + "FOR ISOTHERMAL SIMULATION");
  EXPECT_TRUE(driver_doubles().logged("save 1"));
  EXPECT_EQ(driver_doubles().balances, 0);
}

TEST_F(IsothermalDriver, NothingNucleatingWhileCoolingRenewsEachKelvinUntilTheEnd) {
  driver_doubles().cannot_nucleate = 1;
  cooling_table(10.0, 800.0, 790.0);
  run();
  EXPECT_EQ(tkerr.code, 12);
  EXPECT_EQ(trim_blanks(tkerr.message), "NO PRECIPITATION OCCURS  AT FINAL TIME");
  // One temperature step of 1 K (1 K/s) after the other, no growth step.
  std::vector<double> expected;
  for (int k = 0; k <= 10; ++k) expected.push_back(800.0 - k);
  EXPECT_EQ(driver_doubles().equilibrium_temperatures, expected);
  EXPECT_EQ(driver_doubles().balances, 0);
  EXPECT_TRUE(driver_doubles().logged("save 1"));
}

// Cooling steps of 0.73 s do not add up to the end time of 7.3 s
// exactly: the walk that passes the end time has reached it and ends.
TEST_F(IsothermalDriver, NothingNucleatingWhileCoolingEndsWhenTheStepsPassTheEnd) {
  driver_doubles().cannot_nucleate = 1;
  cooling_table(7.3, 800.0, 790.0);
  run();
  EXPECT_EQ(tkerr.code, 12);
  EXPECT_EQ(trim_blanks(tkerr.message), "NO PRECIPITATION OCCURS  AT FINAL TIME");
  EXPECT_LE(driver_doubles().equilibrium_temperatures.size(), 12U);
  EXPECT_EQ(driver_doubles().balances, 0);
}

TEST_F(IsothermalDriver, RejectedStepsAreHalvedDownToTheSmallestStep) {
  struct Case {
    double first;
    std::vector<double> factors;
    std::vector<double> balanced;  // the first steps the mass balance saw
    bool abnormal;
  };
  const Case cases[] = {
      {3e-15, {0.5}, {3e-15, 1.5e-15}, false},
      // Halving 1.5e-15 would go below the smallest step (1e-15): redone
      // with it, and at it a rejected step stands.
      {3e-15, {0.5, 0.5, 0.5}, {3e-15, 1.5e-15, 1e-15, 100.0 - 1e-15}, false},
      {1e-15, {0.7}, {1e-15, 100.0 - 1e-15}, false},
      // Exactly 2e-15 rejected: the run stops after saving.
      {2e-15, {0.5}, {2e-15}, true},
  };
  for (const Case& c : cases) {
    driver_doubles().reset();
    build();
    driver_doubles().first_step = c.first;
    driver_doubles().factors = c.factors;
    run();
    const auto& seen = driver_doubles().balanced_steps;
    ASSERT_GE(seen.size(), c.balanced.size()) << c.first;
    for (std::size_t k = 0; k < c.balanced.size(); ++k) EXPECT_DOUBLE_EQ(seen[k], c.balanced[k]) << c.first;
    const long saved = driver_doubles().position("save 1");
    const long abnormal = driver_doubles().position(kAbnormalExit);
    EXPECT_GE(saved, 0) << c.first;
    if (c.abnormal) {
      EXPECT_EQ(seen.size(), 1u);
      EXPECT_GT(abnormal, saved);
      // No error was pending: the run's own message with 1234.
      EXPECT_EQ(tkerr.code, 1234);
      EXPECT_EQ(trim_blanks(tkerr.message), "TIME STEP TOO SMALL! SIMULATION ABORTED!");
      tkrerr();
    } else {
      EXPECT_EQ(abnormal, -1) << c.first;
      EXPECT_DOUBLE_EQ(newest_time()[ptime::kTime], 100.0) << c.first;
    }
  }
}

TEST_F(IsothermalDriver, NothingLeftToPrecipitateEndsTheRunAtTheEndTime) {
  struct Case {
    const char* what;
    i64 equilibrium_flag;
    i64 balance_flag;
    i64 balances;
  };
  const Case cases[] = {
      // No driving force at the start: the notice, no step at all.
      {"before the first step", 1, 0, 0},
      // The mass balance finds nothing left after an accepted step.
      {"after a step", 0, 1, 1},
  };
  for (const Case& c : cases) {
    driver_doubles().reset();
    build();
    driver_doubles().equilibrium_flag = c.equilibrium_flag;
    driver_doubles().balance_flag = c.balance_flag;
    driver_doubles().first_step = 1.0;
    run();
    EXPECT_EQ(driver_doubles().balances, c.balances) << c.what;
    EXPECT_EQ(driver_doubles().logged("prnodrf"), c.equilibrium_flag == 1) << c.what;
    EXPECT_DOUBLE_EQ(tkguipipe.time.load(), 100.0) << c.what;
    EXPECT_EQ(cond()[pcond::kAcceptedSteps], 1) << c.what;
    EXPECT_EQ(std::count(log().begin(), log().end(), "save 1"), 1) << c.what;
    EXPECT_EQ(driver_doubles().position(kAbnormalExit), -1) << c.what;
  }
}

TEST_F(IsothermalDriver, SetUpErrorEndsTheRunBeforeAnythingIsSaved) {
  driver_doubles().distributions_fail = true;
  run();
  EXPECT_GE(driver_doubles().position(kAbnormalExit), 0);
  EXPECT_EQ(driver_doubles().position("save"), -1);
  EXPECT_EQ(driver_doubles().position("reinisim"), -1);
  // The error stays for the host, in the module's record too.
  EXPECT_EQ(fel1.code, 2115);
  EXPECT_EQ(tkerr.code, 2115);
  EXPECT_TRUE(timing_line_sent());
}

TEST_F(IsothermalDriver, FailedGrowthRatesDropTheUnfinishedRecordAndSave) {
  driver_doubles().growth_fails = 1;
  const i64 start_state = RootView(w, root)[proot::kFirstStartState];
  run();
  EXPECT_TRUE(driver_doubles().logged("warning Failed to obtain growth rate!"));
  EXPECT_TRUE(driver_doubles().logged("save 1"));
  EXPECT_EQ(fel1.code, 0);
  EXPECT_EQ(cond()[pcond::kNewestState], start_state);
  EXPECT_EQ(driver_doubles().balances, 0);
}

TEST_F(IsothermalDriver, CoolingTableRenewsTheEquilibriumAtEachHalfKelvin) {
  cooling_table(10.0, 800.0, 790.0);
  driver_doubles().first_step = 0.2;
  driver_doubles().step = 0.2;
  run();
  EXPECT_EQ(cond()[pcond::kAcceptedSteps], 50);
  EXPECT_NEAR(cond()[pcond::kTemperature], 790.0, 1e-9);
  const auto& t = driver_doubles().equilibrium_temperatures;
  ASSERT_GE(t.size(), 10u);
  EXPECT_DOUBLE_EQ(t.front(), 800.0);
  // Each new equilibrium at the first record more than 0.5 K (a record
  // is 0.2 K) from the last one.
  for (std::size_t k = 1; k < t.size(); ++k) EXPECT_NEAR(t[k - 1] - t[k], 0.6, 1e-9) << k;
}

}  // namespace
}  // namespace vn::testing
