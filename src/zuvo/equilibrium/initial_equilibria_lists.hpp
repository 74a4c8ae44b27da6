// The initial equilibria that an equilibrium record keeps for STEP and MAP:
// word 10 of the equilibrium record holds the index h of their list head;
// word h+6 is the number of reals of one initial equilibrium, word h+7 the
// first record. Each record is that number plus 2 words long and begins
// with the index of the next record (0 or less ends the chain).
#pragma once

#include "support/types.hpp"

namespace vn {

// Empties the list of the current equilibrium, giving every record back to
// the workspace. A failing release is forgotten and stops the releasing.
void drop_initial_equilibria(Ws w);
// Copies the initial equilibria of the current equilibrium of `from` into
// the current equilibrium of `to` when both have a list head: the record
// size of `from`, records taken anew in `to` in the order of `from`, the
// old records of `to` given back. A failing take is forgotten and ends the
// copying.
void qbcpnl(Ws to, Ws from);

}  // namespace vn
