// The CHANGE_STATUS lines of the phase status commands, for all phases
// (no phase name needed); the lines are recorded, not run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/rova3_line_double.hpp"
#include "diffusion/diffusion.hpp"
#include "ips/ips.hpp"

namespace vn::testing {
namespace {

TEST(PhaseStatusCommands, LinesForEveryStatus) {
  // One zeroed buffer stands in for all three workspace arguments.
  std::vector<i64> words(8, 0);
  const Ws w(words.data());
  qequic_runs_lines() = false;
  // The recorded lines outlive a single test, so leftovers would break the exact comparison below.
  qequic_lines().clear();
  // Statuses 1 to 4 give FIX, DORMANT, ENTERED and SUSPEND in that order; FIX and ENTERED get the
  // amount 1.
  for (i64 status = 1; status <= 4; ++status) dsetst(-1, 1, status, w, w, w);
  dsphst(-1, 1, 1, 0.5, w, w, w);
  // More digits than the line keeps: the amount is cut to twelve significant digits,
  // 1.23456789012.
  dsphst(-1, 1, 3, 1.23456789012345, w, w, w);
  dsphst(-1, 1, 3, 2.5e-7, w, w, w);
  // Dormant and suspended phases carry no amount, so the 0.5 must not show up in either line.
  dsphst(-1, 1, 2, 0.5, w, w, w);
  dsphst(-1, 1, 4, 0.5, w, w, w);
  EXPECT_EQ(qequic_lines(), (std::vector<std::string>{
                                "CHANGE_STATUS PHASE *=FIX 1,,,,;!",
                                "CHANGE_STATUS PHASE *=DORMANT,,,,;!",
                                "CHANGE_STATUS PHASE *=ENTERED 1,,,,;!",
                                "CHANGE_STATUS PHASE *=SUSPEND,,,,;!",
                                "CHANGE_STATUS PHASE *=FIX 0.5 ,,,,,,,,,;!",
                                "CHANGE_STATUS PHASE *=ENTERED 1.23456789012 ,,,,,,,,,;!",
                                "CHANGE_STATUS PHASE *=ENTERED 2.5E-7 ,,,,,,,,,;!",
                                "CHANGE_STATUS PHASE *=DORMANT,,,,;!",
                                "CHANGE_STATUS PHASE *=SUSPEND,,,,;!",
                            }));
  qequic_lines().clear();
}

}  // namespace
}  // namespace vn::testing
