// The equilibrium console as the user of `vn` meets it: reached from SYS,
// its banner, its command list and the way back, and the first
// equilibrium computed from a public database.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/console_host_fixture.hpp"

namespace vn::testing {
namespace {

using Rova3Host = ConsoleHost;

TEST_F(Rova3Host, TheModuleIsReachedFromSysAndLeftByBack) {
  const RunResult run = vn("GOTO_MODULE ROVA3\nHELP *\nHELP REINIT\nBACK\nEXIT\n");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(has(run.out, "\n ZUVO version  3.32\nZUVO: ")) << run.out;
  for (const char* name : {"REINITIATE_MODULE", "COMPUTE_EQUILIBRIUM", "MACRO_FILE_OPEN",
                           "MAKE_COMPONENT_ENTERED", "SET_INTERACTIVE"}) {
    EXPECT_TRUE(has(run.out, name)) << name;
  }
  // Deprecated and hidden commands are not listed, nor the experiment
  // commands.
  for (const char* name : {"SPECIAL_OPTIONS", "RECOVER_START_VALUES", "SET_MINIMIZATION_OPTIONS",
                           "VODIZAZ", "PATCH", "MAKE_POP_FILE"}) {
    EXPECT_FALSE(has(run.out, name)) << name;
  }
  // The module's help file describes its commands.
  EXPECT_TRUE(has(run.out, " REINITIATE_MODULE throws the equilibria")) << run.out;
  // BACK returns to SYS, whose EXIT ends the session.
  EXPECT_TRUE(has(run.out, "ZUVO: SYS: ")) << run.out;
}

// The main road at the prompt: a public database read in the TDB module,
// conditions set, the equilibrium computed, listed and its Gibbs energy
// shown. Cu-Ni at 1000 K and X(NI)=0.5 is one FCC_A1 solution; its molar
// Gibbs energy from the database's parameters is -48456.865 J/mol.
TEST_F(Rova3Host, AnEquilibriumIsComputedFromAPublicDatabase) {
  Options options;
  options.cwd = console_root();
  const RunResult run = vn(
      "GOTO_MODULE TDB\n"
      "SWITCH_DATABASE USER ../shared/data/tdb/cuni_nims.tdb\n"
      "DEFINE_ELEMENTS CU NI\n"
      "GET_DATA\n"
      "GOTO_MODULE ROVA3\n"
      "SET_CONDITION T=1000 P=101325 N=1 X(NI)=0.5\n"
      "COMPUTE_EQUILIBRIUM\n"
      "LIST_EQUILIBRIUM SCREEN VWCS\n"
      "SHOW_VALUE GM\n"
      "EXIT\n",
      options);
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(has(run.out, "FCC_A1")) << run.out;
  EXPECT_FALSE(has(run.out, "LIQUID  ")) << run.out;
  const std::size_t at = run.out.find(" GM=");
  ASSERT_NE(at, std::string::npos) << run.out;
  const double gm = std::strtod(run.out.c_str() + at + 4, nullptr);
  EXPECT_NEAR(gm, -48456.865, 0.05) << run.out;
}

// Standard input that ends inside a command's question: the command is
// abandoned with an error that says so, writes nothing, and the prompt then
// ends the session as EXIT does.
TEST_F(Rova3Host, InputEndingInsideAQuestionAbandonsTheCommand) {
  const std::string start = std::string("GOTO_MODULE TDB\nSWITCH_DATABASE USER ") +
                            VN_SHARED_TDB_DIR +
                            "/cuni_nims.tdb\n"
                            "DEFINE_ELEMENTS CU NI\n"
                            "GET_DATA\n"
                            "GOTO_MODULE ROVA3\n"
                            "SET_CONDITION T=1000 P=101325 N=1 X(NI)=0.5\n"
                            "COMPUTE_EQUILIBRIUM\n";
  struct Case {
    const char* command;
    const char* misleading;  // what the answer "EXIT" used to give
  };
  const Case cases[] = {
      {"LIST_EQUILIBRIUM", "EXIT.PLE"},
      {"CHANGE_STATUS PHASES LIQUID=", "NO SUCH STATUS"},
      {"SET_CONDITION T=", "NO SUCH CONST/VAR DEFINED"},
      {"SET_NUMERICAL_LIMITS", "NO DIGIT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const RunResult run = vn(start + c.command);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(has(run.out, " *** ERROR  1040 IN GPAR  : END OF INPUT\nZUVO: ")) << run.out;
    EXPECT_FALSE(has(run.out, c.misleading)) << run.out;
    // Nothing but the host's own files was written.
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name == "vn.out" || !entry.is_regular_file() ||
                  name.find(".PLE") == std::string::npos)
          << name;
    }
  }
}

}  // namespace
}  // namespace vn::testing
