// LIST_DATA_TABLE at the `vn` prompt after a STEP on the public Cu-Ni
// database: the heading and the sorted rows, the temporary symbol that
// leaves no trace (and passes over a user's symbol of its name), the Y
// axis as it was, and a table symbol refused; SET_REFERENCE_STATE with
// SER asking nothing more.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "common/console_host_fixture.hpp"

namespace vn::testing {
namespace {

using DataTableHost = ConsoleHost;

const std::string kStep = std::string("GOTO_MODULE TDB\nSWITCH_DATABASE USER ") + VN_SHARED_TDB_DIR +
                          "/cuni_nims.tdb\nDEFINE_ELEMENTS CU NI\nGET_DATA\nGOTO_MODULE ROVA3\n"
                          "SET_CONDITION T=1700 P=101325 N=1 X(NI)=0.5\n"
                          "SET_AXIS_VARIABLE 1 T 1000 1800 50\nSTEP_WITH_OPTIONS NORMAL\n"
                          "DIRI\nSET_DIAGRAM_AXIS X T\nSET_DIAGRAM_AXIS Y NP(*) *\n";

TEST_F(DataTableHost, TableOfTheStepIsSortedAndLeavesTheAxisAsItWas) {
  const RunResult run = vn(kStep +
                           "ENTER_SYMBOL FUNCTION TMP00001=2*T;\n"
                           "LIST_DATA_TABLE SCREEN\n"
                           "LIST_SYMBOLS\n"
                           "LIST_PLOT_SETTINGS\n"
                           "SET_REFERENCE_STATE * SER\n"
                           "LIST_SYMBOLS\n"
                           "EXIT\n");
  const std::string& out = run.out;
  EXPECT_EQ(run.status, 0) << out;
  EXPECT_FALSE(has(out, "*** ERROR")) << out;
  const std::size_t head = out.find("T\t NP(LIQUID)\tNP(FCC_A1)");
  ASSERT_NE(head, std::string::npos) << out;
  // The rows: three tab-separated numbers, T never increasing.
  std::istringstream rows(out.substr(out.find('\n', head) + 1));
  std::string row;
  std::vector<double> ts;
  while (std::getline(rows, row) && row.find('\t') != std::string::npos) {
    ASSERT_EQ(std::count(row.begin(), row.end(), '\t'), 3) << row;
    ts.push_back(std::stod(row.substr(0, row.find('\t'))));
  }
  ASSERT_GT(ts.size(), 10U);
  EXPECT_DOUBLE_EQ(ts.front(), 1800.0);
  for (std::size_t k = 1; k < ts.size(); ++k) EXPECT_LE(ts[k], ts[k - 1]) << k;
  // The user's TMP00001 stays, TMP00002 was used and is gone.
  EXPECT_EQ(count_of(out, " TMP00001=2*T"), 2U) << out;
  EXPECT_FALSE(has(out, "TMP00002")) << out;
  EXPECT_TRUE(has(out, "       Y-AXIS VARIABLE IS :STATE-VARIABLE NP(*), COLUMN(S): *")) << out;
  EXPECT_TRUE(has(out, " You should set-diagram-axis for the activity/potential after this!")) << out;
  EXPECT_FALSE(has(out, "Temperature")) << out;
}

// The table holds the values behind the diagram: a Y axis shown in
// degrees is listed in degrees, as its X counterpart is.
TEST_F(DataTableHost, YAxisIsListedInItsOwnUnit) {
  const struct {
    const char* axis;
    double (*from_kelvin)(double);
  } cases[] = {{"T-C", [](double t) { return t - 273.15; }},
               {"T-F", [](double t) { return t * 9.0 / 5.0 - 459.67; }}};
  for (const auto& c : cases) {
    const RunResult run = vn(kStep + "SET_DIAGRAM_AXIS Y " + c.axis + "\nLIST_DATA_TABLE SCREEN\nEXIT\n");
    EXPECT_FALSE(has(run.out, "*** ERROR")) << run.out;
    const std::size_t head = run.out.find("T\t T\t\n");
    ASSERT_NE(head, std::string::npos) << run.out;
    std::istringstream rows(run.out.substr(head + 5));
    std::size_t listed = 0;
    for (double t = 0.0, y = 0.0; rows >> t >> y; ++listed) {
      EXPECT_NEAR(y, c.from_kelvin(t), 0.01) << c.axis << " at " << t << " K";
    }
    EXPECT_GT(listed, 10U) << c.axis;
  }
}

TEST_F(DataTableHost, TableSymbolOnTheYAxisIsRefused) {
  const RunResult run = vn(kStep +
                           "ENTER_SYMBOL TABLE TAB1=NP(*);\n"
                           "SET_DIAGRAM_AXIS Y TAB1 *\n"
                           "LIST_DATA_TABLE SCREEN\n"
                           "LIST_SYMBOLS\n"
                           "EXIT\n");
  const std::string& out = run.out;
  EXPECT_EQ(run.status, 0) << out;
  EXPECT_TRUE(has(out, " 1600 IN QBENSY: TABLES NOT ALLOWED")) << out;
  EXPECT_FALSE(has(out, "TMP0000")) << out;
}

}  // namespace
}  // namespace vn::testing
