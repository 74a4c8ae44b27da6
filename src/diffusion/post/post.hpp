// Public declarations of the diffusion post-processor.
#pragma once

#include "diffusion/post/plot_data_blocks.hpp"
