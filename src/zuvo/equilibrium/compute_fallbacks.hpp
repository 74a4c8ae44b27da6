// Fallbacks of COMPUTE_EQUILIBRIUM that build a start themselves when the
// plain calculation fails: qbce2 tries the phases one by one, then pairs
// of composition sets of the best phase, then adds the phase with the
// largest driving force until none is left; qbce1 cycles the trial
// constitutions of every unstable phase.
#pragma once

#include "support/types.hpp"

namespace vn {

// The fallbacks gave up ("TOO MANY REPEATED CALCULATIONS" and the others).
inline constexpr i64 kFallbacksFailed = 1739;

// A negative mode forbids new composition sets (the miscibility gap is
// ignored with a message). On success the error state is clear, the
// equilibrium converged and the summary line written. Errors 1739 with
// routine "QBCE2", or the error of the calculation or service that failed.
// Header word 23 and the temporary statuses are restored on every exit.
void qbce2(i64 mode, Ws w, Ws g);
// its: the iterations of all calculations made. mode is not read.
// Leaves the error state clear, except 1739 "TOO MANY REPEATED
// CALCULATIONS" (routine "QBCE1") when its sweeps reach their bound.
void qbce1(i64 mode, i64& its, Ws w, Ws g);

}  // namespace vn
