// TABULATE: a TABLE symbol written over the stored equilibria, on the
// screen or into a file.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// Asks "Name: " (a TABLE symbol, else 1600 "NO SUCH TABLE ENTERED", routine
// "QBTBLE") and "Output file: " (SCREEN the output unit, else a file opened
// on the next file unit and closed afterwards), then writes the table over
// the points of the result store (qwtabw). Errors are left set.
void qbtble(std::string& line, i64& pos, Ws w, Ws g, Ws store);

}  // namespace vn
