// Lines and answers that do not fit what they fill, numbers with
// characters glued to them, TABs, and the end of the input inside a
// question, at the `vn` prompt of the equilibrium console.
#include <gtest/gtest.h>

#include <string>

#include "common/console_host_fixture.hpp"

namespace vn::testing {
namespace {

using ConsoleInputHost = ConsoleHost;

const std::string kCuNi = std::string("GOTO_MODULE TDB\nSWITCH_DATABASE USER ") +
                          VN_SHARED_TDB_DIR +
                          "/cuni_nims.tdb\nDEFINE_ELEMENTS CU NI\nGET_DATA\nGOTO_MODULE ROVA3\n"
                          "SET_CONDITION T=1000 P=101325 N=1 X(NI)=0.5\n";

// A sum of many small terms, as long as asked.
std::string long_expression(std::size_t length) {
  std::string e = "T";
  while (e.size() + 4 < length) e += "+1*T";
  return e;
}

// A line longer than the command line, or an answer longer than the line
// it is typed into, is refused whole; the lines after it are read as
// commands again, EXIT included.
TEST_F(ConsoleInputHost, OverLongLinesAreRefusedAndTheNextLinesRun) {
  const std::string cases[] = {
      "ENTER_SYMBOL FUNCTION LONGF=" + long_expression(300) + ";\n",
      "ENTER_SYMBOL FUNCTION LONGF\n" + long_expression(600) + ";\n",
  };
  for (const std::string& lines : cases) {
    SCOPED_TRACE(lines.substr(0, 40));
    const RunResult run = vn(kCuNi + lines + "SHOW_VALUE T\nEXIT\n");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(has(run.out, "TOO LONG INPUT")) << run.out;
    EXPECT_TRUE(has(run.out, " T=1000\n")) << run.out;
    EXPECT_FALSE(has(run.out, "END OF INPUT")) << run.out;
  }
  // An answer of about 200 characters fits the function's answer piece:
  // it is taken whole (50 terms of T), not cut, and the lines after it run.
  const RunResult run = vn(kCuNi + "ENTER_SYMBOL FUNCTION LONGF\n" + long_expression(200) +
                           ";\nSHOW_VALUE LONGF\nEXIT\n");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_FALSE(has(run.out, "ERROR")) << run.out;
  EXPECT_TRUE(has(run.out, " LONGF=50000\n")) << run.out;
  EXPECT_FALSE(has(run.out, "& ")) << run.out;
}

// A number with a letter or a control character glued to it is refused
// and the condition keeps its value; a TAB separates like a blank.
TEST_F(ConsoleInputHost, GluedCharactersAreErrorsAndTabsSeparate) {
  for (const char* value : {"1200X", "1\a000", "1\x01""5"}) {
    SCOPED_TRACE(value);
    const RunResult run =
        vn(kCuNi + "SET_CONDITION T=" + value + "\nLIST_CONDITIONS\nEXIT\n");
    EXPECT_TRUE(has(run.out, "ERROR")) << run.out;
    EXPECT_TRUE(has(run.out, " T=1000, P=101325, N=1, X(NI)=0.5\n")) << run.out;
  }
  {
    const RunResult run = vn(kCuNi + "SET_NUMERICAL_LIMITS 200X\nEXIT\n");
    EXPECT_TRUE(has(run.out, "ILLEGAL CHARACTER AFTER NUMBER")) << run.out;
  }
  const RunResult run = vn(kCuNi +
                           "SET_CONDITION\tT=1200\tX(NI)=0.4\nLIST_CONDITIONS\n"
                           "COMPUTE_EQUILIBRIUM\nSHOW_VALUE\tT,X(NI)\nEXIT\n");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_FALSE(has(run.out, "ERROR")) << run.out;
  EXPECT_TRUE(has(run.out, " T=1200, P=101325, N=1, X(NI)=0.4\n")) << run.out;
  EXPECT_TRUE(has(run.out, " T=1200")) << run.out;
}

// The end of the input at ADD_INITIAL_EQUILIBRIUM's question: the command
// is abandoned with the error that says so.
TEST_F(ConsoleInputHost, InputEndingAtAddInitialEquilibrium) {
  const RunResult run = vn(kCuNi + "COMPUTE_EQUILIBRIUM\nADD_INITIAL_EQUILIBRIUM");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(has(run.out, " *** ERROR  1040 IN GPAR  : END OF INPUT\nZUVO: ")) << run.out;
}

}  // namespace
}  // namespace vn::testing
