// The grid update of a time step after its interfaces moved: every region's
// grid moves over the timestep with the linear velocity field of its two
// ends (the boundary velocities of region-definition words 8 and 9), each
// profile value staying with its point, and a region that grows at an end
// gets a new point there when the grid-point checks ask for one.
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
