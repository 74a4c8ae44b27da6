// A region's grid and the arrays that hold one value per grid point (the
// site-fraction profiles of its phases and their optional per-point
// arrays), rebuilt for a new set of points. The grid changes that add,
// move or remove points all come down to this: every new point says where
// its values come from in the old grid.
#pragma once

#include <vector>

#include "support/types.hpp"

namespace vn {

// Where the values of one new grid point come from: old point `from`
// (1-based), or, with t > 0, the straight line from old point `from` to
// `from` + 1 at fraction t. `fresh` points get 0 in the per-point arrays
// (the profiles still take the old values).
struct PointSource {
  i64 from = 1;
  double t = 0.0;
  bool fresh = false;
};

// Which phase-in-region records of the region follow the new grid.
enum class RegridPhases {
  kProfilePhases,  // the matrix, spheroid and second-matrix phases
  kAllPhases,
};

// True for the phase kinds whose profiles move with the grid (matrix,
// spheroid and second matrix).
bool is_profile_phase(i64 kind);

// The coordinates X(1..NPTS) of region-definition record ldef.
std::vector<double> region_grid(i64 ldef, Ws iw);

// Stores coordinates x (as many as the region has points) into the grid
// array of region-definition record ldef.
void store_region_grid(i64 ldef, const std::vector<double>& x, Ws iw);

// Replaces the grid array of region-definition record ldef by one holding
// xn, and the site-fraction and per-point arrays of its phases (those of
// `which`) by arrays of xn.size() points filled from `sources` (one per
// new point); the constituent records follow their profiles, NPTS becomes
// xn.size() and the old arrays are released.
void regrid_region(i64 ldef, const std::vector<double>& xn, const std::vector<PointSource>& sources,
                   RegridPhases which, Ws iw);

}  // namespace vn
