// A homogenization skeleton with hand-made cell grids: finite volumes
// chained from the cell grid record, each with its neighbour slots, number
// and region, in a small diffusion workspace.
#pragma once

#include <vector>

#include "diffusion/diffusion.hpp"
#include "diffusion/homogenization/homogenization.hpp"

namespace vn::testing {

class GridFixture {
 public:
  explicit GridFixture(i64 nel, i64 words = 20'000) : words_(words + 1, 0) {
    iw = Ws(words_.data(), words);
    winit(words, dws::kHeaderWords, iw);
    s = mrxini(true, iw);
    iw[s.system + hsys::kElements.word] = nel;
  }
  i64 take(i64 n) {
    i64 l = 0;
    dtake(l, n, iw);
    return l;
  }
  // A chain of volumes for the grid of `cell`; regions[i] < 0 makes volume
  // i an interface record. Neighbour slots: the previous and the next
  // volume, -2 / -3 at the cell's ends.
  std::vector<i64> chain_of(i64 cell, const std::vector<i64>& regions) {
    const i64 geometry = iw[cell + hcell::kGeometry.word];
    const i64 grid = iw[geometry + hcellgeom::kGrid.word];
    std::vector<i64> v;
    for (std::size_t i = 0; i < regions.size(); ++i) v.push_back(take(hvol::kWords));
    const i64 m = static_cast<i64>(v.size());
    for (i64 i = 0; i < m; ++i) {
      const i64 r = v[i];
      iw[r + hvol::kNext.word] = i + 1 < m ? v[i + 1] : 0;
      iw[r + hvol::kPrevious.word] = i > 0 ? v[i - 1] : 0;
      iw[r + hvol::kNumber.word] = i + 1;
      iw[r + hvol::kRegion.word] = regions[i];
      iw[r + hvol::kSlots.word] = 2;
      const i64 slots = take(2);
      iw[slots] = i > 0 ? v[i - 1] : hface::kLowerOutside;
      iw[slots + 1] = i + 1 < m ? v[i + 1] : hface::kUpperOutside;
      iw[r + hvol::kNeighbours.word] = slots;
    }
    iw[grid + hcellgrid::kFirstVolume.word] = m > 0 ? v[0] : 0;
    iw[grid + hcellgrid::kVolumes.word] = m;
    return v;
  }
  // A further cell record after the first, with its geometry and grid.
  i64 add_cell() {
    const i64 cell = take(hcell::kWords);
    const i64 geometry = take(hcellgeom::kWords);
    const i64 grid = take(hcellgrid::kWords);
    iw[cell + hcell::kGeometry.word] = geometry;
    iw[geometry + hcellgeom::kGrid.word] = grid;
    i64 last = s.cell;
    while (iw[last + hcell::kNext.word] != 0) last = iw[last + hcell::kNext.word];
    iw[last + hcell::kNext.word] = cell;
    return cell;
  }
  i64 grid_of(i64 cell) { return iw[iw[cell + hcell::kGeometry.word] + hcellgeom::kGrid.word]; }

  Ws iw;
  HomSkeleton s;

 private:
  std::vector<i64> words_;
};

}  // namespace vn::testing
