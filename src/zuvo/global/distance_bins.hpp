// The histogram bins of grid-point distances from a hyperplane that the
// result tests count to choose their candidates.
#pragma once

#include "support/types.hpp"

namespace vn {

inline constexpr i64 kDistanceBins = 100;
// Every distance below this is counted in bin 1.
inline constexpr double kLowestCountedDistance = 1.3e-6;
// A distance from here on is in bin 2 or above: bin 2 begins at 1.44E-6.
inline constexpr double kAboveFirstDistanceBin = 1.5e-6;

// Bin 1 below 1.3E-6 (and for a distance that is not a number), bin 100
// from 69 on, otherwise floor(ln(d / 1E-6) / ln 1.2) (each bin 1.2 times
// as wide as the one before): the same bin the logarithm gives, found from
// the bin edges and the logarithm taken only within 1E-9 of an edge.
i64 distance_bin(double d);

// Whether distance_bin(d) is 1; the bin is formed only just above 1.3E-6.
inline bool in_first_distance_bin(double d) {
  if (d < kLowestCountedDistance) return true;
  if (d >= kAboveFirstDistanceBin) return false;
  return distance_bin(d) == 1;
}

}  // namespace vn
