// The growth rate of a pearlite front at a given lamellar spacing: V and
// the ALPHA thickness fraction phi from the four interface equilibria,
// capillarity, the colony's mass balance and each element's diffusion
// model (volume diffusion ahead of the front, mixed, Kirkaldy-type, or
// diffusion along the front), with the two Fourier sums and the built-in
// carbon diffusivities. The unknowns are log10 V, phi and the 4N interface
// potentials, passed to the solver as x_k = y_k / NRM_k.
//
// Workspaces: p3 the equilibrium (ROVA-3) workspace, rez the REZ
// workspace, iw the diffusion workspace. Every routine works on the current
// pearlite record.
#pragma once

#include "support/types.hpp"

namespace vn {

// V and phi at spacing s, phi starting from phi0. On success the
// growth-rate record holds the solution, pearlite words 258-261 S, phi, V
// and T, and the element-model words 9-14 the compositions at the front.
// On failure the error is set (and reported) and those are unchanged:
// 1000 "SORRY, CANNOT CONTINUE... " (routine "GETEUV") when a residual
// evaluation failed, the solver's status with "ERROR IN NS01A" otherwise.
void geteuv(double& v, double s, double& phi, Ws p3, Ws rez, Ws iw);

// Start values of the growth system into x (n scaled unknowns) and peanrm,
// by the growth-rate record's status: from the set-up growth rate and
// phi0 with the potentials of the critical-spacing solution lowered by the
// capillary terms at the spacing (or the far field when that has none), or
// the last solution.
void peain3(i64 n, double phi0, double* x, Ws p3, Ws rez, Ws iw);

// Residuals of the growth system at x. A failed evaluation leaves the
// error set and all residuals 0: failed interface equilibria; a negative
// square root, 1000 "ATTEMPTED NEGATIVE VALUE IN SQUARE ROOT" (routine
// "PEAFU2", silent); a boundary-model element with database data (or an
// element whose data kind the model has no formula for), 1000
// " PEAFU2: NOT IMPLEMENTED YET" (reported).
void peafu2(i64 n, const double* x, double* f, Ws p3, Ws rez, Ws iw);

// The far-field u-fraction u_bar that diffusion along the front needs for
// an element with the boundary model: element-model record lmx, interface
// u-fractions a (ALPHA) and b (BETA) with GAMMA's g_a and g_b beside them,
// the far field u0, V, S, phi, RT and T. An element absent from both
// lamella phases (a <= 0 and b <= 0) needs u0 itself. False with the error
// set as peafu2 sets it.
bool boundary_model_composition(i64 lmx, double a, double b, double g_a, double g_b, double u0,
                                double v, double s, double phi, double rt, double t, Ws iw,
                                double& u_bar);

// The Fourier sum of volume diffusion ahead of the front at the thickness
// fraction phi and Peclet number p.
void getbsm(double phi, double p, double& sum);
// The same with a boundary contribution (the Kirkaldy-type model).
void getbs2(double phi, double& sum, double v, double s, double d_boundary, double d_volume);

// Built-in carbon data: the volume diffusivity in austenite at u-fraction
// u, and the boundary diffusivity.
void dcarbg(double& d, double u, double t);
void dcarbb(double& d, double t);

}  // namespace vn
