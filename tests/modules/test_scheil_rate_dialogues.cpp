// The solidification-speed and arm-spacing dialogues of the SCHEIL console,
// answered from a unit of typed lines, and the hand-off of the
// below-solidus settings.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "common/unit_capture.hpp"
#include "modules/scheil/scheil.hpp"
#include "support/support.hpp"

namespace vn::testing {
namespace {

// Two unit numbers kept for the typed lines and for the captured output, so the dialogues do not
// touch the terminal.
constexpr i64 kIn = 63;
constexpr i64 kOut = 64;

class ScheilRateDialogues : public ::testing::Test {
 protected:
  void SetUp() override {
    // run() points the input, output and error units elsewhere and leaves them so; the copy puts
    // them back after each test.
    saved_ = sgteio;
    reserr();
  }
  void TearDown() override {
    sgteio = saved_;
    // The end-of-input test goes through a monitor's prompt, which leaves state behind that
    // changes how a later dialogue meets the end of its input.
    detail::reset_command_prompt_state();
    reserr();
  }
  // Runs the dialogue on the typed lines; the output.
  std::string run(const std::string& typed, const std::function<void()>& dialogue) {
    // Errors and output go to the same unit, so notices such as the use of a default value are
    // found in the returned text too. The text is read before the two units are released.
    UnitCapture out(kOut);
    UnitInput in(kIn, typed);
    sgteio.input() = kIn;
    set_output_unit(kOut);
    set_error_unit(kOut);
    dialogue();
    return out.text();
  }
  static bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  }

 private:
  SgteioBlock saved_;
};

TEST_F(ScheilRateDialogues, SolidificationSpeedFromScanningSpeedAndAngle) {
  // Without a notice, neither of the two known notices may appear. The value in shown must be the
  // end of its line.
  struct Case {
    const char* typed;
    double speed;
    const char* shown;
    const char* notice;
  };
  // The questions are expression, scanning speed and angle in degrees, and an empty line takes the
  // default. One line may answer the last two: "2 60" gives 2 * cos(60) = 1. In "S 5 0" the 5 and
  // 0 are dropped, so the defaults 1 and 45 give 0.7071.
  const Case cases[] = {
      {"\n1\n0\n", 1.0, "Solidification speed 1.0000 m/s", nullptr},
      // Near zero: the exponent form.
      {"\n1\n90\n", std::cos(std::numbers::pi / 2), "Solidification speed 0.6123E-16 m/s", nullptr},
      {"SCAN\n2 60\n", 1.0, "Solidification speed 1.0000 m/s", nullptr},
      {"\n20\n0\n", 20.0, "Solidification speed 0.2000E+02 m/s", nullptr},
      // The rest of the expression's line is never read as the speed.
      {"S 5 0\n\n\n", std::cos(std::numbers::pi / 4), "Solidification speed 0.7071 m/s", nullptr},
      {"FORMULA\n\n0\n", 1.0, "Solidification speed 1.0000 m/s",
       "Only the default expression currently available"},
      // An unusable speed keeps the start value 1.
      {"\nfast\n0\n", 1.0, "Solidification speed 1.0000 m/s", "Using default value"},
  };
  for (const Case& c : cases) {
    // No case can produce -3, so a dialogue that failed to store its result would be noticed.
    double speed = -3.0;
    const std::string out = run(c.typed, [&] { choose_solidification_speed(speed); });
    EXPECT_EQ(fel1.code, 0) << c.typed;
    EXPECT_NEAR(speed, c.speed, 1e-12) << c.typed;
    EXPECT_TRUE(has(out, std::string(c.shown) + "\n")) << out;
    EXPECT_TRUE(has(out, "Solidification speed (m/s) is calculated as V = (scanning speed) * cos(alpha)"))
        << out;
    // Checked in both directions: the notice appears exactly where the case names it. The test for
    // null has to come first, because a std::string cannot be made from a null pointer.
    EXPECT_EQ(has(out, "Only the default expression currently available"),
              c.notice != nullptr && has(c.notice, "Only"))
        << out;
    EXPECT_EQ(has(out, "Using default value"), c.notice != nullptr && has(c.notice, "Using"))
        << out;
    reserr();
  }
}

TEST_F(ScheilRateDialogues, ArmSpacingConstantOrPowerLaw) {
  struct Case {
    const char* typed;
    double cooling_rate;
    double spacing;
    const char* shown;
  };
  // The spacing is c * rate^-n, with defaults c = 5e-5 and n = 0.33. For rate 4 and n = 0.5 the
  // factor is 0.5, so 1E-4 becomes 5e-5; for rate 16 and n = 0.25 it is 0.5 again, so 2E-4 becomes
  // 1e-4. An unknown word such as CUBIC ends with the default spacing.
  const Case cases[] = {
      {"\n\n", 1.0, 5e-5, nullptr},
      {"C\n2E-4\n", 1.0, 2e-4, nullptr},
      {"C\nwide\n", 1.0, 5e-5, nullptr},
      // Cooling rate 1 gives c whatever n is.
      {"POWER_LAW\n0.7\n1E-4\n", 1.0, 1e-4, "Secondary dendrite arm spacing 0.1000E-03 m"},
      {"P\n0.5\n1E-4\n", 4.0, 5e-5, "Secondary dendrite arm spacing 0.5000E-04 m"},
      // Each question reads a line of its own.
      {"P 0.5 1E-4\n0.25 7\n2E-4\n", 16.0, 1e-4, "Secondary dendrite arm spacing 0.1000E-03 m"},
      {"P\n\n\n", 1000.0, 5e-5 * std::pow(1000.0, -0.33), nullptr},
      // No spacing for a cooling rate of 0.
      {"P\n\n\n", 0.0, 5e-5, "Secondary dendrite arm spacing 0.5000E-04 m"},
      {"CUBIC\n", 10.0, 5e-5, nullptr},
  };
  for (const Case& c : cases) {
    double spacing = -1.0;
    const std::string out =
        run(c.typed, [&] { choose_secondary_dendrite_arm_spacing(spacing, c.cooling_rate); });
    EXPECT_EQ(fel1.code, 0) << c.typed;
    EXPECT_NEAR(spacing, c.spacing, 1e-15) << c.typed;
    if (c.shown != nullptr) {
      EXPECT_TRUE(has(out, std::string(c.shown) + "\n")) << out;
    }
    // The first letter of the typed text decides which questions must and must not be seen.
    const bool power_law = c.typed[0] == 'P';
    EXPECT_EQ(has(out, "Power law in the form c*(cooling rate)^-n\n"), power_law) << out;
    EXPECT_EQ(has(out, "Exponent n"), power_law) << out;
    // The question for a constant spacing comes after an empty answer or a plain C. CUBIC is no
    // short form of the constant choice and is asked nothing more.
    EXPECT_EQ(has(out, "Secondary dendrite arm spacing (m)"),
              c.typed[0] == '\n' || (c.typed[0] == 'C' && c.typed[1] == '\n'))
        << out;
    // Two ways lead to the default: an answer that is no number, and a cooling rate of 0, for
    // which a negative power has no finite value.
    EXPECT_EQ(has(out, "Using default value"),
              std::string(c.typed).find("wide") != std::string::npos || c.cooling_rate == 0.0)
        << out;
    reserr();
  }
}

// After a monitor's prompt, the end of the input inside a dialogue abandons
// it: the value is left alone and the error stays for the console.
TEST_F(ScheilRateDialogues, EndOfInputAbandonsTheDialogue) {
  // The input ends at the first, the second and the third question in turn. The speed dialogue
  // gets the same lines, as only the number of answers matters.
  const std::string typed[] = {"", "\n", "POWER_LAW\n0.5\n"};
  for (const std::string& t : typed) {
    double value = 7.0;
    run("START_WIZARD\n" + t, [&] {
      std::string line(80, ' ');
      // The position at the end of the blank line leaves nothing to read, so the prompt takes
      // START_WIZARD from the unit and the dialogue starts with what follows.
      i64 pos = 80;
      std::string answer(20, ' ');
      gparc_command_prompt("SCHEIL: ", line, pos, 5, answer, " ", nohelp);
      choose_secondary_dendrite_arm_spacing(value, 1.0);
    });
    EXPECT_EQ(fel1.code, 1040) << t;
    EXPECT_EQ(value, 7.0) << t;
    // The error of the first dialogue has to be cleared, or the second would start with it
    // pending.
    reserr();
    run("START_WIZARD\n" + t, [&] {
      std::string line(80, ' ');
      i64 pos = 80;
      std::string answer(20, ' ');
      gparc_command_prompt("SCHEIL: ", line, pos, 5, answer, " ", nohelp);
      choose_solidification_speed(value);
    });
    EXPECT_EQ(fel1.code, 1040) << t;
    EXPECT_EQ(value, 7.0) << t;
    reserr();
  }
}

TEST(ScheilFreezeIn, SettingsRaisedToTheirLowestValues) {
  struct Case {
    bool on;
    double t;
    i64 points;
    double t_after;
    i64 points_after;
  };
  // The end temperature is raised to at least 298.15 and the number of points to at least 1.
  // Values already in range pass unchanged, and they are stored even when freeze-in is off.
  const Case cases[] = {{true, 200.0, 0, 298.15, 1}, {false, 500.0, 30, 500.0, 30},
                        {true, 298.15, -4, 298.15, 1}};
  for (const Case& c : cases) {
    double t = c.t;
    i64 points = c.points;
    // t and points are changed in place, so the caller sees the same values that the getters
    // return.
    initialize_freeze_in(c.on, t, points);
    EXPECT_EQ(t, c.t_after);
    EXPECT_EQ(points, c.points_after);
    EXPECT_EQ(scheil_freeze_in::is_freeze_in_calculation(), c.on);
    EXPECT_EQ(scheil_freeze_in::get_freeze_in_end_temperature(), c.t_after);
    EXPECT_EQ(scheil_freeze_in::get_number_of_freeze_in_steps(), c.points_after);
  }
  // There is no fixture here to reset the status, and the last case leaves it on; later Scheil
  // runs in this process would get freeze-in points.
  scheil_freeze_in::set_freeze_in_calculation_status(false);
}

}  // namespace
}  // namespace vn::testing
