// R*T of the equilibrium side at the current temperature.
//
// Minimal form until the equilibrium data exist: the gas constant in SI
// units times the current temperature of the REZ workspace.
#pragma once

#include "support/types.hpp"

namespace vn {

double qrt(Ws w);

}  // namespace vn
