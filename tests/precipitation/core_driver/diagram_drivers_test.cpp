// The TTT and CCT drivers on the driver's bare set-up with its stand-ins:
// the order of the temperatures and rates, one result file each, the
// points and the finished list kept in the TTT file, the skipped and the
// refused cases, and the result-file name of a point.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "precipitation/core/diagram_steps.hpp"
#include "precipitation/core_driver/driver_fixture.hpp"

namespace vn::testing {
namespace {

using Files = std::vector<std::string>;
using Temperatures = std::vector<double>;

class DiagramDriver : public DriverSetup {
 protected:
  void SetUp() override {
    DriverSetup::SetUp();
    // The TTT file keeps the ROVA-3 and REZ workspaces too: give them the
    // form of workspaces.
    winit(200, 10, rova3);
    winit(200, 10, rez);
    // Short runs: a first step of 1 s, then straight to the end time.
    driver_doubles().first_step = 1.0;
    cond()[pcond::kEndTime] = 5.0;
  }
  void grid(double lo, double hi, double step) {
    cond()[pcond::kSimulationType] = 2;
    cond()[pcond::kTttLowerTemperature] = lo;
    cond()[pcond::kTttUpperTemperature] = hi;
    cond()[pcond::kTttStep] = step;
  }
  // target: the share (percent) of its equilibrium amount that a class
  // must reach; 0: at its first record, above 100: never.
  void target(double percent) {
    cond()[pcond::kTargetKind] = 2;
    cond()[pcond::kTttTarget] = percent;
    klass()[pclass::kEquilibriumAmount] = 1.0;
  }
  void ttt(i64 mode = 0) {
    i64 r = 0;
    i64 status = 0;
    tksimttt(mode, r, status, rova3, rez, w, scratch);
    EXPECT_EQ(r, root);
    EXPECT_EQ(status, 1);
  }
  void cct(i64 mode = 0) {
    i64 r = 0;
    i64 status = 0;
    tksimcct(mode, r, status, rova3, rez, w, scratch);
    EXPECT_EQ(r, root);
  }
  void rates(const std::vector<double>& list, double from = 1200.0, double to = 600.0) {
    cond()[pcond::kSimulationType] = 3;
    cond()[pcond::kCctStartTemperature] = from;
    cond()[pcond::kCctEndTemperature] = to;
    cond()[pcond::kCoolingRateCount] = static_cast<i64>(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
      cond()[nth(pcond::kFirstCoolingRate, static_cast<i64>(i + 1))] = list[i];
    }
  }
  const Files& files() const { return driver_doubles().started_files; }
  const Temperatures& equilibria() const { return driver_doubles().equilibrium_temperatures; }
  bool warned(const std::string& text) const { return driver_doubles().position("warning " + text) >= 0; }
  ClassView klass() const { return ClassView(w, RootView(w, root)[proot::kFirstClass]); }
  std::vector<double> finished() const {
    std::vector<double> out;
    for (i64 i = 1; i <= cond()[pcond::kFinishedCount]; ++i) out.push_back(cond()[nth(pcond::kFirstFinished, i)]);
    return out;
  }
};

TEST_F(DiagramDriver, TttRunsFromTheMiddleUpThenDownEachInItsOwnFile) {
  grid(500.0, 900.0, 100.0);
  target(0.0);
  ttt();
  ASSERT_EQ(fel1.code, 0) << fel2.name << trim_blanks(fel2.message);
  EXPECT_EQ(equilibria(), (Temperatures{700.0, 800.0, 900.0, 600.0, 500.0}));
  EXPECT_EQ(files(), (Files{"TKDATA700.NUV", "TKDATA800.NUV", "TKDATA900.NUV", "TKDATA600.NUV",
                            "TKDATA500.NUV"}));
  EXPECT_EQ(finished(), (std::vector<double>{700.0, 800.0, 900.0, 600.0, 500.0}));
  EXPECT_EQ(trim_blanks(tkwio.result_file), "TKDATA.NUV");
  EXPECT_EQ(klass()[pclass::kTargetPoints], 5);

  // The TTT file read back: every class's point at every temperature,
  // reached at its first record (1 s).
  std::vector<i64> other(kPrecipitationWords, 0);
  Ws back(other.data(), kPrecipitationWords);
  iniwst(back);
  loadttt(rova3, rez, back);
  ASSERT_EQ(fel1.code, 0) << fel2.name << trim_blanks(fel2.message);
  const i64 back_root = back[kRootWord];
  const ClassView k(back, RootView(back, back_root)[proot::kFirstClass]);
  ASSERT_EQ(k[pclass::kTargetPoints], 5);
  const double order[] = {700.0, 800.0, 900.0, 600.0, 500.0};
  for (i64 i = 1; i <= 5; ++i) {
    EXPECT_EQ(k[nth(pclass::kTargetTemperatures, i)], order[i - 1]) << i;
    EXPECT_EQ(k[nth(pclass::kTargetTimes, i)], 1.0) << i;
  }
}

// The host's stop ends a TTT run in its first temperature: no further
// temperature is started.
TEST_F(DiagramDriver, TttStopAskedForByTheHost) {
  grid(500.0, 900.0, 100.0);
  target(0.0);
  driver_doubles().on_balance = [&](i64) { setabort(1); };
  ttt();
  i64 control = 0;
  getabort(control);
  EXPECT_EQ(control, 1);
  EXPECT_EQ(equilibria(), (Temperatures{700.0}));
  EXPECT_EQ(tkerr.code, 0);
  setabort(0);
}

TEST_F(DiagramDriver, TttGridsOfOnePointClippedEndsAndOtherSimulationTypes) {
  struct Case {
    const char* name;
    double lo, hi, step;
    i64 type;
    Temperatures expected;
  };
  const Case cases[] = {
      {"clipped ends", 500.0, 850.0, 100.0, 2, {650.0, 750.0, 850.0, 550.0, 500.0}},
      {"one point", 600.0, 600.0, 50.0, 2, {600.0}},
      {"not a TTT run", 500.0, 900.0, 100.0, 1, {700.0}},
  };
  for (const Case& c : cases) {
    build();
    driver_doubles().reset();
    driver_doubles().first_step = 1.0;
    cond()[pcond::kEndTime] = 5.0;
    grid(c.lo, c.hi, c.step);
    cond()[pcond::kSimulationType] = c.type;
    target(200.0);
    ttt();
    EXPECT_EQ(fel1.code, 0) << c.name;
    EXPECT_EQ(equilibria(), c.expected) << c.name;
    EXPECT_EQ(files().size(), c.expected.size()) << c.name;
    reserr();
  }
}

TEST_F(DiagramDriver, TttSkipsAFinishedTemperatureWithoutTouchingItsFile) {
  grid(500.0, 900.0, 100.0);
  target(200.0);
  // A continued series keeps the finished list of the workspace.
  initttda(root, w);
  savettmp(root, 800.000004, w);
  savettmp(root, 500.0, w);
  ttt(1);
  EXPECT_EQ(equilibria(), (Temperatures{700.0, 900.0, 600.0}));
  EXPECT_EQ(files(), (Files{"TKDATA700.NUV", "TKDATA900.NUV", "TKDATA600.NUV"}));
}

TEST_F(DiagramDriver, TttStopsOnceFiftyTemperaturesAreFinished) {
  grid(500.0, 900.0, 100.0);
  target(200.0);
  initttda(root, w);
  for (i64 i = 1; i <= 50; ++i) savettmp(root, 100.0 + double(i), w);
  ttt(1);
  EXPECT_TRUE(warned("TTT DATA ARRAY FULL, TERMINATE"));
  EXPECT_TRUE(equilibria().empty());
  EXPECT_EQ(cond()[pcond::kFinishedCount], 50);
  // The words after the finished list keep the saved site fractions.
  EXPECT_EQ(double(cond()[nth(pcond::kFirstFinished, 50)]), 150.0);
}

// A grid finer than the table ends after as many temperatures as the
// table holds, skipped ones counted; a step that does not change the
// temperature ends the grid at its first temperature.
TEST_F(DiagramDriver, TttGridsFinerThanTheTableEnd) {
  grid(500.0, 900.0, 1e-5);
  target(200.0);
  ttt();
  EXPECT_TRUE(warned("TTT DATA ARRAY FULL, TERMINATE"));
  EXPECT_LE(files().size(), 50u);
  EXPECT_EQ(equilibria().size(), files().size());

  build();
  driver_doubles().reset();
  driver_doubles().first_step = 1.0;
  cond()[pcond::kEndTime] = 5.0;
  grid(500.0, 900.0, 1e-300);
  target(200.0);
  ttt();
  EXPECT_EQ(equilibria(), (Temperatures{700.0}));
}

TEST_F(DiagramDriver, TttGridWithoutStepOrUpsideDownIsRefused) {
  const double grids[][3] = {{500.0, 900.0, 0.0}, {500.0, 900.0, -100.0}, {900.0, 500.0, 100.0}};
  for (const auto& g : grids) {
    reserr();
    driver_doubles().reset();
    grid(g[0], g[1], g[2]);
    ttt();
    EXPECT_EQ(fel1.code, kBadTttGrid) << g[0] << " " << g[1] << " " << g[2];
    EXPECT_TRUE(equilibria().empty());
    EXPECT_TRUE(files().empty());
  }
}

TEST_F(DiagramDriver, CctRunsEachRateOverItsCoolingTimeInItsOwnFile) {
  rates({1.0, 10.0, 0.1});
  target(200.0);
  cond()[pcond::kLargestStep] = 0.0;
  std::vector<double> end_times;
  driver_doubles().on_balance = [&](i64) {
    const double t_end = cond()[pcond::kEndTime];
    if (end_times.empty() || end_times.back() != t_end) end_times.push_back(t_end);
  };
  cct();
  ASSERT_EQ(fel1.code, 0) << fel2.name << trim_blanks(fel2.message);
  EXPECT_EQ(dtcontrol.largest_step, 6000.0);
  EXPECT_EQ(end_times, (std::vector<double>{600.0, 60.0, 6000.0}));
  EXPECT_EQ(files(), (Files{"TKDATA10.NUV", "TKDATA100.NUV", "TKDATA1.NUV"}));
  EXPECT_EQ(finished(), (std::vector<double>{1.0, 10.0, 0.1}));
}

TEST_F(DiagramDriver, CctRateNamesSkipsAndTheFullList) {
  rates({0.05});
  target(200.0);
  cct();
  EXPECT_EQ(files(), (Files{"TKDATA5.NUV"}));

  // A finished rate is skipped without opening its file (the workspace
  // carries the finished list; no TTT file is left to load).
  std::filesystem::remove("TKDATATTT.NUV");
  build();
  driver_doubles().reset();
  driver_doubles().first_step = 1.0;
  rates({1.0, 10.0, 0.1});
  target(200.0);
  initttda(root, w);
  savecttd(root, 10.0, w);
  cct(1);
  EXPECT_EQ(files(), (Files{"TKDATA10.NUV", "TKDATA1.NUV"}));

  // 51 rates: the first file is started, then the run stops before any
  // step, and the data file is still written.
  build();
  driver_doubles().reset();
  std::vector<double> many(51);
  for (std::size_t i = 0; i < many.size(); ++i) many[i] = 1.0 + double(i);
  rates(many);
  cct();
  EXPECT_TRUE(warned("CCT DATA ARRAY FULL, TERMINATE"));
  EXPECT_EQ(files().size(), 1u);
  EXPECT_TRUE(equilibria().empty());
  EXPECT_EQ(driver_doubles().balances, 0);
  EXPECT_TRUE(std::filesystem::exists("TKDATATTT.NUV"));
}

TEST_F(DiagramDriver, CctWithoutDrivingForceWalksTheTableToItsEnd) {
  // 1200 K to 1190 K at 0.3 K/s: cooling steps of 1 K that do not add up
  // to the end time exactly.
  rates({0.3}, 1200.0, 1190.0);
  target(200.0);
  driver_doubles().equilibrium_flag = 1;
  cct();
  EXPECT_EQ(driver_doubles().balances, 0);
  EXPECT_TRUE(driver_doubles().logged("prnodrf"));
  // An equilibrium at every node walked, from the start temperature down.
  ASSERT_GE(equilibria().size(), 10u);
  EXPECT_EQ(equilibria().front(), 1200.0);
  EXPECT_NEAR(equilibria().back(), 1190.0, 1.0);
  EXPECT_NEAR(tkguipipe.time.load(), 10.0 / 0.3, 1e-9);
}

TEST(ResultFileName, TemperatureIntoTheNameOnceThenTheBase) {
  tkwio = TkwioBlock();
  tkwio.result_file = fixed_width("TKDATA.NUV", 256);
  tkwio.extension = fixed_width("NUV", 8);
  crtttfil(973.6);
  EXPECT_EQ(trim_blanks(tkwio.result_file), "TKDATA973.NUV");
  tkwio.series_base = fixed_width("", 256);
  tkwio.extension = fixed_width("", 8);
  crtttfil(973.6);
  EXPECT_EQ(trim_blanks(tkwio.result_file), "TKDATA973.NUV");
  EXPECT_EQ(trim_blanks(tkwio.series_base), "TKDATA");
  EXPECT_EQ(trim_blanks(tkwio.extension), "NUV");
  // Without a "." the whole name is the base and the extension "NUV".
  tkwio.result_file = fixed_width("RUN", 256);
  tkwio.extension = fixed_width("DAT", 8);
  crtttfil(-12.9);
  EXPECT_EQ(trim_blanks(tkwio.result_file), "RUN-12.DAT");
  crtttfil(-12.2);
  EXPECT_EQ(trim_blanks(tkwio.series_base), "RUN");
  EXPECT_EQ(trim_blanks(tkwio.extension), "DAT");
  tkwio = TkwioBlock();
}

// Values beyond the integers' range give a number all the same (the
// conversion stays defined).
TEST(ResultFileName, NumbersOfValuesBeyondTheIntegers) {
  EXPECT_EQ(point_number(973.6), "973");
  EXPECT_EQ(point_number(1e300), "1000000000000000000");
  EXPECT_EQ(point_number(-1e300), "-1000000000000000000");
  EXPECT_EQ(point_number(std::numeric_limits<double>::quiet_NaN()), "0");
  EXPECT_EQ(point_number(std::numeric_limits<double>::infinity()), "0");
}

}  // namespace
}  // namespace vn::testing
