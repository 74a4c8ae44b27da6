// A session saved at the `vn` prompt and read back after the module was
// reinitialised: the conditions and the computed phases are those of
// before.
#include <gtest/gtest.h>

#include <string>

#include "common/console_host_fixture.hpp"

namespace vn::testing {
namespace {

using SaveFileHost = ConsoleHost;

TEST_F(SaveFileHost, ASavedSessionComesBackAfterReinitiateModule) {
  Options options;
  options.cwd = console_root();
  const std::string file = (dir_ / "pbsn1").string();
  const RunResult run = vn(
      "GOTO_MODULE TDB\n"
      "SWITCH_DATABASE USER ../shared/data/tdb/pbsn.tdb\n"
      "DEFINE_ELEMENTS PB SN\n"
      "GET_DATA\n"
      "GOTO_MODULE ROVA3\n"
      "SET_CONDITION T=450 P=101325 N=1 X(SN)=0.3\n"
      "COMPUTE_EQUILIBRIUM\n"
      "SHOW_VALUE NP(*)\n"
      "SAVE_WORKSPACES " + file + "\n"
      "REINITIATE_MODULE\n"
      "LIST_CONDITIONS\n"
      "READ_WORKSPACES " + file + "\n"
      "LIST_CONDITIONS\n"
      "COMPUTE_EQUILIBRIUM\n"
      "SHOW_VALUE NP(*)\n"
      "EXIT\n",
      options);
  EXPECT_EQ(run.status, 0) << run.out;
  const std::string& out = run.out;
  auto count = [&](const std::string& text) {
    std::size_t n = 0;
    for (std::size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) ++n;
    return n;
  };
  // Listed once: after the read, not after the reinitiation.
  EXPECT_EQ(count(" T=450, P=101325, N=1, X(SN)=0.3\n"), 1u) << out;
  // The same phases before the save and after the read.
  EXPECT_EQ(count("NP(FCC_A1)"), 2u) << out;
  EXPECT_EQ(count("NP(BCT_A5)"), 2u) << out;
  EXPECT_EQ(out.find("Error"), std::string::npos) << out;
  EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
}

}  // namespace
}  // namespace vn::testing
