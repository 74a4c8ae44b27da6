// Symbols and axes for a graphical host: entering and deleting the
// symbols of the ROVA-3 workspace, and listing and setting the axes of
// the current equilibrium.
#pragma once

#include <string_view>

#include "api/text_list.hpp"
#include "support/types.hpp"

namespace vn {

// Every symbol as its name, "=" and its definition, with its kind (1
// constant, 2 variable, 3 function, 4 table: the columns separated by
// ","): constants first, then variables and functions, then tables.
i64 cflsym(TextList texts, i64* kinds, i64& count);
// ENTER_SYMBOL: kind "CON…", "VAR…", "FUN…" or "TAB…" (any case, else 1618
// "ILLEGAL SYMBOL TYPE"), the name of 1 to 8 characters (else 1617
// "ILLEGAL SYMBOL NAME") and one item of the line (else 1235); the value is the real (value type 2), the
// expression (3) or the integer (any other). Errors of the symbol entry
// come back as the result.
i64 cfensy(std::string_view name, std::string_view kind, i64 value_type, i64 integer,
           double real, std::string_view expression);
// DELETE-SYMBOL for a symbol of that name (any case); 1617 "ILLEGAL SYMBOL
// NAME" when no symbol has it.
i64 cfdels(std::string_view name);
// The set axes of the current equilibrium: the condition each varies,
// minimum, maximum, increment and its axis number (numbers of unset axes
// are skipped). No current equilibrium: count 0.
i64 cflax(TextList texts, double* minima, double* maxima, double* increments, i64* axes,
          i64& count);
// SET-AXIS-VARIABLE; type 1 marks a logarithmic step ("*" after the
// increment). 0 whatever the command does (its error stays pending); a
// variable that is not one item sends nothing and returns 1235.
i64 cfsavr(i64 axis, std::string_view variable, double minimum, double maximum,
           double increment, i64 type);

}  // namespace vn
