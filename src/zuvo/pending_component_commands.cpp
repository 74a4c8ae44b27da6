// Console commands of components and reference states that this build does not have yet: each
// answers that it is not available.
#include "zuvo/console_commands.hpp"

namespace vn {

CommandEnd define_components(Rova3Call& c, i64&) { return command_not_available(c, 21); }
CommandEnd set_reference_state(Rova3Call& c, i64&) { return command_not_available(c, 32); }
CommandEnd make_component_suspended(Rova3Call& c, i64&) { return command_not_available(c, 53); }
CommandEnd make_component_entered(Rova3Call& c, i64&) { return command_not_available(c, 54); }

}  // namespace vn
