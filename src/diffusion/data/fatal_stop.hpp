// The tolerance test of the diffusion engines, beside the fatal stop
// (support/fatal_stop.hpp) that they call on broken record
// structure.
#pragma once

#include "support/types.hpp"
#include "support/fatal_stop.hpp"
#include "zuvo/equilibrium/outside_services.hpp"

namespace vn {

// True when |x| is at most the tiny value 1e-36.
bool dzero(double x);

}  // namespace vn
