// ADVANCED_OPTIONS as the user of `vn` meets it on Cu-Ni of the public
// database: global minimisation switched off before a calculation, and
// values shown at another temperature without losing the condition on T.
#include <gtest/gtest.h>

#include <string>

#include "common/console_host_fixture.hpp"

namespace vn::testing {
namespace {

using AdvancedOptionsHost = ConsoleHost;

const std::string kCuNiStart = std::string("GOTO_MODULE TDB\nSWITCH_DATABASE USER ") +
                               VN_SHARED_TDB_DIR +
                               "/cuni_nims.tdb\n"
                               "DEFINE_ELEMENTS CU NI\n"
                               "GET_DATA\n"
                               "GOTO_MODULE ROVA3\n"
                               "SET_CONDITION T=1000 P=101325 N=1 X(NI)=0.5\n";

TEST_F(AdvancedOptionsHost, GlobalMinimisationOffThenShowValuesAtAnotherTemperature) {
  const RunResult run =
      vn(kCuNiStart +
         "ADVANCED_OPTIONS GLOBAL_MINIMIZATION N N\n"
         "COMPUTE_EQUILIBRIUM\n"
         "ADVANCED_OPTIONS SHOW_FOR_T= 1200 GM\n"
         "LIST_CONDITIONS\n"
         "EXIT\n");
  const std::string& out = run.out;
  EXPECT_EQ(run.status, 0) << out;
  const std::size_t note = out.find(" Global equilibrium calculation turned off, you can turn it on with");
  ASSERT_NE(note, std::string::npos) << out;
  EXPECT_NE(out.find(" ITS,  CPU TIME USED ", note), std::string::npos) << out;
  const std::size_t shown = out.find(" GM=", note);
  ASSERT_NE(shown, std::string::npos) << out;
  EXPECT_NE(out.find("T=1000", shown), std::string::npos) << out.substr(shown);
}

}  // namespace
}  // namespace vn::testing
