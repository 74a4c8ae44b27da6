// Messages of the mapping routines: a line logged on the output unit (and
// handed to a graphical host), and a text for a graphical host alone.
#pragma once

#include <string_view>

#include "support/types.hpp"

namespace vn {

// Logs the line on the output unit through the message routine.
void map_log(std::string_view text);
// Hands the text, trimmed and ended by a NUL, to a graphical host with the
// event code.
void map_event(i64 code, std::string_view text);
// Progress mark n on a console line of 54 places: n mod 54 = 0 blanks the
// line, otherwise place n mod 54 becomes "+". The line is shown only when
// the output goes to the default output unit.
void waitline(i64 n);

}  // namespace vn
