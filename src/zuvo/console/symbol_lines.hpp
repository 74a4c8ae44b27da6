// What the symbol and value commands of the equilibrium console share: a
// symbol's line "NAME=value" and the evaluation of all symbols with its
// warning about derivatives.
#pragma once

#include "support/types.hpp"

namespace vn {

// The symbol's name, "=" and its value with 8 significant digits, written
// on the unit with the right margin 79.
void write_symbol_line(i64 unit, i64 symbol, Ws w);
// Evaluates the symbols for the current equilibrium (qteval); when some
// function argument could not be computed, the six-line warning about
// derivatives goes to the output unit. Other errors stay set.
void evaluate_all_symbols(Ws w, Ws g);

}  // namespace vn
