// The debug channel of the message buffer, recorded: this program's
// definition of sdebugmes stands in front of the library's, which discards.
#pragma once

#include <string>
#include <vector>

namespace vn::testing {

// The lines given to the debug channel since the last clear.
std::vector<std::string>& debug_lines();

}  // namespace vn::testing
