// Routines of higher folders that the interpolation scheme calls. Their
// owners define them and include this header instead of declaring them
// again; folders above the scheme see them through `ips/ips.hpp`.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// Diffusion module (diffusion/data/constitution_cache.cpp): whether the element
// (REZ index) has a fixed stoichiometry in the phase: no sublattice of its
// first composition set with more than one constituent holds it. Declared
// for the diffusion module's own callers; the interpolation scheme and the
// Scheil module reach it through diffusion_data_services
// (rez/data/outside_services.hpp).
bool ielsip(i64 iel, i64 iph, Ws iwg);

}  // namespace vn
