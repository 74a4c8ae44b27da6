// CHECK_GRID and the grid check before a simulation.
#pragma once

#include "support/types.hpp"

namespace vn {

// Checks the grids of the current time step against the bound of the
// geometric factors. Only grids made automatically need the check; while
// no region of the time step has one it does nothing. A region with an
// automatic grid is refused with error 1234 "AUTOMATIC GRID NOT AVAILABLE"
// (routine "VOLKEN").
void volken_check_grid(i64 points, double bound, i64 lts, Ws small, Ws iw, Ws rova3, Ws rez,
                       Ws scratch);

}  // namespace vn
