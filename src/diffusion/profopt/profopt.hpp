// Public declarations of the profile optimisation.
#pragma once

#include "diffusion/profopt/measured_profiles.hpp"
#include "diffusion/profopt/optimization_variables.hpp"
#include "diffusion/profopt/profile_objective.hpp"
#include "diffusion/profopt/profile_optimization_monitor.hpp"
#include "diffusion/profopt/profile_optimization_state.hpp"
