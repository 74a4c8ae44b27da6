// Interfacial energy between a matrix phase and a precipitate: the
// broken-bond estimate from the enthalpy of solution of the precipitate in
// the matrix, which the precipitation model, the programming interface and
// the host interface call.
#pragma once

#include "support/types.hpp"

namespace vn {

// The estimate (J/m2) for a matrix and a precipitate phase at a temperature
// (K) and composition (`fractions[j-1]` the mole fraction of component j;
// the dependent component's entry is not used). A failed estimate leaves
// 305 "PIE CALCULATION FAILED" (QCSIGMB) or the failing calculation's error
// pending. When the precipitate dissolves every component, a second pass
// with the roles of the phases exchanged is combined with the first.
double qcsigma(i64 matrix_phase, i64 matrix_set, i64 precipitate_phase, i64 precipitate_set,
               i64 dependent, double temperature, const double* fractions, i64 elements,
               double matrix_volume, double precipitate_volume, Ws rova3, Ws scratch, Ws rez);

// One pass of the estimate for the phase pair A, B (the first pair of phase
// arguments being A): 0.0 after an early failure, with the failing call's
// error pending and its message on the output unit; a phase or set number
// below 1 gives 0.0, a message and no error. A value outside 0 to 10 J/m2
// is returned with 305 pending.
double qcsigmb(i64 phase_a, i64 set_a, i64 phase_b, i64 set_b, i64 dependent,
               double temperature, const double* fractions, i64 elements,
               double matrix_volume, double precipitate_volume, Ws rova3, Ws scratch, Ws rez);

// True (-1) when the phase dissolves every one of the `elements`
// components: its distinct non-vacancy constituents number exactly
// `elements`, each on a sublattice with more than one constituent.
i64 qcpsol(i64 phase, i64 elements, Ws rez);

}  // namespace vn
