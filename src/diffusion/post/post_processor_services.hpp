// What the host interface needs of the diffusion post-processor: its
// one-line command entry, the refresh of its region-name table from the
// store file, the cell selection and the region-name table itself. The
// cell selection's block pstcel is with the diffusion plot data
// (post/diffusion_outside_services.hpp).
#pragma once

#include <string>

#include "diffusion/console/cell_and_time_step_selection.hpp"
#include "diffusion/post/region_names.hpp"
#include "support/types.hpp"

namespace vn {

// Runs diffusion post-processor command lines (scratch workspace, DIRI
// work area, ROVA-3, diffusion and REZ workspaces, the console block, the
// size of snurre's first part and its two parts, the line position).
void cvokps(std::string& line, Ws scratch, Ws diri, Ws rova3, Ws diffusion, Ws rez, Ws vndata,
            i64 size, Ws snurre_first, Ws snurre_rest, i64& pos);

}  // namespace vn
