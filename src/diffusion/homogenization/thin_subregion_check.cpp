// The count of consecutive steps in which each subregion's core (the part
// between its two interface volumes) stays thinner than the grid settings'
// limit relative to the cell length.
#include <vector>

#include "diffusion/homogenization/grid_change_support.hpp"
#include "diffusion/homogenization/run_stage_services.hpp"
#include "diffusion/homogenization/solver_records.hpp"
#include "diffusion/homogenization/solver_walk.hpp"

namespace vn {

void mrxchkdelreg(i64 root_at, Ws iw, bool& remove, bool& at_limit) {
  remove = false;
  at_limit = false;
  const HomRunRecords run(iw, root_at);
  const double limit = run.integration[hgrid::kThinLimit];
  const i64 critical = run.integration[hgrid::kCriticalSteps];
  for (const i64 cell : hom_cells(iw, root_at)) {
    const RecordView<HomCellGridRecord> grid(iw, hom_cell_grid(iw, cell));
    std::vector<i64> volumes;
    for (const i64 v : hom_volumes(iw, cell)) volumes.push_back(v);
    if (volumes.empty()) continue;
    const i64 geometry = RecordView<HomCellRecord>(iw, cell)[hcell::kGeometry];
    const double x0 = RecordView<HomCellGeometryRecord>(iw, geometry)[hcellgeom::kCoordinate];
    const double top = hom_volume_span(iw, volumes.back()).hi;
    const double length = top - x0;
    if (length <= 0.0) continue;
    double p = x0;  // the previous interface position
    double q = x0;  // the upper face of the previous interface volume
    i64 r = grid[hcellgrid::kFirstSubregion];
    std::size_t k = 0;
    while (r > 0 && k < volumes.size()) {
      // The interface volume above subregion r, or the cell's last volume.
      while (k + 1 < volumes.size() && RecordView<HomVolumeRecord>(iw, volumes[k])[hvol::kRegion] > 0) ++k;
      const bool last = k + 1 == volumes.size();
      const HomVolumeSpan span = hom_volume_span(iw, volumes[k]);
      const RecordView<HomSubregionRecord> sub(iw, r);
      const double x = last ? top : span.lo + double(sub[hsubregion::kUpperShare]) * span.width();
      const double core_end = last ? top : span.lo;
      const double w = (x - p) / length;
      const double wc = (core_end - q) / length;
      i64& counter = sub[hsubregion::kCriticalSteps];
      if (wc < limit) ++counter;
      // A subregion that grew since the last check starts counting again.
      if (w > double(sub[hsubregion::kLastRelativeWidth])) counter = 0;
      if (counter == critical) at_limit = true;
      if (counter > critical) remove = true;
      sub[hsubregion::kLastRelativeWidth] = w;
      if (last) break;
      p = x;
      q = span.hi;
      r = sub[hsubregion::kNext];
      ++k;
    }
  }
}

}  // namespace vn
