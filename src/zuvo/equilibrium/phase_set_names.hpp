// Names of a phase's composition sets as the equilibrium module writes them.
#pragma once

#include <string>

#include "support/types.hpp"
#include "rez/data/outside_services.hpp"

namespace vn {


}  // namespace vn
