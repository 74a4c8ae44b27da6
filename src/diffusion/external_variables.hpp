// Kinetic external variables of the diffusion data (mobilities,
// diffusivities and the like) as state variables of the equilibrium module.
// Minimal forms: the diffusion data are not built yet, so no such variable
// exists.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"
#include "zuvo/equilibrium/outside_services.hpp"

namespace vn {


}  // namespace vn
