// The kind of the current calculation as the post-processor's diagrams
// and the console's MAP see it.
#pragma once

#include "support/types.hpp"

namespace vn {

// The kind of the current calculation for DIRI, from the axes that carry
// a condition (their number goes into qispax word 1): with one axis the
// axis list's kind word when it is 2, -100 or -101, else -1; with two
// axes 1 for an isopleth (fewer composition conditions on the axes than
// among the active conditions), else 0; 0 without a current equilibrium,
// axis list or conditioned axis, and for three or more.
i64 ip3iso(Ws w);

}  // namespace vn
