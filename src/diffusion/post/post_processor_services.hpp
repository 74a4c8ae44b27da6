// What the host interface needs of the diffusion post-processor: its
// one-line command entry, the refresh of its region-name table from the
// store file, the cell selection and the region-name table itself. The
// post-processor's commands are not in this engine yet, so the three
// routines refuse with error 1000 "... IS NOT AVAILABLE YET" (never a
// false success) and change nothing. The cell selection's block pstcel is
// with the diffusion plot data (post/diffusion_outside_services.hpp).
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// The region-name table: word 1 the count, words 2 to 601 up to 200 names
// of 24 characters packed three words each, word 602 the selected cell.
inline constexpr i64 kRegionNameWords = 602;
inline constexpr i64 kRegionTableCell = 602;
extern WordBlock<kRegionNameWords> regtbl;

// Runs diffusion post-processor command lines (scratch workspace, DIRI
// work area, ROVA-3, diffusion and REZ workspaces, the console block, the
// size of snurre's first part and its two parts, the line position).
void cvokps(std::string& line, Ws scratch, Ws diri, Ws rova3, Ws diffusion, Ws rez, Ws vndata,
            i64 size, Ws snurre_first, Ws snurre_rest, i64& pos);
// Refreshes regtbl from the diffusion store file.
void updrnt(Ws diffusion);
// Selects the post-processor's cell from the answer line.
void dselcp(std::string& line, i64& pos, i64 time_step, i64& cell_record, i64& cell,
            Ws diffusion);

}  // namespace vn
