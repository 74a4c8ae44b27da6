// The ROVA-3 equilibria of a simulation: one per boundary between regions
// and one per region, created with the user's reference states, and their
// start values from the stored profiles of the last time step.
#pragma once

#include "support/types.hpp"

namespace vn {

// Creates the equilibria of region link `link` of cell record `cell`
// (numbered by the cell's running boundary count) and returns the first
// number in `number`; the second is number + 100. Errors are cleared.
void defint(i64 link, i64 cell, i64& number, Ws iw, Ws p3, Ws ws2, Ws rez);
// Start values for all equilibria of the last time step: phase statuses,
// temperature and pressure, automatic start values, then the site
// fractions and amounts of the phases from the stored profiles. The first
// failing step is reported and returned with the error set.
void dstrtv(Ws iw, Ws p3, Ws ws2, Ws rez);
// Divides the site fractions of each sublattice s (ncon[s - 1] of them, one
// sublattice after the other in y) by their sum; a zero sum leaves them.
void drssf(i64 nsub, const i64* ncon, double* y);
// Debug listing of the start values y of phase iph, set ics, at the
// equilibrium `number` on the output unit.
void dwrtdi(i64 iph, i64 ics, const double* y, i64 number, Ws p3, Ws rez);

// Least forms of the moving-boundary engine's services used here.
// The volume fraction of phase iph, set ics, at grid point ipt, among the
// phase records from lap (per-point array of phase-record word 5, the
// value of point ipt at word ipt; 1 when the phase has none or the array
// no such point). lap 0: error 1234 "NO PHASES"; the phase not among
// them: "PHASE NOT FOUND".
double dgvfop(i64 iph, i64 ics, i64 ipt, i64 lap, Ws iw);
// Stores value as the volume fraction at grid point ipt of phase iph, set
// ics, the first phase record from lap of that phase and set that is not
// a matrix phase. Errors 1234 (routine "DSVFOP"), reported: lap 0 "NO
// PHASES"; no such record "PHASE NOT FOUND"; a record without an array
// " PHASE HAS NO VOLUME FRACTION ARRAY"; ipt outside the array " NO
// VOLUME FRACTION AT THIS POINT". Nothing is stored then.
void dsvfop(i64 iph, i64 ics, i64 ipt, i64 lap, double value, Ws iw);

}  // namespace vn
