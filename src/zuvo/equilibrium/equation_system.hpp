// The linear system of one Newton iteration: unknowns the free potentials
// (new chemical potentials over RT, changes of T and P) and the amount
// changes of the phases with variable amount; one Gibbs-energy row per
// phase in the set and one row per active condition. The same system with
// another right-hand side gives derivatives with respect to a condition
// (mode: the condition record).
#pragma once

#include "support/types.hpp"

namespace vn {

// Value given to the unknowns that a singular system leaves undetermined.
inline constexpr double kUndeterminedUnknown = 1.23456789;

// Numbers the free potentials of the current equilibrium into iqmat.
void qcomix(Ws w, Ws g);
// G/RT, -S/RT (T free) and V/RT (P free) of the end members of the ideal
// phases into their vector records of kinds -1, -2 and -3.
void qiniid(Ws w, Ws g);
// Sets up and solves the system; the solution goes to the potential
// records (word 4 of a chemical potential in mode 0, word 5 otherwise) and
// to word 15 of the phases with status 1. flag is always 0. Errors (routine
// "QEQEQU"): 1612 "TOO MANY PHASES ARE TAKING PART IN EQUILIBRIA" when the
// rows or unknowns exceed 500, before anything is written; 1606 with the
// "QEQEQU, NO SUCH POTENTIAL n" texts for a condition or constituent on a
// potential that is no unknown. Nothing is stored after an error.
void qeqequ(i64 mode, i64& flag, Ws w, Ws g);
// How a system differs from the iteration's own (the exported copy
// qeqequs): with silent_singular, a system that cannot be solved whole (more
// rows or unknowns than it holds, or of lower rank) sets 1699 "EQUILIBRIA
// MATRIX SINGULAR" silently and stores nothing; without species_value, the
// end-member Gibbs energy of a species relative to a phase is left out of
// its condition's right-hand side.
struct EquationSystemForm {
  bool silent_singular = false;
  bool species_value = true;
};
// qeqequ in the given form.
void solve_equation_system(i64 mode, i64& flag, const EquationSystemForm& form, Ws w, Ws g);
// The Gibbs-energy row of one phase record.
void qgmequ(i64 mode, i64 eq, i64 loc, i64 row, Ws w, Ws g);
// Adds coefficient times the change of independent fraction `fraction`
// (compressed order) of the phase record to a condition row, with the
// phase data set in qcphst, qcppnt and qcpval.
void qdyequ(i64 mode, i64 row, i64 fraction, i64 eq, i64 loc, double coefficient, Ws w, Ws g);

}  // namespace vn
