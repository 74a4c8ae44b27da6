// The guard of REZ commands that the Java side's Gibbs energy system lacks.
#pragma once

#include <string_view>

#include "support/types.hpp"

namespace vn {

// True when the Java side's Gibbs energy system is the one in use; message:
// write the refusal; caller_mode 2 (a one-line entry) also sets error 5600
// "command not yet available in VEZ6" (routine "REZ").
bool running_vez6(std::string_view command, bool message, i64 caller_mode);

}  // namespace vn
