// ENTER_SYMBOL: constants, variables, functions, tables and internal
// symbols entered from a command line.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// ENTER_SYMBOL from the line at pos in the monitor mode (0 console, 1
// command line, 2 experiment file, 3 experiment editor). Errors are left
// set; in mode 2 a failure also writes a hint to move the function.
void qbensy(std::string& line, i64& pos, i64 mode, Ws w, Ws g);

}  // namespace vn
