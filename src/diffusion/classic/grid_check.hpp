// Validity check of one region grid: at least three points, strictly
// increasing coordinates.
#pragma once

#include "support/types.hpp"

namespace vn {

// Checks the npts coordinates x[0..npts-1]; with skip set, a grid whose
// first coordinate is negative is not checked. Sets error 1902 (too few
// points) or 1903 (a coordinate not below the next one); changes nothing.
void dchgrd(bool skip, i64 npts, const double* x);

}  // namespace vn
