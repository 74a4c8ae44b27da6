// Mobility data entry and the questions asked of a phase's diffusion data.
#pragma once

#include "support/types.hpp"

namespace vn {

// True when the phase's diffusion data are dilute, simple or simplistic
// and so name a reference species per sublattice (into `references`).
// Such data cannot be entered yet: every phase gives false and the array
// is left as it is.
bool ddildf(i64 phase, i64* references, Ws rez);

}  // namespace vn
