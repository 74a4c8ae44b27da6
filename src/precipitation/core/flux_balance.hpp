// The flux balance at the interface of a spherical particle: for every
// independent element the interface velocity that its own diffusion flux
// towards the interface asks for, from the compositions and potentials of
// the interface solver's state (qcic2) and the diffusion matrices at the
// interface and in the far field (qcic4), averaged.
#pragma once

#include "support/types.hpp"

namespace vn {

// For the m independent elements e_k of the list: Omega_k = (x_inf - x_M) /
// (x_P - x_M) into w[m + k - 1], and the scaled velocities
// vv[i-1] = -(100 / s) sum_k 1/2 (dij(i,k) + qcic4(i,k)) F(Omega_k) Delta_k /
// (x_P - x_M) of element e_i, where Delta_k is the potential difference
// mu_inf - mu_M (potential form with full diffusion data) or else the
// composition difference x_inf - x_M; the velocity is v_i = -0.01 vv_i s / r.
// w[i-1] := (x_P - x_M) 0.01 s / r turns a difference of scaled velocities
// into a flux. Mode 0 replaces vv[0] by the mean of all m. A velocity
// scale of 0 or an element without composition jump is refused with 3401
// "FAILED TO GET DIFFUSIVITY DATA" (QVELOCITY) before anything is written.
void qvelocity(i64 mode, const i64* independent, i64 m, const double* dij, double r, double* vv,
               double s, double* w);

}  // namespace vn
