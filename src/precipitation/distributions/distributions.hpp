// Public declarations of the size distributions of precipitates and grains.
#pragma once

#include "precipitation/core/outside_services.hpp"

namespace vn {

// --- Flux-limited advection of size distributions ---

// The method of the advection scheme's slope limiter (condition word 75):
// 1 upwind (no slope), 2 minmod, 3 not available, 4 superbee.
void smetp(i64 root, i64 method, Ws w);
i64 gmetp(i64 root, Ws w);
// 0 when a and b differ in sign (or one is 0), else the one of smaller
// (cminmod) or larger (cmaxmod) magnitude; values that cannot be compared
// give a line on the output unit and 0.
double cminmod(double a, double b);
double cmaxmod(double a, double b);
// The limited slope of a cell from its value and its neighbours', with the
// cells' widths, by the set-up's method; method 3 writes "ERROR IN
// CALLIM, METHOD NOT IMPLEMENTED" and, like an unknown method, leaves the
// slope as it was.
void callim(i64 root, i64 unused, double& slope, double u_before, double u, double u_after,
            double width_before, double width, double width_after, Ws w);
// The step in which the fastest size class crosses the narrowest cell
// (0 when nothing moves), written as "DT,V=" with the velocity and stored
// in the class-state record.
void dtsel(i64 unused, i64 state, double& dt, i64 unused2, Ws w);
// One implicit step of the scheme for the n cells of the class-state
// record; the last cell keeps its number.
void caldis(i64 root, i64 state, i64 n, i64 unused, i64 unused2, Ws w);

}  // namespace vn
