// The line finder at the `vn` prompt on the public Pb-Sn phase diagram: a
// point inside the two-phase field of the liquid and the lead-rich solid
// names both phases.
#include <string>

#include "common/console_host_fixture.hpp"

namespace vn::testing {
namespace {

using LineFindingHost = ConsoleHost;

TEST_F(LineFindingHost, PointInTheLiquidAndSolidFieldNamesBothPhases) {
  const RunResult run = vn("GOTO_MODULE TDB\nSWITCH_DATABASE USER " + std::string(VN_SHARED_TDB_DIR) +
                           "/pbsn.tdb\nDEFINE_ELEMENTS PB SN\nGET_DATA\nGOTO_MODULE ROVA3\n"
                           "SET_CONDITION T=500 P=101325 N=1 X(SN)=0.3\n"
                           "SET_AXIS_VARIABLE 1 X(SN) 0 1 0.01\nSET_AXIS_VARIABLE 2 T 300 650 5\n"
                           "MAP\nDIRI\n"
                           "FIND_LINE 0.38 500\n"
                           "EXIT\n");
  const std::string& out = run.out;
  EXPECT_EQ(run.status, 0) << out;
  const std::size_t found = out.find(" found line :");
  ASSERT_NE(found, std::string::npos) << out;
  const std::string line = out.substr(found, out.find('\n', found) - found);
  // Phases in their first composition set by their names alone.
  EXPECT_NE(line.find(" found line : LIQUID FCC_A1 ("), std::string::npos) << line;
  EXPECT_EQ(line.find('#'), std::string::npos) << line;
}

}  // namespace
}  // namespace vn::testing
