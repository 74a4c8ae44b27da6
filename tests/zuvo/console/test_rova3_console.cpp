// The equilibrium console driven in-process: the start-up after a new
// system and its absence otherwise, the command-line protocol of qequic,
// errors pending at entry, messages of the matcher in every mode, the shell
// escape outside the interactive prompt, the module commands, experiment
// files and the ED_EXP exit, and the restricted entry of database texts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "support/process_services.hpp"
#include "diffusion/diffusion.hpp"
#include "zuvo/console_fixture.hpp"

namespace vn::testing {
namespace {

namespace fs = std::filesystem;

TEST_F(Console, TheFirstCallAfterNewDataStartsAfreshAndLaterCallsKeepTheData) {
  EXPECT_EQ(console("BACK\n"), 0);
  EXPECT_TRUE(has(out_, "\n ZUVO version  3.32\nZUVO: ")) << out_;
  EXPECT_EQ(equilibria(), std::vector<i64>{1});
  // The elements FE and C are the components.
  EXPECT_EQ(components(), (std::vector<i64>{1, 2}));
  EXPECT_EQ(z[r3h::kConsoleMark], 332);
  EXPECT_EQ(p3dtl.flag, 4711);

  qneweq(2, 2, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(console("EXIT\n"), -1);
  EXPECT_FALSE(has(out_, "ZUVO version")) << out_;
  EXPECT_EQ(equilibria(), (std::vector<i64>{1, 2}));

  // A command line on the same data keeps them too; after a new phase
  // (a new system) it starts again, without the banner.
  line("HELP *; !");
  EXPECT_EQ(equilibria(), (std::vector<i64>{1, 2}));
  phase("BCC", "", {1.0, 3.0}, "FE ; C VA");
  qneweq(2, 3, z, w);
  line("!");
  EXPECT_EQ(equilibria(), std::vector<i64>{1});
  EXPECT_FALSE(has(out_, "ZUVO version")) << out_;

  // qequics never starts afresh, also not after new data.
  qneweq(2, 4, z, w);
  phase("HCP", "", {1.0, 0.5}, "FE ; C VA");
  line("!", true);
  EXPECT_EQ(equilibria(), (std::vector<i64>{1, 4}));
}

TEST_F(Console, EveryCompilationStartsFromAFreshWorkspace) {
  for (int call = 0; call < 2; ++call) {
    qneweq(2, 7, z, w);
    ASSERT_EQ(equilibria().size(), 1u);
    compile("$ nothing but a comment\n");
    EXPECT_TRUE(equilibria().empty());
    // The experiment compiler's global-minimisation setting.
    EXPECT_TRUE(testb(7, z.at(r3h::kOptions)));
    EXPECT_EQ(code(), 0) << message();
  }
}

TEST_F(Console, AHandedInLineRunsItsCommandsUpToTheMarkTheEndOrAFailure) {
  line("!");
  qneweq(2, 2, z, w);
  const std::string kList = " REINITIATE_MODULE";
  struct Case {
    std::string text;
    std::size_t listings;  // HELP * listings written
    std::vector<i64> equilibria;
    i64 error;
    std::size_t pos;  // the position afterwards: on the character after a ";"
  };
  const std::vector<Case> cases = {
      // Two commands and the mark; the command after it is not run.
      {"HELP *; REINITIATE_MODULE; !; HELP *", 1, {1}, 0, 30},
      // Without the mark the line ends the call.
      {"REINITIATE_MODULE; HELP *", 1, {1}, 0, 26},
      // So does its blank rest: the same commands run, the position is
      // after the blanks.
      {"REINITIATE_MODULE; HELP *" + std::string(40, ' '), 1, {1}, 0, 66},
      // BACK ends the call.
      {"BACK; HELP *; REINITIATE_MODULE; !", 0, {1, 2}, 0, 6},
      // A failing command: the rest is not run.
      {"HELP *; CHANGE_STATUS X; REINITIATE_MODULE; !", 1, {1, 2}, 1699, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    qseleq(1, z);
    if (equilibria().size() == 1) qneweq(2, 2, z, w);
    vokdbg.failure_code = 0;
    const i64 pos = line(c.text);
    EXPECT_EQ(count_of(out_, kList), c.listings) << out_;
    EXPECT_EQ(equilibria(), c.equilibria);
    EXPECT_EQ(code(), c.error) << message();
    EXPECT_EQ(vokdbg.failure_code, c.error);
    EXPECT_EQ(pos, static_cast<i64>(c.pos));
    if (c.error != 0) {
      EXPECT_EQ(message(), "PLEASE SPECIFY PHASE, SPECIES OR COMPONENT");
    }
    reserr();
  }
}

// A handed-in line holds every answer: a rejected one ends the command with
// its error, the end of the line is an empty reply (the default, or an
// error when there is none), and the host's own input is never read.
TEST_F(Console, AHandedInLineNeverReadsTheHostsInput) {
  line("!");
  struct Case {
    const char* text;
    i64 error;
  };
  const Case cases[] = {
      // C would be accepted, were it read from the input after XX.
      {"SET_START_CONSTITUTION LIQUID XX", 1616},
      {"SET_CONDITION", 1032},
      {"SET_CONDITION T=", 0},
      {"SET_NUMERICAL_LIMITS", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    UnitCapture out(6);
    UnitInput in(5, "C\n");
    std::string l = c.text;
    i64 pos = 0;
    qequic(l, pos, z, Ws(store_.data()), w);
    EXPECT_EQ(code(), c.error) << message();
    EXPECT_EQ(vokdbg.failure_code, c.error);
    reserr();
    std::string rest;
    EXPECT_TRUE(unit_read_line(5, rest));
    EXPECT_EQ(rest, "C");
  }
}

TEST_F(Console, AnErrorPendingAtEntryOutlivesTheStartUpAndEndsTheLine) {
  UnitCapture errors(7);
  const i64 saved = error_unit();
  set_error_unit(7);
  st2err(4711, "CALLER", "LEFT BEHIND");
  const i64 pos = line("HELP *; LIST_STATUS; REINITIATE_MODULE; !");
  set_error_unit(saved);
  // The start-up ran to its end.
  EXPECT_EQ(equilibria(), std::vector<i64>{1});
  EXPECT_EQ(components(), (std::vector<i64>{1, 2}));
  // The error was written once, kept and noted; the line stopped at the
  // first command that looks at the error state.
  EXPECT_EQ(count_of(errors.text(), " *** ERROR  4711 IN CALLER: LEFT BEHIND"), 1u) << errors.text();
  EXPECT_EQ(code(), 4711);
  EXPECT_EQ(vokdbg.failure_code, 4711);
  EXPECT_EQ(pos, 21);
}

TEST_F(Console, MatcherMessagesLeaveTheLoopGoingInEveryMode) {
  const std::string kAmbiguous = " Ambiguous command, use ?\n";
  EXPECT_EQ(console("S\n\n@$ a directive\nBACK\n"), 0);
  EXPECT_EQ(count_of(out_, kAmbiguous), 1u) << out_;
  EXPECT_FALSE(has(out_, "No such command")) << out_;

  line("S; FOO BAR; HELP *; !");
  EXPECT_EQ(count_of(out_, kAmbiguous), 1u) << out_;
  // The whole command text is quoted, with its ";".
  EXPECT_TRUE(has(out_, " No such command: FOO BAR;. Use ? for list of available commands\n")) << out_;
  EXPECT_TRUE(has(out_, " REINITIATE_MODULE")) << out_;
  EXPECT_EQ(code(), 0) << message();

  compile("S\n\nBACK\n");
  EXPECT_EQ(count_of(out_, kAmbiguous), 1u) << out_;
  EXPECT_EQ(code(), 0) << message();

  edit("S\n\nBACK\n");
  EXPECT_EQ(count_of(out_, kAmbiguous), 1u) << out_;

  // A deprecated name is announced and runs its slot; an abbreviated EXIT
  // is refused and the loop goes on.
  console("SPECIAL\nLIST_PHASE_ADDITION\nEXI\nBACK\n");
  EXPECT_TRUE(has(out_, " This command is DEPRECATED and to be removed in the future!\n")) << out_;
  EXPECT_TRUE(has(out_, " Please use ADVANCED_OPTIONS instead of SPECIAL_OPTIONS\n")) << out_;
  EXPECT_TRUE(has(out_, " NO ABBREVIATION IS ALLOWED FOR THE EXIT COMMAND\n")) << out_;
  EXPECT_TRUE(has(out_, " No such command: EXI. Use ?")) << out_;
}

TEST_F(Console, NoShellRunsFromAHandedInLineOrAnExperimentFile) {
  const fs::path a = dir_ / "from_line";
  const fs::path b = dir_ / "from_file";
  line("@touch " + a.string() + "; !");
  compile("@touch " + b.string() + "\n");
  EXPECT_FALSE(fs::exists(a));
  EXPECT_FALSE(fs::exists(b));
  EXPECT_FALSE(has(out_, "No such command")) << out_;
  // The console prompt keeps its escape.
  console("@touch " + a.string() + "\nBACK\n");
  EXPECT_TRUE(fs::exists(a));
}

TEST_F(Console, LeavingTheConsole) {
  EXPECT_EQ(console("BACK\n"), 0);
  EXPECT_FALSE(keep_sets_bit());
  EXPECT_EQ(console("EXIT\n"), -1);
  EXPECT_TRUE(keep_sets_bit());
  EXPECT_EQ(console("GOTO_MODULE DIRI\n"), 5);
  EXPECT_FALSE(keep_sets_bit());
  // Two blank answers: the modules are listed, then the prompt is back.
  EXPECT_EQ(console("GOTO_MODULE\n\n\nBACK\n"), 0);
  EXPECT_EQ(count_of(out_, "MODULE NAME: "), 2u) << out_;
  EXPECT_TRUE(has(out_, "ROVA3")) << out_;
  EXPECT_EQ(count_of(out_, "ZUVO: "), 2u) << out_;
  // A macro file started at the console ends with SET_INTERACTIVE and a
  // module name: the console leaves for that module.
  const fs::path macro = dir_ / "leave.VNM";
  std::ofstream(macro) << "SET_INTERACTIVE TDB\nHELP *\n";
  EXPECT_EQ(console("MACRO_FILE_OPEN " + macro.string() + "\nBACK\n"), 2) << out_;
  EXPECT_FALSE(has(out_, " REINITIATE_MODULE")) << out_;
  EXPECT_EQ(vnmacro.level, 0);
  // A handed-in GOTO_MODULE goes on with the next command.
  line("GOTO_MODULE; HELP *; !");
  EXPECT_TRUE(has(out_, " REINITIATE_MODULE")) << out_;
  EXPECT_EQ(code(), 0) << message();
}

TEST_F(Console, ReinitiationKeepsComponentsAndReferenceStates) {
  line("!");
  // Components C and FE defined as species, a reference state for C and a
  // second equilibrium with a condition.
  i64 c = 0;
  gsela("C", c, w);
  i64 species[2] = {0, 0};
  gsspa("FE", species[0], w);
  gsspa("C", species[1], w);
  qsetcm(2, species, z, w);
  qneweq(2, 1, z, w);
  qspini(z, w);
  ASSERT_EQ(code(), 0) << message();
  qsetre(2, index_of("LIQUID"), 500.0, kMissingReal, z, w);
  qneweq(2, 2, z, w);
  const std::string t = "T ";
  i64 p = 1;
  i64 flag = 0;
  i64 kind = 0;
  i64 idx[4] = {};
  qvfind(t, p, kind, flag, idx, z, w);
  const double one = 1.0;
  qscond(1, kind, idx, &one, 1000.0, 0.0, 0, -1, 0, z, w);
  ASSERT_EQ(code(), 0) << message();

  i64 n = 0;
  std::vector<i64> sp(80), ph(80);
  std::vector<double> tr(80), pr(80);
  qseleq(1, z);
  qgetcm(n, sp.data(), ph.data(), tr.data(), pr.data(), 80, z, w);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(ph[1], index_of("LIQUID"));
  EXPECT_EQ(tr[1], 500.0);
  // Arrays too small for the components.
  qgetcm(n, sp.data(), ph.data(), tr.data(), pr.data(), 1, z, w);
  EXPECT_EQ(code(), 1604);
  EXPECT_EQ(message(), "TOO MANY COMPONENTS");
  reserr();
  qgetcm(n, sp.data(), ph.data(), tr.data(), pr.data(), 80, z, w);

  line("REINITIATE_MODULE; !");
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(equilibria(), std::vector<i64>{1});
  i64 conditions = 0;
  qgcdn(conditions, z, w);
  EXPECT_EQ(conditions, 0);
  std::vector<i64> sp2(80), ph2(80);
  std::vector<double> tr2(80), pr2(80);
  qgetcm(n, sp2.data(), ph2.data(), tr2.data(), pr2.data(), 80, z, w);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(sp2, sp);
  EXPECT_EQ(ph2, ph);
  EXPECT_EQ(tr2, tr);
  EXPECT_EQ(pr2, pr);

  // In ED_EXP the workspace is started again without an equilibrium.
  edit("REINITIATE_MODULE\nBACK\n");
  EXPECT_TRUE(equilibria().empty());
}

TEST_F(Console, ExperimentFileSwitchesCommentsAndTheInputUnit) {
  const i64 input = sgteio.input();
  compile(
      "$ comment\n"
      "$*off is a comment\n"
      "$*OFF\n"
      "NO_SUCH_4\nNO_SUCH_5\n\nNO_SUCH_7\nNO_SUCH_8\nNO_SUCH_9\n"
      "$*ON more text\n"
      "   $ indented comment\n"
      "NO_SUCH_12\n");
  const std::vector<std::string> echoed = lines_of(listing_);
  EXPECT_EQ(echoed, (std::vector<std::string>{" $ comment", " $*off is a comment", " $*OFF",
                                              "    $ indented comment", " NO_SUCH_12"}))
      << listing_;
  EXPECT_EQ(count_of(out_, "No such command"), 1u) << out_;
  EXPECT_TRUE(has(out_, "NO_SUCH_12")) << out_;
  EXPECT_EQ(sgteio.input(), input);
  EXPECT_EQ(rova3_console_state().line_counter, 12);

  // A failing command ends the compilation: the rest is not read, the
  // error is reported and cleared.
  compile("CHANGE_STATUS X\nNO_SUCH_2\n");
  EXPECT_TRUE(has(out_, "PLEASE SPECIFY PHASE, SPECIES OR COMPONENT")) << out_;
  EXPECT_FALSE(has(out_, "NO_SUCH_2")) << out_;
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(vokdbg.failure_code, 1699);
  EXPECT_EQ(sgteio.input(), input);
}

TEST_F(Console, TableBlocksOfAnExperimentFileDeliverTheCommands) {
  compile("TABLE_HEAD 3\nCREATE_NEW_EQUILIBRIUM @@,1\nTABLE_VALUES\n5\nTABLE_END\n");
  const std::vector<std::string> echoed = lines_of(listing_);
  ASSERT_GE(echoed.size(), 2u) << listing_;
  EXPECT_EQ(echoed[0], " TABLE_HEAD 3");
  EXPECT_EQ(echoed[1], " CREATE_NEW_EQUILIBRIUM 0003,1");
  EXPECT_EQ(equilibria(), std::vector<i64>{3});
  // The next compilation reads its own file again.
  compile("NO_SUCH_X\n");
  EXPECT_TRUE(has(out_, " No such command: NO_SUCH_X.")) << out_;
}

TEST_F(Console, ExitInTheEditorEndsTheProcessWithTheCpuTime) {
  const auto exit_editor = [&] {
    // The forked child's CPU clock starts afresh: its origin too.
    i64 origin = 0;
    syscpu(-1, origin);
    unit_attach(6, stderr, false);
    UnitInput in(5, "EXIT\n");
    std::vector<i64> units = {0, 0, 0};
    qeditm(Ws(units.data()), z, Ws(store_.data()), w);
  };
  EXPECT_EXIT(exit_editor(), ::testing::ExitedWithCode(0), " CPU time +[0-9]+ seconds");
}

TEST_F(Console, TheEchoOfAHandedInLine) {
  vokdbg.level = 1;
  line("HELP *; !");
  EXPECT_TRUE(out_.starts_with(" ROVA-3 received line: HELP *; !\n")) << out_;
  UnitCapture out(6);
  std::string l = "BACK;   ";
  i64 pos = 6;
  qequic(l, pos, z, Ws(store_.data()), w);
  EXPECT_TRUE(out.text().starts_with(" ROVA-3 received line: \n")) << out.text();
}

TEST_F(Console, DatabaseTextsReachOnlyTheirOwnCommands) {
  line("!");
  struct Case {
    const char* text;
    i64 code;
    const char* routine;
    const char* message;
  };
  for (const Case& c : {
           Case{"SAVE_WORKSPACES x.ROVA3", 1000, "QEQUIC",
                "ILLEGAL COMMAND IN DATABASE TEXT SAVE_WORKSPACES"},
           Case{"SET_ALL_START_VALUES ; SAVE_WORKSPACES", 1000, "QEQUIC",
                "COMMAND CHAINING NOT ALLOWED"},
           Case{"@touch x", 1000, "QEQUIC", "ILLEGAL COMMAND IN DATABASE TEXT @TOUCH"},
           // Accepted: on to the console, where "@" is no temperature.
           Case{"set_all @", 1034, "GETREL", "NO DIGIT"},
       }) {
    UnitCapture out(6);
    qequic_database_line(c.text, z, Ws(store_.data()), w);
    EXPECT_EQ(code(), c.code) << c.text;
    EXPECT_EQ(trim_blanks(fel2.name), c.routine) << c.text;
    EXPECT_EQ(message(), c.message) << c.text;
    reserr();
  }
}

}  // namespace
}  // namespace vn::testing
