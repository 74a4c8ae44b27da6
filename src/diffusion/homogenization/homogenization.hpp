// Public declarations of the homogenization solver, its grid, interfaces and set-up.
#pragma once

#include "diffusion/homogenization/amount_limits.hpp"
#include "diffusion/homogenization/branch_definition.hpp"
#include "diffusion/homogenization/equilibrium_fallback.hpp"
#include "diffusion/homogenization/face_flux.hpp"
#include "diffusion/homogenization/grid_point_cache.hpp"
#include "diffusion/homogenization/grid_point_properties.hpp"
#include "diffusion/homogenization/homogenization_functions.hpp"
#include "diffusion/homogenization/interface_boundary_flux.hpp"
#include "diffusion/homogenization/interface_flux.hpp"
#include "diffusion/homogenization/interface_velocity.hpp"
#include "diffusion/homogenization/iterative_solvers.hpp"
#include "diffusion/homogenization/labyrinth_factor.hpp"
#include "diffusion/homogenization/potentials_and_mobilities.hpp"
#include "diffusion/homogenization/settings_records.hpp"
#include "diffusion/homogenization/solver_records.hpp"
#include "diffusion/homogenization/sparse_pattern.hpp"
