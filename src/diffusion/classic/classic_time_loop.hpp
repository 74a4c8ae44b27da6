// The time loop of the classic sharp-interface model: it prepares the
// equilibrium engine, the interface equilibria and the start potentials,
// runs the timestep solve, and on a change of the cell structure resets
// the timestep and the interface equilibria and runs the solve again,
// until the end time, a cancellation or a failed integration.
#pragma once

#include "support/types.hpp"

namespace vn {

// Runs the simulation of the current time step (main-record word 59) to
// the end time. status is the run status (the status word of vokfil):
// 0 finished or cancelled (main-record word 93 = 1 when cancelled),
// 9 the integration failed: a failed step other than the first is
// deleted, its predecessor made current, and error 1880 "FATAL
// INTEGRATION ERROR" (routine "DITER ") is left set. No current time
// step: error 1243 "NO TIMESTEP" (routine "DITER"). cmpw (the step
// output's work area), a (the composition vector), lw and w (the
// diffusion step's work array) and b (the coordinate work array) go to
// the timestep solve and the loop's services.
void diter(Ws iw, Ws p3, Ws ws2, Ws rez, Ws cmpw, double* a, i64& status, i64 lw, double* w,
           double* b);

}  // namespace vn
