// The parameter command behind LIST_PARAMETER, AMEND_PARAMETER and
// ENTER_PARAMETER, and the choice of parameter property types for a
// listing made by the Java side.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// Reads a parameter name (gsinpn) and finds or creates its record; mode 0
// lists the parameter (name, " = ", its function; " 0 " when there is no
// such parameter, which is then not created), 1 edits its function, 2 reads
// a new function from the line behind the name; 11 and 12 amend and enter
// through the database readers' record entry (mode becomes 1 or 2). For a
// new function and a symbol name beginning with a letter, a function symbol
// of that name is entered as well. Changes are mirrored to the Java side.
void gssapm(std::string& line, i64& pos, i64& mode, std::string_view symbol, Ws rez);

// Asks "Property type" on a line of its own (never from the command line;
// default "ALL") and returns the codes of the chosen types among the
// `available` selectable ones: selected 0 means all. "?" lists the names;
// an unknown name is refused with a message; a type given twice counts
// once. Errors of the questions are cleared.
void choose_parameter_property_types(i64& selected, i64 available, i64* codes);

}  // namespace vn
