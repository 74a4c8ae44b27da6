// Midpoints inserted into grid intervals that have become long compared
// with their region, between timesteps.
#pragma once

#include "support/types.hpp"

namespace vn {

// Every region of time step lts with a definition and no per-point array
// in its phases: an interval longer than H = max(width/21, its smallest
// interval) is halved, and the halves again while they are longer than H
// (the halves of the first interval are not looked at again). The new
// point takes the mean of its neighbours' site fractions in every phase.
// One line per region that gained points, unless main word 98 is set:
// "<n>  GRIDPOINT(S) ADDED   TO   CELL #<cell>   REGION: <name>". A region
// that would pass the classic model's limit of grid points gains none:
// error 1234 (routine "DRADGP", written at once) and the walk stops. work
// and x3 are not read.
void dradgp(i64 lts, double* work, double* x3, Ws iw);

}  // namespace vn
