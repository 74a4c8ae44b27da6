/*
 * Holds the console's process-wide state: two globals and a record built on first use, whose
 * message buffer each console_message call overwrites before logging it.
 */
#include "zuvo/console/console_state.hpp"

#include "support/host_messages.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {

Cp3pinBlock cp3pin;
QbaltBlock qbalt;

Rova3ConsoleState& rova3_console_state() {
  static Rova3ConsoleState state;
  return state;
}

void console_message(std::string_view text) {
  Rova3ConsoleState& st = rova3_console_state();
  copy_to_width(st.logmessage, text);
  logtofileandfirelogevent(output_unit(), st.logmessage);
}

}  // namespace vn
