// The REZ command lines that database type definitions may carry: one
// AMEND_PHASE_DESCRIPTION of a phase, any of its options, answered from the
// line without prompting. Every other command, and a line that chains a second command
// after ";", is refused: text read from a database never reaches commands
// that write, read or replace files, workspaces or the session.
#pragma once

#include <string>

#include "support/types.hpp"
#include "database/outside_services.hpp"

namespace vn {


}  // namespace vn
