// The addition options of AMEND_PHASE_DESCRIPTION that take no answers:
// GLASS_TRANSITION and ZRO2_TRANSITION.
#pragma once

#include "support/types.hpp"

namespace vn {

// Gives phase record rec (index iph) a glass-transition addition (type 3)
// or a ZrO2-transition addition (type 4, a 2-word record). An older
// addition of the same type is unlinked after the lines " *** WARNING ***"
// and " REPLACING PREVIOUS ADDITION" on the output unit.
void amend_glass_transition(i64 rec, i64 iph, Ws w);
void amend_zro2_transition(i64 rec, i64 iph, Ws w);

}  // namespace vn
