// The least of the diffusion post-processor that the pearlite quantities
// need: the site fractions of a phase record at a grid point of a stored
// time step, the u-fraction of a component, and the values of the state
// variables X and W of a phase (mole and mass fraction of an element).
#pragma once

#include "diffusion/pearlite/outside_services.hpp"
#include <string_view>

#include "support/types.hpp"
