// The classic model's limit of grid points in a region, typed at the `vn`
// prompt: a region past it is refused before the run with a message that
// names the count, the limit and what to do; a region at it runs; a run
// whose grid would grow past it ends with that message; the
// homogenization model runs the refused grid.
#include <string>

#include "common/console_host_fixture.hpp"
#include "common/test_helpers.hpp"

namespace vn::testing {
namespace {

using ClassicGridLimit = ConsoleHost;

// One region of 0.1 mm of the example file's ALPHA with a step in x(B),
// 1 s at 1000 K; `grid` is what follows the width on the grid line and
// `more` the commands before the run.
std::string session(const std::string& grid, const std::string& more = "") {
  return "GOTO_MODULE TDB\nSWITCH_DATABASE USER " + std::string(VN_SOURCE_DIR) +
         "/examples/ab_mobility.tdb\nDEFINE_ELEMENTS A B\nGET_DATA\n"
         "GOTO_MODULE DIFFUSION\nENTER_REGION ALPHA\n"
         "ENTER_GRID_COORDINATES ALPHA 1E-4 " + grid + "\n"
         "ENTER_PHASE_IN_REGION ACTIVE ALPHA MATRIX ALPHA\n"
         "ENTER_COMPOSITIONS ALPHA ALPHA A MOLE_FRACTION B FUNCTION 0.2+0.1*SIGN(X-5E-5);\n"
         "SET_CONDITION GLOBAL T 0 1000; * N\n"
         "SET_SIMULATION_TIME 1 YES 0.5 1E-4 1E-7\n" + more + "SIMULATE_REACTION Y\n";
}

constexpr const char* kAtTheEnd = "TIMESTEP AT        1.000000000 SELECTED";

// 1001 points: refused before any step, with the count, the limit and the
// two ways out; the same workspace then runs in the homogenization model.
TEST_F(ClassicGridLimit, OneMorePointThanTheLimitIsRefusedAndTheHomogenizationModelRunsIt) {
  const RunResult r = vn(session("LINEAR 1001") + "HOMOGENIZATION_MODEL Y Y\nSIMULATE_REACTION Y\nEXIT\n");
  ASSERT_EQ(r.status, 0) << r.out;
  const std::size_t refusal = r.out.find(
      "REGION ALPHA HAS 1001 GRID POINTS; THE CLASSIC MODEL TAKES AT MOST 1000: ENTER FEWER "
      "POINTS OR USE THE HOMOGENIZATION MODEL");
  ASSERT_NE(refusal, std::string::npos) << r.out;
  const std::size_t homogenization = r.out.find("STARTING SIMULATION USING HOMOGENIZATION MODEL");
  ASSERT_NE(homogenization, std::string::npos) << r.out;
  // Nothing stepped between the refusal and the homogenization run.
  const std::string between = r.out.substr(refusal, homogenization - refusal);
  EXPECT_FALSE(has(between, "TIME =")) << r.out;
  EXPECT_FALSE(has(between, "GRID POINT NUMBER ABOVE")) << r.out;
  EXPECT_TRUE(has(r.out.substr(homogenization), kAtTheEnd)) << r.out;
}

// The limit itself is not refused: 1000 points run to the end time with
// a diffusion matrix at every point.
TEST_F(ClassicGridLimit, ARegionAtTheLimitRuns) {
  const RunResult r = vn(session("LINEAR 1000") + "EXIT\n");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_FALSE(has(r.out, "*** ERROR")) << r.out;
  EXPECT_TRUE(has(r.out, kAtTheEnd)) << r.out;
}

// A geometric grid of 1000 points whose widest interval is longer than a
// 21st of the region: the run would halve it and pass the limit, so it
// ends with the message instead of stepping on.
TEST_F(ClassicGridLimit, ARunWhoseGridWouldGrowPastTheLimitEndsWithTheMessage) {
  const RunResult r = vn(session("GEOMETRIC 1000 1.05", "SWITCH_MODEL N\n") + "EXIT\n");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(has(r.out,
                  "REGION ALPHA WOULD GROW TO 1001 GRID POINTS; THE CLASSIC MODEL TAKES AT MOST "
                  "1000: ENTER FEWER POINTS OR USE THE HOMOGENIZATION MODEL"))
      << r.out;
  EXPECT_FALSE(has(r.out, "GRID POINT NUMBER ABOVE")) << r.out;
  EXPECT_FALSE(has(r.out, kAtTheEnd)) << r.out;
  EXPECT_FALSE(has(r.out, "GRIDPOINT(S) ADDED")) << r.out;
}

}  // namespace
}  // namespace vn::testing
