// Site fractions of a phase made usable as a constitution.
#pragma once

#include "support/types.hpp"

namespace vn {

// y: the site fractions of all constituents of the phase, sublattice after
// sublattice as in its structure (composition set 1). A sublattice of one
// constituent becomes exactly 1; on any other each fraction is raised to
// at least ymin and the sublattice scaled to sum 1 unless it is within
// 1E-11 of 1 already. The phase may have at most 10 sublattices and 5000
// constituents. An error reading the structure stays pending, y unchanged.
void checkyf(i64 phase, double* y, double ymin, Ws g);

}  // namespace vn
