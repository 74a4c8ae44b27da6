// The end conditions of a region for the region integrator: at an inner
// end, and at an outer end of type STATE_VARIABLE_VALUE or GAS_INTERFACE,
// each component's value is fixed to the boundary value kept in its
// element record; at an outer end of a cell the condition the user set
// for that side is evaluated (a prescribed flux, a flux driven by the
// component's potential or activity, a mixed condition); a side without a
// condition is closed.
#pragma once

#include "support/types.hpp"

namespace vn {

// Kinds of a component's end condition.
inline constexpr i64 kFluxCondition = 1;
inline constexpr i64 kValueCondition = 3;

// The conditions at end `side` (0 lower, grid point 1; 1 upper, grid point
// np) of the region whose profile y holds n blocks of np values, at time
// t. Outputs per component k (1..n, in the order of the phase's
// independent element records): kind[k-1] 1 (the flux across the end,
// positive towards larger x, is g[k-1]; row k of a its derivatives with
// respect to the components' end values) or 3 (a(k,k)·value = g[k-1]).
// a is n×n, column by column. mode 1 writes g only, 2 a only, 3 both. s
// the scale of each component; work is not used. cell, r and p: the cell
// record, the region record (chain record) and the region's matrix phase
// record. A failure is left in the error state, the outputs then
// incomplete: error 1234 "ERROR IN BOUNDARY CONDITION" (routine "BNDY")
// for a component missing from a side record, and for a side of type
// CLOSED_SYSTEM or a type outside 1..9 "ERROR IN BNDY, ITYP".
void bndy(i64 n, i64 np, double t, const double* y, i64 side, double* g, double* a, double* work,
          i64* kind, i64 mode, const double* s, i64 cell, i64 r, i64 p, Ws rez, Ws iw, Ws p3);

}  // namespace vn
