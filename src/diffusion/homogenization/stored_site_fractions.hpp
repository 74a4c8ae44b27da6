// The per-point values of a stored region: at every grid point the local
// equilibrium of the region's phases at the point's composition, from
// which each phase's site fractions and each non-matrix phase's amount go
// into the region's phase-in-region records.
#pragma once

#include "support/types.hpp"

namespace vn {

// composition: nel u-fractions per point, point after point, for the n
// points of region definition record `region` of homogenization cell
// `cell`; volume: the region's first own finite volume (the one after the
// volume at which the region starts). scratch: nel + 2 reals. error 0 when
// every point is stored; else 1, or the equilibrium's flag with "FAILED TO
// SAVE RESULTS". The points stored before a failure stay stored.
void dav2yf(const double* composition, i64 nel, i64 n, Ws iw, Ws rez, Ws rova3, Ws third,
            i64& error, i64 region, i64 cell, i64 volume, double* scratch);

}  // namespace vn
