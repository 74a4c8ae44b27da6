// Small operations of a trapped Scheil step: the solvent fraction, the
// liquid composition with the secondary solids scaled by a factor, the
// scaling of their stored amounts, the mass-balance test of interface
// compositions, the two-phase equilibrium that replaces inconsistent ones,
// and the Gibbs-energy ratio after an accepted trapped step.
#pragma once

#include "support/types.hpp"

namespace vn {

namespace scheil_solute_trapping_variables {

// 1 minus the sum of the numcomp-1 fractions.
double solvent(const double* y);
// composition and solidamt from comp_tmp with the secondary solids of the
// step scaled by phi.
void represtp(double phi);
// The last stored amounts of the secondary solids times phi.
void resetsam(double phi);
// False when a component of composition lies above both interface
// fractions, or (being above 1E-12) below both.
bool ismasscv(const double* xl, const double* xs);
// Liquid and primary compositions of their two-phase equilibrium at systemp.
void calcic33(double* xl, double* xs);
// Equilibrium at T and x (numcomp-1 values, not floored) with the statuses
// as they stand; a failure writes its two lines and sets the fatal flag.
void ptcalloc(double t, const double* x);
void calhfusn();

}  // namespace scheil_solute_trapping_variables

}  // namespace vn
