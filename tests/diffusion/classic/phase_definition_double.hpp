// This program puts a double in front of the library's phase definition
// pdef: it answers as the library does and then hands the answer to the
// reaction, if one is set, which may change the diffusion matrix g and the
// component factor c (n components, the composition u with its components
// `inc` apart, grid point ip).
#pragma once

#include <functional>

#include "support/types.hpp"

namespace vn::testing {

using PhaseDefinitionReaction =
    std::function<void(i64 ip, i64 n, const double* u, i64 inc, double* g, double* c)>;
// A test that sets it empties it again.
PhaseDefinitionReaction& phase_definition_reaction();

}  // namespace vn::testing
