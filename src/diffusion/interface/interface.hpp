// Public declarations of interface local equilibria of the diffusion engines and the start values of their unknowns.
#pragma once

#include "diffusion/interface/boundary_conditions.hpp"
#include "diffusion/interface/component_potentials.hpp"
#include "diffusion/interface/interface_equilibria.hpp"
#include "diffusion/interface/interface_routines.hpp"
#include "diffusion/interface/interface_services.hpp"
#include "diffusion/interface/reference_states.hpp"
#include "diffusion/interface/saved_potentials.hpp"
#include "diffusion/interface/saved_start_values.hpp"
#include "diffusion/interface/scratch_potentials.hpp"
#include "diffusion/interface/start_constitutions.hpp"
#include "diffusion/interface/start_value_dialogue.hpp"
#include "diffusion/interface/start_value_support.hpp"
#include "diffusion/interface/stoichiometric_phases.hpp"
#include "diffusion/interface/variable_text_writers.hpp"
