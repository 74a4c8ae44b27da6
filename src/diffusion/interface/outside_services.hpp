// Services of the classic moving-boundary engine that the interface code
// calls: the grid update, and the post-processor's state-variable
// evaluation. Declared here, once, so that no file of the interface code
// includes a header of a folder above it; the owners' headers include
// this one.
#pragma once

#include "support/types.hpp"

namespace vn {

// Grid update (diffusion/classic/grid_update.cpp).
// Every region's grid follows its two boundaries over the main record's
// timestep: a growing end moves its end point or gains points, a region
// that shrinks is redistributed (its profiles remapped where the settings
// allow). Interface positions are left to dgrdup. wa is not read (the work
// space is sized from the regions); wb receives, after each region
// updated, the first NPTS coordinates of its grid, NPTS the count before
// the update. pw is the ROVA-3 workspace, gw the REZ workspace, sw the
// scratch ROVA-3 workspace. Ends that leave neither case are the fatal
// stop " FATAL GRID UPDATING ERROR ".
void dcgrdp(i64 lts, Ws iw, double* wa, double* wb, Ws pw, Ws gw, Ws sw);

// Diffusion post-processor (diffusion/post/state_variable_values.cpp).
// As stvcal (diffusion/pearlite/outside_services.hpp), on a working copy of
// the descriptor of its own, so that it may run while a stvcal evaluation
// is under way.
void stvcl2(i64 lap, i64 lts, i64 code, const i64* desc, double& value, Ws rez, Ws iw, Ws p3);

}  // namespace vn
