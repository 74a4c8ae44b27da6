// The REZ command monitor: command matching, the module it returns, the
// one-line entries and their error handling, REINITIATE and the guard of
// commands the Java side's Gibbs energy system lacks.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "rez/console/rez_console_fixture.hpp"

namespace vn::testing {
namespace {

using RezMonitor = RezConsoleTest;

TEST_F(RezMonitor, CommandWordsAndTheModuleReturned) {
  struct Case {
    const char* typed;
    i64 module;
    const char* shown;
  };
  const Case cases[] = {
      {"BA\n", 0, ""},
      {"LIST\nEXIT\n", -1, "AMBIGUOUS COMMAND, USE HELP"},
      {"EXI\nEXIT\n", -1, "NO ABBREVIATION IS ALLOWED FOR THE EXIT COMMAND"},
      {"EXI\nEXIT\n", -1, "NO SUCH COMMAND, USE HELP"},
      {"?\nEXIT\n", -1, "AMEND_PHASE_DESCRIPTION"},
      {"GOTO_MODULE TD\n", 2, ""},
      {"\nLIST_DATA\n\n\nEXIT\n", -1, " ALL DATA IN SI UNITS"},
  };
  for (const Case& c : cases) {
    const std::size_t before = output().size();
    EXPECT_EQ(monitor(c.typed), c.module) << c.typed;
    const std::string shown = output().substr(before);
    EXPECT_NE(shown.find(" GIBBS ENERGY SYSTEM"), std::string::npos);
    EXPECT_NE(shown.find(c.shown), std::string::npos) << c.typed << shown;
  }
}

TEST_F(RezMonitor, OneLineEntryRunsEveryCommandOfTheLine) {
  line("ENTER_ELEMENT CU; ENTER_ELEMENT NI");
  EXPECT_EQ(code(), 0);
  EXPECT_TRUE(has_element("CU"));
  EXPECT_TRUE(has_element("NI"));
}

// A failing command is reported and the line goes on; the caller still
// sees the line's first error, which was written once.
TEST_F(RezMonitor, FailureInsideALineIsReportedAndKeptForTheCaller) {
  const std::string shown = line("ENTER_ELEMENT CU; ENTER_ELEMENT CU; ENTER_ELEMENT NI");
  EXPECT_TRUE(has_element("NI"));
  EXPECT_NE(shown.find(" ERROR "), std::string::npos);
  EXPECT_NE(shown.find("1210"), std::string::npos);
  EXPECT_NE(shown.find(" RESET"), std::string::npos);
  EXPECT_EQ(code(), 1210);
  EXPECT_EQ(message(), "ELEMENT ALREADY ENTERED");
  i64 c = 0;
  sg1err(c);
  EXPECT_EQ(count_of(output(), "ELEMENT ALREADY ENTERED"), 1);
}

TEST_F(RezMonitor, LineThatBeginsWithBangOrIsEmptyTouchesNothing) {
  for (const char* text : {"!ENTER_ELEMENT CU", "   ", ""}) {
    const i64 counter = w[rezh::kChangeCounter];
    EXPECT_EQ(line(text), "") << text;
    EXPECT_EQ(element_count(), 0);
    EXPECT_EQ(w[rezh::kChangeCounter], counter);
    EXPECT_EQ(code(), 0);
  }
}

TEST_F(RezMonitor, HandedInLineRunsNoShellCommand) {
  const std::filesystem::path made =
      std::filesystem::temp_directory_path() / ("vn_rez_shell_" + std::to_string(::getpid()));
  std::filesystem::remove(made);
  const std::string shown = line("@touch " + made.string());
  EXPECT_FALSE(std::filesystem::exists(made));
  EXPECT_NE(shown.find("NO SUCH COMMAND, USE HELP"), std::string::npos);
}

// gscmnd cuts at every ";", so a function comes through gscmnd2.
TEST_F(RezMonitor, WholeLineEntryTakesAFunctionWithItsSemicolons) {
  line("ENTER_ELEMENT CU; ENTER_PHASE LIQUID L 1 CU ; N N");
  ASSERT_EQ(code(), 0);
  line("ENTER_PARAMETER G(LIQUID,CU;0) 298.15 -1000-10*T; 6000 N!", true);
  ASSERT_EQ(code(), 0);
  const std::string listed = line("LIST_PARAMETER G(LIQUID,CU;0)");
  EXPECT_NE(listed.find("= -1000-10*T"), std::string::npos) << listed;
  // Through gscmnd the rest behind the first ";" is a command of its own.
  const std::string cut = line("ENTER_PARAMETER G(LIQUID,CU;0) 298.15 -3000; 6000 N");
  EXPECT_NE(cut.find("NO SUCH COMMAND, USE HELP"), std::string::npos) << cut;
}

TEST_F(RezMonitor, ReinitiateEmptiesTheSystemAndKeepsTheLimitsApart) {
  struct Case {
    const char* answers;
    double low;
    double high;
    i64 symbol;
  };
  const Case cases[] = {
      {"REINITIATE Y -5 300 2", 1.0, 300.0, 2},
      {"REINITIATE Y 500 500 3", 500.0, 501.0, 3},
      {"REINITIATE N 400 200 1", 400.0, 401.0, 1},
  };
  for (const Case& c : cases) {
    line("ENTER_ELEMENT FE");
    ASSERT_TRUE(has_element("FE"));
    line(c.answers);
    EXPECT_EQ(code(), 0) << c.answers;
    EXPECT_FALSE(has_element("FE")) << c.answers;
    EXPECT_EQ(loadr(rezh::kLowTDefault, w), c.low) << c.answers;
    EXPECT_EQ(loadr(rezh::kHighTDefault, w), c.high) << c.answers;
    EXPECT_EQ(w[rezh::kDefaultRefSymbol], c.symbol - 1) << c.answers;
  }
  EXPECT_EQ(gs5elb.mode, 3);
}

// While the Java side's system is preferred and no database is loaded, the
// guard refuses; a one-line caller also gets error 5600.
TEST_F(RezMonitor, GuardRefusesWhileTheJavaSideServes) {
  EXPECT_FALSE(running_vez6("This AMEND_PHASE_DESCRIPTION option", true, 2));
  EXPECT_EQ(output(), "");
  set_preferred_run_mode_no_compatibility_check(2);
  const bool console = running_vez6("This AMEND_PHASE_DESCRIPTION option   ", true, 1);
  const i64 console_code = code();
  const bool handed_in = running_vez6("X", false, 2);
  set_preferred_run_mode_no_compatibility_check(1);
  EXPECT_TRUE(console);
  EXPECT_EQ(console_code, 0);
  EXPECT_TRUE(handed_in);
  EXPECT_EQ(code(), 5600);
  EXPECT_EQ(message(), "command not yet available in VEZ6");
  EXPECT_NE(output().find("This AMEND_PHASE_DESCRIPTION option is not yet available in REZ "
                          "version 6. You need to switch to DUZ5 with the SYSTEM_UTILITIES "
                          "command SET_REZ_VERSION 5."),
            std::string::npos)
      << output();
}

}  // namespace
}  // namespace vn::testing
