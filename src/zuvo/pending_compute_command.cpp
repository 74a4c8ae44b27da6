// Console commands of the calculation that this build does not have yet: each
// answers that it is not available.
#include "zuvo/console_commands.hpp"

namespace vn {

CommandEnd compute_equilibrium(Rova3Call& c, i64&) { return command_not_available(c, 15); }

}  // namespace vn
