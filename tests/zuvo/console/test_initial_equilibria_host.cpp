// Axes and an initial equilibrium on Cu-Ni of the public database as the
// user of `vn` meets them: the axis listing's columns, the stored start
// point with its direction, its listing and the STEP options.
#include <gtest/gtest.h>

#include <string>

#include "common/console_host_fixture.hpp"

namespace vn::testing {
namespace {

using InitialEquilibriaHost = ConsoleHost;

// The text from `key` to the end of its line; empty when absent.
std::string line_from(const std::string& out, const std::string& key) {
  const std::size_t at = out.find(key);
  if (at == std::string::npos) return {};
  return out.substr(at, out.find('\n', at) - at);
}

TEST_F(InitialEquilibriaHost, AxesInitialEquilibriumAndStepOptions) {
  const RunResult run = vn(std::string("GOTO_MODULE TDB\nSWITCH_DATABASE USER ") +
                           VN_SHARED_TDB_DIR +
                           "/cuni_nims.tdb\n"
                           "DEFINE_ELEMENTS CU NI\nGET_DATA\nGOTO_MODULE ROVA3\n"
                           "SET_CONDITION T=1700 P=101325 N=1 X(NI)=0.5\n"
                           "SET_AXIS_VARIABLE 1 X(NI) 0 1 0.025\n"
                           "SET_AXIS_VARIABLE 2 T 500 2000 25\n"
                           "LIST_AXIS_VARIABLE\n"
                           "ADD_INITIAL_EQUILIBRIUM 2>\n"
                           "LIST_INITIAL_EQUILIBRIA\n"
                           "STEP_WITH_OPTIONS ?\nEXIT\n");
  const std::string& out = run.out;
  EXPECT_EQ(run.status, 0) << out;
  // Each axis line: "Min: ", "Max: " and "Inc: " at columns 35, 50, 65.
  for (const char* axis : {" Axis No 1: X(NI)=0.5 ", " Axis No 2: T=1700 "}) {
    SCOPED_TRACE(axis);
    const std::string line = line_from(out, axis);
    ASSERT_FALSE(line.empty()) << out;
    EXPECT_EQ(line.find("Min: "), 34u) << line;
    EXPECT_EQ(line.find("Max: "), 49u) << line;
    EXPECT_EQ(line.find("Inc: "), 64u) << line;
  }
  // "No" in column 1, the number from column 4, the direction's sign,
  // digit and ">" in columns 7 to 9, the conditions from column 11.
  // The listing follows the prompt directly.
  EXPECT_EQ(line_from(out, "ZUVO: No 1 "), "ZUVO: No 1  +2> T=1700, P=101325, N=1, X(NI)=0.5") << out;
  EXPECT_FALSE(has(out, "Default done")) << out;
  EXPECT_TRUE(has(out, " The following options are available:\n"
                       " NORMAL             Stepping with given conditions\n"))
      << out;
  EXPECT_TRUE(has(out, "NO SUCH OPTION")) << out;
}

}  // namespace
}  // namespace vn::testing
