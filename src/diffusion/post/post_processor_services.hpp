// What the host interface needs of the diffusion post-processor: its
// one-line command entry, the refresh of its region-name table from the
// store file, the cell selection and the region-name table itself. The
// cell selection's block pstcel is with the diffusion plot data
// (post/diffusion_outside_services.hpp).
#pragma once

#include <string>

#include "diffusion/console/cell_and_time_step_selection.hpp"
#include "diffusion/post/post_processor_monitor.hpp"
#include "diffusion/post/region_names.hpp"
