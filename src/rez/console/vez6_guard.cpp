#include "rez/console/vez6_guard.hpp"

#include <string_view>

#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/console_units.hpp"
#include "support/text.hpp"

namespace vn {

bool running_vez6(std::string_view command, bool message, i64 caller_mode) {
  const bool active = running_vez6_with_no_database_loaded() ||
                      (get_preferred_run_mode() == 2 && is_state_vez6_compatible());
  if (!active) return false;
  if (message) {
    // One record: the refusal and the advice behind it.
    write_list(output_unit(), {concat({trim_blanks(command), " is not yet available in REZ version 6. ",
                                   "You need to switch to DUZ5 with the SYSTEM_UTILITIES command "
                                   "SET_REZ_VERSION 5."})});
  }
  if (caller_mode == 2) st2err(5600, "REZ", "command not yet available in VEZ6");
  return true;
}

}  // namespace vn
