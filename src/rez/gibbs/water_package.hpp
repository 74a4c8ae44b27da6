// The water package: thermodynamic, electrostatic and transport properties of
// pure water at a given state, for the aqueous models.
//
// The arguments are numbered as the package documents them, from 1:
// specs[k - 1] is SPECS(k) (10 words), states[k - 1] is STATES(k) (4 reals),
// props[k - 1] is PROPS(k) (46 reals: property k of phase 1 in word 2k-1,
// of phase 2 in word 2k).
#pragma once

#include "support/types.hpp"

namespace vn {

// Computes the requested state; error is set, and states and props are left
// untouched, when the request is invalid.
void h2o92(i64* specs, double* states, double* props, bool& error);

}  // namespace vn
