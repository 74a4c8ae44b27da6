// The function text of a mobility parameter in the form the REZ function
// reader takes: a sum of terms, each a signed coefficient times a power
// of T and at most one LN( ) or EXP( ) of such a sum.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// The formula tree `root` (of the expression routines, in workspace w,
// symbol 1 standing for T and no other symbol) written as a temperature
// function: parts without T are computed, products are multiplied out and
// like terms gathered ("-250000+(-17)*T" gives "-250000.0-17.0*T"). False
// with error 1234 "NO TEMPERATURE FUNCTION FOR THIS EXPRESSION" when the
// formula has no such form (T under SQRT or SIN, a power that is not a
// whole number, a sum to a negative power, a product of two LN or EXP).
bool temperature_function_text(i64 root, Ws w, std::string& text);

}  // namespace vn
