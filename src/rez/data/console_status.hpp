// Status commands of the REZ console: suspending and restoring elements,
// phases and species.
#pragma once

#include "support/types.hpp"

namespace vn {

// Toggles the suspended status of one element (kind 1), phase (2) or species
// (3); a message goes to `unit` when it is positive. For now only elements
// are handled (the console's phase and species commands come with the
// console); other kinds are left as they are.
void gsxsts(i64 index, i64 kind, i64 unit, Ws w);

}  // namespace vn
