// The critical lamellar spacing of a pearlite front: the spacing S0 at
// which the capillary energy of the lamella interfaces uses up the whole
// driving force, with the ALPHA thickness fraction that goes with it,
// solved from four interface equilibria (201 ALPHA and 202 GAMMA at
// ALPHA/GAMMA, 203 BETA and 204 GAMMA at BETA/GAMMA). With it what the
// growth-rate solve shares: the far-field equilibrium 210 and the start
// potentials, the interface equilibria at given potentials, u-fractions and
// the store of a solution as start values. Records and blocks are those of
// pearlite_data.hpp; the unknowns pass the solver as x_k = y_k / NRM_k.
//
// Workspaces: p3 the equilibrium (ROVA-3) workspace, rez the REZ
// workspace, iw the diffusion workspace. Every routine works on the current
// pearlite record.
#pragma once

#include <string_view>

#include "support/types.hpp"

namespace vn {

// S0 and phi0 = S_ALPHA / S0 of the current temperature. On failure the
// error state is set (and reported) and the critical-spacing record keeps
// its values:
//   1000 "SORRY, CANNOT CONTINUE... " (routine "GETS0 ") when a residual
//     evaluation failed; the solver's status with "ERROR IN NS01A" when it
//     ends otherwise than converged, or still short of evaluations at the
//     fourth call; errors of the start values as they stand.
void gets0(double& s0, double& phi0, Ws p3, Ws rez, Ws iw);

// Start values of the critical-spacing system into x (n scaled unknowns)
// and peanrm, by the critical-spacing record's status: none, the two
// thicknesses, all values (the two dependent-element residuals then scaled
// by -100000), or the last solution. With no values the spacing comes from
// an estimate of the eutectoid temperature; at or above 1175 K there is
// none: error 102 "NO START SPACING AT OR ABOVE 1175 K" (routine "PEAIN2",
// silent), nothing changed.
void peain2(i64 n, double* x, Ws p3, Ws rez, Ws iw);

// Estimate of the eutectoid temperature used for the start spacing.
double eutectoid_estimate(double t);

// The far-field equilibrium 210 (GAMMA fixed at the far-field mole
// fractions of peaxg0, made on first use); mode 1 or 2 then starts the
// dependent-element scales and all interface potentials from its
// potentials (their x := 1), mode 3 leaves the start values; last the
// database volume diffusivities of the element models that take them.
// Failures: 100 "ERROR CREATING EQUILIBIUM 210", 101 "ERROR COMPUTING
// EQUILIBIUM 210" (routine "PEAIN0", reported).
void peain0(double* x, Ws p3, Ws rez, Ws iw, i64 mode);

// Residuals of the critical-spacing system at the scaled unknowns x. When
// the interface equilibria fail all n are 0 and the error stays set.
void peafu1(i64 n, const double* x, double* f, Ws p3, Ws rez, Ws iw);

// The four interface equilibria at the potentials of x: the dependent
// element's potential of each into mu0[0..3], the u-fractions of the
// fixed phase of each (N values) into u201 .. u204 and peaxes1, peaxes2.
// An error pending on entry is reported and nothing is done; a failed
// calculation sets 1201 .. 1204 " ERROR COMPUTING EQUILIBIUM" (routine
// "PEAGEC", reported).
void peagec(const double* x, double* mu0, double* u201, double* u202, double* u203,
            double* u204, Ws p3, Ws rez, Ws iw);

// Mole fractions x[0..n-1] of the n pearlite elements to u-fractions, in
// place; the dependent element's fraction is 1 minus their sum.
void ix2iu(double* x, i64 n);

// Stores values[0..m-1] in words 3 .. m+2 of start-value record l (m its
// word 2).
void peadep(i64 l, const double* values, Ws iw);

// What the two solves share (also used by the growth-rate solve).
namespace pearlite_solve {

// The solver's arguments handed through to a residual function.
struct Workspaces {
  Ws p3;
  Ws rez;
  Ws iw;
};
using Residual = void (*)(i64 n, const double* x, double* f, Ws p3, Ws rez, Ws iw);

// Calls the pearlite solver on x (n unknowns, residuals into f) with at
// most maxfun evaluations a call and up to max_calls calls, rescaling
// before each restart. Routine names the reports. True when converged; the
// rescale after it is made and nsx1bj counts all evaluations. False with
// the error set (and reported) otherwise.
bool solve(i64 n, double* x, double* f, i64 maxfun, i64 max_calls, std::string_view routine,
           Residual residual, Ws p3, Ws rez, Ws iw);

// Molar fraction of ALPHA in a colony of the two thicknesses.
double alpha_fraction(double s_alpha, double s_beta);
// The capillary terms at the two thicknesses.
double alpha_capillarity(double s_alpha);
double beta_capillarity(double s_beta);
// The element-model record of pearlite element i (0 the dependent one).
i64 element_model(i64 i, Ws iw);
// The far-field u-fractions u0 of the N elements (element-model word 15);
// false with the error set when an element has no element-model record.
bool far_field(i64 n_elements, double* u0, Ws iw);
// The residuals N+1 .. 4N+2 shared by both systems: the colony at the far
// field composition and the capillary jumps of the potentials.
void balance_residuals(i64 n_elements, const double* x, double* f, double f_alpha,
                       double g_alpha, double g_beta, const double* mu0, const double* u0,
                       const double* u201, const double* u203);

}  // namespace pearlite_solve

}  // namespace vn
