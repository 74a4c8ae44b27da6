// The equilibrium calculation of the current equilibrium record: checks the
// conditions, trims the phase set, and repeats iteration passes while they
// ask for a phase to be added or removed, choosing each time how the phase
// set changes.
#pragma once

#include "support/types.hpp"
#include "zuvo/equilibrium/run_mode_entries.hpp"

namespace vn {

// Codes of the calculation that its callers tell apart.
// "NO PHASE WITH VARIABLE AMOUNT, PLEASE USE SET_ALL_START_VAL"
inline constexpr i64 kNoVariableAmount = 1609;
inline constexpr i64 kNoStablePhaseSet = 1629;  // "CANNOT FIND STABLE PHASE SET"

// How a driver call differs from the standard one (the exported copy
// qequils): without coinciding_check, a set asked to be added is taken even
// when it coincides with a stable set of its phase; with raise_smallest,
// when no phase can leave the set and the smallest site fraction is below
// the relative precision, that fraction is raised to 3E-12 (with a note on
// the error unit) and the calculation goes on, 1612 coming only after.
// A result of fixed phases that has lost a component (an iteration stuck
// at the smallest site fraction) is calculated once more from automatic
// start values while from_start_values_again holds, and is otherwise
// error 1614.
struct DriverForm {
  bool coinciding_check = true;
  bool raise_smallest = false;
  bool from_start_values_again = true;
};
// native_qequil in the given form.
void run_equilibrium_driver(i64 mode, i64& result, const DriverForm& form, Ws w, Ws g);
// Stability values of every phase record with status -1 or above into its
// word 17 (1.0 for an ideal phase).
void qbcqf(Ws w, Ws g);
// Hook called before the driver passes an error on; does nothing.
void qeqfel(i64 where, i64 code);
// Linear dependence of the phase set: the rows of the selected phases
// (selection 1: status 1, 2: FIXED, 3: all in the set, 0: none) and, with
// potential_rows 1, one row per active condition on LNAC, AC or MU of a
// component, over the free potentials. dependent: rows that depend on the
// others; inconsistent: of them, those whose right-hand side disagrees.
void qdepeq(i64& dependent, i64& inconsistent, i64 selection, i64 potential_rows, Ws w, Ws g);
// Clears word 6 of every potential record of the equilibrium record.
void qpoini(i64 equilibrium, Ws w);

}  // namespace vn
