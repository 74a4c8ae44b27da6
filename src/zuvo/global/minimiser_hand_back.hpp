// The global minimiser's result handed to the current equilibrium: its
// potentials, a further composition set of a phase, the components'
// potentials turned into the elements' by a small linear solve, and each
// entered phase's constitution recalculated alone.
#pragma once

#include "support/types.hpp"

namespace vn {

// Stores chpot(c) as the value of the current equilibrium's potential
// record of kind 7 of component c, for every c from 1 to the number of
// elements (indexed_elements); when fewer records are found: 12345 "POTENTIAL inconsistency"
// (routine RP3ZUR), the values stored kept.
void rp3zur(const double* chpot, Ws w, Ws g);
// Creates composition set (number of sets + 1) of the phase in the Gibbs
// energy system (set := its number) with its phase record, and rebuilds the
// work records; with give above 0 it gives the new set the site fractions
// y and marks its major constituents. `unused` is not read. Stops at the
// first error (a set already created stays).
void qbsncs(i64 phase, i64& set, i64 unused, i64 give, const double* y, Ws w, Ws g);
// Solves a x = b (a n x n by columns) with LAPACK dgesvx, equilibrating
// when needed; a and b may be overwritten; info is LAPACK's (0, a singular
// column 1..n, n + 1 singular to working precision). n above 80: 99999 "To
// many components! Increase mnkomp @ RX2X @ ROPTIM" (routine RX2X),
// nothing solved.
void rx2x(i64 n, double* a, double* x, double* b, i64& info);
// Recalculates the constitution of every entered phase record of the
// current equilibrium alone at the current potentials; a failing record is
// passed over with its error cleared.
void qcsopt(Ws w, Ws g);

}  // namespace vn
