// Motion of a region's grid with its two ends over a timestep, the checks
// that a growing end needs a new grid point, and the smallest width a
// region may have.
//
// The grid moves with the linear velocity field of its ends: point i goes
// to X(i) + DT·((X(i) − X(1))·vr + (X(N) − X(i))·vl)/(X(N) − X(1)), and
// the profile is read off at the moved points.
#pragma once

#include "support/types.hpp"

namespace vn {

// xnew, unew := the moved grid of the n points x and the profile u on it:
// the profile stays where it is in the cell and is read off at the moved
// points by linear interpolation (beyond the old ends, the end values);
// work1 and work2 are n reals of work space (not read). When vl equals vr,
// dnewgr first sets the caller's vr to 0 and dnewgl the caller's vl, so
// that the other end stays where it is. m and main are not read.
void dnewgr(i64 n, double vl, double& vr, double dt, i64 m, i64 main, const double* x,
            const double* u, double* xnew, double* unew, double* work1, double* work2);
void dnewgl(i64 n, double& vl, double vr, double dt, i64 m, i64 main, const double* x,
            const double* u, double* xnew, double* unew, double* work1, double* work2);

// The piecewise-linear profile u over the increasing grid x of n points at
// position `at`; beyond the ends, the end values.
double profile_at(i64 n, const double* x, const double* u, double at);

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
