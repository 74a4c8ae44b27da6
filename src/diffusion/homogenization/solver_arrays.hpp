// The arrays of the Newton systems and of the region blocks: taken with the
// lengths the grid asks for now and released with the lengths they were
// taken with, so that the set-up, the grid update and the release of a run
// agree on them. A take that fails returns false (0 for a block) and leaves
// the workspace error state as the take left it; the caller reports.
#pragma once

#include "diffusion/homogenization/solver_records.hpp"
#include "support/types.hpp"

namespace vn {

// The lengths of a Newton system's arrays: the non-zeros of its pattern and
// its rows (nel per finite volume).
struct HomSystemLengths {
  i64 nonzeros = 0;
  i64 rows = 0;
};

// Counts the non-zeros of the cell's system (`mrxnnzel`), takes its values,
// factor, row indices and fill map (non-zeros each), column pointers
// (rows + 1), diagonal positions and right-hand side (rows each), and builds
// the pattern (`mrxninjakob3`).
bool take_cell_system(i64 root_at, i64 cell, i64 nel, Ws iw);
// The moles at the start of the step and their changes over the full step
// and its two halves (rows each).
bool take_cell_step_arrays(const RecordView<HomCellGridRecord>& grid, i64 rows);
// Releases the arrays of both takes above.
void release_cell_system(const RecordView<HomCellGridRecord>& grid, HomSystemLengths taken);

// The same for the system that couples several cells (`mrxnnzel_cells`,
// `mrxninjakob_cells`): no right-hand side and no step arrays.
bool take_coupled_system(i64 root_at, i64 nel, Ws iw);
void release_coupled_system(const RecordView<HomCellSetRecord>& cells, HomSystemLengths taken);

// The four arrays of a region block of n points into block record `block`,
// its point count set: column pointers (n + 1), row indices and values
// (3n - 2 each) and row scales (n).
bool take_region_block_arrays(const RecordView<HomRegionBlock>& block, i64 n);
// Releases a region block record with its arrays.
void release_region_block(Ws iw, i64 block);

}  // namespace vn
