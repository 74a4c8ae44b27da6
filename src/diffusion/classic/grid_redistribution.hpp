// Redistribution of a region's grid when the region loses length at an
// end: every point moves by the linear interpolation of the displacements
// of the two boundaries, and, where the settings allow, the profiles of
// the independent elements of the region's phases are remapped onto the
// moved grid so that each element's amount in the region is kept.
#pragma once

#include "support/types.hpp"

namespace vn {

// lrg the region record (its lower-boundary position), ldef its definition
// record, npts its points; vl and vu the boundary velocities over dt; csize
// the size of the cell (length, area or volume). The grid array is
// rewritten in place; NPTS and the position stay. a and b are not read:
// the work space is sized from the region. pw is the ROVA-3 workspace, gw
// the REZ workspace and sw the scratch ROVA-3 workspace of the site-fraction
// conversions.
void dskrkg(i64 lrg, i64 ldef, i64 npts, double vl, double vu, double dt, double csize, Ws iw,
            double* a, double* b, Ws pw, Ws gw, Ws sw);

// Moves the lower end of the region of region record lr by `lower` and its
// upper end by `upper` (displacements, positive towards larger
// coordinates) through dskrkg with the timestep 1, then folds the first
// point's offset into the region's position so that its grid starts at 0.
// A width that would not stay positive is error 1234 "REGION WIDTH NOT
// POSITIVE" (routine "DSKRKG"), nothing changed.
void shift_region_ends(i64 lr, double lower, double upper, double csize, Ws iw, Ws pw, Ws gw,
                       Ws sw);

// The size of the span from a to b for geometry code g: its length, the
// area 2π(b² − a²) or the volume 4π/3(b³ − a³).
double span_size(double a, double b, i64 g);

}  // namespace vn
