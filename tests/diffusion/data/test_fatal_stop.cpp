// The fatal stop: the reason is written on the error unit and left in the
// error state; the process goes on under every host. And the tolerance
// test of the diffusion engines.
#include <gtest/gtest.h>

#include <string>

#include "common/unit_capture.hpp"
#include "diffusion/diffusion.hpp"

namespace vn::testing {
namespace {

constexpr i64 kUnit = 3456;

class FatalStop : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = sgteio[3];
    sgteio[3] = kUnit;
    reserr();
  }
  void TearDown() override {
    sgteio[3] = saved_;
    set_is_not_console();
    reserr();
  }
  i64 saved_ = 0;
};

TEST_F(FatalStop, ReasonIsWrittenAndLeftInTheErrorStateUnderEveryHost) {
  struct Case {
    bool console;
    const char* reason;
    std::string line;
    std::string message;
  };
  const std::string long_reason(120, 'X');
  const Case cases[] = {
      {true, "QDYCAL  FATAL ERROR   ", " DSTOP: QDYCAL  FATAL ERROR", "QDYCAL  FATAL ERROR"},
      {false, "QEZCAL, FATAL ERROR", " DSTOP: QEZCAL, FATAL ERROR", "QEZCAL, FATAL ERROR"},
      {true, "   ", " DSTOP: UNKNOWN REASON", "UNKNOWN REASON"},
      // The line is cut at 100 characters.
      {false, long_reason.c_str(), " DSTOP: " + std::string(92, 'X'), long_reason},
  };
  for (const Case& c : cases) {
    c.console ? set_is_console() : set_is_not_console();
    UnitCapture capture(kUnit);
    dstop(c.reason);
    EXPECT_EQ(capture.text(), c.line + "\n") << c.reason;
    EXPECT_EQ(fel1.code, kFatalStopCode);
    EXPECT_EQ(std::string(trim_blanks(fel2.name)), "DSTOP");
    EXPECT_EQ(std::string(trim_blanks(fel2.message)), c.message);
    reserr();
  }
}

TEST(TinyValue, ZeroWithinOneE36) {
  EXPECT_TRUE(dzero(1e-36));
  EXPECT_TRUE(dzero(-1e-36));
  EXPECT_TRUE(dzero(0.0));
  EXPECT_FALSE(dzero(2e-36));
  EXPECT_FALSE(dzero(-2e-36));
}

}  // namespace
}  // namespace vn::testing
