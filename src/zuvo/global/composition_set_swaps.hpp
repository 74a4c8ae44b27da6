// The order of the composition sets of each phase by their constitutions:
// a disordered constitution, or one whose deciding site fraction is above
// 0.8, belongs in set 1; any other constitution makes way for one that is
// not entered.
#pragma once

#include "support/types.hpp"

namespace vn {

// Orders the sets of the current equilibrium's phases by exchanging the
// contents of their phase records (status, amount, driving force) and
// their constitutions in the Gibbs energy system; phase and set numbers of
// the records stay. loc, a phase record held by the caller, follows the
// contents of its record. Nothing is done while bit 1 of the option word
// is set. 1489 "Internal error" (routine QBSACS) for a broken record list;
// errors stop the ordering with the exchanges made so far kept.
void qbsacs(i64& loc, Ws w, Ws g);

}  // namespace vn
