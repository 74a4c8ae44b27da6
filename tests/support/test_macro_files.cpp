// Macro files made by the test in a private folder: starting, nesting,
// returning, the pause switch, the units they take, and the general
// parameter substitution.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "support/support.hpp"

namespace vn {
namespace {

constexpr i64 kIn = 5;
constexpr i64 kOut = 6;
// After start-up the macro files begin here (50 to 52 are reserved).
constexpr i64 kFirstFreeUnit = 53;

class MacroFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sioini();
    vnmacro.level = 0;
    sgteio.list() = kFirstFreeUnit;
    sgteio.macro_echo() = 0;
    char buffer[PATH_MAX];
    ASSERT_NE(::getcwd(buffer, sizeof buffer), nullptr);
    start_ = buffer;
    char pattern[] = "/tmp/vn-macro-files-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    ASSERT_EQ(::chdir(pattern), 0);
    for (const char* name : {"a.VNM", "b.txt", "c.VNM", "d.VKX", "e.VNM", "f.VNM"}) {
      std::ofstream(name) << "SET_ECHO\nGO\n";
    }
  }
  void TearDown() override {
    for (i64 u = kFirstFreeUnit; u < kFirstFreeUnit + 8; ++u) unit_close(u);
    vnmacro.level = 0;
    reserr();
    sioini();
    ASSERT_EQ(::chdir(start_.c_str()), 0);
    std::system(("rm -rf '" + dir_ + "'").c_str());
  }

  // MACRO_FILE_OPEN with the rest of the line `args`.
  i64 start(const std::string& args, const std::string& input = "") {
    testing::UnitCapture out(kOut);
    std::unique_ptr<testing::UnitInput> in;
    if (sgteio.input() == kIn) in = std::make_unique<testing::UnitInput>(kIn, input);
    std::string line = fixed_width("MACRO_FILE_OPEN " + args, 80);
    i64 pos = 16;
    i64 started = 99;
    macbeg(line, pos, started);
    output_ = out.text();
    return started;
  }
  i64 finish(const std::string& typed = "SET_INTERACTIVE") {
    std::string line = fixed_width(typed, 80);
    i64 pos = 16;
    i64 more = 99;
    macend(line, pos, more);
    return more;
  }
  // The next line the console reads.
  static std::string next_line() {
    std::string line(40, ' ');
    bintxt(sgteio.input(), line);
    return std::string(trim_blanks(line));
  }

  std::string start_;
  std::string dir_;
  std::string output_;
};

TEST_F(MacroFilesTest, StartedFilesBecomeTheInputOnFreshUnits) {
  // Three files one after the other take the units from the free one on.
  for (const char* name : {"a", "c.VNM", "e"}) {
    const i64 unit = sgteio.list();
    EXPECT_EQ(start(name), kTrue) << name;
    EXPECT_EQ(sgteio.input(), unit);
    EXPECT_EQ(sgteio.list(), unit + 1);
    EXPECT_EQ(finish(), kFalse);
    EXPECT_EQ(sgteio.input(), kIn);
  }
  EXPECT_EQ(sgteio.list(), kFirstFreeUnit + 3);

  // The file's lines are read, the end of the file reads as EXIT.
  ASSERT_EQ(start("b.txt"), kTrue);
  EXPECT_EQ(mlopen_unit_info(sgteio.input()).name, dir_ + "/b.txt");
  EXPECT_EQ(next_line(), "SET_ECHO");
  EXPECT_EQ(next_line(), "GO");
  EXPECT_EQ(next_line(), "EXIT");
}

TEST_F(MacroFilesTest, FilesSkipTheUnitsKeptForTheEnginesOwnFiles) {
  // The log, settings and help units, and a unit still in use, are passed
  // over; the macro file is opened for reading only.
  testing::UnitCapture log(kLogUnit);
  for (const i64 from : {kSettingsUnit, kLogUnit, kHelpFileUnit}) {
    sgteio.list() = from;
    ASSERT_EQ(start("a"), kTrue) << from;
    EXPECT_EQ(sgteio.input(), from + 1);
    EXPECT_EQ(sgteio.list(), from + 2);
    unit_write_line(sgteio.input(), "WRITTEN ON THE MACRO UNIT");
    unit_flush(sgteio.input());
    finish();
  }
  EXPECT_EQ(log.text(), "");
  std::ifstream in("a.VNM");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "SET_ECHO\nGO\n");
  sgteio.list() = kFirstFreeUnit;
  testing::UnitCapture busy(kFirstFreeUnit);
  ASSERT_EQ(start("a"), kTrue);
  EXPECT_EQ(sgteio.input(), kFirstFreeUnit + 1);
  finish();
}

TEST_F(MacroFilesTest, ExtensionsAreFoundAndVkxSwitchesTheEchoOn) {
  // A bare name whose file exists only with VKX.
  ASSERT_EQ(start("d"), kTrue);
  EXPECT_EQ(mlopen_unit_info(sgteio.input()).name, dir_ + "/d.VKX");
  EXPECT_EQ(sgteio.macro_echo(), 1);
  finish();
  sgteio.macro_echo() = 0;
  // A bare name typed at the prompt is completed as well.
  ASSERT_EQ(start("", "c\n"), kTrue);
  EXPECT_EQ(output_, "Macro filename: //: ");
  EXPECT_EQ(mlopen_unit_info(sgteio.input()).name, dir_ + "/c.VNM");
  EXPECT_EQ(sgteio.macro_echo(), 0);
}

TEST_F(MacroFilesTest, AnItemOtherThanYSwitchesThePausesOff) {
  ASSERT_EQ(start("a Y"), kTrue);
  EXPECT_FALSE(testb(1, sgteio.console_modes()));
  finish();
  // Only an upper-case Y keeps the pauses: a lower-case y is another answer.
  ASSERT_EQ(start("a y"), kTrue);
  EXPECT_TRUE(testb(1, sgteio.console_modes()));
  finish();
  *sgteio.console_modes() = 0;
  ASSERT_EQ(start("a N"), kTrue);
  EXPECT_TRUE(testb(1, sgteio.console_modes()));
  finish();
  // Once off, the pauses stay off.
  ASSERT_EQ(start("a"), kTrue);
  EXPECT_TRUE(testb(1, sgteio.console_modes()));
}

TEST_F(MacroFilesTest, FailuresLeaveTheInputAlone) {
  EXPECT_EQ(start("NONE"), 99);
  EXPECT_FALSE(error_pending());
  EXPECT_EQ(start("missing"), kFalse);
  EXPECT_EQ(fel1.code, 1717);
  EXPECT_EQ(sgteio.input(), kIn);
  EXPECT_EQ(vnmacro.level, 0);
}

TEST_F(MacroFilesTest, NestingUpToFiveLevels) {
  const char* names[] = {"a", "b.txt", "c", "d", "e"};
  std::vector<i64> units;
  for (const char* name : names) {
    units.push_back(sgteio.list());
    ASSERT_EQ(start(name), kTrue) << name;
  }
  EXPECT_EQ(vnmacro.level, 5);
  EXPECT_EQ(vnmacro.saved_unit(1), kIn);
  EXPECT_EQ(vnmacro.saved_unit(2), units[0]);

  // The sixth level is refused; the input stays the fifth file.
  const i64 sixth = sgteio.list();
  EXPECT_EQ(start("f"), kFalse);
  EXPECT_EQ(fel1.code, 1083);
  EXPECT_EQ(trim_blanks(fel2.name), "MACBEG");
  EXPECT_EQ(trim_blanks(fel2.message), "TOO DEEPLY NESTED MACRO FILES");
  EXPECT_EQ(sgteio.input(), units[4]);
  EXPECT_EQ(vnmacro.level, 5);
  EXPECT_FALSE(unit_is_open(sixth));
  reserr();

  // Each return goes back one level, the last one to the keyboard.
  for (int level = 4; level >= 0; --level) {
    finish();
    EXPECT_EQ(vnmacro.level, level);
    EXPECT_EQ(sgteio.input(), level == 0 ? kIn : units[static_cast<std::size_t>(level - 1)]);
    EXPECT_FALSE(unit_is_open(units[static_cast<std::size_t>(level)]));
  }
}

TEST_F(MacroFilesTest, ReturnClosesARedirectedOutputAndTellsWhatFollows) {
  std::FILE* redirected = std::tmpfile();
  unit_attach(77, redirected, true);
  set_output_unit(77);
  std::string line = fixed_width("SET_INTERACTIVE  GOTO SYS", 80);
  i64 pos = 16;
  i64 more = 0;
  macend(line, pos, more);
  EXPECT_EQ(more, kTrue);
  EXPECT_EQ(pos, 17);  // just before GOTO
  EXPECT_EQ(output_unit(), allbl2.default_output);
  EXPECT_FALSE(unit_is_open(77));
}

TEST_F(MacroFilesTest, ShellLinesOfAMacroFileStartedByTheUserRun) {
  std::ofstream("shell.VNM") << "@touch " << dir_ << "/ran\n";
  ASSERT_EQ(start("shell"), kTrue);
  std::string line = fixed_width(next_line(), 200);
  const std::vector<std::string> commands = {fixed_width("GO", 24)};
  i64 last = 0;
  EXPECT_EQ(ncomp(line, commands.data(), 1, last), 0);
  struct stat st {};
  EXPECT_EQ(::stat((dir_ + "/ran").c_str(), &st), 0);
}

TEST(MacroParameters, SubstitutionByMarker) {
  const std::vector<std::string> params = {"first", "second"};
  const std::vector<i64> lengths = {5, 3};
  std::string line = fixed_width("SET %1 TO %2;", 40);
  ngpsbs(line, '%', params, lengths);
  EXPECT_EQ(line, fixed_width("SET first TO sec;", 40));
  EXPECT_FALSE(error_pending());

  for (const char* bad : {"SET %X", "SET %3", "SET %0"}) {
    line = fixed_width(bad, 40);
    ngpsbs(line, '%', params, lengths);
    EXPECT_EQ(fel1.code, 7777) << bad;
    EXPECT_EQ(trim_blanks(fel2.name), "NGPSBS");
    EXPECT_EQ(trim_blanks(line), bad);
    reserr();
  }
}

}  // namespace
}  // namespace vn
