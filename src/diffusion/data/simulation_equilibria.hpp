// The ROVA-3 equilibria of a simulation: one per boundary between regions
// and one per region, created with the user's reference states, and their
// start values from the stored profiles of the last time step.
#pragma once

#include "diffusion/data/dispersed_phase_data.hpp"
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

}  // namespace vn
