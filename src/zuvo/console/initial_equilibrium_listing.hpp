// The listing of the stored start equilibria of the current equilibrium:
// one line a member with its number, direction and active conditions.
#pragma once

#include "support/types.hpp"

namespace vn {

// Writes list 2 (the initial equilibria) or list 3 of the current
// equilibrium's store on `unit`. Each line: "No" and the member's number
// from column 4, the direction's sign in column 7, its digit in column 8
// and ">" in column 9 for codes beyond 1000, and from column 11 the active
// conditions as condition=value (8 significant digits) separated by ", ",
// continued with margin 3 up to column 79. Every member is loaded in turn;
// the current equilibrium is put back from the saved copy afterwards (and
// after a condition that cannot be written, whose error stays). Without a
// store nothing is written; without a current equilibrium "NO SUCH
// EQUILIBRIUM". Another list only takes the saved copy anew.
void qwsteq(i64 unit, i64 list, Ws w, Ws g);

}  // namespace vn
