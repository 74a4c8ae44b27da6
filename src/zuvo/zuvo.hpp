// Public declarations of the equilibrium, global minimisation, stepping and
// mapping folder.
#pragma once

#include "zuvo/current_rt.hpp"
#include "zuvo/equilibrium_services.hpp"
#include "zuvo/grid_settings.hpp"
#include "zuvo/phase_set_names.hpp"
#include "zuvo/rova3_command_line.hpp"
#include "zuvo/rova3_setup.hpp"
#include "zuvo/state_variables.hpp"
