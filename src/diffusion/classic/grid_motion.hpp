// The checks that a growing end of a region's grid needs new points rather
// than a moved end point, and the smallest width a region may have.
#pragma once

#include "support/types.hpp"

namespace vn {

// True (as bool) when the lower end of region lrg moving at vl over dt
// moves by at least 1e-16 and either its first interval, so moved, would
// be wider than 0.8 of the second, or a step copy has just been made
// (vokfst). dchkrm is the mirror check of the upper end of an n-point
// region. x is not read.
bool dchklm(i64 lrg, double vl, double dt, double x, Ws iw);
bool dchkrm(i64 lrg, i64 n, double vr, double dt, double x, Ws iw);

// The smallest width of a region for geometry code k: (k + 1)·0.9e-15; w
// receives a third of it.
double drgmns(i64 k, double& w);

}  // namespace vn
