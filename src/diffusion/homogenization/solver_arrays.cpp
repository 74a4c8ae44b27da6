// Taking and releasing the arrays of the Newton systems and region blocks.
#include "diffusion/homogenization/solver_arrays.hpp"

#include <vector>

#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/homogenization/grid_change_support.hpp"
#include "diffusion/homogenization/record_arrays.hpp"
#include "diffusion/homogenization/sparse_pattern.hpp"

namespace vn {

namespace {

using GridView = RecordView<HomCellGridRecord>;
using CellSetView = RecordView<HomCellSetRecord>;

// The names are grouped by array length, so that taking and releasing walk the same lists: this
// group has one entry per non-zero, the next two one entry per row. An array added to a list is
// taken and released with its group. The column pointers stand apart because they need one entry
// more than the rows.
constexpr IntWord<HomCellGridRecord> kPatternArrays[] = {hcellgrid::kValues, hcellgrid::kFactor, hcellgrid::kRows,
                                                         hcellgrid::kFillMap};
constexpr IntWord<HomCellGridRecord> kRowArrays[] = {hcellgrid::kDiagonal, hcellgrid::kRightHandSide};
constexpr IntWord<HomCellGridRecord> kStepArrays[] = {hcellgrid::kStartMoles, hcellgrid::kChangeFullStep,
                                                      hcellgrid::kChangeFirstHalf, hcellgrid::kChangeSecondHalf};
constexpr IntWord<HomCellSetRecord> kCoupledPatternArrays[] = {hcellset::kCoupledValues, hcellset::kCoupledFactor,
                                                               hcellset::kCoupledRows, hcellset::kCoupledFillMap};

// The scratch column that the pattern builders sort in.
std::vector<i64> pattern_scratch(HomSystemLengths n) {
  // Sized by both lengths: 100 non-zeros and 20 rows give 122 entries. The column lives on the
  // heap and goes when the caller returns, so it needs no release from the workspace.
  return std::vector<i64>(static_cast<std::size_t>(n.nonzeros + n.rows + 2), 0);
}

}  // namespace

bool take_cell_system(i64 root_at, i64 cell, i64 nel, Ws iw) {
  const GridView grid(iw, hom_cell_grid(iw, cell));
  // The count has to come first, because the lengths below read the non-zeros from the grid
  // record.
  mrxnnzel(root_at, cell, iw);
  // With 3 elements and 50 volumes there are 150 rows, hence 151 column pointers.
  const HomSystemLengths n{grid[hcellgrid::kNonZeros], nel * grid[hcellgrid::kVolumes]};
  // A failed take returns at once and rolls nothing back: the arrays taken before it stay linked
  // in the grid record.
  for (const auto w : kPatternArrays)
    if (!take_hom_array(grid, w, n.nonzeros)) return false;
  if (!take_hom_array(grid, hcellgrid::kColumns, n.rows + 1)) return false;
  for (const auto w : kRowArrays)
    if (!take_hom_array(grid, w, n.rows)) return false;
  std::vector<i64> scratch = pattern_scratch(n);
  // The builder writes row indices, column pointers, fill map and diagonal positions straight into
  // the arrays taken above, so their takes must all have succeeded by now.
  mrxninjakob3(n.nonzeros, grid[hcellgrid::kVolumes], nel, root_at, cell, 0, iw.at(grid[hcellgrid::kRows]),
               iw.at(grid[hcellgrid::kColumns]), iw.at(grid[hcellgrid::kFillMap]), scratch.data(),
               iw.at(grid[hcellgrid::kDiagonal]), iw);
  return true;
}

bool take_cell_step_arrays(const GridView& grid, i64 rows) {
  for (const auto w : kStepArrays)
    if (!take_hom_array(grid, w, rows)) return false;
  return true;
}

// The lengths come from the caller and not from the grid record, whose counts may already describe
// a new grid.
void release_cell_system(const GridView& grid, HomSystemLengths taken) {
  for (const auto w : kPatternArrays) release_hom_array(grid, w, taken.nonzeros);
  release_hom_array(grid, hcellgrid::kColumns, taken.rows + 1);
  for (const auto w : kRowArrays) release_hom_array(grid, w, taken.rows);
  for (const auto w : kStepArrays) release_hom_array(grid, w, taken.rows);
}

bool take_coupled_system(i64 root_at, i64 nel, Ws iw) {
  const CellSetView cells(iw, RecordView<HomRootRecord>(iw, root_at)[hroot::kCellSet]);
  mrxnnzel_cells(root_at, iw);
  // The rows follow from the volume count of the cell-set record, not from that of a single cell.
  const HomSystemLengths n{cells[hcellset::kCoupledNonZeros], nel * cells[hcellset::kVolumes]};
  for (const auto w : kCoupledPatternArrays)
    if (!take_hom_array(cells, w, n.nonzeros)) return false;
  if (!take_hom_array(cells, hcellset::kCoupledColumns, n.rows + 1) ||
      !take_hom_array(cells, hcellset::kCoupledDiagonal, n.rows))
    return false;
  std::vector<i64> scratch = pattern_scratch(n);
  mrxninjakob_cells(root_at, iw.at(cells[hcellset::kCoupledRows]), iw.at(cells[hcellset::kCoupledColumns]),
                    iw.at(cells[hcellset::kCoupledFillMap]), scratch.data(),
                    iw.at(cells[hcellset::kCoupledDiagonal]), iw);
  return true;
}

void release_coupled_system(const CellSetView& cells, HomSystemLengths taken) {
  for (const auto w : kCoupledPatternArrays) release_hom_array(cells, w, taken.nonzeros);
  release_hom_array(cells, hcellset::kCoupledColumns, taken.rows + 1);
  release_hom_array(cells, hcellset::kCoupledDiagonal, taken.rows);
}

bool take_region_block_arrays(const RecordView<HomRegionBlock>& block, i64 n) {
  // The count first: a block whose takes stopped half way is released with
  // the lengths of the arrays it got.
  block[hblock::kPoints] = n;
  // A tridiagonal matrix of n points has n diagonal and 2(n - 1) neighbouring entries, 3n - 2
  // together: 10 for n = 4 and 1 for n = 1. So n must be at least 1. The first take that fails
  // stops the rest.
  return take_hom_array(block, hblock::kPointers, n + 1) && take_hom_array(block, hblock::kIndices, 3 * n - 2) &&
         take_hom_array(block, hblock::kValues, 3 * n - 2) && take_hom_array(block, hblock::kRowScales, n);
}

void release_region_block(Ws iw, i64 block_at) {
  const RecordView<HomRegionBlock> block(iw, block_at);
  // The count and the links are words of the record itself, so the arrays go first and the record
  // last. The link to the next block is not followed or mended here.
  const i64 n = block[hblock::kPoints];
  release_hom_array(block, hblock::kPointers, n + 1);
  release_hom_array(block, hblock::kIndices, 3 * n - 2);
  release_hom_array(block, hblock::kValues, 3 * n - 2);
  release_hom_array(block, hblock::kRowScales, n);
  drels(block_at, hblock::kWords, iw);
}

}  // namespace vn
