// The assembly of the residual of the interface equations once the
// diffusion step of a trial is done: the flux balance of every independent
// element at every moving boundary (optionally corrected by the balance of
// the dependent element), the cell-boundary equations, the boundary-
// activity-flux equations and the heat balance; then the norm line and the
// acceptance of a small residual.
#pragma once

#include <span>

#include "support/types.hpp"

namespace vn {

// Set to 4711 while a scaling routine evaluates the residual: the
// assembly then shows no progress line.
struct VokrsuBlock {
  i64 state = 0;
};
extern VokrsuBlock vokrsu;

// The state of one trial that the assembly works from.
struct TrialState {
  double t = 0.0;     // time of the current step
  double dt = 0.0;    // trial timestep
  double tnew = 0.0;  // t + dt
  // The para-equilibrium residual of the interface of each cell, in the
  // cells' chain order.
  std::span<const double> pe_residuals;
};

// Fills fvec(1..n) for the trial vector x; the other arguments are those
// of the residual f. Failures come back through the error state.
void assemble_interface_residual(i64 n, const double* x, double* fvec, const TrialState& trial,
                                 Ws iw, Ws p3, Ws scr, Ws rez, double* u, double* gridw);

// The cell-boundary equation of element e: the surface-weighted mean over
// the cells of time step lts of the element's flux through the outer end
// of each cell, times the matrix phase's volume fraction there.
double dgtclx(i64 lts, i64 e, Ws iw);

// The boundary-activity-flux equation of element e at the boundary with
// ordinal ord (1 = the lower end) of cell number `cell`: the computed
// boundary flux minus the mean of the condition A·(activity^p − B) at the
// stored and at the new boundary composition. Without the element in the
// side record (or without a side record): error 1234 "ERROR IN BOUNDARY
// CONDITION" (routine "DGTBAF"), value 0.
double dgtbaf(i64 lts, i64 cell, i64 ord, i64 e, Ws iw, Ws p3, Ws rez, const double* u);

}  // namespace vn
