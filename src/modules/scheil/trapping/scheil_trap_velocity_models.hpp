// Approximate completions of a trapped step whose interface equations
// could not be solved: the estimated model (liquid extrapolated in
// temperature, solid by the previous step's partition ratios) and the
// velocity model (equilibrium partition ratios moved towards 1 as the
// interface velocity grows). phi is the caller's secondary-solid factor,
// lowered in place when the liquid fraction is out of range.
#pragma once

#include "support/types.hpp"

namespace vn {

namespace scheil_solute_trapping_variables {

// k(V) = (k + V/5) / (1 + V/5), V in m/s.
double velocity_partition_ratio(double ke, double v);
// The liquid's interface composition (numcomp-1 values) extrapolated
// linearly in temperature from the two previous liquid points to systemp,
// never below 1E-12.
void extrapolate_liquid(double* xl);

void estmodel(double& phi);
void azizmodl(double& phi);
void updtvel();

}  // namespace scheil_solute_trapping_variables

}  // namespace vn
