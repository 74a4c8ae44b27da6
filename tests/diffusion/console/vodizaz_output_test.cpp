// VODIZAZ on a one-region run: a post-processor symbol at a global
// distance written after every accepted step, the switch, and the
// refusals of the command text and of the output buffer.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "diffusion/console/monitor_session.hpp"
#include "diffusion/post/plot_condition.hpp"
#include "diffusion/post/post_processor_monitor.hpp"
#include "diffusion/post/vodizaz_output.hpp"
#include "post/post_records.hpp"

namespace vn::testing {
namespace {

class Vodizaz : public MonitorSession {
 protected:
  void SetUp() override {
    MonitorSession::SetUp();
    if (HasFatalFailure()) return;
    kept_ = vokfil;
    reset_post_processor_console();
    // The couple of the one-region run, stored, and the symbol entered in
    // the post-processor.
    const std::filesystem::path start = folder_ / "start.dat";
    {
      std::ofstream points(start);
      for (int k = 0; k <= 100; ++k) points << (k < 50 ? 0.1 : k > 50 ? 0.3 : 0.2) << "\n";
    }
    set_up_region("MOLE_FRACTION B READ_POINT_BY_POINT " + start.string());
    commands({"SET_SIMULATION_TIME 1E3 YES 100 1E-4 1E-7",
              "SAVE_WORKSPACES " + (folder_ / "vodizaz.VOK").string() + " Y"});
    post("ENTER_SYMBOL FUNCTION XB=X(ALPHA,B);");
    ASSERT_EQ(fel1.code, 0) << message();
  }
  void TearDown() override {
    camp00.on = 0;
    camp01[camp::kCode] = -1;
    reset_post_processor_console();
    vokfil = kept_;
    MonitorSession::TearDown();
  }
  void post(const std::string& text) {
    std::string l = fixed_width(text, 256);
    i64 next = 99;
    cvokps(l, ws2(), pstwrk(), p3(), iw(), rez(), vndata(), kLargeScratchWords, large_scratch(),
           small_scratch(), next);
  }
  i64 switch_on(const std::string& text, Ws diri) {
    std::string t = fixed_width(text, 256);
    i64 pos = 0;
    cmpprs(t, pos, diri, iw(), rez(), p3());
    return fel1.code;
  }
  i64 switch_on(const std::string& text) { return switch_on(text, pstwrk()); }
  VokfilBlock kept_;
};

// The step is centred on the point at 50 um, and the profile keeps the
// symmetry of the error function about it: there X(B) stays 0.2.
TEST_F(Vodizaz, EachAcceptedStepWritesTheValueAtTheDistance) {
  ASSERT_EQ(switch_on("1 GD 50E-6 XB"), 0) << message();
  EXPECT_EQ(camp00.on, 1);
  const i64 pc = pstwrk()[psth::kCurveLabels];
  EXPECT_EQ(pstwrk()[pc + pcond::kKind], 2);
  EXPECT_DOUBLE_EQ(loadr1(pstwrk()[pc + pcond::kFirstValue]), 50e-6);
  UnitCapture out(output_unit());
  command("SIMULATE_REACTION Y");
  accept_selection_refusal();
  reserr();
  i64 lines = 0;
  for (const std::string& line : lines_of(out.text())) {
    if (line.rfind("  VODIZAZ:: ", 0) != 0) continue;
    ++lines;
    ASSERT_GE(line.size(), 19u) << line;
    EXPECT_EQ(line.substr(line.size() - 7), " NOMORE") << line;
    const double value = std::stod(line.substr(12));
    EXPECT_NEAR(value, 0.2, 1e-3) << line;
  }
  EXPECT_GT(lines, 1) << out.text();

  // Switched off, a step writes nothing.
  ASSERT_EQ(switch_on("0"), 0);
  EXPECT_EQ(camp00.on, 0);
  std::string buffer(80, ' ');
  UnitCapture quiet(output_unit());
  cmpcal(current(), buffer, pstwrk(), iw(), rez(), p3(), ws2());
  EXPECT_EQ(quiet.text(), "");
}

TEST_F(Vodizaz, RefusedTextsLeaveTheOutputOff) {
  struct Case {
    const char* text;
    i64 code;
    const char* message;
  };
  for (const Case& c : {Case{"2 GD 50E-6 XB", 100, "ILLEGAL VODIZAZ COMMAND"},
                        Case{"1 LD 50E-6 XB", 100, "ILLEGAL VODIZAZ CONDITION"},
                        Case{"1 TIME 50E-6 XB", 100, "ILLEGAL VODIZAZ CONDITION"},
                        Case{"1 GD 50E-6 GD", 1000, "ILLEGAL VARIABLE"}}) {
    ASSERT_EQ(switch_on("1 GD 50E-6 XB"), 0) << message();
    EXPECT_EQ(switch_on(c.text), c.code) << c.text;
    EXPECT_EQ(message(), c.message) << c.text;
    EXPECT_EQ(camp00.on, 0) << c.text;
    EXPECT_EQ(camp01[camp::kCode], -1) << c.text;
    reserr();
  }
  // Without the post-processor's records nothing ends the process: the
  // call fails with the error set.
  std::vector<i64> empty(1000, 0);
  EXPECT_EQ(switch_on("1 GD 50E-6 XB", Ws(empty.data())), 1000);
  EXPECT_EQ(message(), "CMPPRS: LXD=0");
  reserr();
}

TEST_F(Vodizaz, AShortBufferOrTooManyValuesWriteNoLine) {
  ASSERT_EQ(switch_on("1 GD 50E-6 XB"), 0) << message();
  UnitCapture out(output_unit());
  UnitCapture err(error_unit());
  std::string buffer(14, ' ');
  cmpcal(current(), buffer, pstwrk(), iw(), rez(), p3(), ws2());
  EXPECT_EQ(out.text().find("VODIZAZ::"), std::string::npos) << out.text();
  EXPECT_NE(err.text().find("TOO SHORT STRING"), std::string::npos) << err.text();
  EXPECT_EQ(fel1.code, 0) << "the run goes on";
  // A profile condition yields a value per grid point: more than the
  // output holds is refused, never written past.
  const i64 pc = pstwrk()[psth::kCurveLabels];
  pstwrk()[pc + pcond::kKind] = 1;
  pstwrk()[pc + pcond::kCount] = 1;
  pstwrk()[pc + pcond::kFirstValue] = 0;
  pstwrk()[pc + pcond::kIndependent] = 2;
  std::vector<double> values(10, 0.0);
  i64 count = 0;
  EXPECT_FALSE(cmpaxv(camp01[camp::kAxis], camp01, values.data(), count, 10, iw(), pstwrk(),
                      rez(), p3()));
  EXPECT_EQ(message(), "TOO MANY VALUES");
  EXPECT_LE(count, 10);
  reserr();
}

}  // namespace
}  // namespace vn::testing
