// Shared words of stepping and mapping that the console, STEP, MAP and the
// result store set and read.
#pragma once

#include "support/types.hpp"

namespace vn {

// Map and step mode: word 1 cleared at each new system and by
// SET_AXIS_VARIABLE; word 2 the count of equilibria written by
// MAKE_POP_FILE; word 3 the line code of the latest line stored (-1 while
// points are added); word 4 the map-mode version (0 version S, -1 version R
// forced, -2 version R chosen for the map at hand).
using MapmodBlock = WordBlock<4>;
extern MapmodBlock mapmod;

// The kind of the last calculation or diagram (0 tie-lines in the plane,
// 1 isopleth, 2 a further mapping kind, -1 STEP, -100 mixed Scheil), and a
// further code of the mapping that the invariance test and DIRI read: the
// number of axes whose variable is not an extensive one (100 from the
// re-entrant stepping loop).
struct QdtypBlock {
  i64 kind = 0;
  i64 potential_axes = 0;
};
extern QdtypBlock qdtyp;

// Estimated number of further stores that fit in the store workspace; 0
// makes the next store write the buffer.
struct InospaceBlock {
  i64 estimate = 0;
};
extern InospaceBlock inospace;

}  // namespace vn
