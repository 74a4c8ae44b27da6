// The additions of AMEND_PHASE_DESCRIPTION: the common step that links a
// new addition record to a phase, and the options that take no answers,
// GLASS_TRANSITION and ZRO2_TRANSITION.
#pragma once

#include "support/types.hpp"

namespace vn {

// The common step of a new addition record lad of phase record rec (index
// iph): a record of the same type is unlinked after the lines
// " *** WARNING ***" and " REPLACING PREVIOUS ADDITION", the new one goes to
// the head of the chain, and the phase's element fraction limits are read
// back (which checks them).
void add_to_phase(i64 rec, i64 iph, i64 lad, Ws w);
// Gives phase record rec (index iph) a glass-transition addition (type 3)
// or a ZrO2-transition addition (type 4, a 2-word record). An older
// addition of the same type is unlinked after the lines " *** WARNING ***"
// and " REPLACING PREVIOUS ADDITION" on the output unit.
void amend_glass_transition(i64 rec, i64 iph, Ws w);
void amend_zro2_transition(i64 rec, i64 iph, Ws w);

}  // namespace vn
