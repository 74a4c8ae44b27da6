// The body of LIST_CONDITIONS: the global conditions (functions of time)
// and the boundary conditions of each cell, on the listing's unit.
#pragma once

#include "support/types.hpp"

namespace vn {

// Writes the global and boundary conditions of the diffusion workspace on
// `unit`. The kind-2 expressions stop at a pending error, which is left
// set; a failing element name look-up leaves its error and goes on.
void list_conditions(i64 unit, Ws iw, Ws rez);

}  // namespace vn
