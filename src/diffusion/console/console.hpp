// Public declarations of the diffusion console and its set-up handlers.
#pragma once

#include "diffusion/console/cell_and_time_step_selection.hpp"
#include "diffusion/console/console_entries.hpp"
#include "diffusion/console/workspace_file_reading.hpp"
#include "diffusion/console/time_step_listing.hpp"
