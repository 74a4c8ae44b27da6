// R*T of the equilibrium side: the gas constant times the temperature the
// REZ workspace currently holds.
#pragma once

#include "support/types.hpp"

namespace vn {

double qrt(Ws w);

}  // namespace vn
