// The passes of the Newton iteration of a step over every finite volume of
// every cell of the run `settings`: the residual weights, the residual
// measure with the cells' right-hand sides, and the copies of the iterate
// before a line search or a Jacobian.
#pragma once

#include "support/types.hpp"
#include "diffusion/homogenization/solver_records.hpp"

namespace vn {

// Every volume's residual weights (its word 19) for a step of length dt.
void homogenization_residual_weights(i64 settings, double dt, Ws iw);

// The sum over every volume of its residual measure (mrxdtsolve_1, with
// the flux sum, the iterate and the weights of the volume), the residual
// stored in its cell's right-hand side (grid word 14) at the volume's
// place, n reals per volume in the order of the volume numbers.
double homogenization_residual_measure(i64 settings, Ws iw);

// Copies the n reals of array word `from` of every volume into its array
// word `to`.
void homogenization_copy_volume_arrays(i64 settings, Ws iw, IntWord<HomVolumeRecord> from,
                                       IntWord<HomVolumeRecord> to);

}  // namespace vn
