// "?" at the questions of the equilibrium module's commands, as a user of
// `vn` types it: each question shows its explanation from the module's
// help file and is then asked again, so that the next line answers it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/console_host_fixture.hpp"
#include "common/test_helpers.hpp"

namespace vn::testing {
namespace {

using QuestionHelpHost = ConsoleHost;

struct QuestionCase {
  const char* command;  // the command line, with "?" at the question
  const char* answer;   // the line that answers the question asked again
  const char* help;     // a piece of the explanation that must be shown
};

TEST_F(QuestionHelpHost, QuestionsOfTheMainCommandsExplainThemselves) {
  // In the order of a session: conditions first, then a calculation, the
  // start points and the listings.
  const std::vector<QuestionCase> cases = {
      {"SET_CONDITION ?", "T=1000 P=101325 N=1", "a sum of terms such as"},
      {"SET_CONDITION X(NI)=?", "0.5", "NONE removes the\n condition"},
      {"SET_AXIS_VARIABLE ?", "1 T 800 1200 10", "Axes 1 and 2 are the axes"},
      {"SET_AXIS_VARIABLE 1 T 800 ?", "1200 10", "It must be above the lowest one"},
      {"SET_AXIS_VARIABLE 1 T 800 1200 ?", "10", "gives a logarithmic axis"},
      {"SET_ALL_START_VALUES ?", "Y\nCOMPUTE_EQUILIBRIUM", "S keeps the old ones"},
      {"SHOW_VALUE ?", "GM", "Its value in the current equilibrium"},
      {"LIST_EQUILIBRIUM ?", "SCREEN VWCS", "the default extension is PLE"},
      {"LIST_EQUILIBRIUM SCREEN ?", "VWCS", "the first default is VWCS"},
      {"ADD_INITIAL_EQUILIBRIUM ?", "1", "makes it a searching start"},
      {"CHANGE_STATUS ?", "PHASES LIQUID=ENTERED 0", "whose status is set"},
      {"CHANGE_STATUS PHASES ?", "LIQUID=ENTERED 0", "*D dormant"},
      {"CHANGE_STATUS PHASES LIQUID=?", "ENTERED 0", "a fixed one is stable"},
      {"CHANGE_STATUS PHASES LIQUID=ENTERED ?", "0", "at the start of the next"},
      {"SAVE_WORKSPACES ?", "NONE", "NONE saves nothing"},
      {"READ_WORKSPACES ?", "NONE", "written by SAVE_WORKSPACES"},
      {"STEP_WITH_OPTIONS EVALUATE ?", "", "to evaluate at each"},
  };
  std::string input = std::string("GOTO_MODULE TDB\nSWITCH_DATABASE USER ") + VN_SHARED_TDB_DIR +
                      "/cuni_nims.tdb\nDEFINE_ELEMENTS CU NI\nGET_DATA\nGOTO_MODULE ROVA3\n";
  for (const QuestionCase& c : cases) input += std::string(c.command) + "\n" + c.answer + "\n";
  const RunResult r = vn(input + "EXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  for (const QuestionCase& c : cases) {
    EXPECT_TRUE(has(r.out, c.help)) << c.command << ": " << c.help << "\n" << r.out;
  }
  for (const char* bad : {"UNKNOWN QUESTION", "NO HELP FOR", "NO EXPLANATION", "READING HELP FILE",
                          "No such command", "*** ERROR"}) {
    EXPECT_FALSE(has(r.out, bad)) << bad << "\n" << r.out;
  }
}

// What a user reads before mapping a system with compounds: where the
// start points come from, what to do when one fails, and the directions
// of an added start point.
TEST_F(QuestionHelpHost, HelpOfMapAndAddInitialEquilibriumTellsAboutStartPoints) {
  const RunResult r = vn("GOTO_MODULE ROVA3\nHELP MAP\nHELP ADD_INITIAL_EQUILIBRIUM\nEXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  for (const char* text :
       {"from the conditions set", "When a start point fails",
        "add an\n initial equilibrium in another field with ADD_INITIAL_EQUILIBRIUM",
        "example from the liquid", "ADD_INITIAL_EQUILIBRIUM with its directions",
        "1> , -1>  along axis 1 up or down, as a searching start",
        "2> , -2>  the same along axis 2", "0         (the default) stores nothing"}) {
    EXPECT_TRUE(has(r.out, text)) << text << "\n" << r.out;
  }
}

}  // namespace
}  // namespace vn::testing
