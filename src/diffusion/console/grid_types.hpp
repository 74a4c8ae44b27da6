// Grid points and profile values from a grid type and its parameters.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// Asks "TYPE " (default LINEAR) and the type's questions and fills v(1..n)
// (v[0..n-1]). n 0 asks "NUMBER OF POINTS ". first and last both 0 ask
// "VALUE OF FIRST POINT :" and "VALUE OF LAST POINT :". coordinates: v
// are grid coordinates and must increase; otherwise profile values over
// the grid r(1..n). LINEAR and FUNCTION ("Function F(X)= ", over X = r(i))
// are built; the other types of the table are refused with error 1234
// "GRID TYPE NOT AVAILABLE". Errors carry the routine name "DINVCT".
void dinvct(std::string& line, i64& pos, double* v, i64& n, double first, double last,
            bool coordinates, bool automatic, const double* r, i64 capacity, Ws expressions);

}  // namespace vn
