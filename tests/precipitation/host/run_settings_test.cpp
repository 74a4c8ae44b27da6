// The host's condition, run and file routines through their C symbols: the
// temperature table and expression, the stress-strain table, the CCT and
// TTT settings with their limits, the runs refused before anything runs,
// the naming and reading of result files, and the size of the settings
// copy of a continued run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/vn_ft.h"
#include "common/unit_capture.hpp"
#include "precipitation/host/host_checks.hpp"
#include "precipitation/precipitation.hpp"
#include "support/support.hpp"

namespace vn::testing {
namespace {

std::int64_t len(const std::string& s) { return static_cast<std::int64_t>(s.size()); }

std::string module_message() {
  std::string buffer(80, '?');
  std::int64_t code = -1;
  ::ftcerr(buffer.data(), &code, len(buffer));
  return std::string(trim_blanks(buffer.substr(0, buffer.find('\0'))));
}

void fresh_module() {
  tkapid.workspace_initiated() = 0;
  tkapid.structures_initiated() = 0;
  tkapid.workspace()[kRootWord] = 0;
  tkrerr();
  clmessc();
  reserr();
}

class RunSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    fresh_module();
    ASSERT_EQ(::ftinit(), 0);
    std::int64_t one = 1;
    std::int64_t two = 2;
    std::int64_t classes[] = {1};
    ASSERT_EQ(::ftsuda(&one, classes, &two), 0) << module_message();
  }
  void TearDown() override {
    fresh_module();
    tkwio = TkwioBlock();
  }
  static Ws w() { return tkapid.workspace(); }
  static i64 root() { return w()[kRootWord]; }
  static PrecipitationConditionView cond() { return condition_of(root(), w()); }
  static i64 table() { return RootView(w(), root())[proot::kTemperatureTable]; }
  static RecordView<TemperatureTable> tab() { return RecordView<TemperatureTable>(w(), table()); }
  static void expression(const std::string& text) { ::ftaddt(text.data(), len(text)); }
};

TEST_F(RunSettings, TableFilledAndClearedKeepsTheTemperature) {
  double t = 800.0;
  ASSERT_EQ(::ftstem(&t), 0);
  double temps[] = {1000.0, 900.0};
  double times[] = {0.0, 100.0};
  std::int64_t n = 2;
  ASSERT_EQ(::ftadtt(temps, times, &n), 0);
  EXPECT_EQ(double(cond()[pcond::kTemperature]), 1000.0);
  EXPECT_EQ(tab()[ptemp::kCount], 2);
  EXPECT_EQ(double(tab()[ptemp::temperature(2)]), 900.0);
  EXPECT_EQ(double(tab()[ptemp::time(2)]), 100.0);
  n = 0;
  ASSERT_EQ(::ftadtt(temps, times, &n), 0);
  EXPECT_EQ(tab()[ptemp::kCount], 0);
  EXPECT_EQ(double(tab()[ptemp::temperature(1)]), 0.0);
  EXPECT_EQ(double(tab()[ptemp::time(2)]), 0.0);
  EXPECT_EQ(double(cond()[pcond::kTemperature]), 1000.0);
}

// A second variable leaves 205; an expression that replaces the table
// deletes it, and the next table is made anew.
TEST_F(RunSettings, ExpressionReplacesTheTableAndATableComesBack) {
  expression("TIME+X");
  std::string text(80, ' ');
  std::int64_t code = 0;
  ::ftcerr(text.data(), &code, len(text));
  EXPECT_EQ(code, 205);
  EXPECT_EQ(module_message(), "THE TEMPERATURE CAN ONLY BE A FUNCTION OF TIME");
  ASSERT_EQ(::ftrerr(), 0);

  expression("1000-TIME");
  EXPECT_EQ(module_message(), "");
  EXPECT_EQ(table(), 0);
  std::vector<double> values(4, -1.0);
  double t0 = 0.0;
  double t1 = 100.0;
  std::int64_t n = 4;
  ::ftevat(&t0, &t1, &n, values.data());
  EXPECT_EQ(values, (std::vector<double>{1000.0, 975.0, 950.0, 925.0}));

  double temps[] = {1000.0, 900.0};
  double times[] = {0.0, 100.0};
  n = 2;
  ASSERT_EQ(::ftadtt(temps, times, &n), 0) << module_message();
  ASSERT_GT(table(), 0);
  EXPECT_EQ(tab()[ptemp::kCount], 2);
  EXPECT_EQ(double(tab()[ptemp::temperature(1)]), 1000.0);
}

TEST_F(RunSettings, CoolingRatesSortedInPlaceAndTheirLimit) {
  double rates[] = {10.0, 1.0, 100.0};
  std::int64_t n = 3;
  ASSERT_EQ(::fstcct(rates, &n), 0);
  EXPECT_EQ((std::vector<double>{rates[0], rates[1], rates[2]}), (std::vector<double>{1.0, 10.0, 100.0}));
  EXPECT_EQ(cond()[pcond::kCoolingRateCount], 3);
  EXPECT_EQ(double(cond()[nth(pcond::kFirstCoolingRate, 3)]), 100.0);
  EXPECT_EQ(cond()[pcond::kSimulationType], 3);
  cond()[pcond::kSimulationType] = 1;
  n = 0;
  ASSERT_EQ(::fstcct(rates, &n), 0);
  EXPECT_EQ(cond()[pcond::kSimulationType], 3);
  EXPECT_EQ(cond()[pcond::kCoolingRateCount], 3);

  std::vector<double> many(51, 1.0);
  n = 51;
  EXPECT_EQ(::fstcct(many.data(), &n), 8);
  EXPECT_EQ(module_message(), "TOO MANY COOLING RATES");
  EXPECT_EQ(cond()[pcond::kCoolingRateCount], 3);
}

TEST_F(RunSettings, TablesOfMoreThan999PointsAreRefused) {
  std::vector<double> a(1000, 1.0);
  std::vector<double> b(1000, 2.0);
  double temps[] = {1000.0};
  double times[] = {0.0};
  std::int64_t one = 1;
  ASSERT_EQ(::ftadtt(temps, times, &one), 0);
  std::int64_t n = 1000;
  EXPECT_EQ(::ftadtt(a.data(), b.data(), &n), 8);
  EXPECT_EQ(module_message(), "TOO MANY POINTS IN TABLE");
  EXPECT_EQ(tab()[ptemp::kCount], 1);
  ASSERT_EQ(::ftrerr(), 0);
  EXPECT_EQ(::ftadss(a.data(), b.data(), &n), 8);
  ASSERT_EQ(::ftrerr(), 0);
  n = 999;
  ASSERT_EQ(::ftadss(a.data(), b.data(), &n), 0);
  const RecordView<StressStrainTable> sst(w(), RootView(w(), root())[proot::kStressStrainTable]);
  EXPECT_EQ(sst[pstress::kCount], 999);
  EXPECT_EQ(double(sst[pstress::second(999)]), 2.0);
  double d1 = 1.5, d2 = 2.5, d3 = 3.5;
  ASSERT_EQ(::ftsdfc(&d1, &d2, &d3), 0);
  EXPECT_EQ(double(sst[pstress::deformation(3)]), 3.5);
  EXPECT_EQ(sst[pstress::kCount], 999);
}

TEST_F(RunSettings, TttSettingsChangeTheHostsValues) {
  std::int64_t ignored = 0;
  double t1 = 900.0, t2 = 700.0, step = -5.0, target = 0.0;
  std::int64_t kind = 2;
  ASSERT_EQ(::ftsttt(&ignored, &ignored, &t1, &t2, &step, &target, &kind), 0);
  EXPECT_EQ((std::vector<double>{t1, t2, step, target}), (std::vector<double>{700.0, 900.0, 10.0, 0.1}));
  EXPECT_EQ(double(cond()[pcond::kTttLowerTemperature]), 700.0);
  EXPECT_EQ(cond()[pcond::kTargetKind], 2);
  EXPECT_EQ(cond()[pcond::kSimulationType], 2);
}

// A step too small to change the grid's temperatures is refused like a
// value no run can use, the settings as they were; a fine step is a step.
TEST_F(RunSettings, TttStepTooSmallToChangeTheTemperatureIsRefused) {
  std::int64_t ignored = 0;
  std::int64_t kind = 2;
  for (const double tiny : {1e-300, 1e-20, 1e-14}) {
    double t1 = 500.0, t2 = 850.0, step = tiny, target = 50.0;
    EXPECT_EQ(::ftsttt(&ignored, &ignored, &t1, &t2, &step, &target, &kind), 13) << tiny;
    EXPECT_EQ(module_message(), "TTT TEMPERATURE STEP TOO SMALL TO CHANGE THE TEMPERATURE");
    ASSERT_EQ(::ftrerr(), 0);
    EXPECT_NE(cond()[pcond::kSimulationType], 2);
  }
  double t1 = 500.0, t2 = 850.0, step = 1e-5, target = 50.0;
  ASSERT_EQ(::ftsttt(&ignored, &ignored, &t1, &t2, &step, &target, &kind), 0) << module_message();
  EXPECT_EQ(double(cond()[pcond::kTttStep]), 1e-5);
}

// Nothing runs: the result file keeps the host's name, which a run would
// set to its default.
TEST_F(RunSettings, RunsRefusedBeforeAnythingRuns) {
  const std::string name = "MYRUN";
  ASSERT_EQ(::ftsave(name.data(), len(name)), 0);
  double zero = 0.0;
  // The end time 0 is refused where it is given, and a run of an end time
  // 0 set otherwise runs nothing.
  EXPECT_EQ(::ftseti(&zero), 9);
  EXPECT_EQ(module_message(), "END SIMULATION TIME EQUAL TO ZERO");
  ASSERT_EQ(::ftrerr(), 0);
  cond()[pcond::kEndTime] = 0.0;
  EXPECT_EQ(::ftssim(), 9);
  EXPECT_EQ(module_message(), "END SIMULATION TIME EQUAL TO ZERO");
  double end = 100.0;
  EXPECT_EQ(::ftseti(&end), 9);
  EXPECT_EQ(double(cond()[pcond::kEndTime]), 100.0);
  EXPECT_EQ(::ftssim(), 9);
  std::int64_t mode = 3;
  EXPECT_EQ(::ftscosi(&end, &mode), 9);
  EXPECT_EQ(trim_blanks(tkwio.result_file), "MYRUN.NUV");
  ASSERT_EQ(::ftrerr(), 0);
  mode = 1;
  EXPECT_EQ(::ftscosi(&zero, &mode), 9);
  EXPECT_EQ(trim_blanks(tkwio.result_file), "MYRUN.NUV");
}

TEST_F(RunSettings, NamingAndReadingResultFiles) {
  tkwio.result_file = fixed_width("ABC", 256);
  tkwio.extension = fixed_width("XYZ", 8);
  const std::string none = "NONE";
  ASSERT_EQ(::ftsave(none.data(), len(none)), 0);
  EXPECT_EQ(trim_blanks(tkwio.result_file), "ABC");
  EXPECT_EQ(trim_blanks(tkwio.extension), "NUV");
  // A file that does not exist is still named (with the default
  // extension).
  const std::string missing = "NO_SUCH_RESULT_FILE_173";
  ASSERT_EQ(::ftsave(missing.data(), len(missing)), 0);
  EXPECT_EQ(trim_blanks(tkwio.result_file), missing + ".NUV");
  EXPECT_EQ(fel1.code, 0);

  UnitCapture out(output_unit());
  EXPECT_EQ(::ftread(missing.data(), len(missing)), 1640);
  EXPECT_NE(out.text().find("No such file"), std::string::npos);
  EXPECT_EQ(module_message(), "No such file");
  EXPECT_EQ(fel1.code, 0);
}

TEST_F(RunSettings, CountsOfStoredRecords) {
  cond()[pcond::kAcceptedSteps] = 7;
  std::int64_t n = 0;
  EXPECT_EQ(::ftgnorts(&n), 0);
  EXPECT_EQ(n, 7);
}

// The copy reaches the end of the first time record (and of the class's
// start state behind it) however high that lies, and holds the words as
// they were.
TEST(ContinuedRunSettings, CopyIsAsLargeAsTheRangeItCopies) {
  std::vector<i64> words(static_cast<std::size_t>(kPrecipitationWords), 0);
  const Ws pw(words.data(), kPrecipitationWords);
  iniwst(pw);
  i64 root = 0;
  const i64 one = 1;
  const i64 classes = 1;
  alldat2(root, 1, &classes, &one, 2, pw);
  ASSERT_EQ(fel1.code, 0);
  const i64 first = condition_of(root, pw)[pcond::kFirstTime];
  const i64 klass = RootView(pw, root)[proot::kFirstClass];
  const i64 start_state = ClassView(pw, klass)[pclass::kStartState];
  std::vector<i64> copy = precipitation_host::host_settings_copy(pw);
  EXPECT_EQ(static_cast<i64>(copy.size()), std::max(first + TimeRecord::kWords, start_state + ClassState::kWords) - 1);
  // A first time record above word 300,000.
  condition_of(root, pw)[pcond::kFirstTime] = 400'000;
  ClassView(pw, klass)[pclass::kStartState] = 0;
  pw[402'056] = 12345;
  copy = precipitation_host::host_settings_copy(pw);
  ASSERT_EQ(copy.size(), 402'056u);
  EXPECT_EQ(copy.back(), 12345);
  EXPECT_EQ(copy[static_cast<std::size_t>(root - 1)], pw[root]);
}

}  // namespace
}  // namespace vn::testing
