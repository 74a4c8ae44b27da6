// The diffusion post-processor's console: one body with the interactive
// entry vokpst (banner, "DIRI-n:" prompt, until EXIT or BACK) and the
// one-command entry cvokps (the command at the start of the line, its
// questions answered from the rest of it). Both read the store file's
// workspaces when the diffusion workspace holds no time step, lay out the
// post workspace for this console when its marks are missing, and refresh
// the region-name table.
#pragma once

#include <string>

#include "diffusion/console/outside_services.hpp"
#include "support/types.hpp"

namespace vn {

// The plot record's words that this console adds: the current cell and
// the plot action (0 PLOT_DIAGRAM, 1 DIFFERENTIATE_VALUES, 2
// INTEGRATE_VALUES) for the graphical front end.
inline constexpr i64 kPlotCellWord = 150;
inline constexpr i64 kPlotActionWord = 151;

// vokpst (declared with the console's outside services, which call it):
// next_module -1 after EXIT, 0 after BACK; the large scratch block is handed
// to SET_PLOT_CONDITION; the console block, its size and the small block
// are not read.
// Runs the first command of `line` and returns with next_module 0 (-1
// after EXIT); a pending error is reported first. A word beginning with
// "@" is an unknown command here.
void cvokps(std::string& line, Ws scratch, Ws diri, Ws rova3, Ws diffusion, Ws rez, Ws vndata,
            i64 size, Ws work, Ws rest, i64& next_module);

// The console's state between calls back to its start (for tests).
void reset_post_processor_console();

}  // namespace vn
