// The grid update of a time step after its interfaces moved: every region's
// grid moves over the timestep with the linear velocity field of its two
// ends (the boundary velocities of region-definition words 8 and 9), the
// profiles staying where they are in the cell and read off at the moved
// points (beyond an old end, its end value), and a region that grows at an end
// gets a new point there, halving the end interval, when the grid-point
// checks ask for one and that interval has become wider than its neighbour
// by more than a quarter.
#pragma once

#include "diffusion/interface/outside_services.hpp"
#include "support/types.hpp"

namespace vn {

}  // namespace vn
