// Public declarations of the diffusion post-processor.
#pragma once

#include "diffusion/post/axis_values.hpp"
#include "diffusion/post/diagram_axis.hpp"
#include "diffusion/post/integral_quantities.hpp"
#include "diffusion/post/plot_data_blocks.hpp"
#include "diffusion/post/post_processor_services.hpp"
#include "diffusion/post/post_variables.hpp"
#include "diffusion/post/region_names.hpp"
#include "diffusion/post/state_variable_parsing.hpp"
#include "diffusion/post/state_variable_values.hpp"
#include "diffusion/post/stepping_procedures.hpp"
#include "diffusion/post/stored_time_steps.hpp"
#include "diffusion/post/symbols.hpp"
#include "diffusion/post/wild_card_lists.hpp"
