// The check of a diffusion workspace read from a store file, before the
// host's result entries follow its links: the main record, the chain of
// time steps, each step's cells, their region links, the region records
// with their grids, and the phase, site and element chains of each region
// must lie inside the workspace, every chain must end, and every count
// that sizes a walk must fit.
#pragma once

#include "support/types.hpp"
#include "support/workspace.hpp"

namespace vn {

// Whether the workspace of `size` words is safe to walk.
bool diffusion_store_entry_fits(Ws iw, i64 size);

}  // namespace vn
