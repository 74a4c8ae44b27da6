// Phase matrices of one equilibrium iteration: for every phase record of
// the current equilibrium its G/RT and stability value, the inverse of its
// matrix of second derivatives over the independent site fractions,
// projected so that every sublattice sum (and the charge) stays constant,
// and the products of that inverse with the first derivatives of G, S and
// V. Everything is divided by RT. Scratch lives in qmat and qmatd.
#pragma once

#include "support/types.hpp"

namespace vn {

inline constexpr i64 kIllConditioned = 1610;  // "PHASE MATRIX ILL-CONDITIONED"

// The per-iteration entry: mode 0 in the iteration, otherwise the record of
// a condition whose derivative is wanted (no kind 0 and kind 3 vectors);
// recompute 1 forms and inverts the matrices, any other value reuses the
// stored inverses. Error 1633 "NO WORK RECORDS FOR A PHASE" (routine
// "QPHINV"); errors of the Gibbs energy entries pass through.
void qphinv(i64 mode, i64 recompute, Ws w, Ws g);
// The work of qphinv for one phase record, whatever its status. With lift
// false header bit 5 is never cleared around the inversion (qphinv clears
// it while its mode is not 0).
void phase_matrix_of_record(i64 loc, i64 mode, i64 recompute, bool lift, Ws w, Ws g);
// Only the G/RT of one phase record at its current constitution, with its
// Gibbs-energy addition, into the word where the phase matrix keeps it.
void store_record_gibbs_energy(i64 loc, Ws w, Ws g);
// Forms and inverts the matrix of a general phase record (with the
// sublattice and charge constraints) into e, packed; a, b, s, d are the
// scratch areas of qmat. Error 1610 "PHASE MATRIX ILL-CONDITIONED"
// (routine "QINVG2").
void qinvg2(i64 loc, double* a, double* b, double* s, double* d, double* e, Ws w, Ws g);
// The same for an aqueous phase: the matrix over the first sublattice
// without its vacancy, re-expanded with a zero row and column for the
// vacancy. Errors 1610 (routine "QINVAQ") and, when the first sublattice
// has no vacancy, 1634 "*** Fatal Error, No Vacancies in Aqueous Phase".
void qinvaq(i64 loc, double* a, double* b, double* s, double* d, double* e, Ws w, Ws g);
// Vectors of an ideal phase (ideal-solution inverse from the site
// fractions), of a phase whose matrix is taken in the ideal form, and of a
// general or aqueous phase (its own inverse, e or the stored one). gv and v
// are qmatd places 1 and 5001; d the sublattice product area.
void qeical(i64 mode, i64 loc, double* gv, double* v, Ws w, Ws g);
void qedcal(i64 mode, i64 loc, double* gv, Ws w, Ws g);
void qezcal(i64 mode, i64 loc, double* gv, double* v, double* d, double* e, Ws w, Ws g);
// Products with a vector: the ideal-solution inverse under the sublattice
// and charge constraints (kind 0 adds the term that brings the charge back
// to zero), the ideal-solution inverse without a charge, and a packed
// symmetric matrix (in memory or kept in the workspace).
void qveqmu(i64 kind, i64 m, double* out, const double* y, const double* z, const double* gv,
            double zbar, double z2bar);
void qvecmu(i64 m, double* out, const double* y, const double* gv);
void qmatmu(i64 m, double* out, const double* e, const double* gv);
// qmatmu with the packed matrix kept in the workspace from word `first` on.
void qmatmu_kept(i64 m, double* out, i64 first, Ws w, const double* gv);
// Guarded logarithm: ln x for floor <= x < 3E307, ln floor below the
// floor, 708 above 3E307, 0 at exactly 3E307.
double qmjdln(double x, double floor);
// Guarded exponential: exp x for -708 <= x < 708, 0 below, 10 above, 1 at
// exactly 708 and for a value that is not a number.
double qmjex(double x);

}  // namespace vn
