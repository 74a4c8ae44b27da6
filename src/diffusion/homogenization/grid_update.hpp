// The update of a cell's finite-volume grid after a time step: deletion
// of subregions that stayed thin too long, a subregion for a phase that
// became stable, the interface correction, the split and merge of volumes
// against their target widths and, when the grid changed, the sparse
// pattern of the cell's Jacobian and its region blocks taken anew. The
// driver over all cells (`mrxgridupdate`) is declared with the time loop's
// other after-step services.
#pragma once

#include "support/types.hpp"

namespace vn {

// One cell. changed: out, true when its grid changed (its pattern and
// blocks are then rebuilt). skip_correction: no interface correction.
// new_phases: set when the checks flagged a phase to appear, cleared when
// the appearance is rejected. last_step: the run's last step, at which a
// volume squeezed between interface volumes or against the cell's end
// beside one is split. error non-zero after a failure, with its message.
void mrxgridupdate_cell(i64 root, i64 cell, Ws iw, Ws rova3, Ws rez, Ws scratch, double* work,
                        i64& error, bool& changed, bool skip_correction, i64& new_phases,
                        bool last_step);

// Hands the first flagged inactive-phase record of the cell (lower list
// before upper list, subregion after subregion) to the new-subregion
// routine with its place; nothing when none is flagged.
void mrxgridupdate_newsubr(i64& new_phases, i64& new_subregion, i64 root, i64 cell, Ws iw,
                           Ws rova3, Ws rez, Ws scratch, double* work, i64& error);

}  // namespace vn
