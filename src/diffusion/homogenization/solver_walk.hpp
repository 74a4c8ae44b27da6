// Walks of the solver over the run's records: the settings records that
// hang from the root, the cells of the cell-set record with their grids,
// and the finite volumes of every cell, with the arrays of n reals they
// keep.
#pragma once

#include <vector>

#include "diffusion/homogenization/grid_change_support.hpp"
#include "diffusion/homogenization/settings_records.hpp"
#include "diffusion/homogenization/solver_records.hpp"
#include "support/record_chain.hpp"
#include "support/workspace.hpp"

namespace vn {

// The records of one run, found from its root (header word 32).
struct HomRunRecords {
  RecordView<HomRootRecord> root;
  RecordView<HomCellSetRecord> cells;
  RecordView<HomSystemRecord> system;
  RecordView<HomGridSettings> integration;
  RecordView<HomUtilitiesSettings> options;
  i64 n = 0;    // elements
  i64 nph = 0;  // (phase, composition set) pairs

  HomRunRecords(Ws iw, i64 settings)
      : root(iw, settings),
        cells(iw, root[hroot::kCellSet]),
        system(iw, root[hroot::kSystemRecord]),
        integration(iw, root[hroot::kGridSettings]),
        options(iw, root[hroot::kUtilitiesSettings]),
        n(system[hsys::kElements]),
        nph(system[hsys::kPairs]) {}
  bool quiet() const { return root[hroot::kLogLevel] == 1; }
};

// The cells of the run in chain order.
inline std::vector<i64> hom_cells(Ws iw, i64 settings) {
  std::vector<i64> out;
  const HomRunRecords run(iw, settings);
  for (const i64 cell : chain<HomCellRecord>(iw, run.cells[hcellset::kFirstCell]))
    out.push_back(cell);
  return out;
}

// The finite volumes of one cell in chain order.
inline auto hom_volumes(Ws iw, i64 cell) {
  return chain<HomVolumeRecord>(
      iw, RecordView<HomCellGridRecord>(iw, hom_cell_grid(iw, cell))[hcellgrid::kFirstVolume]);
}

// The n reals of array word `word` of volume `volume`.
inline double* hom_volume_reals(Ws iw, i64 volume, IntWord<HomVolumeRecord> word) {
  return reinterpret_cast<double*>(iw.at(RecordView<HomVolumeRecord>(iw, volume)[word]));
}

// The reals of a grid array, from the place of volume number `number` on
// (n reals per volume).
inline double* hom_grid_reals(Ws iw, i64 grid, IntWord<HomCellGridRecord> word, i64 n,
                              i64 number = 1) {
  return reinterpret_cast<double*>(
      iw.at(RecordView<HomCellGridRecord>(iw, grid)[word] + (number - 1) * n));
}

// The grid-point cache's evaluation mode from the root's evaluation mode
// word: 0 gives 1, -1 gives -1, anything else 0.
inline i64 hom_cache_mode(const RecordView<HomRootRecord>& root) {
  const i64 word = root[hroot::kUseInterpolation];
  return word == 0 ? 1 : (word == -1 ? -1 : 0);
}

}  // namespace vn
