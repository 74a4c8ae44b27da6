// Regions that hold a second matrix phase beside their matrix phase: the
// two phases are in local equilibrium at every grid point, and the
// diffusion step runs on one composition per point, the fractions of the
// region's phases weighted by their volume fractions. dcrwsf forms that
// average from the stored site fractions; dcrwsb splits it again after a
// step by one equilibrium per grid point.
#pragma once

#include "support/types.hpp"

namespace vn {

// The composition vector u from the stored profiles of every region of the
// current time step (main-record word 59): at every grid point of a region
// each independent element of the matrix phase M (its region's first phase
// record) gets Σ u_P(e)·φ_P over the region's phases P, u_P the stored site
// fractions of P converted to u-fractions and φ_P = dgvfop. The dependent
// non-zero-volume element of the matrix phase and the vacancy take nothing
// from the other phases. n (the points of the caller's last region) sets
// no bound: every region is averaged over all of its own points. No
// current time step: error 1234 " NO TIMESTEP" (routine "DCRWSF"), set
// silently. Errors of the conversions are left pending for the caller.
void dcrwsf(i64 n, double* u, Ws iw, Ws p3, Ws rez);

// For the region of definition record d: n := its number of grid points;
// with main-record word 84 = 1 also, at every grid point i, the ROVA-3
// equilibrium 1000·cell + 100 + ordinal under the conditions N(e) = u(e,i)
// for the matrix phase's independent elements (a negative u raised to
// 1E-9, in u too) and the sum of the non-zero-volume components' amounts
// = 1; the site fractions of every phase of the region and the volume
// fraction of each dispersed and second matrix phase (its amount of
// non-zero-volume elements) are stored at point i. A point whose
// conditions differ from those of the point last computed by at most main
// word 4/1000 absolutely and main word 3/1000 relatively, every one of
// them, takes the site and volume fractions of the point before without a
// calculation; the first point is always computed. A failed calculation
// goes through the retry ladder (dfixeq). Afterwards the conditions set
// here are removed. scr is the scratch workspace of the command entry. No
// current time step: error 1234 " NO TIMESTEP" (routine "DCRWSB"), set
// silently; any other failure is reported and ends the call with its
// error pending.
void dcrwsb(i64 d, i64& n, double* u, Ws iw, Ws p3, Ws rez, Ws scr);

}  // namespace vn
