// The deletion of a subregion that has stayed critically thin too long:
// its matter, the interface volumes at its ends included, goes to the
// finite volumes beside it; its volumes, surfaces and boundary points are
// released; the neighbours then meet in a new interface volume, merge
// into one, or (at an outer end) the neighbour grows to that end. Its
// phases wait beside the neighbour as inactive-phase records.
#pragma once

#include "support/types.hpp"

namespace vn {

// Deletes subregion r of the cell. work: at least 3 nel reals and what the
// property evaluation of a volume and the split of one need. deleted is
// false when the equilibrium of the removed matter fails (nothing is then
// changed and error stays 0); error is non-zero after a failure, with its
// message. The interpolation-scheme branches are set up and deleted before
// any matter moves, so a failing branch leaves every element's amount as
// it was.
void mrxgridupdate_delsubr(i64 r, i64 root, i64 cell, Ws iw, Ws rova3, Ws rez, Ws scratch,
                           double* work, i64& error, bool& deleted);

}  // namespace vn
