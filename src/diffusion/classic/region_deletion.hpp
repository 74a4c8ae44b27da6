// Deletion of vanished regions in the classic time loop: every region
// whose boundary carries the deletion mark is unlinked and released, the
// host is told (event 2002 with the region's name), the saved start values
// of its two boundaries go, and when the interface compositions could not
// be found the width of the last region deleted in a cell is given to its
// neighbours.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// Deletes the marked regions of every cell of time step lts. name
// receives the name of the last region deleted (32 characters). Every
// error is cleared: a deletion never ends the run.
void delete_vanished_regions(i64 lts, std::string& name, double* a, double* b, Ws iw, Ws p3,
                             Ws scr, Ws rez);

// Drops from the saved-start-values record of time step lts the velocity
// and potential entries of cell `cell` whose boundary number is k or k + 1,
// keeping the order of the others.
void drop_saved_boundaries(i64 lts, i64 cell, i64 k, Ws iw);

}  // namespace vn
