// CHECK_DIFFUSION_MATRIX: for one phase at a chosen temperature, pressure
// and composition, the matrices of the phase definition (the reduced and
// unreduced diffusion matrices, the kinetic coefficients, the chemical
// potentials and the thermodynamic factors), optionally with eigenvalues
// and determinants, on the screen or in a list file. Everything built for
// the computation is released before the command returns.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// The largest reduced order whose matrices the check works on, and the
// most elements a system may have for it.
inline constexpr i64 kMatrixCheckOrder = 30;
inline constexpr i64 kMatrixCheckElements = 80;

void dchdim(std::string& line, i64& pos, Ws iw, Ws rez, Ws rova3);

}  // namespace vn
