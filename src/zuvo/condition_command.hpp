// The engine's own body of SET_CONDITION in its plainest form: one state
// variable, "=" and a value or NONE (which removes the condition), read
// from the line at pos and set in the current equilibrium.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// line and pos (1-based, the first character to read); mode is the
// monitor mode (not used here). pos ends behind what was read. Errors: those
// of the state-variable reader and of the condition store, 1672 "SYNTAX
// ERROR" (routine "QBSETC") when "=" is missing.
void native_qbsetc(std::string& line, i64& pos, i64 mode, Ws zw, Ws w);

}  // namespace vn
