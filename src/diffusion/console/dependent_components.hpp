// The dependent components of a region's matrix phase, on the
// substitutional (1) and interstitial (2) sublattice, for the
// boundary-condition dialogues.
#pragma once

#include <array>

#include "support/types.hpp"

namespace vn {

// For the regions of chain records `first` and `second` (the callers pass
// one region twice): result[0] and result[1] the dependent components of
// sublattice 1 and 2 (0 for none), n the highest sublattice with one. A
// region without a matrix phase, or no dependent component at all, is
// refused with 1234 "FATAL ERROR IN DGETDC" (routine "DGETDC"); a matrix
// phase whose constitution cannot be read with "FATAL ERROR" after the
// line naming it. The caller abandons its dialogue then.
void dgetdc(i64 first, i64 second, std::array<i64, 2>& result, i64& n, Ws iw, Ws rez);

// The same for the phases chained from phase record `lap` alone.
void dgtdc3(i64 lap, std::array<i64, 2>& result, i64& n, Ws iw, Ws rez);

}  // namespace vn
