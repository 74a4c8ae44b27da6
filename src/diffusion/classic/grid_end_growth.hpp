// A region's grid at an end that grows over a timestep: the end point
// moves with its boundary, or new points are added between the old end and
// the boundary's new place. Displacements are V·DT, V the boundary's
// velocity (positive towards larger coordinates).
#pragma once

#include "support/types.hpp"

namespace vn {

// Moves the first (dmv1pb) or last (dmv1pe) grid point of region-definition
// record ldef by the displacement of its boundary; the moved point's entry
// of every per-point array of the matrix, spheroid and second-matrix
// phases becomes 0.
void dmv1pb(i64 ldef, double vl, double dt, Ws iw);
void dmv1pe(i64 ldef, i64 npts, double vu, double dt, Ws iw);

// Adds 1 to 32 points at the lower (dad1pb) or upper (dad1pe) end, evenly
// spaced over the boundary's displacement and never closer than the old
// end interval over 1.01; the last new point is the new boundary. The new
// points take the profiles' old end values and 0 in the per-point arrays.
// w is not read (the work space is sized from the region).
void dad1pb(i64 ldef, i64 npts, double vl, double dt, Ws iw, double* w);
void dad1pe(i64 ldef, i64 npts, double vu, double dt, Ws iw, double* w);
// Both at once, the counts of both ends taken from the old grid.
void dadd2p(i64 ldef, i64 npts, double vl, double vu, double dt, Ws iw, double* w);

}  // namespace vn
