// The initial finite-volume mesh of every cell: one finite volume per grid
// point of the cell's diffusion regions (neighbouring regions share their
// border point), boundary points halfway between the grid points, the
// surfaces between the volumes and one subregion per region. With the
// load switch (utilities word 479) the grid positions come from
// "LVE_FINAL.TXT", the boundary points a final-state save wrote.
#pragma once

#include "support/types.hpp"

namespace vn {

inline constexpr const char* kFinalGridFile = "LVE_FINAL.TXT";
// The unit the homogenization model's text files are read and written on.
inline constexpr i64 kHomTextUnit = 20;

// work holds at least 2n + 1 reals for the largest cell of n grid points.
// error: 0 when every cell was built; 1 for a file that cannot be read or
// a load for several cells, 107 for a volume without a surface towards a
// neighbour. The utilities record is reached through the root.
void mrxlinrend(Ws iw, double* work, i64& error, i64 utilities);

}  // namespace vn
