/*
 * Builds the one shared console state on the first call.
 */
#include "zuvo/console_state.hpp"

namespace vn {

Rova3ConsoleState& rova3_console_state() {
  static Rova3ConsoleState state;
  return state;
}

}  // namespace vn
