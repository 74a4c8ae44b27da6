// The fatal stop: the reason is written on the error unit; under the
// programming and host interfaces it is left in the error state and the
// process goes on, under the console program the process ends with a
// failure status. And the tolerance test of the diffusion engines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/unit_capture.hpp"
#include "diffusion/diffusion.hpp"

namespace vn::testing {
namespace {

constexpr i64 kUnit = 3456;

class FatalStop : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = error_unit();
    set_error_unit(kUnit);
    reserr();
  }
  void TearDown() override {
    set_error_unit(saved_);
    set_is_not_console();
    reserr();
  }
  i64 saved_ = 0;
};

TEST_F(FatalStop, ReasonIsWrittenAndLeftInTheErrorStateOutsideTheConsole) {
  struct Case {
    const char* reason;
    std::string line;
    std::string message;
  };
  const std::string long_reason(120, 'X');
  const Case cases[] = {
      {"QDYCAL  FATAL ERROR   ", " DSTOP: QDYCAL  FATAL ERROR", "QDYCAL  FATAL ERROR"},
      {"   ", " DSTOP: UNKNOWN REASON", "UNKNOWN REASON"},
      // The line is cut at 100 characters.
      {long_reason.c_str(), " DSTOP: " + std::string(92, 'X'), long_reason},
  };
  set_is_not_console();
  for (const Case& c : cases) {
    UnitCapture capture(kUnit);
    dstop(c.reason);
    EXPECT_EQ(capture.text(), c.line + "\n") << c.reason;
    EXPECT_EQ(fel1.code, kFatalStopCode);
    EXPECT_EQ(std::string(trim_blanks(fel2.name)), "DSTOP");
    EXPECT_EQ(std::string(trim_blanks(fel2.message)), c.message);
    reserr();
  }
}

// Broken record structure under the console program: the reason on the
// error unit, then the end of the process with a non-zero status.
TEST_F(FatalStop, ConsoleProgramEndsWithAFailureStatus) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        set_is_console();
        dstop("PDEF: LAP=0");
      },
      ::testing::ExitedWithCode(EXIT_FAILURE), "");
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
