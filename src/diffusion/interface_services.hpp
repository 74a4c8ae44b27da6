// Least forms of services that the interface equilibria take from the
// moving-boundary engine and the pearlite code: the chemical potentials at
// a boundary, the mean u-fractions of a time step, and the move of the
// stored profiles after the interfaces moved.
#pragma once

#include "support/types.hpp"

namespace vn {

// Replaces the potential records of region link lb (word 9, 4 words each)
// by one per diffusion component other than "VA": word 2 the element,
// word 3 "MU(" component ")" in the current equilibrium.
void dsavmu(i64 lb, Ws iw, Ws p3, Ws rez);
// uf[element position] (80 places) := the mean u-fraction of every element
// over all cells and regions of time step lts: the profiles' u-fractions
// weighted by the phases' volume fractions, integrated over each region's
// grid in the cell geometry and summed with the cell weights, divided by
// the total size, which goes into total. a and b are not read.
void dgtauf(i64 lts, double* uf, double& total, i64 a, i64 b, Ws iw, Ws p3, Ws rez);
// Moves the stored profiles of all regions of time step lts after the
// interfaces moved; while no profile moves with its interface there is
// nothing to do.
void dmovpr(i64 lts, Ws iw, Ws p3, Ws rez, i64 a, i64 b, i64 c);

}  // namespace vn
