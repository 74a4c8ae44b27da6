// The regular trapped step: the interface compositions of liquid and
// primary phase at the step temperature from the trapping equations, with
// the secondary solids scaled by a factor lowered when no consistent liquid
// fraction exists, and the approximate models or a classic Scheil step when
// the equations cannot be solved.
#pragma once

namespace vn {

namespace scheil_solute_trapping_variables {

// Start values extrapolated from the previous points after a regular
// temperature step; u holds xs then xl (numcomp-1 values each).
void estcomp(double* u, double phi);
// newset: the step repeats one after a change of the stable phase set.
void calcstp3(bool newset);

}  // namespace scheil_solute_trapping_variables

}  // namespace vn
