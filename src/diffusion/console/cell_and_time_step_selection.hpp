// Where the diffusion module works: the cell of the current time step
// (SELECT_CELL, and the post-processor's and host's cell choice) and the
// stored time step that becomes the current one (SELECT_TIMESTEP), and
// the span of a homogenization run after a failed classic step.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// "Number " (default NEXT): a cell number, NEXT, PREVIOUS, FIRST, LAST or
// CURRENT (blank) among the cells of the time step; the choice goes into
// the cell record and number and main-record word 99, and " CELL nnn
// SELECTED " is written. No time step or no region: 1234 "ENTER DATA IN
// FIRST CELL FIRST" / "ENTER DATA IN CURRENT CELL FIRST" (DSELCL); NEXT at
// the last cell keeps it with 1234 "NO MORE CELLS" (DSELCP).
void dselcl(std::string& line, i64& pos, i64 time_step, i64& cell_record, i64& cell,
            Ws diffusion);
// The same, refusing an empty workspace with 1234 "NO DATA" (DSELCP).
void dselcp(std::string& line, i64& pos, i64 time_step, i64& cell_record, i64& cell,
            Ws diffusion);

// SELECT_TIMESTEP: "TIMESTEP " (default LAST; "#?" lists the stored steps):
// LAST, FIRST, "#n" or a time in seconds (the nearest stored step, the
// earlier at a tie). The store-file entry holding it becomes the diffusion
// workspace (main-record word 98 kept) with that step current; then
// "DELETE ALL OTHER TIMESTEPS IN WORKSPACE" (default YES). None found:
// 1234 " NO SUCH TIMESTEP " (DSELTS), the workspace as it was.
void dselts(std::string& line, i64& pos, Ws diffusion, Ws rez);

// How long the homogenization model runs after the classic model failed
// on time step S: the largest over the regions of 0.5*dx^2/D* of the
// grid interval next to each inner interface (D* the smallest tracer
// diffusivity of the region's first phase there), at least 10 times the
// smallest and at most the largest time step (main-record words 19 and
// 7). S = 0: the missing-value marker. `x` has room for the grid points.
void dgtrst(double& span, i64 time_step, double* x, Ws diffusion, Ws rez, Ws rova3);

}  // namespace vn
