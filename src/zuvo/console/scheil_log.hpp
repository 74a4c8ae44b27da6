// The one line printer of the Scheil modules: a message line written on a
// unit (without trailing blanks), handed to a graphical host and flushed at
// once, so that a long run shows its progress as it goes.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

void scheil_log_line(i64 unit, std::string&& line);
// On the current output unit.
void scheil_log_line(std::string&& line);

}  // namespace vn
