// Shared words of stepping and mapping that the console, STEP, MAP and the
// result store set and read.
#pragma once

#include "support/types.hpp"

namespace vn {

// Map and step mode.
struct MapmodBlock {
  // 1 once the classic mapper has made its default start points for the
  // axes set; cleared at each new system and by SET_AXIS_VARIABLE, so that
  // the start points are searched afresh.
  i64 start_points_made = 0;
  // Equilibria counted: those MAKE_POP_FILE writes, and the classic
  // tracer's points along its line.
  i64 equilibria_count = 0;
  // Code of the latest line stored (-1 while points are added).
  i64 line_code = 0;
  // The map-mode version: 0 version S, -1 version R forced, -2 version R
  // chosen for the map at hand.
  i64 map_version = 0;
};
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
