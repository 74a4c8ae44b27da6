// Console commands of symbols, values and start values that this build does not have yet: each
// answers that it is not available.
#include "zuvo/console_commands.hpp"

namespace vn {

CommandEnd enter_symbol(Rova3Call& c, i64&) { return command_not_available(c, 16); }
CommandEnd delete_symbol(Rova3Call& c, i64&) { return command_not_available(c, 18); }
CommandEnd list_symbols(Rova3Call& c, i64&) { return command_not_available(c, 10); }
CommandEnd evaluate_functions(Rova3Call& c, i64&) { return command_not_available(c, 19); }
CommandEnd show_value(Rova3Call& c, i64&) { return command_not_available(c, 12); }
CommandEnd set_all_start_values(Rova3Call& c, i64&) { return command_not_available(c, 13); }
CommandEnd recover_start_values(Rova3Call& c, i64&) { return command_not_available(c, 31); }
CommandEnd set_start_value(Rova3Call& c, i64&) { return command_not_available(c, 20); }
CommandEnd set_start_constitution(Rova3Call& c, i64&) { return command_not_available(c, 38); }

}  // namespace vn
