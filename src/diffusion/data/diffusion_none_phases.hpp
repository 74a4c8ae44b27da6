// The notice of the phases that take part in a simulation without mobility
// data (diffusion-none phases).
#pragma once

#include "support/types.hpp"
#include "support/workspace.hpp"

namespace vn {

// Writes " *** ENTERING <phase> AS A DIFFUSION NONE PHASE" on the output
// unit for each diffusion-none phase of the diffusion data in REZ; records
// of one phase that follow each other give one line.
void dmnedn(Ws rez);

}  // namespace vn
