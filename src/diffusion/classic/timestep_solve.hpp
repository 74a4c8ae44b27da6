// The timestep solve of the classic sharp-interface model: from the current
// time step it advances the simulation step by step until the end time, a
// region event the time loop must handle, a cancellation or a failure.
// Every step copies the current time step, lays out the unknowns of the
// interface equation system, solves the residual for them, moves the
// interfaces, updates grids and stored values, reports the step and starts
// the next one.
#pragma once

#include <string>

#include "diffusion/interface/unknown_layout.hpp"
#include "support/types.hpp"

namespace vn {

// Arguments: x the unknowns (kMaxInterfaceUnknowns reals); the diffusion,
// ROVA-3, second record and REZ workspaces; cmpw the work area of the step
// output; u the composition vector (real work array of the time loop);
// status the run status (0 end time reached or cancelled, 1 a region
// vanishes, 2 a phase appears, 9 the integration failed); line a command-line
// buffer; lw and w the length and contents of the diffusion step's work
// array; gridw the coordinate work array; first_call 0 on the first call of a
// run (set to 111 here). Failures come back through the error state.
void dcns01(double* x, Ws iw, Ws p3, Ws scr, Ws rez, Ws cmpw, double* u, i64& status,
            std::string& line, i64 lw, double* w, double* gridw, i64& first_call);

}  // namespace vn
