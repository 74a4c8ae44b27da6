// The SYS monitor driven in-process through its input and output units:
// the command loop and its messages, the module numbers it returns, the
// error reset and stop-on-error, the command log and its replay, files and
// command units, the settings file, the plot environment, echo, the Gibbs
// energy system choice, ABOUT, and help from the shipped help file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "common/unit_capture.hpp"
#include "common/test_helpers.hpp"
#include "support/support.hpp"

namespace vn {
namespace {

using namespace vn::testing;

namespace fs = std::filesystem;

const char* const kModules[] = {"SYS",    "TDB",    "REZ",     "ROVA3",  "DIRI",     "TAB",
                                "ZUR",    "SCHEIL", "REACTOR", "RURIDE", "DIFFUSION"};





class SysMonitor : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_allbl2_ = allbl2;
    saved_postck_ = postck;
    saved_java_ = java_wrapper;
    allbl2.default_input = 5;
    allbl2.default_output = 6;
    allbl2.default_error = 6;
    sioini();
    gdebug.stop_on_error = 0;
    nglog.unit = -1;
    vnmacro.level = 0;
    postck.default_device = 12;
    postck.pseudo_name_count = 0;

    char cwd[PATH_MAX];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    start_ = cwd;
    char pattern[] = "/tmp/vn-sys-monitor-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    ASSERT_EQ(::chdir(pattern), 0);
    remember_env("HOME");
    remember_env("VN23A_HOME");
    ::setenv("HOME", dir_.c_str(), 1);
    ::setenv("VN23A_HOME", (fs::path(VN_TEST_DATA_DIR) / ".." / "..").c_str(), 1);
    detail::reset_help_files();

    for (const char* m : kModules) names_.push_back(fixed_width(m, 40));
    rova3_.assign(64, 0);
  }

  void TearDown() override {
    if (nglog.unit > 0) unit_close(nglog.unit);
    nglog.unit = -1;
    for (i64 u = 50; u < 80; ++u) unit_close(u);
    vnmacro.level = 0;
    reserr();
    gdebug.stop_on_error = 0;
    allbl2 = saved_allbl2_;
    postck = saved_postck_;
    java_wrapper = saved_java_;
    sioini();
    detail::reset_help_files();
    for (auto& [name, value] : env_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
    ASSERT_EQ(::chdir(start_.c_str()), 0);
    fs::remove_all(dir_);
  }

  void remember_env(const std::string& name) {
    const char* v = std::getenv(name.c_str());
    env_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
  }

  // Runs the monitor on the typed lines; returns the next module.
  i64 run(const std::string& typed) {
    testing::UnitCapture out(6);
    testing::UnitInput in(5, typed);
    i64 next = 99;
    sysmon(next, static_cast<i64>(names_.size()), names_.data(), Ws(), Ws(rova3_.data()));
    output_ = out.text();
    return next;
  }

  std::string start_;
  std::string dir_;
  std::string output_;
  std::vector<std::string> names_;
  std::vector<i64> rova3_;
  std::vector<std::pair<std::string, std::optional<std::string>>> env_;
  Allbl2Block saved_allbl2_;
  PostckBlock saved_postck_;
  JavaWrapperBlock saved_java_;
};

TEST_F(SysMonitor, ReturnsTheNumberOfTheNextModule) {
  struct Case {
    const char* typed;
    i64 next;
  };
  for (const Case& c : {
           Case{"EXIT\n", -1},
           Case{"exit\n", -1},
           Case{"BACK\n", 0},
           Case{"BA\n", 0},
           Case{"GOTO_MODULE TDB\n", 2},
           Case{"goto rova3\n", 4},
           Case{"GOTO_MODULE\ndiff\n", 11},
           Case{"GOTO_MODULE nowhere\nnor_here\nBACK\n", 0},
           Case{"GOTO_MODULE\n\nnowhere\nEXIT\n", -1},
           Case{"SET_INTERACTIVE_MODE REZ\n", 3},
           Case{"SET_INTERACTIVE_MODE\nBACK\n", 0},
           Case{"EXI\nEX\nEXIT\n", -1},
           Case{"", -1},  // the end of the input reads as EXIT
       }) {
    EXPECT_EQ(run(c.typed), c.next) << c.typed << output_;
  }
}

TEST_F(SysMonitor, ExitIsNeverAbbreviated) {
  EXPECT_EQ(run("EXI\nBACK\n"), 0);
  EXPECT_TRUE(has(output_, " NO ABBREVIATION IS ALLOWED FOR THE EXIT COMMAND\n")) << output_;
}

TEST_F(SysMonitor, UnknownAmbiguousAndEmptyLines) {
  EXPECT_EQ(run("foo\nse\n\n   \n@@ a comment\n@# nothing\n!!\nBACK\n"), 0);
  EXPECT_EQ(count_of(output_, "NO SUCH COMMAND, USE HELP\n"), 1U) << output_;
  EXPECT_EQ(count_of(output_, "AMBIGUOUS COMMAND, USE HELP\n"), 1U) << output_;
  // One prompt for each line: every command comes from a fresh line.
  EXPECT_EQ(count_of(output_, "SYS: "), 8U) << output_;
}

TEST_F(SysMonitor, TextAfterACommandThatItDoesNotTakeIsDiscarded) {
  EXPECT_EQ(run("ABOUT EXIT\nBACK\n"), 0);
  EXPECT_TRUE(has(output_, " Vantrel / VOLKEN is software package for calculation of phase "
                           "diagrams,\n"))
      << output_;
}

TEST_F(SysMonitor, PendingErrorIsReportedAndReset) {
  EXPECT_EQ(run("CLOSE_FILE abc\nBACK\n"), 0);
  EXPECT_TRUE(has(output_, " ERROR 1037 RESET\n")) << output_;
  EXPECT_FALSE(error_pending());
}

TEST_F(SysMonitor, ErrorLeftByTheCallerIsReportedFirst) {
  st2err(4711, "TEST", "LEFT OVER");
  EXPECT_EQ(run("BACK\n"), 0);
  EXPECT_EQ(output_.rfind(" *** ERROR  4711 IN TEST  : LEFT OVER\n ERROR 4711 RESET\nSYS: ", 0),
            0U)
      << output_;
}

TEST_F(SysMonitor, StopOnErrorAnswers) {
  struct Case {
    const char* typed;
    i64 flag;
  };
  for (const Case& c : {
           Case{"STOP_ON_ERROR\nBACK\n", -1},
           Case{"STOP_ON_ERROR ON\nBACK\n", -1},
           Case{"STOP_ON_ERROR OF\nBACK\n", -1},
           Case{"STOP_ON_ERROR NO\nBACK\n", -1},
           Case{"STOP_ON_ERROR off\nBACK\n", 0},
           Case{"STOP_ON_ERROR OFF\nBACK\n", 0},
       }) {
    gdebug.stop_on_error = 99;
    run(c.typed);
    EXPECT_EQ(gdebug.stop_on_error, c.flag) << c.typed;
  }
  gdebug.stop_on_error = 0;
}

TEST_F(SysMonitor, StopOnErrorLeavesAtTheFirstError) {
  EXPECT_EQ(run("STOP_ON_ERROR ON\nCLOSE_FILE abc\nBACK\n"), -1);
  EXPECT_FALSE(has(output_, "RESET")) << output_;
  EXPECT_TRUE(has(output_, " *** ERROR  1037 IN GETINT: NO DIGIT\n")) << output_;
  gdebug.stop_on_error = 0;
}

TEST_F(SysMonitor, LogFileHeaderAndReplay) {
  EXPECT_EQ(run("SET_LOG_FILE rec.VNM My heading\nHP_CALCULATOR\n3 4 -\nBACK\n\nBACK\n"), 0);
  ASSERT_GT(nglog.unit, 0);
  unit_close(nglog.unit);
  nglog.unit = -1;

  const std::vector<std::string> lines = lines_of(read_file(fs::path(dir_) / "rec.VNM"));
  ASSERT_EQ(lines.size(), 8U);
  const std::time_t now = std::time(nullptr);
  std::tm today{};
  localtime_r(&now, &today);
  char expected[64];
  std::snprintf(expected, sizeof expected, "@@ Log file generated %4d-%2d-%2d",
                today.tm_year + 1900, today.tm_mon + 1, today.tm_mday);
  EXPECT_EQ(lines[0], expected);
  EXPECT_EQ(lines[1], " @@ My heading");
  EXPECT_EQ(lines[2], "");
  // Each line read after a prompt, as typed; an empty reply as one blank.
  EXPECT_EQ(lines[3], "HP_CALCULATOR");
  EXPECT_EQ(lines[4], "3 4 -");
  EXPECT_EQ(lines[5], "BACK");
  EXPECT_EQ(lines[6], " ");
  EXPECT_EQ(lines[7], "BACK");

  // Run back as a macro file, the log repeats the session.
  hpcalc_state.x = 0.0;
  EXPECT_EQ(run("MACRO_FILE_OPEN rec\n"), 0);
  EXPECT_EQ(hpcalc_state.x, -1.0);
  EXPECT_FALSE(has(output_, "NO SUCH COMMAND")) << output_;
}

TEST_F(SysMonitor, NewLogClosesTheOldOneAndAFailedOpenLeavesNone) {
  run("SET_LOG_FILE one.VNM,,\nSET_LOG_FILE two.VNM,,\nBACK\n");
  const i64 second = nglog.unit;
  EXPECT_GT(second, 0);
  EXPECT_TRUE(has(output_, "Closing open log file")) << output_;
  EXPECT_TRUE(fs::exists(fs::path(dir_) / "one.VNM"));
  EXPECT_TRUE(fs::exists(fs::path(dir_) / "two.VNM"));

  run("SET_LOG_FILE " + dir_ + "/no/such/folder/x.VNM,,\nBACK\n");
  EXPECT_EQ(nglog.unit, -1);
  EXPECT_FALSE(unit_is_open(second));
  EXPECT_TRUE(has(output_, "FILE SYSTEM ERROR NO")) << output_;
  EXPECT_TRUE(has(output_, " RESET\n")) << output_;
}

TEST_F(SysMonitor, OpenFileNumbersAndNone) {
  std::ofstream(fs::path(dir_) / "data.txt") << "x\n";
  const i64 first = sgteio.list();
  run("OPEN_FILE NONE\nOPEN_FILE data.txt\nOPEN_FILE data.txt\nBACK\n");
  EXPECT_TRUE(has(output_, " FILE NUMBER IS " + std::to_string(first) + "\n")) << output_;
  EXPECT_TRUE(has(output_, " FILE NUMBER IS " + std::to_string(first + 1) + "\n")) << output_;
  EXPECT_FALSE(has(output_, "RESET")) << output_;
  EXPECT_EQ(sgteio.list(), first + 2);
  EXPECT_TRUE(unit_is_open(first));

  run("CLOSE_FILE " + std::to_string(first) + "\nBACK\n");
  EXPECT_FALSE(unit_is_open(first));
}

TEST_F(SysMonitor, OpenFilesNeverTakeTheUnitsOfTheEnginesOwnFiles) {
  std::ofstream(fs::path(dir_) / "data.txt") << "x\n";
  testing::UnitCapture log(kLogUnit);
  std::string typed;
  for (int k = 0; k < 45; ++k) typed += "OPEN_FILE data.txt\n";
  run(typed + "BACK\n");
  std::vector<i64> numbers;
  for (const std::string& l : lines_of(output_)) {
    const std::size_t at = l.find(" FILE NUMBER IS ");
    if (at != std::string::npos) numbers.push_back(std::stoll(l.substr(at + 16)));
  }
  ASSERT_EQ(numbers.size(), 45U) << output_;
  for (std::size_t k = 0; k < numbers.size(); ++k) {
    EXPECT_NE(numbers[k], kSettingsUnit);
    EXPECT_NE(numbers[k], kLogUnit);
    if (k > 0) {
      EXPECT_GT(numbers[k], numbers[k - 1]);
    }
  }
  EXPECT_TRUE(unit_is_open(kLogUnit));
  EXPECT_EQ(read_file(fs::path(dir_) / "data.txt"), "x\n");
  for (const i64 u : numbers) unit_close(u);
}

TEST_F(SysMonitor, CommandUnitsTakeCommandsFromAFile) {
  std::ofstream(fs::path(dir_) / "cmds.txt") << "this first line is passed over\nGOTO_MODULE TDB\n";
  const i64 unit = sgteio.list();
  EXPECT_EQ(run("OPEN_FILE cmds.txt\nSET_COMMAND_UNITS " + std::to_string(unit) + " 6\n"), 2)
      << output_;
  EXPECT_EQ(sgteio.input(), unit);
  EXPECT_FALSE(has(output_, "NO SUCH COMMAND")) << output_;
}

TEST_F(SysMonitor, CommandUnitsThatCannotBeUsedStayAsTheyWere) {
  EXPECT_EQ(run("SET_COMMAND_UNITS 77 6\nBACK\n"), 0);
  EXPECT_TRUE(has(output_, "FILE SYSTEM ERROR")) << output_;
  EXPECT_EQ(sgteio.input(), 5);
  EXPECT_EQ(output_unit(), 6);
}

TEST_F(SysMonitor, SetVnOptionsWritesTheSettingsFileAndAppliesIt) {
  EXPECT_EQ(run("SET_VN_OPTIONS NO 7 NO\nBACK\n"), 0);
  EXPECT_EQ(read_file(fs::path(dir_) / ".vnrc"),
            "USE_GLOBAL_MINIMIZATION=NO\nGLOBAL_TEST_INTERVAL=7\n"
            "AUTOMATICALLY_ADD_INITIAL_EQUILIBRIA=NO\n");
  EXPECT_EQ(rova3_[7], 7);
  EXPECT_TRUE(testb(6, &rova3_[6]));
  EXPECT_TRUE(testb(13, &rova3_[6]));

  // The file's values are the next defaults.
  EXPECT_EQ(run("SET_VN_OPTIONS\n\n\nyes\nBACK\n"), 0);
  EXPECT_TRUE(has(output_, "USE_GLOBAL_MINIMIZATION /NO/: ")) << output_;
  EXPECT_TRUE(has(output_, "GLOBAL_TEST_INTERVAL /7/: ")) << output_;
  EXPECT_FALSE(testb(13, &rova3_[6]));
}

TEST_F(SysMonitor, ASettingsFileThatCannotBeWrittenIsAnError) {
  ::setenv("HOME", (fs::path(dir_) / "missing" / "folder").c_str(), 1);
  // The error is reset like any other, and the answers still apply.
  EXPECT_EQ(run("SET_VN_OPTIONS NO 3 NO\nBACK\n"), 0);
  EXPECT_EQ(count_of(output_, " RESET\n"), 1U) << output_;
  EXPECT_EQ(rova3_[7], 3);
  // With STOP_ON_ERROR the monitor leaves at it.
  EXPECT_EQ(run("STOP_ON_ERROR ON\nSET_VN_OPTIONS NO 3 NO\nBACK\n"), -1);
  EXPECT_FALSE(has(output_, "RESET")) << output_;
  gdebug.stop_on_error = 0;
}

TEST_F(SysMonitor, PlotEnvironment) {
  EXPECT_EQ(run("SET_PLOT_ENVIRONMENT 5 draft 7 d.ps final,,,\n\nBACK\n"), 0);
  EXPECT_TRUE(has(output_, "You can define a set of names to be used as plotfiles  in the "
                           "post-processor\nFinnish with a empty line\n"))
      << output_;
  EXPECT_EQ(postck.default_device, 5);
  EXPECT_EQ(postck.pseudo_name_count, 2);
  EXPECT_EQ(trim_blanks(postcc.pseudo_name(1)), "DRAFT");
  EXPECT_EQ(postci.device(1), 7);
  // A file that does not exist yet keeps the name as typed.
  EXPECT_EQ(trim_blanks(postcc.plot_file(1)), "d.ps");
  EXPECT_EQ(trim_blanks(postcc.pseudo_name(2)), "FINAL");
  EXPECT_EQ(postci.device(2), 5);  // the default plot device
  EXPECT_EQ(trim_blanks(postcc.plot_file(2)), "SCREEN");

  // The existing names are the defaults; after the last one the default is
  // blank, so an empty answer ends the list.
  run("SET_PLOT_ENVIRONMENT\n\n\n\n\n\n\n\n\nBACK\n");
  EXPECT_TRUE(has(output_, "Pseudo name /DRAFT/: ")) << output_;
  EXPECT_TRUE(has(output_, "Pseudo name /FINAL/: ")) << output_;
  EXPECT_EQ(postck.pseudo_name_count, 2);
  EXPECT_EQ(trim_blanks(postcc.plot_file(2)), "SCREEN");
  postck.pseudo_name_count = 0;
  run("SET_PLOT_ENVIRONMENT ,\n\nBACK\n");
  EXPECT_EQ(postck.pseudo_name_count, 0);

  // Ten names end the loop without an eleventh question.
  std::string ten = "SET_PLOT_ENVIRONMENT 12";
  for (int i = 1; i <= 10; ++i) ten += " n" + std::to_string(i) + ",,,";
  EXPECT_EQ(run(ten + "\nBACK\n"), 0);
  EXPECT_EQ(postck.pseudo_name_count, 10);
  EXPECT_EQ(trim_blanks(postcc.pseudo_name(10)), "N10");
  EXPECT_FALSE(has(output_, "Pseudo name")) << output_;
}

TEST_F(SysMonitor, SetEchoWritesTheCommandOnceFromAMacroFile) {
  // The macro hands the input back to the keyboard before it ends (its end
  // would read as EXIT).
  std::ofstream(fs::path(dir_) / "echo.VNM") << "SET_ECHO\nSET_INTERACTIVE_MODE\n";
  sgteio.macro_echo() = 0;
  EXPECT_EQ(run("MACRO_FILE_OPEN echo\nBACK\n"), 0);
  EXPECT_EQ(count_of(output_, " SET_ECHO\n"), 1U) << output_;
  EXPECT_EQ(sgteio.macro_echo(), 1);
  // With the echo already on, the line reader's echo is the only one.
  EXPECT_EQ(run("MACRO_FILE_OPEN echo\nBACK\n"), 0);
  EXPECT_EQ(count_of(output_, " SET_ECHO\n"), 1U) << output_;
}

TEST_F(SysMonitor, SetRezVersion) {
  set_allow_switch_to_vez6(false);
  set_preferred_run_mode(1);
  run("SET_REZ_VERSION 6\nBACK\n");
  EXPECT_TRUE(has(output_, "It is not possible to change REZ version with this command when "
                           "the preferred REZ version is set to 5."))
      << output_;
  EXPECT_EQ(get_preferred_run_mode(), 1);

  set_allow_switch_to_vez6(true);
  run("SET_REZ_VERSION 6\nBACK\n");
  EXPECT_EQ(get_preferred_run_mode(), 2);
  run("SET_REZ_VERSION 7 5\nBACK\n");
  EXPECT_TRUE(has(output_, "SELECT \"5\" OR \"6\"\n")) << output_;
  EXPECT_EQ(get_preferred_run_mode(), 1);
  set_preferred_run_mode(3);
  run("SET_REZ_VERSION\n\nBACK\n");
  EXPECT_TRUE(has(output_, "USE REZ VERSION 5 OR 6 /5/: ")) << output_;
  EXPECT_EQ(get_preferred_run_mode(), 1);
}

TEST_F(SysMonitor, AboutShowsTheVersionTexts) {
  run("ABOUT\nBACK\n");
  EXPECT_TRUE(has(output_, "\n simulation of phase transformation kinetics and much more.\n\n"))
      << output_;
  EXPECT_TRUE(has(output_, " Software  (build ")) << output_;
  EXPECT_TRUE(has(output_, ") running on Linux 64-bit wordlength\n")) << output_;
  EXPECT_TRUE(has(output_, "\n Compiler: ")) << output_;
  EXPECT_TRUE(has(output_, "\n Linked: ")) << output_;
}

TEST_F(SysMonitor, CalculatorIsReachable) {
  hpcalc_state = HpcalcBlock{};
  EXPECT_EQ(run("HP_CALCULATOR\n2 10 ^\nBACK\nBACK\n"), 0);
  EXPECT_EQ(hpcalc_state.x, 1024.0);
  EXPECT_TRUE(has(output_, "REVERSE POLISH CALCULATOR\n")) << output_;
  hpcalc_state = HpcalcBlock{};
}

// Every command has a description in the shipped help file; each begins
// with the command's name.
TEST_F(SysMonitor, HelpFileDescribesEveryCommand) {
  for (const std::string& entry : sys_commands()) {
    const std::string name(trim_blanks(entry));
    run("HELP " + name + "\nBACK\n");
    EXPECT_TRUE(has(output_, "\n " + name + " ")) << name << "\n" << output_;
    EXPECT_FALSE(has(output_, " RESET")) << name << "\n" << output_;
  }
}

TEST_F(SysMonitor, QuestionMarksAndInformation) {
  run("?\nBACK\n");
  for (const std::string& entry : sys_commands()) {
    EXPECT_TRUE(has(output_, std::string(trim_blanks(entry)))) << entry << output_;
  }

  run("SET_LOG_FILE ?\nh.VNM\n\nBACK\n");
  EXPECT_TRUE(has(output_, " Name of the log file.")) << output_;
  EXPECT_FALSE(has(output_, "UNKNOWN QUESTION")) << output_;

  run("INFORMATION\n?\nmod\n\nBACK\n");
  EXPECT_TRUE(has(output_, " The subjects are PURPOSE,")) << output_;
  EXPECT_TRUE(has(output_, " GOTO_MODULE goes on to another module")) << output_;
  EXPECT_FALSE(has(output_, "ERROR")) << output_;
}

}  // namespace
}  // namespace vn
