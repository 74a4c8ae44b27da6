// The site fractions of a phase record at a grid point of a stored time
// step and the u-fraction of a component at given site fractions, as the
// pearlite quantities and the state-variable values read them.
#pragma once

#include "diffusion/pearlite/outside_services.hpp"
#include "support/types.hpp"
