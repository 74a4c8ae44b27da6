// The Jacobian of one cell's grid system by one-sided finite differences:
// every element amount change of every volume is perturbed in turn, the
// volume's properties are evaluated anew and the fluxes of its faces are
// recomputed; the changes of the affected balances, scaled by the start
// amounts, give one column of the sparse value array.
#pragma once

#include "support/types.hpp"

namespace vn {

// Fills `values` (in the order of the grid's fill map `fill`, 1-based
// entries) with the scaled Jacobian of the balances G - dN of cell `cell`
// and writes every face's base amount. The volumes' states are as before
// on success. damping and growth go to the change correction; boundary is
// handed to the boundary fluxes. error: 0, 1 for a non-finite or
// uncorrectable perturbation, or the failing evaluation's code. Phase
// interface records are not handled yet: a grid holding one gives error 1
// with "JACOBIAN OF AN INTERFACE RECORD NOT AVAILABLE".
void mrxnjakob3(i64 nel, i64 nph, i64 settings, i64 cell, i64& error, i64 boundary,
                const i64* fill, Ws rova3, Ws scratch, Ws rez, Ws iw, double dt, double damping,
                double growth, double time, double* values);

}  // namespace vn
