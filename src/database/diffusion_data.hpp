// Diffusion data that a database retrieval adds to the REZ workspace.
#pragma once

#include "support/types.hpp"

namespace vn {

// Removes all diffusion data read from a database. No retrieval stores
// diffusion data yet, so there is nothing to remove.
void tdbdin(Ws w);

}  // namespace vn
