// The inverse screening length of a particle population, which scales the
// growth rates of its particles by 1 + r kappa.
#pragma once

#include "support/types.hpp"

namespace vn {

// kappa = sqrt(4 pi sum(N r) / V) (1/m) over every size class of the n
// class-state records from `first`, V the volume of the system; size
// classes with r <= 0 do not count. 0 without particles.
double qscrinv(i64 first, i64 n, Ws w);

}  // namespace vn
