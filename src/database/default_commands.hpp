// The DEFAULT_COMMAND records of a database: selection commands that the
// database gives on its own behalf.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// Matches the command word after pos against the DEFAULT_COMMAND table.
// With store true the text is kept in the tables' DEFAULT_COMMAND chain;
// with store false the command is run: it sets selection marks.
// An illegal command word writes "ILLEGAL DEFAULT_COMMAND" and sets error
// 1000 (routine "TDBDCM").
void tdbdcm(std::string_view text, i64& pos, bool store, Ws w);
// The command words of default-system records and DEFAULT_COMMAND texts,
// 28 characters each: DEFINE_ and REJECT_SYSTEM_ELEMENTS, _SPECIES,
// RESTORE_ and REJECT_PHASES, DEFINE_ and REJECT_SYSTEM_CONSTITUENT.
const std::array<std::string, 8>& default_system_directives();

}  // namespace vn
