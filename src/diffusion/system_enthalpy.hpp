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

}  // namespace vn
