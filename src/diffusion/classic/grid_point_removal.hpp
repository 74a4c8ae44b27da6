// Surplus grid points removed between timesteps: points where every
// composition profile of the region is locally straight and the grid is
// dense, and points on tiny intervals.
#pragma once

#include "support/types.hpp"

namespace vn {

// Nothing when the GRIDPOINT REMOVAL NUMBER (main word 64) is below 1.
// Mode 0 treats the cells of two regions or more, mode 1 every cell (a
// single region only when its first phase can vary in composition). One
// line per region that lost points, "<n>  GRIDPOINT(S) REMOVED FROM CELL
// #<cell>   REGION: <name>", and an empty line after all cells when any
// point went. work and ywork are not read (the work space is sized from
// the region); gw is the REZ workspace.
void dremgp(i64 lts, i64 mode, double* work, double* ywork, Ws iw, Ws gw);

}  // namespace vn
