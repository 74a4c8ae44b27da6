// Public declarations of the moving-boundary engine of the classic sharp-interface model.
#pragma once

#include "diffusion/classic/block_band_algebra.hpp"
#include "diffusion/classic/mass_balance_report.hpp"
#include "diffusion/classic/outer_boundary_conditions.hpp"
#include "diffusion/classic/outside_services.hpp"
#include "diffusion/classic/region_diffusion_step.hpp"
#include "diffusion/classic/region_integrator.hpp"
#include "diffusion/classic/stiffness_matrix.hpp"
