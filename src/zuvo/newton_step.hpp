// The Newton step that closes one equilibrium iteration: the constitution
// changes that go with the solved potentials, the limit of the step so
// that no fraction or amount turns negative, and the update of fractions,
// amounts, T and P with the count of the quantities not yet converged.
#pragma once

#include "support/types.hpp"

namespace vn {

// Site number times the potential sum of each constituent of a phase
// (which 1: only sublattices of more than one constituent); mode 0 uses the
// potentials, otherwise their changes.
void qasbny(i64 mode, i64 which, i64 loc, double* out, Ws w, Ws g);
// Constitution changes of every phase into its matrix record; the step
// factor (the caller passes 1.0) is lowered so that no fraction turns
// negative. qdycal1 damps the changes near 0 and 1. Error 1693 "NO
// CALCULATION MADE FOR A PHASE" (routine "QDYCAL").
void qdycal(i64 mode, double& step, Ws w, Ws g);
void qdycal1(i64 mode, double& step, Ws w, Ws g);
// Lowers the step so that no amount falls below -10*accuracy*total; phase
// returns the limiting phase record or 0.
void qdncal(i64& phase, double& step, Ws w);
// Applies the step; count returns the number of quantities not converged.
// apply 0 only tidies the constitutions, 1 applies the solved changes (in
// qnewva 2 or more also writes debug lines and is reset to 1; in qnewva1
// above 10 is reset to 1). A count of -1 on entry to qnewva1 clears its
// watch table.
void qnewva(i64& count, i64& apply, double step, Ws w, Ws g);
void qnewva1(i64& count, i64& apply, double step, Ws w, Ws g);
// Clears the data that the two updates keep between calculations.
void reset_newton_step_memory();

}  // namespace vn
