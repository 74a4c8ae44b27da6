// The bodies of the REZ monitor's commands. Each reads its answers from
// the command line from after pos (console-question rule) and leaves a
// failure in the error state for the monitor to report.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// ENTER_ELEMENT, ENTER_SPECIES, ENTER_PHASE and AMEND_ELEMENT_DATA.
void enter_element_command(std::string& line, i64& pos, Ws rez);
void enter_species_command(std::string& line, i64& pos, Ws rez);
void enter_phase_command(std::string& line, i64& pos, Ws rez);
void amend_element_data_command(std::string& line, i64& pos, Ws rez);

// LIST_PARAMETER (mode 0), AMEND_PARAMETER (1) and ENTER_PARAMETER (2).
void parameter_command(i64 mode, std::string& line, i64& pos, Ws rez);
// LIST_STATUS: the gas constant, one bar, T and P, then the elements,
// phases and species with their counts.
void list_status_command(Ws rez);
// CHANGE_STATUS: suspends or restores the listed elements, species or
// phases. A kind other than those three: 1332 "ILLEGAL ARGUMENT".
void change_status_command(std::string& line, i64& pos, Ws rez);
// LIST_SYMBOLS: the symbols a name abbreviates (all for a blank name), on
// the screen or in a file.
void list_symbols_command(std::string& line, i64& pos, Ws rez);

// ENTER_SYMBOL: a VARIABLE, FUNCTION, TABLE or PARAMETER symbol; a name
// entered earlier as an undefined function reads its function. A defined
// name: 1205 "SYMBOL ALREADY ENTERED".
void enter_symbol_command(std::string& line, i64& pos, Ws rez);
// AMEND_SYMBOL: a variable's value, a function's expression; a table's value
// is shown.
void amend_symbol_command(std::string& line, i64& pos, Ws rez);
// ADD_COMMENT: shows the workspace comment and replaces or extends it.
void add_comment_command(std::string& line, i64& pos, Ws rez);
// AMEND_PHASE_DESCRIPTION: one option of one phase. mode 1 the console,
// 2 a handed-in line (an unknown phase adds the TYPE_DEF hint line).
void amend_phase_description_command(std::string& line, i64& pos, i64 mode, Ws rez);

// LIST_DATA: the REZ data on the screen or in a file, as a readable
// listing, a TDB database file (option N) or a set-up macro file (P).
void list_data_command(std::string& line, i64& pos, Ws rez);
// LIST_PHASE_DATA: one phase in full. LIST_CONSTITUTION: the site fractions
// of every phase.
void list_phase_data_command(std::string& line, i64& pos, Ws rez);
void list_constitution_command(Ws rez);
// READ_REZ_WORKSPACE and SAVE_REZ_WORKSPACE. A file of another layout
// version is refused with " WORKSPACE VERSION NOT THE SAME AS THE PROGRAM"
// and both versions; the workspace stays as it was.
void read_rez_workspace_command(std::string& line, i64& pos, Ws rez, Ws diffusion);
void save_rez_workspace_command(std::string& line, i64& pos, Ws rez);

}  // namespace vn
