// Setting the status of an element, species or phase to a wanted value.
#pragma once

#include "support/types.hpp"

namespace vn {

// Makes the element (kind 1), species (kind 2) or phase (kind 3) suspended
// (wanted 0) or entered (wanted 1) when its status differs (any other wanted
// value toggles), with the preferred run mode set to the engine's own for
// the time of the call; a message goes to `unit` when it is positive.
// Another kind: 1777 "ILLEGAL ARGUMENT" (routine GZCSTS).
void gzcsts(i64 index, i64 kind, i64 wanted, i64 unit, Ws w);
// Lets the suspension of every suspended species spread to the phases,
// silently; errors are cleared.
void gzcsus(Ws w);

}  // namespace vn
