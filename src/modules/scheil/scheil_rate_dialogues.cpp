// The solidification-speed and arm-spacing dialogues of the SCHEIL console
// and the hand-off of its below-solidus settings.
#include "modules/scheil/scheil_rate_dialogues.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "zuvo/console/scheil_log.hpp"
#include "modules/scheil/scheil_support_modules.hpp"
#include "support/command_matching.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/help.hpp"
#include "support/host_messages.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {

namespace {

constexpr std::size_t kBufferLength = 80;
constexpr i64 kEndOfInput = 1040;
constexpr double kLowestFinalTemperature = 298.15;

// The dialogue's own input buffer, blanked: the next question prompts.
struct OwnBuffer {
  std::string line = std::string(kBufferLength, ' ');
  i64 pos = static_cast<i64>(kBufferLength);
  void drop() {
    line.assign(kBufferLength, ' ');
    pos = static_cast<i64>(kBufferLength);
  }
};

bool input_ended() { return fel1.code == kEndOfInput; }

// An expression keyword with its default; the answer upper-cased.
std::string ask_keyword(std::string_view prompt, std::string_view def, OwnBuffer& in) {
  std::string answer(kBufferLength, ' ');
  gparcd(prompt, in.line, in.pos, 1, answer, def, nohelp);
  capson(answer);
  return std::string(trim_blanks(answer));
}

// A real with its default. An unusable answer keeps the value with a
// message, and the rest of its line is dropped so that the next question is
// not answered by the same item; false when the input ended, the error left
// pending.
bool ask_real(std::string_view prompt, double& value, OwnBuffer& in) {
  const double start = value;
  gparrd(prompt, in.line, in.pos, value, start, nohelp);
  if (!error_pending()) return true;
  if (input_ended()) return false;
  scheil_log_line("Using default value");
  reserr();
  value = start;
  in.drop();
  return true;
}

bool abbreviates(std::string_view answer, std::string_view keyword) {
  bool exact = false;
  return answer.empty() || labbr(answer, keyword, exact);
}

}  // namespace

void choose_solidification_speed(double& speed) {
  double scanning_speed = 1.0;
  double alpha = 45.0;
  OwnBuffer in;
  const std::string expression =
      ask_keyword("Expression for solidification speed", "SCANNING_SPEED_AND_ANGLE", in);
  if (input_ended()) return;
  if (!abbreviates(expression, "SCANNING_SPEED_AND_ANGLE")) {
    scheil_log_line("Only the default expression currently available");
  }
  in.drop();
  scheil_log_line("Solidification speed (m/s) is calculated as V = (scanning speed) * cos(alpha)");
  if (!ask_real("Scanning speed (m/s)", scanning_speed, in)) return;
  if (!ask_real("Alpha (degrees)", alpha, in)) return;
  const double v = scanning_speed * std::cos(std::numbers::pi * alpha / 180.0);
  speed = v;
  // The fixed form where it holds the value; a value that rounds to 10
  // would not fit it.
  std::string shown = fmt_f(v, 6, 4);
  if (!(v >= 0.1 && v < 10.0) || shown.find('*') != std::string::npos) shown = fmt_e(v, 10, 4);
  scheil_log_line("Solidification speed " + shown + " m/s");
}

void choose_secondary_dendrite_arm_spacing(double& spacing, double cooling_rate) {
  double value = 5e-5;
  double exponent = 0.33;
  double factor = 5e-5;
  OwnBuffer in;
  const std::string expression =
      ask_keyword("Expression for secondary dendrite arm spacing", "CONSTANT", in);
  if (input_ended()) return;
  if (abbreviates(expression, "CONSTANT")) {
    in.drop();
    if (!ask_real("Secondary dendrite arm spacing (m)", value, in)) return;
  } else if (abbreviates(expression, "POWER_LAW")) {
    scheil_log_line("Power law in the form c*(cooling rate)^-n");
    in.drop();
    if (!ask_real("Exponent n", exponent, in)) return;
    in.drop();
    if (!ask_real("Scaling factor c", factor, in)) return;
    const double law = factor * std::pow(cooling_rate, -exponent);
    // A cooling rate of 0 or below gives no spacing.
    if (std::isfinite(law) && law > 0.0) {
      value = law;
    } else {
      scheil_log_line("Using default value");
    }
    scheil_log_line("Secondary dendrite arm spacing " + fmt_e(value, 10, 4) + " m");
  }
  spacing = value;
}

void initialize_freeze_in(bool on, double& final_temperature, i64& points) {
  scheil_freeze_in::set_freeze_in_calculation_status(on);
  final_temperature = std::max(final_temperature, kLowestFinalTemperature);
  scheil_freeze_in::set_freeze_in_end_temperature(final_temperature);
  points = std::max<i64>(points, 1);
  scheil_freeze_in::set_number_of_freeze_in_steps(points);
}

}  // namespace vn
