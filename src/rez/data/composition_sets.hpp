// Composition sets of a phase: creating a new set at the top and deleting
// the highest one.
//
// A phase holds 1 to 9 composition sets (phase word 6). Every constituent
// record carries one site-fraction word per set, so both operations rebuild
// all constituent records of the phase (4 + sets words each), redirect the
// end-member and interaction records that name them, and do the same for the
// phase's disordered part and for its shadow phases (the phases that follow
// it in index order, are named after it with "&" or "@" and carry bit 25).
#pragma once

#include "support/types.hpp"

namespace vn {

// Highest number of composition sets of one phase.
inline constexpr i64 kMaxCompositionSets = 9;

// Adds a composition set to the phase (index), its disordered part and its
// shadow phases. set: on entry the number written in the message
// " Creating a new composition set NAME#set"; on return the number of the
// new set (of the disordered part when the phase has one). The new set's
// fractions are 1.0. Errors (silent): 1128 when the phase already has 9
// sets, 1129 for an inconsistent shadow phase, the look-up's and the
// workspace manager's errors.
void newcs(i64 phase, i64& set, Ws w);
// Removes the highest composition set of the phase (index), its disordered
// part and its shadow phases; the fractions of the other sets are kept.
// Errors (silent): 1127 when the phase has one set only, 1129, the
// look-up's and the workspace manager's errors.
void delcs(i64 phase, Ws w);

}  // namespace vn
