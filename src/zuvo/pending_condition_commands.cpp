// Console commands of conditions and numerical limits that this build does not have yet: each
// answers that it is not available.
#include "zuvo/console_commands.hpp"

namespace vn {

CommandEnd set_condition(Rova3Call& c, i64&) { return command_not_available(c, 8); }
CommandEnd set_input_amounts(Rova3Call& c, i64&) { return command_not_available(c, 7); }
CommandEnd list_conditions(Rova3Call& c, i64&) { return command_not_available(c, 9); }
CommandEnd set_numerical_limits(Rova3Call& c, i64&) { return command_not_available(c, 6); }

}  // namespace vn
