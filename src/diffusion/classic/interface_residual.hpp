// The residual of the interface equations of one timestep: for a trial
// vector of unknowns it fixes the trial timestep, sets temperature and
// pressure, computes the interface equilibria, integrates every region over
// the step and assembles one residual per equation.
#pragma once

#include "support/types.hpp"

namespace vn {

// n equations; x the unknowns (x[i - 1] is unknown i); fvec the residuals
// (n reals, output); iflag the failure code of the last diffusion step (0
// success); the diffusion, ROVA-3, scratch and REZ workspaces; u the
// composition vector (two blocks of main-record word 53 reals); flux at
// least 80 reals for the boundary fluxes; gridw a coordinate work array; lw
// and w the diffusion step's work array. Failures come back through the
// error state; a cancellation sets main-record word 93 and zeroes fvec.
void f(i64 n, double* x, double* fvec, i64& iflag, Ws iw, Ws p3, Ws scr, Ws rez, double* u,
       double* flux, double* gridw, i64 lw, double* w);

}  // namespace vn
