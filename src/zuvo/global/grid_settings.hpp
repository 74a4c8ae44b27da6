// Settings of the global minimisation's grid of phase constitutions.
#pragma once

#include "support/outside_services.hpp"
#include "support/types.hpp"
#include "rez/data/outside_services.hpp"

namespace vn {


}  // namespace vn

namespace vn {

// Global-minimisation settings: word 1 the mode (0 or above global
// minimisation in force, negative off; initially 1, the settings store 0 or
// -2). The block `roptim2` itself is declared in
// support/outside_services.hpp (included above), since the user settings
// write it.
using Roptim2Block = WordBlock<4>;

}  // namespace vn
