// The console's condition commands: SET_CONDITION, SET_INPUT_AMOUNTS,
// LIST_CONDITIONS and SET_NUMERICAL_LIMITS, each handing the command line
// to its routine. SET_CONDITION and LIST_CONDITIONS end through the
// end-of-command check; the other two go back to the loop, which reports
// what they left pending.
#include "bridge/bridge.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/console/console_commands.hpp"
#include "zuvo/console/console_state.hpp"

namespace vn {

CommandEnd set_condition(Rova3Call& c, i64& pos) {
  qbsetc(rova3_console_state().line, pos, static_cast<i64>(c.mode), c.rova3, c.rez);
  return CommandEnd::check;
}

CommandEnd set_input_amounts(Rova3Call& c, i64& pos) {
  // The flag tells whether a species was read; nothing here needs it.
  i64 species_read = 1;
  qbsia(rova3_console_state().line, pos, species_read, c.rova3, c.rez);
  return CommandEnd::loop;
}

CommandEnd list_conditions(Rova3Call& c, i64&) {
  qwacnd(output_unit(), c.rova3, c.rez);
  return CommandEnd::check;
}

CommandEnd set_numerical_limits(Rova3Call& c, i64& pos) {
  qbqsnl(static_cast<i64>(c.mode), rova3_console_state().line, pos, filhlp, c.rova3);
  return CommandEnd::loop;
}

}  // namespace vn
