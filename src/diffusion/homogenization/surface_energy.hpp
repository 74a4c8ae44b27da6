// The energy of a cell's moving phase interface as a Gibbs-energy addition
// per mole of formula units on the phases of the cell's first region: the
// user's expression sigma(position, velocity, time, temperature) times the
// molar volume and the sites of the sublattices that carry volume. The
// interface position and velocity are tracked in the cell record.
#pragma once

#include "support/types.hpp"

namespace vn {

// The contribution S Vm sigma of one phase (REZ index and composition set)
// at the given state; expression the compiled sigma (variables position,
// velocity, time, temperature).
void mrxsurften_1(i64 phase, i64 set, double& contribution, double position, double velocity,
                  double time, double t, double p, i64 expression, Ws iw, Ws rez);

// Updates the cell's interface position and velocity (initialising: the
// velocity is 0), its contribution, and sets the contribution as a phase
// addition on its first region's phases in the region's branch (and the
// interface volume's). When the interface state can no longer be computed
// the velocity is halved until the contribution stops shrinking. error 1
// with "ERROR SETTING SURFACE ENERGY CONTRIBUTION" or "ERROR SETTING PHASE
// ADDITION".
void mrxsurften(i64 cell, i64 settings, double timestep, bool initialising, Ws iw, Ws rez, Ws rova3,
                Ws scratch, double* work, i64& error);

}  // namespace vn
