// Phase-set changes that the stepping loop falls back on when its own
// location fails: a forced change of the stable set where no equilibrium
// with the present set is found, a phase that makes the first points of a
// line computable, and the stoichiometric partner that really leaves when
// a compound seems to vanish where it appeared.
#pragma once

#include "support/types.hpp"

namespace vn {

// Phase records that the forced change keeps per set.
inline constexpr i64 kForcedChangeSetSize = 40;

// Forces a change of the stable set at axis value axnew of axis iax
// (direction idir; alast the last accepted value) from the last stored
// point of the line. iflag := 1 when a new set was found, the point stored
// with the old set and pushed as a start point with the new one; 0 when
// the same set came back (nothing stored). modst 1: no global
// minimisation. The grid size of the minimiser is at least 20000 during
// the call. Errors (routine "QBSMER"): 1717, 1719 "Failed to find
// equilibrium", 1777 "Phase set change impossible!" / "Wrong direction".
void qbsmer(i64& iflag, i64 idir, i64 iax, double alast, double axnew, i64 modst, i64& noliq, Ws store,
            Ws w, Ws g);
// lnew in: a phase record to leave out; out: a record whose addition
// makes the last stored point computable, 0 none. Errors (routine
// "QBSFNP"): 1848 "No stored equilibrium" (reported), 1789 "No stable
// phase found".
void qbsfnp(i64 noeq, i64& lnew, i64 one, i64 modst, double alast, Ws store, Ws w, Ws g);
// lrec in: a stable phase record of fixed composition; out: another stable
// one of fixed composition with the same stoichiometry. Errors (routine
// "QBSSST"): 1688 "Phase is not stoichimetric", 1689 "No other stable
// phase with same stoi".
void qbssst(i64& lrec, Ws w, Ws g);

}  // namespace vn
