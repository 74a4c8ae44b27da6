// "?" at the questions of the equilibrium module's commands, as a user of
// `vn` types it: each question shows its explanation from the module's
// help file and is then asked again, so that the next line answers it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "common/console_host_fixture.hpp"
#include "common/test_helpers.hpp"
#include "zuvo/console/command_tables.hpp"

namespace vn::testing {
namespace {

using QuestionHelpHost = ConsoleHost;

struct QuestionCase {
  const char* command;  // the command line, with "?" at the question
  const char* answer;   // the line that answers the question asked again
  const char* help;     // words of the explanation that must be shown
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

// The first line of the text that begins with `start`, or "".
std::string line_from(const std::string& text, const std::string& start) {
  for (const std::string& line : lines_of(text)) {
    if (line.rfind(start, 0) == 0) return line;
  }
  return "";
}

// The first word of a command line, or "" for a line of answers.
std::string command_of(const char* line) {
  const std::string text(line);
  return text.substr(0, text.find(' '));
}

// Every question the console's commands ask, each answered with "?" first:
// the explanation comes from the help file and the question is asked
// again. The commands come from the module's command table: each is here,
// or among those that ask no question of their own.
TEST_F(QuestionHelpHost, EveryQuestionOfTheConsoleCommandsHasItsExplanation) {
  // In session order, on Cu-Ni with T, P, N and X(NI) set.
  const std::vector<QuestionCase> cases = {
      {"DEFINE_COMPONENTS ?", "CU NI", "none made of\n the others"},
      {"SET_CONDITION T=1000 P=101325 N=1 X(NI)=0.5", "", ""},
      {"CREATE_NEW_EQUILIBRIUM ?", "2 2", "A number already in use is refused"},
      {"CREATE_NEW_EQUILIBRIUM 3 ?", "2", "1 enters the components and species"},
      {"SELECT_EQUILIBRIUM ?", "1", "PREVIOUS, FIRST, LAST and CURRENT"},
      {"SET_NUMERICAL_LIMITS ?", "500 , , ,", "largest number of iterations"},
      {"SET_NUMERICAL_LIMITS 500 ?", ", , ,", "the convergence limit"},
      {"SET_NUMERICAL_LIMITS 500 , ?", ", ,", "smallest site fraction"},
      {"SET_NUMERICAL_LIMITS 500 , , ?", "Y", "iterates those phases to convergence"},
      {"SET_INPUT_AMOUNTS ?", "N(CU)=0", "B for a mass"},
      {"SET_INPUT_AMOUNTS N(CU)=?", "0", "0 (the default) adds nothing"},
      {"LIST_STATUS ?", "CPS", "C the components, P the phases"},
      {"SET_REFERENCE_STATE ?", "CU FCC_A1 * 1E5", "or * for all of them"},
      {"SET_REFERENCE_STATE CU ?", "FCC_A1 * 1E5", "SER gives the"},
      {"SET_REFERENCE_STATE CU FCC_A1 ?", "* 1E5", "takes the temperature of each"},
      {"SET_REFERENCE_STATE CU FCC_A1 * ?", "1E5", "takes the pressure of each"},
      {"COMPUTE_EQUILIBRIUM", "", ""},
      {"ENTER_SYMBOL ?", "CONSTANT K1=5", "FUNCTION (a formula evaluated"},
      {"ENTER_SYMBOL CONSTANT ?", "K2=6", "up to 8 characters"},
      {"ENTER_SYMBOL CONSTANT K3=?", "7", "Further constants"},
      {"ENTER_SYMBOL FUNCTION F1=?", "GM+1;", "arithmetic operators, ended by a semicolon"},
      {"ENTER_SYMBOL FUNCTION F2=GM+\n?", "1;", "Go on with the formula"},
      {"ENTER_SYMBOL VARIABLE V1=?", "T;", "arithmetic operators"},
      {"ENTER_SYMBOL TABLE TB1=?", "T GM;", "the table's columns"},
      {"ENTER_SYMBOL INTERNAL ?", "B2 OB1 FCC_A1", "L12 (the\n default)"},
      {"ENTER_SYMBOL INTERNAL B2 OB2 ?", "FCC_A1", "a further composition set."},
      {"DELETE_SYMBOL ?", "K1", "the symbol to delete"},
      {"EVALUATE_FUNCTIONS ?", "F1", "evaluates and lists all of them"},
      {"SET_START_VALUE ?", "T=1000", "MU(CR)=-50000"},
      {"SET_START_VALUE T=?", "1000", "for the next calculation"},
      {"SET_START_CONSTITUTION ?", "FCC_A1 CU", "its\n major constituents are asked"},
      {"SET_START_CONSTITUTION FCC_A1 ?", "CU", "one for each sublattice"},
      {"MAKE_COMPONENT_SUSPENDED ?", "NI", "take out of the calculations"},
      {"MAKE_COMPONENT_ENTERED ?", "NI", "suspended components to take in"},
      {"SET_CONDITION T=1000 P=101325 N=1 X(NI)=0.5", "", ""},
      {"COMPUTE_EQUILIBRIUM", "", ""},
      {"ADD_INITIAL_EQUILIBRIUM 1", "", ""},
      {"LOAD_INITIAL_EQUILIBRIUM ?", "1", "that becomes the current"},
      {"DELETE_INITIAL_EQUILIB ?", "*", "D only the request"},
      {"SET_AXIS_VARIABLE 1 T 800 1800 25", "", ""},
      {"STEP_WITH_OPTIONS NORMAL", "", ""},
      {"AMEND_STORED_EQUILIBRIA ?", "L * SCREEN", "Q asks for each line"},
      {"AMEND_STORED_EQUILIBRIA L ?", "* SCREEN", "* means all blocks"},
      {"AMEND_STORED_EQUILIBRIA L * ?", "SCREEN", "or the name of a\n file"},
      {"AMEND_STORED_EQUILIBRIA Q * ?", "K K K K", "K (the default) keeps it"},
      {"AMEND_STORED_EQUILIBRIA S 1 ?", "1", "a range such as 2-5"},
      {"AMEND_STORED_EQUILIBRIA S * ?", "N\n1 1", "Y suspends every line"},
      {"AMEND_STORED_EQUILIBRIA R * ?", "N\n1 1", "Y restores every line"},
      {"AMEND_STORED_EQUILIBRIA E * ?", "Q", "Q ends the command"},
      {"AMEND_STORED_EQUILIBRIA E * E ?", "1", "the point on this line to extract"},
      {"TABULATE ?", "TB1 SCREEN", "entered with ENTER_SYMBOL TABLE"},
      {"TABULATE TB1 ?", "SCREEN", "write the table on the terminal"},
      {"ADD_INITIAL_EQUILIBRIUM 1> E ?", "", "a letter E two places after the"},
      {"SET_CONDITION T=1000", "", ""},
      {"COMPUTE_EQUILIBRIUM", "", ""},
      {"ADVANCED_OPTIONS STEP_AND_MAP ?", ", , , ,", "test their equilibria against"},
      {"ADVANCED_OPTIONS STEP_AND_MAP , ?", ", , ,", "add start points on a mesh"},
      {"ADVANCED_OPTIONS STEP_AND_MAP , Y ?", ", ,", "at which MAP places its"},
      {"ADVANCED_OPTIONS STEP_AND_MAP , Y , ?", ",", "inside the diagram as well"},
      {"ADVANCED_OPTIONS MAJOR_CONSTITUENTS ?", "FCC_A1 CU VA", "PRESENT_PHASE: the phase"},
      {"ADVANCED_OPTIONS MAJOR_CONSTITUENTS FCC_A1 ?", "CU VA", "composition set whose major"},
      {"ADVANCED_OPTIONS NEW_COMPOSITION_SET ?", "FCC_A1 1\nCU NI\nVA", "needs further"},
      // A new composition set starts the workspace again, with equilibrium 1.
      {"ADVANCED_OPTIONS NEW_COMPOSITION_SET FCC_A1 ?", "1\nCU NI\nVA", "the default\n adds one"},
      {"SET_CONDITION T=1000 P=101325 N=1 X(NI)=0.5", "", ""},
      {"COMPUTE_EQUILIBRIUM", "", ""},
      {"ADVANCED_OPTIONS PHASE_ADDITION ?", "LIQUID NONE", "gets an addition"},
      {"ADVANCED_OPTIONS PHASE_ADDITION LIQUID ?", "NONE", "per mole of\n formula units"},
      {"ADVANCED_OPTIONS PRESENT_PHASE ?", "NONE", "NONE\n removes it"},
      {"ADVANCED_OPTIONS T-ZERO ?", "FCC_A1 LIQUID", "Give the first of the two phases"},
      {"ADVANCED_OPTIONS T-ZERO FCC_A1 ?", "LIQUID", "Give the second of the two phases"},
      {"ADVANCED_OPTIONS STABILITY_CHECK ?", "Y Y", "stable\n against changes"},
      {"ADVANCED_OPTIONS STABILITY_CHECK Y ?", "Y", "reports unstable phases"},
      {"ADVANCED_OPTIONS STABILITY_CHECK N", "", ""},
      {"ADVANCED_OPTIONS TOGGLE_ALTERNATE_MODE ?", "DEFAULT DEFAULT", "in the alternate mode"},
      {"ADVANCED_OPTIONS TOGGLE_ALTERNATE_MODE DEFAULT ?", "DEFAULT", "by global minimization"},
      {"ADVANCED_OPTIONS OUTPUT_FILE_FOR_SHOW ?", "SCREEN", "to which SHOW_VALUE writes"},
      {"ADVANCED_OPTIONS GLOBAL_MINIMIZATION ?", "Y ,", "start from a global minimization"},
      {"ADVANCED_OPTIONS GLOBAL_MINIMIZATION Y ?", ",", "grid points of each phase"},
      {"ADVANCED_OPTIONS GLOBAL_MINIMIZATION N ?", "Y ,", "against the global minimum"},
      {"ADVANCED_OPTIONS GLOBAL_MINIMIZATION Y ,", "", ""},
      {"ADVANCED_OPTIONS SHOW_FOR_T= ?", "298.15 GM", "at which the values are shown"},
      {"ADVANCED_OPTIONS SHOW_FOR_T= 298.15 ?", "GM", "to show at that temperature"},
      {"ADVANCED_OPTIONS EQUILIBRIUM_CALCUL ?", ", ,", "second derivatives positive"},
      {"ADVANCED_OPTIONS EQUILIBRIUM_CALCUL , ?", ",", "limits the steps of the iterations"},
      {"ADVANCED_OPTIONS IGNORE_COMPOSI_SET_ORDER ?", ",", "set 1 holds the disordered"},
      {"ADVANCED_OPTIONS KEEP_COMP_SET_NUMBERS ?", ",", "as the\n calculations found them"},
      {"ADVANCED_OPTIONS VERBOSE_MAP_AND_STEP ?", "Y", "write what they do at each step"},
      {"ADVANCED_OPTIONS BREAK_CONDITION ?", "NONE", "NP(LIQUID)<0.01"},
      {"COMPUTE_TRANSITION ?", "LIQUID ,", "or ANY to search"},
      {"COMPUTE_TRANSITION LIQUID ?", "T", "the condition that is released"},
      {"SET_CONDITION T=1000", "", ""},
      {"DEFINE_MATERIAL ?", "Y", "keeps the elements of the system"},
      {"HELP ?", "LIST_CONDITIONS", "Names may\n be abbreviated"},
      {"INFORMATION ?", "PURPOSE\n", "an empty\n answer to end the command"},
  };
  // The other commands of the table: those that ask nothing; GOTO_MODULE,
  // whose "?" lists the modules; those whose questions the test above
  // answers; DEFINE_DIAGRAM and MACRO_FILE_OPEN, which hand the input on to
  // the post-processor or a macro file.
  const std::set<std::string> others = {
      "REINITIATE_MODULE", "LIST_CONDITIONS", "LIST_SYMBOLS", "COMPUTE_EQUILIBRIUM", "BACK",
      "EXIT", "LIST_AXIS_VARIABLE", "LIST_INITIAL_EQUILIBRIA", "DIRI", "MAP", "SET_INTERACTIVE",
      "GOTO_MODULE",
      "SET_CONDITION", "SET_AXIS_VARIABLE", "SET_ALL_START_VALUES", "SHOW_VALUE",
      "LIST_EQUILIBRIUM", "ADD_INITIAL_EQUILIBRIUM", "CHANGE_STATUS", "SAVE_WORKSPACES",
      "READ_WORKSPACES", "STEP_WITH_OPTIONS",
      "DEFINE_DIAGRAM", "MACRO_FILE_OPEN"};
  std::set<std::string> asked;
  for (const QuestionCase& c : cases) {
    if (*c.help != '\0') asked.insert(command_of(c.command));
  }
  for (const std::string& name : rova3_key_table()) {
    const std::string command = command_of(name.c_str());
    if (command.empty()) continue;
    EXPECT_TRUE(asked.count(command) == 1 || others.count(command) == 1) << command;
  }

  std::string input = std::string("GOTO_MODULE TDB\nSWITCH_DATABASE USER ") + VN_SHARED_TDB_DIR +
                      "/cuni_nims.tdb\nDEFINE_ELEMENTS CU NI\nGET_DATA\nGOTO_MODULE ROVA3\n";
  for (const QuestionCase& c : cases) {
    input += std::string(c.command) + "\n";
    if (*c.answer != '\0' || *c.help != '\0') input += std::string(c.answer) + "\n";
  }
  const RunResult r = vn(input + "EXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  for (const QuestionCase& c : cases) {
    if (*c.help == '\0') continue;
    EXPECT_TRUE(has(r.out, c.help)) << c.command << ": " << c.help << "\n" << r.out;
  }
  for (const char* bad : {"UNKNOWN QUESTION", "NO HELP FOR", "NO EXPLANATION", "READING HELP FILE",
                          "No such command", "*** ERROR"}) {
    EXPECT_FALSE(has(r.out, bad)) << bad << "\n" << r.out;
  }
}

// "?" typed at two questions of one command, then the answers: the
// command completes with them, as if no help had been asked.
TEST_F(QuestionHelpHost, AnswersAfterHelpCompleteTheCommand) {
  const RunResult r = vn(std::string("GOTO_MODULE TDB\nSWITCH_DATABASE USER ") + VN_SHARED_TDB_DIR +
                         "/cuni_nims.tdb\nDEFINE_ELEMENTS CU NI\nGET_DATA\nGOTO_MODULE ROVA3\n"
                         "SET_REFERENCE_STATE ?\nCU ?\nFCC_A1 * ?\n1E5\nLIST_STATUS C\n"
                         "SET_NUMERICAL_LIMITS ?\n300 ?\n1E-7 , ,\nSET_NUMERICAL_LIMITS\n\n\n\n\n"
                         "EXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  for (const char* text : {"or * for all of them", "SER gives the", "takes the pressure of each",
                           "the convergence limit"}) {
    EXPECT_TRUE(has(r.out, text)) << text << "\n" << r.out;
  }
  // CU now refers to FCC_A1 at the temperature of each calculation and
  // 1E5 Pa; NI keeps its element reference.
  const std::string cu = line_from(r.out, " CU ");
  EXPECT_TRUE(has(cu, "FCC_A1") && has(cu, "100000")) << r.out;
  EXPECT_TRUE(has(line_from(r.out, " NI "), "SER")) << r.out;
  // The limits answered after the help are the defaults asked next time.
  EXPECT_TRUE(has(r.out, "Maximum number of iterations /300/")) << r.out;
  EXPECT_TRUE(has(r.out, "Required accuracy /1E-07/")) << r.out;
  EXPECT_FALSE(has(r.out, "*** ERROR")) << r.out;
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
