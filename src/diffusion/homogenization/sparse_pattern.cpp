// Counting and building the column-compressed patterns of the Newton
// systems.
#include "diffusion/homogenization/sparse_pattern.hpp"

#include <limits>
#include <vector>

#include "diffusion/homogenization/grid_point_cache.hpp"
#include "diffusion/homogenization/solver_records.hpp"

namespace vn {

namespace {

i64 elements_of(Ws iw, i64 settings) {
  const RecordView<HomRootRecord> root(iw, settings);
  return RecordView<HomSystemRecord>(iw, root[hroot::kSystemRecord])[hsys::kElements];
}

RecordView<HomCellGridRecord> grid_of(Ws iw, i64 cell) {
  const i64 geometry = RecordView<HomCellRecord>(iw, cell)[hcell::kGeometry];
  return {iw, RecordView<HomCellGeometryRecord>(iw, geometry)[hcellgeom::kGrid]};
}

// The volume on the far side of interface record q, seen from v.
i64 beyond(Ws iw, i64 q, i64 v) {
  // Expects v to be one of q's two chain neighbours: when q's next is v itself, the far side is
  // q's previous, otherwise it is q's next.
  const RecordView<HomVolumeRecord> r(iw, q);
  return r[hvol::kNext] != v ? r[hvol::kNext] : r[hvol::kPrevious];
}

// Calls f(q) for every neighbour slot of v that holds a volume, and then
// f(beyond) when q is an interface record.
template <class F>
void for_each_coupled(Ws iw, i64 v, F f) {
  // The count and the pattern both run through this walk, which is what keeps nnz equal to the
  // entries built. The order of the calls is also the fill order of a column, and a volume reached
  // twice is reported twice, since nothing here removes duplicates.
  const RecordView<HomVolumeRecord> r(iw, v);
  const i64 slots = r[hvol::kNeighbours];
  for (i64 i = 0; i < r[hvol::kSlots]; ++i) {
    const i64 q = iw[slots + i];
    if (q <= 0) continue;
    f(q);
    if (hom_is_interface(iw, q)) f(beyond(iw, q, v));
  }
}

i64 cell_count(Ws iw, i64 cell) {
  i64 total = 0;
  for (const i64 v : chain<HomVolumeRecord>(iw, grid_of(iw, cell)[hcellgrid::kFirstVolume])) {
    i64 t = 0;
    for_each_coupled(iw, v, [&](i64) { ++t; });
    // The added one is the volume's own block. Three plain volumes in a row, coupled only to their
    // direct neighbours, give 2 + 3 + 2 = 7 blocks.
    total += t + 1;
  }
  return total;
}

// Builds the columns of one cell's volumes. `offset` shifts the cell's
// variables; `last_rows` lists the first rows of the other cells' last
// volumes, which the cell's last volume couples to.
struct PatternBuilder {
  Ws iw;
  i64 nel;
  i64* rows;
  i64* columns;
  i64* fill;
  i64* scratch;
  i64 p = 1;  // next sorted position, and next fill slot

  void column(i64 j, i64 offset, i64 v, const i64* last_rows, i64 others) {
    columns[j - 1] = p;
    i64 count = 0;
    auto add_volume = [&](i64 first_row) {
      // A volume contributes nel consecutive rows; with nel = 3 and first row 4 these are rows 4,
      // 5 and 6.
      for (i64 e = 1; e <= nel; ++e) scratch[count++] = first_row + e - 1;
    };
    auto first_row_of = [&](i64 q) {
      return offset + (RecordView<HomVolumeRecord>(iw, q)[hvol::kNumber] - 1) * nel + 1;
    };
    // The order of these three steps defines the k that the fill map is indexed by: neighbours
    // first, then the other cells' last volumes, then v itself. Code that computes a column's
    // values has to deliver them in this same order.
    for_each_coupled(iw, v, [&](i64 q) { add_volume(first_row_of(q)); });
    for (i64 c = 0; c < others; ++c) add_volume(last_rows[c]);
    add_volume(first_row_of(v));
    // Selection by smallest row, the earliest in fill order among equals.
    const i64 first_slot = p;
    constexpr i64 kTaken = std::numeric_limits<i64>::max();
    for (i64 placed = 0; placed < count; ++placed) {
      i64 best = -1;
      for (i64 c = 0; c < count; ++c)
        if (scratch[c] != kTaken && (best < 0 || scratch[c] < scratch[best])) best = c;
      rows[p - 1] = scratch[best];
      // With nel = 1 and volume 2 between volumes 1 and 3, scratch starts as 1, 3, 2. In a column
      // starting at position 1 the sorted rows are 1, 2, 3 and the fill entries become 1, 3, 2.
      fill[first_slot + best - 1] = p;
      scratch[best] = kTaken;
      ++p;
    }
  }
};

// Reads columns[n] as the end of the last column, so the closing pointer must be set first. Every
// column has a diagonal entry because a volume's own rows are part of its columns.
void find_diagonals(i64 n, const i64* rows, const i64* columns, i64* diagonal) {
  for (i64 j = 1; j <= n; ++j) {
    for (i64 k = columns[j - 1]; k < columns[j]; ++k) {
      if (rows[k - 1] == j) {
        diagonal[j - 1] = k;
        break;
      }
    }
  }
}

}  // namespace

void mrxnnzel(i64 settings, i64 cell, Ws iw) {
  const i64 nel = elements_of(iw, settings);
  // Each coupling of two volumes is a full nel by nel block, so 7 blocks with nel = 2 make 28
  // entries.
  grid_of(iw, cell)[hcellgrid::kNonZeros] = nel * nel * cell_count(iw, cell);
}

void mrxnnzel_cells(i64 settings, Ws iw) {
  const i64 nel = elements_of(iw, settings);
  const RecordView<HomRootRecord> root(iw, settings);
  const RecordView<HomCellSetRecord> cells(iw, root[hroot::kCellSet]);
  const i64 first = cells[hcellset::kFirstCell];
  const i64 n_cells = chain<HomCellRecord>(iw, first).count();
  i64 total = 0;
  for (const i64 c : chain<HomCellRecord>(iw, first))
    total += nel * nel * (cell_count(iw, c) + n_cells - 1);
  cells[hcellset::kCoupledNonZeros] = total;
}

void mrxninjakob3(i64 nnz, i64 nvol, i64 nel, i64 settings, i64 cell, i64 dry_run, i64* rows,
                  i64* columns, i64* fill, i64* scratch, i64* diagonal, Ws iw) {
  // The builder's position p runs on from column to column, so the chain must visit the volumes in
  // ascending number starting at 1.
  PatternBuilder b{iw, nel, rows, columns, fill, scratch};
  for (const i64 v : chain<HomVolumeRecord>(iw, grid_of(iw, cell)[hcellgrid::kFirstVolume])) {
    const i64 m = RecordView<HomVolumeRecord>(iw, v)[hvol::kNumber];
    for (i64 e = 1; e <= nel; ++e) b.column((m - 1) * nel + e, 0, v, nullptr, 0);
  }
  const i64 n = nel * nvol;
  // Closes the last column with the caller's count, so mrxnnzel must have counted this same mesh
  // beforehand.
  columns[n] = nnz + 1;
  find_diagonals(n, rows, columns, diagonal);
  const RecordView<HomRootRecord> root(iw, settings);
  if (RecordView<HomGridSettings>(iw, root[hroot::kGridSettings])[hgrid::kCacheInUse] == 1)
    mrx_cache_dry_run(settings, cell, iw, dry_run);
}

void mrxninjakob_cells(i64 settings, i64* rows, i64* columns, i64* fill, i64* scratch,
                       i64* diagonal, Ws iw) {
  const i64 nel = elements_of(iw, settings);
  const RecordView<HomRootRecord> root(iw, settings);
  const RecordView<HomCellSetRecord> cells(iw, root[hroot::kCellSet]);
  const i64 first = cells[hcellset::kFirstCell];
  // The first row of each cell's last volume, in cell-chain order.
  std::vector<i64> last_rows;
  std::vector<i64> offsets;
  i64 offset = 0;
  for (const i64 c : chain<HomCellRecord>(iw, first)) {
    const RecordView<HomCellGridRecord> grid = grid_of(iw, c);
    // Cells of 3 and 2 volumes with nel = 2 get offsets 0 and 6, last-volume rows 5 and 9, and n =
    // 10.
    offsets.push_back(offset);
    last_rows.push_back(offset + (grid[hcellgrid::kVolumes] - 1) * nel + 1);
    offset += nel * grid[hcellgrid::kVolumes];
  }
  const i64 n = offset;
  std::vector<i64> others(last_rows.size());
  PatternBuilder b{iw, nel, rows, columns, fill, scratch};
  std::size_t index = 0;
  for (const i64 c : chain<HomCellRecord>(iw, first)) {
    i64 n_others = 0;
    // The cell's own last volume is left out because column() already adds it, and a second entry
    // would exceed the counted n_cells - 1.
    for (std::size_t o = 0; o < last_rows.size(); ++o)
      if (o != index) others[static_cast<std::size_t>(n_others++)] = last_rows[o];
    for (const i64 v : chain<HomVolumeRecord>(iw, grid_of(iw, c)[hcellgrid::kFirstVolume])) {
      const RecordView<HomVolumeRecord> volume(iw, v);
      const bool last = volume[hvol::kNext] == 0;
      const i64 m = volume[hvol::kNumber];
      for (i64 e = 1; e <= nel; ++e)
        b.column(offsets[index] + (m - 1) * nel + e, offsets[index], v, others.data(),
                 last ? n_others : 0);
    }
    ++index;
  }
  columns[n] = cells[hcellset::kCoupledNonZeros] + 1;
  find_diagonals(n, rows, columns, diagonal);
}

}  // namespace vn
