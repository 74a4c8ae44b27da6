// The value of a stored arithmetic function whose variables are state
// quantities of the current equilibrium (T, P, X, W) or words of the
// precipitation records (R, V of a size class; RM, RC, TIME of a class).
#pragma once

#include "support/types.hpp"

namespace vn {

// The function of record `function` (a tree in the precipitation
// workspace) at the values of its variables, read from the current
// equilibrium, size class `size_class` and class-state record `state`. A
// variable that cannot be had writes its message on the output unit and
// gives 0; no error is set. The first argument is not read.
double fvalue(i64 unused, i64 state, i64 size_class, i64 function, Ws rova3, Ws rez, Ws w,
              Ws scratch);

}  // namespace vn
