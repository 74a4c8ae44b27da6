// Phases, parameters and functions entered or amended in the engine's own
// REZ reach the Java side as lines of database (TDB) text built from the
// REZ workspace. Nothing is sent unless the Java side takes part.
#pragma once

#include <string_view>

#include "support/types.hpp"

namespace vn {

// The phase as a PHASE text (type suffix, sublattices and sites) and a
// CONSTITUENT text (majors marked "%", suspended species left out).
void java_set_phase(std::string_view name, Ws w);
// The parameter named at the start of line, with its TP-function.
void java_set_parameter(std::string_view line, Ws w);
// The function, table or variable of that name (its first 8 characters);
// also while the Java side is preferred and no database is loaded.
void java_set_symbol(std::string_view name, Ws w);
void java_rename_phase(std::string_view old_name, std::string_view new_name);
void amend_phase_description(std::string_view name, std::string_view text);

}  // namespace vn
