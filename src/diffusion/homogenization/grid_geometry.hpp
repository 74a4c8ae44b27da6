// The geometry of a cell's finite-volume grid, recomputed from the
// volumes' contents, the release of single grid records with their arrays,
// and the grid-point numbers of a subregion's table.
#pragma once

#include "support/types.hpp"

namespace vn {

// Positions of the boundary points, size and grid-point position of every
// finite volume, area and inverse distance of every surface, the volume
// count of every subregion and, with moving interfaces, the subregions'
// shares of the interface volumes. `work` holds at least n + 1 reals for a
// cell of n finite volumes.
void mrxgridupdate_coord(i64 root, i64 cell, Ws iw, double* work);
// Release one record with all its arrays; the caller unlinks it first.
void mrxgridupdate_rellfi(i64 volume, i64 root, Ws iw);
void mrxgridupdate_rellsu(i64 surface, i64 root, Ws iw);
void mrxgridupdate_rellve(i64 point, i64 root, Ws iw);
void mrxgridupdate_rellr2(i64 subregion, i64 root, Ws iw);
// Takes the lowest free number of the subregion's grid-point table,
// doubling a full table; only with grid points numbered per subregion
// (interpolation discretisation 2), else a message and number 1.
void find_free_grid_point_nr(i64 root, i64 subregion, i64& number, Ws iw);

}  // namespace vn
