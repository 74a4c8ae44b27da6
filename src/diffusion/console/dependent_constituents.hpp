// The dependent constituents of a boundary phase, which the mixed
// boundary conditions leave to the activity of the vacancy.
//
// Not yet built in full: both read the dependent element records (word 3
// = 0) of the phase record and give the species named as each element,
// at most two; the substitutional one first.
#pragma once

#include "support/types.hpp"

namespace vn {

// The dependent constituents of the first matrix phase of the region
// whose region link is `link` (the second region argument is not read).
// A link without a region or matrix phase: the fatal stop "FATAL ERROR
// IN DGETDC".
void dgetdc(i64 link, i64 unused, i64* constituents, i64& count, Ws iw, Ws rez);

// The same for the phase record `lap`.
void dgtdc3(i64 lap, i64* constituents, i64& count, Ws iw, Ws rez);

}  // namespace vn
