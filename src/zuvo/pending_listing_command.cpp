// Console commands of the equilibrium listing that this build does not have yet: each
// answers that it is not available.
#include "zuvo/console_commands.hpp"

namespace vn {

CommandEnd list_equilibrium(Rova3Call& c, i64&) { return command_not_available(c, 25); }

}  // namespace vn
