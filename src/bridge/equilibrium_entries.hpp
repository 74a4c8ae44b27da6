// Run-mode entries of the equilibrium calculation. In the engine's own run
// mode each calls the body native_... of the equilibrium module with the
// caller's arguments.
#pragma once

#include "support/types.hpp"

namespace vn {

// Computes the equilibrium of the current equilibrium record (body
// native_qequil): mode 0 changes the phase set until the result is stable;
// a negative mode returns the first requested change in result (+record to
// add, -record to remove); |mode| is the phase-matrix recalculation
// interval.
void qequil(i64 mode, i64& result, Ws zw, Ws w);
// One iteration pass with the phase set fixed (body native_qthiss).
void qthiss(i64 interval, i64& counter, i64& flag, i64& add, i64& remove, Ws zw, Ws w);
// The global minimisation of the current equilibrium (body
// native_qmjbsvx2).
void qmjbsvx2(i64 mode, i64 message, i64* newphl, Ws zw, Ws w);
// Phase-status listing of the current equilibrium for debug output. Writes
// nothing for now.
void qwpsts(i64 unit, i64 mode, Ws zw, Ws w);

}  // namespace vn
