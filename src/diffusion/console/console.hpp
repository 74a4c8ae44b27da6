// Public declarations of the diffusion console and its set-up handlers.
#pragma once

#include "diffusion/console/cell_and_time_step_selection.hpp"
#include "diffusion/console/cell_definition.hpp"
#include "diffusion/console/command_monitor.hpp"
#include "diffusion/console/composition_entry.hpp"
#include "diffusion/console/fraction_conversion.hpp"
#include "diffusion/console/global_conditions.hpp"
#include "diffusion/console/grid_check.hpp"
#include "diffusion/console/grid_types.hpp"
#include "diffusion/console/mobility_data_entry.hpp"
#include "diffusion/console/outside_services.hpp"
#include "diffusion/console/phase_name_lookup.hpp"
#include "diffusion/console/simulation_run.hpp"
#include "diffusion/console/simulation_settings.hpp"
#include "diffusion/console/time_function_checks.hpp"
#include "diffusion/console/workspace_file_reading.hpp"
#include "diffusion/console/time_step_listing.hpp"
