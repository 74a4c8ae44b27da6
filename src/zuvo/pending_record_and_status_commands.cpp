// Console commands of equilibrium records and statuses that this build does not have yet: each
// answers that it is not available.
#include "zuvo/console_commands.hpp"

namespace vn {

CommandEnd select_equilibrium(Rova3Call& c, i64&) { return command_not_available(c, 2); }
CommandEnd create_new_equilibrium(Rova3Call& c, i64&) { return command_not_available(c, 3); }
CommandEnd change_status(Rova3Call& c, i64&) { return command_not_available(c, 5); }
CommandEnd list_status(Rova3Call& c, i64&) { return command_not_available(c, 11); }

}  // namespace vn
