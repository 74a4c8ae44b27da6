// The flux sums of a trial state: the moles that every finite volume gains
// over a step of length dt through its faces, the fluxes weighted by theta
// between the start state and the trial state, plus the boundary source
// terms of the immobile elements that a cell exchanges at its outer
// boundaries.
#pragma once

#include "support/types.hpp"

namespace vn {

// Every volume's flux sum (its word 15) of the run `settings`: zeroed, then
// for every face of every cell, in chain order, the face's amount moved
// to the volume above it and from the volume below (one side only at an
// outer face); then, in a cell of two or more regions, the lower boundary's
// source term into the last volume before the first interface record and
// the upper boundary's into the first volume of the last region, where that
// region corrects the potentials and its boundary is not closed.
void homogenization_flux_sums(i64 settings, double dt, Ws iw);

}  // namespace vn
