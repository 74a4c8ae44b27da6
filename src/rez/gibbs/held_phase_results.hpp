// Whether the engine's result arrays still hold a phase's calculation, for a
// caller that would otherwise calculate it once more at the same state.
#pragma once

#include "support/types.hpp"

namespace vn {

// True when dgzm of phase index iph, set ics, would read the result arrays
// as they stand: they hold everything of that phase, calculated since T, P
// and the functions last changed, and nothing has written its fractions
// since.
bool dgzm_reads_held_results(i64 iph, i64 ics, Ws w);

}  // namespace vn
