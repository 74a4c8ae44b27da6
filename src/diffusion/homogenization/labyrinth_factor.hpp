// The labyrinth factor of a finite volume: the matrix phase's values times
// the region's labyrinth expression of T, P, the matrix volume fraction and
// the position; an interface volume takes the means of the two regions that
// meet there.
#pragma once

#include "support/types.hpp"

namespace vn {

// result (n reals) := the labyrinth-corrected values of the volume, or the
// rule of mixtures over all phases when a region names no matrix phase.
// values: V(k, p) at (p - 1) n + k; weights: the m phase fractions. A
// failing temperature or pressure evaluation, or a region number without a
// record, sets error 1 with a message and leaves result as it was.
void mrxlabyrinth_factor(i64 settings, i64 cell, i64 volume, double* result, const double* values,
                         const double* weights, Ws iw, i64& error);

}  // namespace vn
