// Public declarations of the diffusion post-processor.
#pragma once

#include "diffusion/post/plot_data_blocks.hpp"
#include "diffusion/post/post_processor_services.hpp"
#include "diffusion/post/region_names.hpp"
#include "diffusion/post/stored_time_steps.hpp"
