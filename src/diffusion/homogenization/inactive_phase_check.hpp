// Whether a phase waiting at a side of a subregion has had a driving force
// above its required value for more steps than the critical-step count.
#pragma once

#include "support/types.hpp"

namespace vn {

// One chain of inactive-phase records (head) checked at the place volume:
// an equilibrium of the volume's content with the phases of the
// neighbouring subregions entered and the chain's other phases dormant;
// each record whose driving force exceeds its required value counts the
// step, and the first whose count passes the critical-step count is
// flagged (its word 5 and `appeared`). ghost: the ghost pair (0-based), -1
// when the system has none. error: that of the equilibrium, with "ERROR
// CHECKING INACTIVE PHASE".
void mrxchkinactph_1(i64 root, i64 cell, i64 head, i64 place, Ws iw, Ws rova3, Ws rez,
                     Ws scratch, bool& appeared, i64& error, bool ghost_found, i64 ghost,
                     double time);

}  // namespace vn
