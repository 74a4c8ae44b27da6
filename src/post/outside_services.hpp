// The test of a stoichiometric phase of the diffusion data (diffusion/),
// which the post-processor calls. It is declared here, once, so that no
// post file includes a header of a folder above it.
#pragma once

#include "post/diffusion_outside_services.hpp"
#include "support/types.hpp"

namespace vn {

// Of the diffusion data (defined in diffusion/): true when every
// sublattice of the phase holds one constituent, and when the phase cannot
// be looked up.
bool dcipis(i64 iph, Ws iw);

}  // namespace vn
