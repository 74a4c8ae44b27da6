// MAP as the user of `vn` meets it on the public databases: the store file
// is started, the start points of the tracer are made and the lines of the
// diagram are traced.
#include <gtest/gtest.h>

#include <string>

#include "common/console_host_fixture.hpp"

namespace vn::testing {
namespace {

using MapHost = ConsoleHost;

TEST_F(MapHost, MapStartsTheStoreFileAndMakesStartPoints) {
  const std::string input = std::string("GOTO_MODULE TDB\nSWITCH_DATABASE USER ") +
                            VN_SHARED_TDB_DIR +
                            "/cuni_nims.tdb\n"
                            "DEFINE_ELEMENTS CU NI\n"
                            "GET_DATA\n"
                            "GOTO_MODULE ROVA3\n"
                            "SET_CONDITION T=1700 P=101325 N=1 X(NI)=0.5\n"
                            "SET_AXIS_VARIABLE 1 X(NI) 0 1 0.01\n"
                            "SET_AXIS_VARIABLE 2 T 500 2000 10\n"
                            "MAP\nEXIT\n";
  const RunResult run = vn(input);
  const std::string& out = run.out;
  EXPECT_EQ(run.status, 0) << out;
  const std::size_t initiated = out.find("INITIATED WORKSPACES ON FILE ");
  const std::size_t organizing = out.find(" Organizing start points");
  const std::size_t generating = out.find(" Generating start point   1");
  ASSERT_NE(initiated, std::string::npos) << out;
  ASSERT_NE(organizing, std::string::npos) << out;
  ASSERT_NE(generating, std::string::npos) << out;
  EXPECT_LT(initiated, organizing);
  EXPECT_LT(organizing, generating);
  EXPECT_TRUE(has(out, " Version S mapping is selected")) << out;
  EXPECT_LT(generating, out.find("CPU time for mapping")) << out;
}

TEST_F(MapHost, MapTracesTheLeadTinDiagram) {
  const std::string input = std::string("GOTO_MODULE TDB\nSWITCH_DATABASE USER ") +
                            VN_SHARED_TDB_DIR +
                            "/pbsn.tdb\n"
                            "DEFINE_ELEMENTS PB SN\n"
                            "GET_DATA\n"
                            "GOTO_MODULE ROVA3\n"
                            "SET_CONDITION T=500 P=101325 N=1 X(SN)=0.3\n"
                            "SET_AXIS_VARIABLE 1 X(SN) 0 1 0.01\n"
                            "SET_AXIS_VARIABLE 2 T 300 650 5\n"
                            "MAP\nEXIT\n";
  const RunResult run = vn(input);
  const std::string& out = run.out;
  EXPECT_EQ(run.status, 0) << out;
  EXPECT_TRUE(has(out, " Phase region boundary")) << out;
  // One boundary lists the three phases of the eutectic.
  bool eutectic = false;
  for (std::size_t at = out.find(" Phase region boundary"); at != std::string::npos;
       at = out.find(" Phase region boundary", at + 1)) {
    const std::string block = out.substr(at, 200);
    const std::size_t end = block.find(" Phase region boundary", 1);
    const std::string one = block.substr(0, end);
    if (has(one, "LIQUID") && has(one, "FCC_A1") && has(one, "BCT_A5")) eutectic = true;
  }
  EXPECT_TRUE(eutectic) << out;
  EXPECT_TRUE(has(out, "*** BUFFER SAVED ON FILE: ")) << out;
  EXPECT_TRUE(has(out, "CPU time for mapping")) << out;
}

}  // namespace
}  // namespace vn::testing
