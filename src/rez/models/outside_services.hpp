// Services of subsystems above the Gibbs energy models that they call: the
// packed index of a symmetric matrix of the equilibrium module. It is
// declared here, once, so that no model file includes a header of a folder
// above it; the owner's header includes this one.
#pragma once

#include "support/types.hpp"

namespace vn {

// Equilibrium module (zuvo/equilibrium/rova3_setup.cpp).
// Packed index of the element (i, j) of a symmetric matrix kept as the
// columns of its upper triangle: i + j(j - 1)/2 with i the smaller index;
// the two indices may be given in either order.
i64 iqind(i64 i, i64 j);

}  // namespace vn
