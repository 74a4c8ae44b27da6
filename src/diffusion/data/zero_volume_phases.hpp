// Phases made only of zero-volume species (interstitials on their own) at
// the boundaries of the moving-boundary engine, and the molar volumes of
// the phases on both sides of a boundary.
#pragma once

#include "support/types.hpp"

namespace vn {

// True when every constituent of phase iph is a zero-volume species; false
// when one is not or the diffusion data hold no zero-volume flags. The
// second argument is not read.
bool dczvp(i64 iph, Ws unused, Ws rez);
// For the boundary between region links prev and curr of cell `cell`:
// iflag -1 when the first phase of prev's region is a zero-volume phase, 1
// when that of curr's is, 0 for neither or both; vp and vc the molar
// volumes of those phases. An outer boundary with a condition of type 9
// gives 0 and leaves the volumes. A missing region or phase, or a volume
// that is not positive, writes its message and stops the operation with
// the error "fatal error in dcfzvp" set.
void dcfzvp(i64& iflag, i64 cell, i64 prev, i64 curr, double& vp, double& vc, Ws iw, Ws rez);

}  // namespace vn
