// SET_REFERENCE_STATE: the phase, temperature and pressure to which the
// chemical potential and activity of one component (or of all) refer in the
// current equilibrium. "SER" is the stable element reference at 298.15 K
// and 1 bar.
#include <string>

#include "support/error_state.hpp"
#include "support/number_reading.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/console/console_commands.hpp"
#include "zuvo/console/console_state.hpp"

namespace vn {

namespace {

constexpr double kSerTemperature = 298.15;
constexpr double kSerPressure = 101325.0;

// A temperature or pressure: "*" the missing-value marker (the current
// value), otherwise a real.
double reference_condition(std::string_view prompt, std::string_view def, std::string& line,
                           i64& pos) {
  std::string answer(80, ' ');
  gparc(prompt, line, pos, 1, answer, def, filhlp);
  if (error_pending()) return 0.0;
  if (answer[0] == '*') return kMissingReal;
  double value = 0.0;
  i64 at = 1;
  getrel(answer, at, value);
  return value;
}

}  // namespace

CommandEnd set_reference_state(Rova3Call& c, i64& pos) {
  Rova3ConsoleState& st = rova3_console_state();
  std::string spnam(24, ' ');
  gparc("Component: ", st.line, pos, 1, spnam, kMissingText, filhlp);
  if (error_pending()) return CommandEnd::check;
  capson(spnam);
  i64 component = -1;
  if (spnam[0] != '*') {
    qgscma(spnam, component, c.rova3, c.rez);
    if (error_pending()) return CommandEnd::check;
  }

  std::string phnam(24, ' ');
  gparc("Reference phase: ", st.line, pos, 1, phnam, kMissingText, filhlp);
  if (error_pending()) return CommandEnd::check;
  capson(phnam);
  i64 phase = 0;
  double t = kSerTemperature;
  double p = kSerPressure;
  if (trim_blanks(phnam) != "SER") {
    i64 set = 0;
    qpname(phnam, phase, set, c.rova3, c.rez);
    if (error_pending()) return CommandEnd::check;
    t = reference_condition("Temperature ", "*", st.line, pos);
    if (error_pending()) return CommandEnd::check;
    p = reference_condition("Pressure ", "1E5", st.line, pos);
    if (error_pending()) return CommandEnd::check;
  }
  qsetre(component, phase, t, p, c.rova3, c.rez);
  return CommandEnd::check;
}

}  // namespace vn
