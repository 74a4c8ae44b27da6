// Ortho-equilibrium driving force: for a matrix and a precipitate phase at
// a given temperature and overall composition, where every component may
// partition, the driving force of the precipitate and, when it is positive,
// both phases' compositions in equilibrium. The current equilibrium is set
// up from scratch and left without an active condition and with every
// phase entered.
#pragma once

#include "support/types.hpp"

namespace vn {

// mode: |1| mole fractions, |2| mass fractions; negative: the driving force
// only. composition, xp, xim, xip and amu hold NC values. When xp[0] is
// below 1E-10 the precipitate composition of largest driving force is
// returned in xp; otherwise xp is the precipitate composition. df is the
// driving force (J/mol); xim and xip the compositions of the two-phase
// equilibrium at the overall composition; amu the chemical potentials.
// Errors (routine QORTHDE): 701 "No such mode !", 702 "Total concentration
// greater than 1 !", 703 "Temperature not given !" before anything is
// changed; later the errors of the phase lookup and the calculations, after
// which the conditions and statuses are still cleaned up. `work` is not
// used.
void qorthde(i64 mode, i64 matrix, i64 matrix_set, i64 precipitate, i64 precipitate_set,
             const double* composition, double t, double& df, double* xp, double* xim,
             double* xip, double* amu, double* work, Ws w, Ws g);

}  // namespace vn
