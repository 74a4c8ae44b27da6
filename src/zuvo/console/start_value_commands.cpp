// Console commands on start values: SET_ALL_START_VALUES with its saved
// copy, RECOVER_START_VALUES, SET_START_VALUE and SET_START_CONSTITUTION.
#include <cstdlib>
#include <string>

#include "support/error_state.hpp"
#include "support/help.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "zuvo/console/console_commands.hpp"
#include "zuvo/console/console_state.hpp"
#include "zuvo/stepmap/stepmap.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

namespace {
constexpr std::size_t kVariableLength = 80;
// Text option of a question whose answer ends in front of "=".
constexpr i64 kUpToEquals = '=';
}  // namespace

CommandEnd set_all_start_values(Rova3Call& c, i64& pos) {
  qstart(rova3_console_state().line, pos, 3, c.rova3, c.rez);
  // The copy is saved only when qstart ended without error, so a failed dialogue does not reach
  // the save that recover_start_values relies on.
  if (!error_pending()) qssteq(c.rova3, c.rez);
  return CommandEnd::check;
}

CommandEnd recover_start_values(Rova3Call& c, i64&) {
  qsloeq(c.rova3, c.rez);
  return CommandEnd::check;
}

// Takes pairs of variable and value until the line is used up: "T=1000 P=1E5" sets T, then P. A
// pair that fails ends the command, with the earlier pairs already set.
CommandEnd set_start_value(Rova3Call& c, i64& pos) {
  std::string& line = rova3_console_state().line;
  for (;;) {
    std::string variable(kVariableLength, ' ');
    gparc("State variable: ", line, pos, kUpToEquals, variable, kMissingText, filhlp);
    if (error_pending()) {
      // A failed variable question is not reported: the error is cleared and the console goes on.
      reserr();
      return CommandEnd::loop;
    }
    capson(variable);
    i64 at = 1;
    i64 code = 0;
    i64 no_index = 0;
    i64 indices[4] = {};
    qvfind(concat({trim_blanks(variable), " "}), at, code, no_index, indices, c.rova3, c.rez);
    if (error_pending()) return CommandEnd::check;
    double current = 0.0;
    // The present value becomes the default of the next question, so it must be calculated first.
    // Here and in qsetst the code goes in without its sign.
    qvacal(0, std::abs(code), indices, current, c.rova3, c.rez);
    if (error_pending()) return CommandEnd::check;
    double value = 0.0;
    gparrd("Value: ", line, pos, value, current, filhlp);
    if (error_pending()) return CommandEnd::check;
    qsetst(std::abs(code), indices, value, c.rova3, c.rez);
    if (error_pending()) return CommandEnd::check;
    // The test works on a copy, leaving pos where the next variable question has to start.
    i64 rest = pos + 1;
    if (eolch(line, rest)) return CommandEnd::check;
  }
}

CommandEnd set_start_constitution(Rova3Call& c, i64& pos) {
  cqmajc(rova3_console_state().line, pos, c.rova3, c.rez);
  return CommandEnd::loop;
}

}  // namespace vn
