// Public declarations of the moving-boundary engine of the classic sharp-interface model.
#pragma once

#include "diffusion/classic/outer_boundary_conditions.hpp"
#include "diffusion/classic/region_diffusion_step.hpp"
#include "diffusion/classic/region_integrator.hpp"
