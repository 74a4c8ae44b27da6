// The conditions of the current equilibrium as one text with the break
// marks "@" of the console's line writer.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// Blanks the text (its size is its length) and writes the active
// conditions as LIST_CONDITIONS shows them, separated by ",@"; behind the
// last one a blank, then "@FIXED PHASES: " with each fixed phase as
// NAME=amount and a blank when a phase is fixed (else two blanks), then
// "@DEGREES OF FREEDOM " and the
// number (an error counting them is cleared). 1601 "NO SUCH EQUILIBRIUM"
// leaves the text blank; an error writing a condition or a phase name
// leaves the text as it was before the call.
void qsacnd(std::string& text, Ws w, Ws g);

}  // namespace vn
