// The diffusion module at the `vn` prompt: a one-region run of the ideal
// binary typed as a user types it, and the module's help.
#include <fstream>
#include <string>
#include <vector>

#include "common/console_host_fixture.hpp"
#include "common/test_helpers.hpp"
#include "diffusion/classic/one_region_fixture.hpp"

namespace vn::testing {
namespace {

using DiffusionAtThePrompt = ConsoleHost;

bool is_error_line(const std::string& line) {
  return line.find("ERROR") != std::string::npos || line.find("NOT AVAILABLE") != std::string::npos;
}

TEST_F(DiffusionAtThePrompt, AOneRegionRunEndsWithoutAnError) {
  const std::string tdb = (dir_ / "ab.tdb").string();
  std::ofstream(tdb) << kIdealBinaryTdb;
  const RunResult r = vn("GOTO_MODULE TDB\nSWITCH_DATABASE USER " + tdb +
                         "\nDEFINE_ELEMENTS A B\nGET_DATA\n"
                         "GOTO_MODULE DIFFUSION\n"
                         "ENTER_REGION R\n"
                         "ENTER_GRID_COORDINATES R 1E-4 LINEAR 101\n"
                         "ENTER_PHASE_IN_REGION ACTIVE R MATRIX ALPHA\n"
                         "ENTER_COMPOSITIONS R ALPHA A MOLE_FRACTION B FUNCTION "
                         "0.2+0.1*SIGN(X-5E-5);\n"
                         "SET_CONDITION GLOBAL T 0 1000; * N\n"
                         "SET_SIMULATION_TIME 1E4 YES 100 1E-4 1E-7\n"
                         "SIMULATE_REACTION Y\n"
                         "EXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(has(r.out, "NO TIME STEP DEFINED")) << r.out;
  EXPECT_TRUE(has(r.out, " TIME =   1.0000000E+04")) << r.out;
  const std::vector<std::string> lines = lines_of(r.out);
  for (const std::string& line : lines) EXPECT_FALSE(is_error_line(line)) << line;
}

TEST_F(DiffusionAtThePrompt, HelpListsTheFirst58CommandsAndDescribesThem) {
  const RunResult r = vn("GOTO_MODULE DIFFUSION\nHELP *\nHELP ENTER_COMPOSITIONS\nPATCH\nEXIT\n");
  EXPECT_EQ(r.status, 0) << r.out;
  for (const char* listed : {"ENTER_REGION", "SIMULATE_REACTION", "ADVANCED_HOMOGENIZATION_OPTIO"}) {
    EXPECT_TRUE(has(r.out, listed)) << listed << "\n" << r.out;
  }
  for (const char* unlisted : {"ENTER_INTERFACE_MOBILITY", "OXIDATION_MODEL", "CHECK_GRID", "MPI_SETTINGS"}) {
    EXPECT_FALSE(has(r.out, unlisted)) << unlisted << "\n" << r.out;
  }
  EXPECT_TRUE(has(r.out, "ENTER_COMPOSITIONS gives the initial composition profiles")) << r.out;
  EXPECT_TRUE(has(r.out, "PATCH COMMAND DISABLED")) << r.out;
  for (const std::string& line : lines_of(r.out)) EXPECT_FALSE(is_error_line(line)) << line;
}

}  // namespace
}  // namespace vn::testing
