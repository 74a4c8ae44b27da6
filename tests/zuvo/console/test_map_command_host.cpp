// MAP as the user of `vn` meets it on Cu-Ni of the public database: the
// store file is started and the start points of the tracer are made.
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
}

}  // namespace
}  // namespace vn::testing
