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

// The value of a state quantity by code for a state-variable descriptor
// (word 1 phase, word 2 composition set, word 5 grid point) at the phase's
// constitution in the REZ. Code 46 is the phase's enthalpy per mole of
// atoms; any other code is error 1000 "STATE QUANTITY NOT AVAILABLE"
// (routine "STVCL2") and value 0.
void stvcl2(i64 code, const i64* descriptor, double& value, Ws rez);

}  // namespace vn
