// Degrees of freedom of the current equilibrium. Minimal form until the
// count of conditions against the system's variables is part of the build:
// no condition is ever reported missing.
#pragma once

#include "support/types.hpp"

namespace vn {

// Counts of the current equilibrium left by iqfri: 1 FIXED phases, 2 phases
// with variable amount, 3 phases in the set, 4 free potentials, 5 active
// conditions, 6 potential conditions, 7 conditions on totals, 8 conditions
// on normalised totals, 9 T fixed, 10 P fixed.
using QkodBlock = WordBlock<10>;
extern QkodBlock qkod;

// Degrees of freedom of the current equilibrium.
i64 iqfri(Ws rova3);

}  // namespace vn
