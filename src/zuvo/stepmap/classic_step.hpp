// The small routines of the classic tracer's step: an axis quantity
// evaluated in one phase, duplicate composition sets put aside and the
// list of put-aside records, ordered phases that are absent reset.
#pragma once

#include "support/types.hpp"

namespace vn {

// The next point of a line of the classic tracer. nstep: the point counter
// of the line (2 for the first step of a line), 0 on return when the line
// must end; kax the stepping axis; dax the step taken last, out the step
// just taken; fact the step factor; kmode 1 normal, 2 after a swap of the
// tie-line ends. The new value of the stepped axis is written to its axis
// record and applied. The tie-line method follows both ends of a tie-line
// (tie-lines in the plane, two axes, at most one phase held at zero);
// the general method, which steps the fastest-changing axis, serves every
// other case.
void qbxstp(i64& nstep, i64& kax, double& dax, double& fact, i64& kmode, Ws w, Ws g);

// val := the quantity of condition record lcond in phase record lph: the
// condition's own value for a potential (code up to 10); for a per-mole,
// per-mass or per-volume quantity (family 1-6, 10 or 11, kind 2-4) the
// sum over its terms of factor times the phase's value (code + 4). Other
// codes: error 1645 "ILLEGAL CONDITION FOR PHASE DIAGRAM" (routine
// "QBBPCC"), val := 0.
void qbbpcc(i64 lph, i64 lcond, double& val, Ws w, Ws g);
// True, and lph put aside (status -5), when another composition set of its
// phase with a positive status in the current equilibrium has the same
// constitution.
bool qbspm(i64 lph, Ws w, Ws g);
// The same test over the phase records of equilibrium leq; on a match lph
// is put aside and lph := 0.
void qbsusx(i64 leq, i64& lph, Ws w, Ws g);
// Keeps in list[0..n-1] the records still put aside (status -5), in their
// order; the freed places become 0 and n the number kept.
void qbsfs(i64& n, i64* list, Ws w);
// Entered, absent records of ordered phases (status 0) get their default
// constitution.
void qbmopd(Ws w, Ws g);

}  // namespace vn
