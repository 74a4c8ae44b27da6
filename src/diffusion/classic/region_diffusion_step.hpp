// The diffusion step of every region of a time step: each region's matrix
// phases are integrated over [T0, T1] by the region integrator in a fixed
// number of equal sub-steps, and the time-averaged fluxes at both ends go
// into the element records (words 7 and 8), where the interface equations
// read them. Elements a phase holds at fixed stoichiometry do not diffuse;
// their end fluxes come from the stoichiometric-phase routines (words 7 to
// 10).
//
// Not re-entrant: the grid, profile and flux copies used for phases with
// charged constituents are kept between calls.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// The cell and region being integrated: read by the diffusion matrix of
// the integrator and by the region functions.
struct CelregBlock {
  i64 cell = 0;
  std::string region = std::string(24, ' ');
};
extern CelregBlock celreg;

// Iterations of the integrator since the first sub-step of the current
// phase; shown in its progress line.
struct MditBlock {
  i64 count = 0;
};
extern MditBlock mdit;

// 4711 once a sub-step ended with failure code 3 (a second pass of
// grid-point removal is wanted); the timestep solve clears and tests it.
struct DcmflgBlock {
  i64 flag = 0;
};
extern DcmflgBlock dcmflg;

// The timestep trial's switch: words 1-10 region averages the diffusion
// matrix may keep while a trial runs, word 11 4711 while the trial
// integrates (the integrator then writes no progress line), word 12 the
// geometry code.
struct VeltstBlock {
  double averages[10] = {};
  i64 trial = 0;
  i64 geometry = 0;
};
extern VeltstBlock veltst;

// The marker value of the integer switches above.
inline constexpr i64 kSwitchSet = 4711;

// Sizes of the copies kept for phases with charged constituents and the
// flux array layout: at most 20 integrated elements of a phase (fluxes in
// entries 1..2·NC, their accumulators from entry 41), at most 1000 grid
// points and NC·n at most 10000 for a phase with charged constituents.
inline constexpr i64 kStepElements = 20;
inline constexpr i64 kStepFluxWords = 80;
inline constexpr i64 kStepFluxSums = 40;
inline constexpr i64 kChargedGridPoints = 1000;
inline constexpr i64 kChargedProfileWords = 10000;

// Integrates every region of time step ts from t0 to t1. t0 and t1 are
// working variables: they hold the bounds of the current sub-step inside
// a region and are reset to the given values at every region record, so a
// normal return leaves the given values and an early one (ifail 99) the
// failed sub-step's. off is added to every position in u (the trial step
// integrates into the second block). gridw holds at least n reals for the
// largest region, flux at least 80, w lw reals of integrator work space;
// x the unknowns of the interface equations (the boundary velocities).
// ifail is written only when a region fails: the integrator's failure
// code, or 99 when an error is pending after an integrator call.
// A phase with more than 20 integrated elements, a phase with charged
// constituents beyond 1000 grid points or 10000 profile values, fewer
// than one sub-step (main word 62), or an element a matrix phase holds at
// fixed stoichiometry (whose fluxes are not available yet): error 1880
// (routine "DCMULD"), ifail 99. A failed integration of a region of more
// than five points is reported as error 1861 and cleared, ifail := its
// code, and the integration goes on; on smaller regions it is passed
// over. Failure code 3 sets dcmflg in either case.
void dcmuld(double& t0, double& t1, i64 ts, i64 off, i64& ifail, Ws iw, Ws rez, double* u,
            double* gridw, double* flux, i64 lw, double* w, Ws p3, const double* x);

}  // namespace vn
