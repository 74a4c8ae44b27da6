// Read access to the time steps that the post-processor read back from the
// store file: the current cell of a time step, the time steps around a
// time, a region of the current cell by name, the grid points around a
// distance inside a region, and the choice of stored time steps by number.
#pragma once

#include <string>
#include <vector>

#include "support/types.hpp"

namespace vn {

// The first region record of the post-processor's cell (pstcel.cell) in
// the time step; pstcel.cell_record becomes that cell record. No such cell:
// pstcel.cell_record := 0 and 1000 "FATAL ERROR IN IGTPFI. NO SUCH CELL".
i64 igtpfi(i64 time_step, Ws diffusion);
// The number of region records of that cell, the closing one included
// (1000 "FATAL ERROR IN IGTNOI. NO SUCH CELL" without the cell).
i64 igtnoi(i64 time_step, Ws diffusion);

// Brackets t between stored time steps: earlier and later step and the
// weight w of the earlier (a value at t is w*v(earlier) + (1-w)*v(later));
// main-record word 59 becomes the step reached. After the last step flag
// is -2; before the first, 1000 "FATAL ERROR: TIME < FIRST TIMESTEP".
void getrtt(i64& flag, double t, i64& earlier, i64& later, double& w, Ws diffusion);

// The region of the current cell whose table entry contains the text
// (1000 "NO SUCH REGION", region 0, when none does).
void getrir(std::string_view text, i64 time_step, i64& region, Ws diffusion);
// The grid points a and b around the local distance d inside the named
// region, with the weight of a: 1000 "DISTANCE IS OUTSIDE REGION" (more
// than 1e-10 beyond its width), 1002 "NO SUCH GRIDPOINT".
void getrrl(i64 time_step, std::string_view text, double d, i64& region, i64& a, i64& b,
            double& w, Ws diffusion);

// The region and grid interval for a global distance d: the region's
// name into `text`; 1000 "DISTANCE IS OUTSIDE SYSTEM", 1002 "NO SUCH
// GRIDPOINT" (GETRRG).
void getrrg(std::string& text, i64 time_step, double d, i64& region, i64& definition, i64& a,
            i64& b, double& w, Ws diffusion);
// The region whose table index is `id` (-1 the first, -2 the last region
// of the cell, `id` then becoming its index): 1000 "NO SUCH REGION".
void getrii(i64& id, i64 time_step, i64& region, Ws diffusion);
// The region named "FIRST", "LAST" (the plot condition's first value set
// to 1, the upper interface) or by a name; `text` becomes its name and
// `index` its table index.
void rtvrir(i64& index, std::string& text, i64 time_step, i64& region, i64& definition, Ws post,
            Ws diffusion);

// The region record's name (without cell) and its table index in the
// region-name table of the current cell, 0 when the table lacks it.
std::string stored_region_name(i64 region, Ws diffusion);
i64 region_table_index(i64 region, Ws diffusion);

// A time-step selection among the stored times: "FIRST", "LAST" or "#k"
// (1-based); `answer` becomes the times of every further "#k", each a
// blank and the time in 16 columns of 9 significant digits, for the caller
// to read on. Else 1234 " NO SUCH TIMESTEP " (PSTSTS).
void pststs(std::string_view selection, std::string& answer, double& time,
            const std::vector<double>& times);

}  // namespace vn
