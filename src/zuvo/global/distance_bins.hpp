// The histogram bins of grid-point distances from a hyperplane that the
// result tests count to choose their candidates.
#pragma once

#include "support/types.hpp"

namespace vn {

inline constexpr i64 kDistanceBins = 100;

// Bin 1 below 1.3E-6 (and for a distance that is not a number), bin 100
// from 69 on, otherwise floor(ln(d / 1E-6) / ln 1.2) (each bin 1.2 times
// as wide as the one before): the same bin the logarithm gives, found from
// the bin edges and the logarithm taken only within 1E-9 of an edge.
i64 distance_bin(double d);

}  // namespace vn
