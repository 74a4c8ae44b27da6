// The grid update of a time step after its interfaces moved: every region's
// grid moves over the timestep with the linear velocity field of its two
// ends (the boundary velocities of region-definition words 8 and 9), the
// profiles staying where they are in the cell and read off at the moved
// points (beyond an old end, its end value), and a region that grows at an end
// gets a new point there, halving the end interval, when the grid-point
// checks ask for one and that interval has become wider than its neighbour
// by more than a quarter.
#pragma once

#include "support/types.hpp"

namespace vn {

// Moves the grids of time step lts over the timestep of main-record word 2.
// The new grid goes into the region's coordinates (offsets from its new
// lower end) and the region record's position. A grid that would not be
// strictly increasing is the fatal stop " FATAL GRID UPDATING ERROR".
// After a point was added the composition vector u is rebuilt from the
// stored profiles. w is not read; scr is not read.
void dcgrdp(i64 lts, Ws iw, double* u, double* w, Ws rez, Ws p3, Ws scr);

}  // namespace vn
