// The equation of state behind the water package: IAPWS-95, over the whole
// range and around the critical point alike, with its liquid-vapour
// saturation. `hgkeqn` answers the requests outside the critical region,
// and inside it when the package is asked not to use its critical-region
// rules; `lvseqn` answers the critical region with those rules (a request
// within 0.01 K of the saturation temperature is a saturation request).
#pragma once

#include "support/types.hpp"

namespace vn {

// The property sets of a request already in internal units (SPECS and
// STATES as `h2o92` passes them: T in K, P in MPa, density 1 in g/cm3 for
// `hgkeqn` and kg/m3 for `lvseqn`; `results` 46 values, phase 1 in words
// 1-23, phase 2 in words 24-46). On the saturation curve phase 1 is the
// vapour and phase 2 the liquid, STATES(3) and STATES(4) their densities,
// and SPECS(6) is 1. False when the equation finds no state.
bool hgkeqn(i64* specs, double* states, double* results);
bool lvseqn(i64* specs, double* states, double* results);

// Saturated liquid and vapour densities (g/cm3) at t (K).
bool saturated_densities(double t, double& dliq, double& dvap);
// Vapour density (g/cm3) at the sublimation pressure at t (K).
bool sublimation_vapour_density(double t, double& dvap);
// Saturation pressure (MPa) at t (K).
bool critical_saturation_pressure(double t, double& psat);

}  // namespace vn
