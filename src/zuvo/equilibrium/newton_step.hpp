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
// qdncal with the phase taken when t / step is below ratio (qdncal: 0.9999).
void amount_limit(i64& phase, double& step, double ratio, Ws w);
// Applies the step; count returns the number of quantities not converged.
// apply 0 only tidies the constitutions, 1 applies the solved changes (in
// qnewva 2 or more also writes debug lines and is reset to 1; in qnewva1
// above 10 is reset to 1). A count of -1 on entry to qnewva1 clears its
// watch table.
void qnewva(i64& count, i64& apply, double step, Ws w, Ws g);
void qnewva1(i64& count, i64& apply, double step, Ws w, Ws g);
// Clears the data that the two updates keep between calculations.
void reset_newton_step_memory();

// The steps for one phase record on its own, at fixed potentials.
// How a fraction change is damped near 0 and 1 (qdycal1 by default): the
// largest increase of a small fraction, the conditions of the update of a
// phase outside the set (lowering for y above 0.001 and up to 0.99), with
// the ratio near one taken with at least 0.001 when guarded_divisor, and
// the largest change of one fraction in one step.
struct Damping {
  double ceiling = 0.00101;
  bool outside_update = false;
  bool guarded_divisor = false;
  double largest = 0.06;
};
// The constitution change of the record into its matrix record, with its
// driving force as the shift whatever its status; the step is limited as
// qdycal does (how null) or with the damping (whatever the status).
void record_constitution_change(i64 loc, i64 mode, double& step, const Damping* how, Ws w,
                                Ws g);
// The fraction update of the record alone (no amount, T or P): count
// returns its unconverged fractions. With step control each of them counts
// and sets the convergence word to 0 unless negative, and outside the set
// the record damps its changes with a step of its own; without, they mark
// the convergence word as qnewva does.
void record_constitution_update(i64 loc, i64& count, i64 apply, double step, bool step_control,
                                const Damping& outside, Ws w, Ws g);
// T and P, when free, from their solved changes with the step of qnewva
// (or of qnewva1 with step control); count is raised when they have not
// converged.
void update_free_tp(double step, i64& count, bool step_control, Ws w, Ws g);

}  // namespace vn
