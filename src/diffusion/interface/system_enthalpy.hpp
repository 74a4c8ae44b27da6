// The enthalpy of the system of a diffusion simulation, and the hand-over
// of a phase's stored site fractions to the Gibbs-energy system.
#pragma once

#include "support/types.hpp"

namespace vn {

// Sets the constitution of phase iph, composition set ics, from the site
// fractions y (the constituents of all sublattices in order): negative
// fractions become 0 and each sublattice is scaled to sum 1 (a sublattice
// with no positive fraction is left all 0). The phase's structure is read
// from the REZ, so any number of sublattices and constituents is taken.
// Failures of the REZ calls stay in the error state.
void dgspyf(i64 iph, i64 ics, const double* y, Ws rez);

// h := the enthalpy of time step lts per unit size of the system: the
// enthalpy of every phase record at every grid point (its molar enthalpy at
// the stored site fractions times its volume fraction), integrated over
// the regions of every cell in the workspace's geometry, divided by the
// size of the cells measured the same way, each cell weighted by its
// weight in both sums. One uniform value e gives e in every geometry. w and
// hp are work areas of at least as many reals as a region has points. An
// error met on the way is reported once, cleared, and the values enter as
// they come; a cell whose region chain is broken is a fatal stop
// (" FATAL ERROR IN DIENT, LIR = 0", " FATAL ERROR IN DIENT, LRG = 0").
void dient(i64 lts, double& h, double* w, double* hp, Ws iw, Ws p3, Ws scr, Ws rez);

// h := the enthalpy (as dient gives it) of the state that the trial
// unknowns x would give time step lts over the timestep dt: a copy of the
// step, outside the time-step chain, gets a fresh layout of the unknowns
// with x as their values, its interfaces and grids move as an accepted step
// would move them, dient runs on it, and the copy with its unknown records
// is deleted. The workspace is left as it was (main-record words 12 to 16
// and the current time step); the copy area u(M+1 .. 2M) of the composition
// vector, M = main-record word 53, is overwritten. w is the grid routines'
// work area.
void dqqqqq(i64 lts, double dt, double& h, const double* x, double* w, double* u, Ws iw, Ws rez,
            Ws p3, Ws scr);

}  // namespace vn
