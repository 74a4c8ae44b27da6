// Why a calculation did not converge: the site fractions of the stable
// phases that were still moving or wanted to fall below the smallest
// fraction, charged phases, phases that almost vanished and conditions not
// met, written on the output unit from what the last iteration left in the
// current equilibrium. Nothing is changed.
#pragma once

#include "support/types.hpp"

namespace vn {

// whystablephases, then whyconditions.
void why(Ws w, Ws g);
// whyphase for every phase record with a status above 0.
void whystablephases(Ws w, Ws g);
// The convergence of one phase record.
void whyphase(i64 loc, Ws w, Ws g);
// The active conditions whose values are not met.
void whyconditions(Ws w, Ws g);
// Exported entries that do nothing.
void whymu();
void whypotentials();

}  // namespace vn
