// Regions that hold a second matrix phase beside their matrix phase: the
// two phases are in local equilibrium at every grid point, and the
// diffusion step runs on one composition per point, the fractions of the
// region's phases weighted by their volume fractions. dcrwsf forms that
// average from the stored site fractions; dcrwsb splits it again after a
// step by one equilibrium per grid point.
#pragma once

#include "diffusion/data/outside_services.hpp"
#include "support/types.hpp"

namespace vn {

}  // namespace vn
