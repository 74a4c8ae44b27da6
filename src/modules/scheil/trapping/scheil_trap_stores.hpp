// Phase stores of the solute-trapping model and its thermodynamic probes:
// appending and removing store points, chemical potentials, single-phase
// and full equilibria at a composition of the model's choosing, the look-up
// of a solid's store, the composition derivatives of the chemical-potential
// differences, the Gibbs-energy ratio frac_gm and the pre-step that takes
// the secondary solids out of the liquid composition. All of them work on
// the model's private workspace copies.
#pragma once

#include <vector>

#include "support/types.hpp"

namespace vn {

namespace scheil_solute_trapping_variables {

// Mole fractions at or below it are sent to an equilibrium as this value.
inline constexpr double kSmallestFraction = 1e-12;
// Error code of a run that outgrows the model's capacities.
inline constexpr i64 kTrapCapacityError = 7899;

// Appends a point at T to the liquid store from the current equilibrium of
// the private ROVA-3 copy (all liquid composition sets above 1E-12, merged
// by their NP); sets liqamt. A full store sets the fatal flag instead.
void strliqin(double t);
void clearstr();
void clrliqin();
void clrsolin(i64 phase, i64 set);
// Index (1-based) of the solid store of the pair, 0 when there is none.
i64 findstid(i64 phase, i64 set);
// MU of every component (numcomp values) in the current equilibrium.
void getchemp(double* mu);
// Single-phase equilibrium of the phase at T and x (numcomp values); an
// error of the calculation is cleared; the statuses stay as set here.
void singleph(double t, i64 phase, i64 set, const double* x);
// Full equilibrium at T and x with the statuses as they stand; a failure
// writes its two lines and sets the fatal flag.
void pointcal(double t, const double* x);
// Derivatives of MU(j) - MU(n) by forward differences of 0.001: g holds
// (n-1) x (n-1) values by columns, g[(i-1)*(n-1) + (j-1)] the derivative of
// difference i by component j.
void calgij(i64 phase, i64 set, double t, const double* x, std::vector<double>& g);
void calhfus1();
void prestp();

}  // namespace scheil_solute_trapping_variables

}  // namespace vn
