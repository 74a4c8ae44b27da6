// The grid update of a time step after its interfaces moved: every
// region's grid follows its two boundaries (the velocities of
// region-definition words 8 and 9 over the main record's timestep). An end
// that grows moves its end point or gains points there; a region that
// shrinks, or whose ends move the same way with the far end slower, is
// redistributed as a whole.
#pragma once

#include "diffusion/interface/outside_services.hpp"
#include "support/types.hpp"

namespace vn {

// The start of every independent element's block in the composition
// vector u, region by region, after grid points were added or removed, and
// u rebuilt from the stored profiles (main word 53 the new length).
void refresh_grid_unknowns(i64 lts, Ws iw, Ws p3, Ws rez, double* u);

}  // namespace vn
