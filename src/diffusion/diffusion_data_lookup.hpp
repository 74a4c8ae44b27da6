// Look-ups in the diffusion data that a database retrieval keeps with the
// thermodynamic data: the phase mobility record of a phase, and the test
// of a value for zero.
#pragma once

#include "support/types.hpp"

namespace vn {

// True with the phase mobility record of REZ phase `phase` in `record`.
// False, with the error set silently: "No diffusion data" (DMCALC) when the
// workspace holds no diffusion data, "NO DIFFUSION DATA RECORD" (DFDDPH)
// and the integer missing-value marker as record when the phase has none.
bool dfddph(i64 phase, i64& record, Ws rez);
// True when |value| is at most the tiny value 1e-36.
bool dzero(double value);

}  // namespace vn
