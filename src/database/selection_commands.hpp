// The monitor's selection commands: DEFINE_SYSTEM, DEFINE_ELEMENTS,
// DEFINE_SPECIES, RESTORE, REJECT (and REJECT SYSTEM), AMEND_SELECTION and
// AUTO_REJECT_CONSTITUENTS, and the run mode of the database's default
// commands.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// One selection command (its number in the monitor's table) reading its
// answers from the line after pos. get_data_pending is set when the
// selection changed and cleared by REJECT SYSTEM.
void tdb_selection_command(i64 command, std::string& line, i64& pos, bool& get_data_pending,
                           Ws rez);

// Resets every mark, runs the database's default commands again and
// re-initialises the REZ workspace with the database's temperature limits.
void tdb_reject_system(Ws rez);

// Runs default command number `command` (1..8 of the default-command
// table) on the text after pos.
void tdb_run_default_command(i64 command, std::string_view text, i64& pos);

}  // namespace vn
