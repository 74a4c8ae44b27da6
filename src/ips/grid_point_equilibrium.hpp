// The equilibrium of one point of a branch on the branch's own ROVA-3
// equilibrium: the point's conditions, the calculation with its fall-backs,
// phases held at fixed amounts, and the consistency check of phase
// statuses.
#pragma once

#include "ips/scheme_records.hpp"
#include "support/types.hpp"

namespace vn {

// Computes the branch's equilibrium at the point (mole fractions of every
// element, T, P); `hint` is the point number in the start-value scheme.
// On success ROVA-3's current equilibrium holds the result; err = 1
// (messages written) on failure.
void sc_ce(Ws rez, Ws rova3, i64 branch, i64 hint, i64& err, const double* point);

// Phases of status FIX: flag 0 nothing changed, 1 their amounts scaled to
// the system size `total`, -1 a single phase fixed at zero amount, now at
// the whole system, to be shrunk step by step.
void check_fixed_phase_amount(i64& flag, i64 branch, double total, Ws rez, Ws rova3);
// Fixes every phase of status FIX at the amount.
void set_fixed_phase_amount(double amount, i64 branch, Ws rez, Ws rova3);
// Fixes every phase of status FIX at its own amount again.
void reset_fixed_phase_amount(i64 branch, Ws rez, Ws rova3);

// Whether a constituent of the phase (composition set 1) is a vacancy, a
// species named "VA...".
bool iphasva(i64 phase, Ws rez);

// Checks that no new composition set has become stable and that each
// branch's phase statuses are those it was made with; err = 1 (messages
// written) at the first difference.
void check_phase_set(Ws rez, Ws rova3, i64& err);

}  // namespace vn
