// The fatal stop: under a console host the reason is written and the
// process ends with a failure status; otherwise the call returns after
// writing it.
#include <gtest/gtest.h>

#include <string>

#include "common/unit_capture.hpp"
#include "diffusion/diffusion.hpp"

namespace vn::testing {
namespace {

constexpr i64 kUnit = 3456;

// The stop as a console run makes it, with the error unit on stderr.
void console_stop(const char* reason) {
  unit_attach(kUnit, stderr, false);
  sgteio[3] = kUnit;
  set_is_console();
  dstop(reason);
}

TEST(FatalStopDeathTest, ConsoleRunEndsWithTheReason) {
  EXPECT_EXIT(console_stop("QDYCAL  FATAL ERROR   "), ::testing::ExitedWithCode(EXIT_FAILURE),
              "^ DSTOP: QDYCAL  FATAL ERROR\n");
  EXPECT_EXIT(console_stop("   "), ::testing::ExitedWithCode(EXIT_FAILURE),
              " DSTOP: UNKNOWN REASON");
}

TEST(FatalStop, LibraryRunReturnsAfterWriting) {
  const i64 saved = sgteio[3];
  set_is_not_console();
  {
    UnitCapture capture(kUnit);
    sgteio[3] = kUnit;
    dstop("QEZCAL, FATAL ERROR");
    EXPECT_EQ(capture.text(), " DSTOP: QEZCAL, FATAL ERROR\n");
  }
  sgteio[3] = saved;
}

}  // namespace
}  // namespace vn::testing
