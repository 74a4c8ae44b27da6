// Two grid points added to a region next to a thin new region, so that the
// interval of the region at their common interface is no wider than the
// new region.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// lir: the region record of the existing region, nir: that of the thin new
// region. dadgpu works at the existing region's lower end, dadgpl at its
// upper end. name receives the existing region's name when points are
// added. w1, w2 and namelen are kept for the callers' argument lists.
void dadgpu(i64 lir, i64 nir, std::string& name, double* w1, double* w2, Ws iw, i64 namelen);
void dadgpl(i64 lir, i64 nir, std::string& name, double* w1, double* w2, Ws iw, i64 namelen);

}  // namespace vn
