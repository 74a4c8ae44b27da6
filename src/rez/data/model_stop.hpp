// The end of the process on an inconsistency of the engine's own tables,
// which no input can cause: the message goes to the output unit and the
// process ends with a non-zero status.
#pragma once

#include <string_view>

namespace vn {

[[noreturn]] void stop_on_inconsistency(std::string_view message);

}  // namespace vn
