// Settings of the global minimisation's grid of phase constitutions.
#pragma once

#include "support/outside_services.hpp"
#include "support/types.hpp"
#include "rez/data/outside_services.hpp"

namespace vn {


}  // namespace vn

namespace vn {

// The global-minimisation settings `roptim2` are declared in
// support/outside_services.hpp (included above), since the user settings
// write them.

}  // namespace vn
