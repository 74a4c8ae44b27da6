// The database module's help at the console: HELP, "?" at its questions
// and INFORMATION read the module's help file.
#include <gtest/gtest.h>

#include <string>

#include "common/console_host_fixture.hpp"
#include "common/test_helpers.hpp"

namespace vn::testing {
namespace {

TEST_F(ConsoleHost, DatabaseModuleHelpComesFromItsHelpFile) {
  const RunResult r = vn(
      "GOTO_MODULE TDB\n"
      "HELP DEFINE_ELEMENTS\n"
      "DEFINE_ELEMENTS ?\n;\n"
      "REJECT ?\nPHASES\n;\n"
      "DEFINE_ELEMENTS CU NI\nAMEND_SELECTION ELEMENTS\n?\nQ\n"
      "INFORMATION PURPOSE\n\n"
      "BACK\nEXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  // The command's description, and the explanations of the questions.
  EXPECT_TRUE(has(r.out, "\n DEFINE_ELEMENTS selects the elements of the system")) << r.out;
  EXPECT_TRUE(has(r.out, "\n The names of the elements to select, separated by blanks")) << r.out;
  EXPECT_TRUE(has(r.out, "\n The kind of names to reject: ELEMENTS, SPECIES, PHASES")) << r.out;
  EXPECT_TRUE(has(r.out, "\n Answer Y (the default) to keep the name in the selection")) << r.out;
  // INFORMATION writes its text after the prompt.
  EXPECT_TRUE(has(r.out, " The database module reads thermodynamic data from TDB")) << r.out;
  for (const char* bad : {"*** ERROR", "NO HELP FOR", "UNKNOWN QUESTION", "NO EXPLANATION",
                          "READING HELP FILE", "NO INFORMATION AVAILABLE"}) {
    EXPECT_FALSE(has(r.out, bad)) << bad << "\n" << r.out;
  }
}

}  // namespace
}  // namespace vn::testing
