// A number, or the value of a ROVA-3 variable, function or constant, where
// a coordinate or width is asked.
#pragma once

#include <string_view>

#include "support/types.hpp"

namespace vn {

// Reads a real from `text` at pos (1-based, as the number readers). When
// the text there is not a number, the next word (to a blank, tab or
// comma) names a ROVA-3 symbol, evaluated for the first equilibrium.
// A word beginning with "*": error 1234 "NOT AV VARIABLE" ("DGNUMV"); no
// such symbol: error 1234 "no such variable/constant" ("dgnumv"). Does
// nothing when an error is already pending.
void dgnumv(std::string_view text, i64& pos, double& value, Ws rova3, Ws scratch, Ws rez);

}  // namespace vn
