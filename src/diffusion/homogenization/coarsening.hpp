// Coarsening at the upper boundary of a homogenization cell: the flux from
// the cell's last volume towards an interface in local equilibrium at the
// composition of the cell's phase interface, whose phases carry an extra
// Gibbs energy of 1.5 times the cell's surface-energy contribution.
#pragma once

#include "support/types.hpp"

namespace vn {

// fluxes: n reals, the flux out of the last volume towards increasing
// coordinate (0 when the cell has no interface volume). On the first call
// of a run the derivative functions CM1, CM2, ... are entered in ROVA-3
// equilibrium 1. The phase additions set here are removed again on every
// return. error 1 with "COARSENING MODEL ERROR", "ERROR. MISSING SURFACE
// TENSION FUNCTION" or "ERROR. PHASE FRACTION ZERO AT PHASE INTERFACE".
void mrxcoarsening(i64 settings, i64 cell, double time, Ws iw, Ws rova3, Ws companion, Ws rez,
                   double* fluxes, double* face_work, double* work, i64& error);

// The work of mrxcoarsening, on its own scratch arrays.
void mrxcoarsening_1(i64 settings, i64 cell, double time, Ws iw, Ws rova3, Ws companion, Ws rez,
                     double* fluxes, i64& error);

}  // namespace vn
