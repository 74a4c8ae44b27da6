// The equilibrium console as the user of `vn` meets it: reached from SYS,
// its banner, its command list and the way back.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace vn::testing
