// The iteration for one composition set at fixed potentials: the best
// constitution of one phase record and its driving force, without changing
// the potentials, the amounts, the phase set or any other phase. Used by
// the global minimisation, mapping and stepping. Also the exported copies
// of the step routines for one record, of the amount limit, of the
// equilibrium driver and of the equation system; nothing calls the copies.
#pragma once

#include "support/types.hpp"

namespace vn {

// Optimises the constitution of phase record loc; the other arguments are
// those of native_qthiss (add -19: a pass that may end after one converged
// iteration). The iteration counter starts at 0 in every call; add and
// remove are always returned 0. Errors 1607 "DEGREES OF FREEDOM NOT EQUAL
// TO ZERO" and 1612 "TOO MANY PHASES ARE TAKING PART IN EQUILIBRIA"
// (routine "QTHISS"), 1611 "TOO MANY ITERATIONS" or "TOO MUCH CPU TIME
// USED" (routine "QEQUIL").
void qthisss(i64 loc, i64 interval, i64& counter, i64& flag, i64& add, i64& remove, Ws w, Ws g);
// qphinv for the one record, whatever its status (loc 0: nothing).
void qphinvs(i64 loc, i64 mode, i64 recompute, Ws w, Ws g);
// The driving force of the record into its word 16, whatever its status;
// result is always 0.
void qptests(i64 loc, i64& result, Ws w, Ws g);
// qdycal1 for the one record: its driving force as the shift and the
// damping whatever its status, at most 0.05 per fraction and step, small
// fractions raised to at most 0.001.
void qdycal1s(i64 loc, i64 mode, double& step, Ws w, Ws g);
// qnewva1 for the one record: only its fractions change; count returns the
// fractions that have not converged.
void qnewva1s(i64 loc, i64& count, i64 output_level, double step, Ws w, Ws g);
// Copies of qdycal and qnewva for one record (qnewvas with record 0
// updates only the free T and P), and of qdncal taking a phase whenever its
// stopping factor is smaller than the factor so far.
void qdycals(i64 loc, i64 mode, double& step, Ws w, Ws g);
void qnewvas(i64 loc, i64& count, i64& apply, double step, Ws w, Ws g);
void qdncals(i64& phase, double& step, Ws w);
// Copy of native_qequil that takes a set asked to be added without looking
// for a coinciding stable set, and that, when no phase can leave and the
// smallest site fraction is below the relative precision, raises it to
// 3E-12 and goes on (1612 "TOO MANY PHASES TAKING PART IN EQUILIBRIUM"
// only when it is not below it).
void qequils(i64 mode, i64& result, Ws w, Ws g);
// Copy of qeqequ that sets 1699 "EQUILIBRIA MATRIX SINGULAR" (routine
// "QEQEQU") silently for a system it cannot solve whole (beyond its storage
// or of lower rank), storing nothing, and leaves the end-member Gibbs energy
// of a species relative to a phase out of its condition's right-hand side.
void qeqequs(i64 mode, i64& flag, Ws w, Ws g);

}  // namespace vn
