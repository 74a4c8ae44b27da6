// Shared words of stepping and mapping that the console sets, and the
// set-up of an empty result store. Least forms until stepping and mapping
// are built.
#pragma once

#include "support/types.hpp"

namespace vn {

// Map and step mode: word 1 cleared at each new system and by
// SET_AXIS_VARIABLE; word 2 the count of equilibria written by
// MAKE_POP_FILE; word 4 the map-mode version (0 version S, -1 version R
// forced, -2 version R chosen for the map at hand).
using MapmodBlock = WordBlock<4>;
extern MapmodBlock mapmod;

// Makes the store workspace of n words an empty result store (8 reserved
// header words). A size below 108 words leaves the workspace manager's
// "TOO SMALL WORKSPACE".
void qsinit(i64 n, Ws store);

}  // namespace vn
