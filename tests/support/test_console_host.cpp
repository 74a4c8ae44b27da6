// The console host `vn` driven as a user drives it: command lines written
// into its standard input through a pipe, its terminal output compared on
// the lines that matter. Each run has a private folder as its working
// folder, home folder and log folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/console_host_fixture.hpp"
#include "common/test_helpers.hpp"
#include "support/support.hpp"

namespace vn {
namespace {

using namespace vn::testing;

namespace fs = std::filesystem;

const fs::path kRoot = fs::path(VN_TEST_DATA_DIR) / ".." / "..";
const fs::path kFixtures = fs::path(VN_TEST_DATA_DIR) / "console";

TEST_F(ConsoleHost, CommandLoopMessagesAndModuleSwitch) {
  const RunResult r = vn("foo\nse\n\n@@ a comment\nEXI\nABOUT EXIT\nGOTO_MODULE TDB\nBACK\nEXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.rfind(" VN computational thermodynamics", 0), 0U) << r.out;
  // Every command is read from a fresh "SYS: " line; BACK is read by the
  // database module.
  EXPECT_EQ(count_of(r.out, "SYS: "), 8U) << r.out;
  EXPECT_TRUE(has(r.out, "SYS: NO SUCH COMMAND, USE HELP\n")) << r.out;
  EXPECT_EQ(count_of(r.out, "AMBIGUOUS COMMAND, USE HELP\n"), 1U) << r.out;
  EXPECT_TRUE(has(r.out, " NO ABBREVIATION IS ALLOWED FOR THE EXIT COMMAND\n")) << r.out;
  // ABOUT ran and the EXIT behind it on its line was discarded.
  EXPECT_TRUE(has(r.out, " Vantrel / VOLKEN is software package")) << r.out;
  // The database module opens the bundled default database and BACK
  // returns to SYS.
  EXPECT_TRUE(has(r.out, "TDB_CUNI:SYS: ")) << r.out;
  // The dialogue is on the terminal: the log file held only its first line,
  // and such a log goes when the session ends normally.
  EXPECT_TRUE(has(r.out, " Log file: " + dir_.string() + "/VNTEST_")) << r.out;
  for (const auto& e : fs::directory_iterator(dir_)) {
    EXPECT_NE(e.path().filename().string().rfind("VNTEST_", 0), 0U) << e.path();
  }
}

TEST_F(ConsoleHost, ErrorsAreResetUnlessStopOnErrorIsOn) {
  const RunResult r = vn("CLOSE_FILE abc\nSTOP_ON_ERROR ON\nCLOSE_FILE abc\nABOUT\nEXIT\n");
  EXPECT_EQ(r.status, 1) << r.out;  // a script can tell the stop from EXIT
  EXPECT_EQ(count_of(r.out, " *** ERROR  1037 IN GETINT: NO DIGIT\n"), 2U) << r.out;
  EXPECT_EQ(count_of(r.out, " ERROR 1037 RESET\n"), 1U) << r.out;
  EXPECT_FALSE(has(r.out, "Vantrel")) << r.out;  // the session ended at the error
}

TEST_F(ConsoleHost, CommandLogBeginsWithTheDateAndReplays) {
  const std::time_t before = std::time(nullptr);
  RunResult r = vn("SET_LOG_FILE session A short session\nHP_CALCULATOR\n2 3 ^\nBACK\nSET_ECHO\nEXIT\n");
  const std::time_t after = std::time(nullptr);
  EXPECT_EQ(r.status, 0) << r.out;
  const std::vector<std::string> log = lines_of(read_file(dir_ / "session.VNM"));
  ASSERT_EQ(log.size(), 8U) << read_file(dir_ / "session.VNM");
  auto header = [](std::time_t t) {
    std::tm d{};
    localtime_r(&t, &d);
    char text[64];
    std::snprintf(text, sizeof text, "@@ Log file generated %4d-%2d-%2d", d.tm_year + 1900,
                  d.tm_mon + 1, d.tm_mday);
    return std::string(text);
  };
  EXPECT_TRUE(log[0] == header(before) || log[0] == header(after)) << log[0];
  EXPECT_EQ(log[1], " @@ A short session");
  EXPECT_EQ(log[2], "");
  EXPECT_EQ(log[3], "HP_CALCULATOR");
  EXPECT_EQ(log[4], "2 3 ^");
  EXPECT_EQ(log[5], "BACK");
  EXPECT_EQ(log[6], "SET_ECHO");
  EXPECT_EQ(log[7], "EXIT");

  // Run back, the log repeats the calculation and its EXIT ends the session.
  r = vn("MACRO_FILE_OPEN session\nABOUT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(has(r.out, "  8.0000000E+00\n")) << r.out;
  EXPECT_TRUE(has(r.out, " HP_CALCULATOR\n")) << r.out;  // macro lines are echoed
  EXPECT_FALSE(has(r.out, "NO SUCH COMMAND")) << r.out;
  EXPECT_FALSE(has(r.out, "Vantrel")) << r.out;
}

TEST_F(ConsoleHost, SetVnOptionsWritesAndReadsTheSettingsFileInHome) {
  RunResult r = vn("SET_VN_OPTIONS NO 7 NO\nEXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(read_file(dir_ / ".vnrc"),
            "USE_GLOBAL_MINIMIZATION=NO\nGLOBAL_TEST_INTERVAL=7\n"
            "AUTOMATICALLY_ADD_INITIAL_EQUILIBRIA=NO\n");

  r = vn("SET_VN_OPTIONS\n\n\nyes\nEXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(has(r.out, "USE_GLOBAL_MINIMIZATION /NO/: ")) << r.out;
  EXPECT_TRUE(has(r.out, "GLOBAL_TEST_INTERVAL /7/: ")) << r.out;
  EXPECT_TRUE(has(r.out, "AUTOMATICALLY_ADD_INITIAL_EQUILIBRIA /NO/: ")) << r.out;
  EXPECT_EQ(read_file(dir_ / ".vnrc"),
            "USE_GLOBAL_MINIMIZATION=NO\nGLOBAL_TEST_INTERVAL=7\n"
            "AUTOMATICALLY_ADD_INITIAL_EQUILIBRIA=YES\n");
}

TEST_F(ConsoleHost, CalculatorFromSys) {
  const RunResult r = vn("HP_CALCULATOR\n30000 8 / 1273 / chs 1.5 3 ^ + exp 2 *\nBACK\nEXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  const double x = 2.0 * std::exp(1.5 * 1.5 * 1.5 - 30000.0 / (8.0 * 1273.0));
  EXPECT_TRUE(has(r.out, "SYS: REVERSE POLISH CALCULATOR\n")) << r.out;
  EXPECT_TRUE(has(r.out, fmt_e(x, 15, 7, 1) + "\nHPC>SYS: ")) << r.out;
}

TEST_F(ConsoleHost, ShellEscapeRunsOnlyForTheUsersOwnLines) {
  // Typed at the prompt.
  RunResult r = vn("@echo typed > typed_shell.txt\nEXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(read_file(dir_ / "typed_shell.txt"), "typed\n");
  EXPECT_FALSE(has(r.out, "NO SUCH COMMAND")) << r.out;

  // From a macro file the user started, at the prompt or on the command line.
  r = vn("MACRO_FILE_OPEN " + (kFixtures / "shell_escape.VNM").string() + "\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(read_file(dir_ / "macro_shell.txt"), "from-macro\n");
  fs::remove(dir_ / "macro_shell.txt");
  r = vn("", {.args = {(kFixtures / "shell_escape.VNM").string()}});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(read_file(dir_ / "macro_shell.txt"), "from-macro\n");

  // Never from a key of the settings file, nor from a module name.
  std::ofstream(dir_ / ".vnrc") << "@touch from_settings.txt=YES\n";
  r = vn("SET_VN_OPTIONS ,,,\nGOTO_MODULE @touch\n\nEXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_FALSE(fs::exists(dir_ / "from_settings.txt"));
  EXPECT_FALSE(fs::exists(dir_ / "touch"));
}

TEST_F(ConsoleHost, AMacroFileWhosePathHoldsABlankRunsFromTheCommandLine) {
  fs::create_directory(dir_ / "my dir");
  std::ofstream(dir_ / "my dir" / "x.VNM") << "ABOUT\nEXIT\n";
  const RunResult r = vn("", {.args = {(dir_ / "my dir" / "x.VNM").string()}});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_FALSE(has(r.out, "DOES NOT EXIST")) << r.out;
  EXPECT_TRUE(has(r.out, " Vantrel / VOLKEN is software package")) << r.out;
}

TEST_F(ConsoleHost, FindsItsHelpFilesWithoutTheHelpVariable) {
  const RunResult r = vn("HELP SET_ECHO\nEXIT\n", {.help_home = false});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(has(r.out, " SET_ECHO shows each command line read from a macro file")) << r.out;
}

// VN23A_HOME names the folder of the help files and, with VNPATH not set,
// that of the databases too: neither comes from the tree `vn` was built in.
TEST_F(ConsoleHost, TheHomeVariableNamesHelpAndDatabaseFolders) {
  const fs::path home = dir_ / "home";
  fs::create_directories(home / "help");
  fs::create_directories(home / "data");
  for (const char* file : {"sysmon.hlp", "tdb.hlp"}) {
    fs::copy_file(kRoot / "help" / file, home / "help" / file);
  }
  fs::copy_file(kRoot / "data" / "cuni.tdb", home / "data" / "cuni.tdb");
  std::ofstream(home / "data" / "vn_initd.tdb") << "CUNI cuni.tdb Cu-Ni copy of the home folder !\n";
  const RunResult r = vn("GOTO_MODULE TDB\nDATABASE_INFORMATION\nHELP GET_DATA\nBACK\nEXIT\n",
                         {.help_home = false, .env = {"VN23A_HOME=" + home.string()}});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(has(r.out, "Current database: Cu-Ni copy of the home folder")) << r.out;
  EXPECT_TRUE(has(r.out, "\n GET_DATA reads the data of the selected system")) << r.out;
}

// What `make demo` runs: the bundled macro on standard input, from a
// folder that holds a copy of it, with no help variable set.
TEST_F(ConsoleHost, DemoMacroRunsCleanly) {
  const std::string demo = read_file(kRoot / "examples" / "demo.vnm");
  fs::copy_file(kRoot / "examples" / "demo.vnm", dir_ / "demo.vnm");
  ASSERT_FALSE(demo.empty());
  for (const std::string& line : lines_of(demo)) {
    // No shell escape: the demo shows the engine, not the machine's shell.
    if (!line.empty() && line[0] == '@') {
      EXPECT_TRUE(line.size() > 1 && (line[1] == '@' || line[1] == '#')) << line;
    }
  }
  const RunResult r = vn(demo, {.help_home = false});
  EXPECT_EQ(r.status, 0) << r.out;
  for (const char* bad : {" RESET", "NO SUCH", "AMBIGUOUS", "NO HELP", "UNKNOWN QUESTION"}) {
    EXPECT_FALSE(has(r.out, bad)) << bad << "\n" << r.out;
  }
  EXPECT_TRUE(has(r.out, "REVERSE POLISH CALCULATOR")) << r.out;
  EXPECT_TRUE(has(r.out, " Vantrel / VOLKEN is software package")) << r.out;
  // The bundled Cu-Ni equilibrium: one fcc solution, listed, and its molar
  // Gibbs energy.
  EXPECT_FALSE(has(r.out, "*** ERROR")) << r.out;
  EXPECT_TRUE(has(r.out, "FCC_A1")) << r.out;
  EXPECT_TRUE(has(r.out, " GM=")) << r.out;
  // The Cu-Ni phase diagram as a PostScript page and its picture.
  EXPECT_GT(fs::file_size(dir_ / "cuni_map.ps"), 1000U) << r.out;
  EXPECT_TRUE(fs::exists(dir_ / "cuni_map.png")) << r.out;
}

// "vn --help" and "vn -h" print the usage with the start-up flags and end
// at once with status 0, opening no console; the value of a flag that takes
// one is no request, and other unknown flags still get their error.
TEST_F(ConsoleHost, HelpFlagPrintsTheUsageAndEnds) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, std::vector<std::string>{"-h"},
        std::vector<std::string>{"-N", "2", "-H"}}) {
    const RunResult r = vn("", {.args = args});
    EXPECT_EQ(r.status, 0) << args.front() << "\n" << r.out;
    EXPECT_EQ(r.out.rfind("Usage: vn [-E] [-F file] [-G 5|6] [-I file] [-L folder] [-N number] "
                          "[-T folder] [file]\n", 0), 0U) << r.out;
    for (const char* flag : {"  -L folder ", "  -T folder ", "  -h, --help "}) {
      EXPECT_TRUE(has(r.out, flag)) << flag << "\n" << r.out;
    }
    EXPECT_FALSE(has(r.out, "UNKNOWN FLAG")) << r.out;
    EXPECT_FALSE(has(r.out, "SYS:")) << r.out;
  }
  // Another unknown flag keeps its error, and the console opens.
  const RunResult folder = vn("EXIT\n", {.args = {"-X"}});
  EXPECT_TRUE(has(folder.out, "ERROR  1234 IN CHKCIF: UNKNOWN FLAG")) << folder.out;
  EXPECT_FALSE(has(folder.out, "Usage: vn")) << folder.out;
}

}  // namespace
}  // namespace vn
