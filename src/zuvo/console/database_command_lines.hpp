// The ROVA-3 command lines that database type definitions may carry. Text
// read from a database only reaches the commands that set start values and
// statuses: one command per line, never a chain, never a command that
// writes, reads or replaces files, workspaces or the session.
#pragma once

#include <string_view>

#include "support/types.hpp"

namespace vn {

// Runs the command of a database text through qequic when it is one of
// CHANGE_STATUS, SET_ALL_START_VALUES, SET_START_CONSTITUTION and
// SET_START_VALUE (abbreviations allowed). Refused (routine "QEQUIC",
// silent): 1000 "COMMAND CHAINING NOT ALLOWED" for a ";" followed by more
// than blanks and "!", 1000 "ILLEGAL COMMAND IN DATABASE TEXT " and the
// word for any other command.
void qequic_database_line(std::string_view text, Ws rova3, Ws store, Ws rez);

}  // namespace vn
