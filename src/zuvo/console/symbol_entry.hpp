// ENTER_SYMBOL: constants, variables, functions, tables and internal
// symbols entered from a command line.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// ENTER_SYMBOL from the line at pos in the monitor mode (0 console, 1
// command line, 2 experiment file, 3 experiment editor). Not part of this
// build yet: 1000 "ENTER_SYMBOL IS NOT AVAILABLE YET" (routine "QBENSY").
void qbensy(std::string& line, i64& pos, i64 mode, Ws w, Ws g);

}  // namespace vn
