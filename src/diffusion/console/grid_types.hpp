// Grid points and profile values from a grid type and its parameters.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// Asks "TYPE " (default LINEAR) and the type's questions and fills v(1..n)
// (v[0..n-1]). n 0 asks "NUMBER OF POINTS ". first and last both 0 (no
// limits) ask "VALUE OF FIRST POINT :" and "VALUE OF LAST POINT :" where
// the type needs them. coordinates: v are grid coordinates and must
// increase; otherwise profile values over the grid r(1..n). The types:
// LINEAR, SUB_LINEAR (no limits only), READ_POINT_BY_POINT (the screen or
// a file; given limits bound the values read), GEOMETRIC, DOUBLE_GEOMETRIC
// (limits only), FUNCTION ("Function F(X)= "; X runs over r(i) for
// profiles and evenly from first to last for coordinates), SUB_REGION
// (consecutive LINEAR or GEOMETRIC pieces up to last) and AUTO (limits
// only; n comes back as -256). Errors carry the routine name "DINVCT".
void dinvct(std::string& line, i64& pos, double* v, i64& n, double first, double last,
            bool coordinates, bool automatic, const double* r, i64 capacity, Ws expressions);

}  // namespace vn
