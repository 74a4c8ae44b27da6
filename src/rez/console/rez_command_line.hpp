// The REZ command lines that database type definitions may carry: one
// AMEND_PHASE_DESCRIPTION of a phase, any of its options, answered from the
// line without prompting. Every other command, and a line that chains a second command
// after ";", is refused: text read from a database never reaches commands
// that write, read or replace files, workspaces or the session.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// Runs the command of line from after pos. The diffusion workspace and the
// length are taken for the callers' sake. Errors (routine "GSCMND", silent):
// 1000 "ILLEGAL COMMAND IN DATABASE TEXT", 1000 "COMMAND CHAINING NOT
// ALLOWED", 1000 "NO SUCH PHASE ..." and those of the amendment itself.
void gscmnd_database_line(std::string& line, i64& pos, Ws rez, Ws diffusion, i64 length);

}  // namespace vn
