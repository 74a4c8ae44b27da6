// SET_AXIS_VARIABLE, LIST_AXIS_VARIABLE and AMEND_STORED_EQUILIBRIA at the
// ROVA-3 prompt. Defining an axis makes the post-processor build its
// default diagram anew and puts the map mode back to its start.
#include "support/error_state.hpp"
#include "support/units.hpp"
#include "zuvo/console/axis_definitions.hpp"
#include "zuvo/console/console_commands.hpp"
#include "zuvo/console/console_state.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/stepmap.hpp"

namespace vn {

CommandEnd set_axis_variable(Rova3Call& c, i64& pos) {
  Rova3ConsoleState& st = rova3_console_state();
  c.rova3[r3h::kDefaultDiagram] = 0;
  qsetax(st.line, pos, c.rova3, c.rez);
  if (error_pending()) return CommandEnd::check;
  mapmod.start_points_made = 0;
  return CommandEnd::loop;
}

CommandEnd list_axis_variable(Rova3Call& c, i64& /*pos*/) {
  if (c.rova3[r3h::kCurrent] <= 0) {
    iqpreq(c.rova3);
    return CommandEnd::check;
  }
  qwaxis(output_unit(), c.rova3, c.rez);
  return CommandEnd::loop;
}

CommandEnd amend_stored_equilibria(Rova3Call& c, i64& pos) {
  Rova3ConsoleState& st = rova3_console_state();
  qlstae(st.line, pos, c.rova3, c.store, c.rez);
  return CommandEnd::check;
}

}  // namespace vn
