// Whether a command of the REZ console meets the Java side's Gibbs energy
// system instead of this engine's own.
#pragma once

#include <string_view>

#include "support/types.hpp"

namespace vn {

// True when the Java side's Gibbs energy system is the active one. The
// Java side is not present, so this engine's own system is always active:
// false, and nothing is written or set.
bool running_vez6(std::string_view command, bool message, i64 caller_mode);

}  // namespace vn
