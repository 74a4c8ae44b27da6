// Flux sums of a trial state.
#include "diffusion/homogenization/step_flux_sums.hpp"

#include <vector>

#include "diffusion/homogenization/amount_limits.hpp"
#include "diffusion/homogenization/boundary_flux.hpp"
#include "diffusion/homogenization/flux_evaluation.hpp"
#include "diffusion/homogenization/settings_records.hpp"
#include "diffusion/homogenization/grid_change_support.hpp"
#include "diffusion/homogenization/solver_records.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

using Vec = std::vector<double>;

// The result is a workspace address, not a value; equal addresses therefore mean the same volume,
// which the face loop relies on.
i64 flux_sum_at(Ws iw, i64 volume) {
  return RecordView<HomVolumeRecord>(iw, volume)[hvol::kFluxSum];
}

// The source terms of one cell's outer boundaries.
void add_sources(Ws iw, i64 grid, i64 n, double theta, double dt) {
  RecordView<HomCellGridRecord> g(iw, grid);
  i64 first_region = g[hcellgrid::kFirstSubregion], last_region = 0, regions = 0;
  for (const i64 r : chain<HomSubregionRecord>(iw, first_region)) {
    last_region = r;
    ++regions;
  }
  // A cell with fewer than two regions has no interface to place the sources by, so it gets none.
  // This also keeps last_region from being read while it is still 0.
  if (regions < 2) return;
  i64 before_interface = 0, first_of_last = 0, previous = 0;
  const i64 last_number = RecordView<HomSubregionRecord>(iw, last_region)[hsubregion::kNumber];
  for (const i64 v : chain<HomVolumeRecord>(iw, g[hcellgrid::kFirstVolume])) {
    // Interface volumes carry a negative region number. For a chain numbered 1, 1, -1, 2, 2 the
    // lower source goes to the second volume and the upper source to the fourth.
    const i64 region = RecordView<HomVolumeRecord>(iw, v)[hvol::kRegion];
    if (region < 0 && before_interface == 0) before_interface = previous;
    if (region == last_number && first_of_last == 0) first_of_last = v;
    previous = v;
  }
  // Loads the volume's flux sum, lets mrxsourceflux change it in place and writes it back, so the
  // source adds to what the faces have already put there. A volume of 0 means that the walk found
  // no place for the source, and the call does nothing.
  auto source = [&](i64 region, i64 volume, bool lower) {
    RecordView<HomSubregionRecord> r(iw, region);
    const i64 kind = g[lower ? hcellgrid::kLowerBoundaryKind : hcellgrid::kUpperBoundaryKind];
    if (r[hsubregion::kPotentialCorrection] != 1 || kind == hombc::kClosed || volume <= 0) return;
    const i64 at = flux_sum_at(iw, volume);
    Vec f = hom_load_reals(iw, at, n);
    const Vec old_values = hom_load_reals(
        iw, g[lower ? hcellgrid::kLowerExchangeStart : hcellgrid::kUpperExchangeStart], n);
    const Vec new_values = hom_load_reals(
        iw, g[lower ? hcellgrid::kLowerExchangeNew : hcellgrid::kUpperExchangeNew], n);
    mrxsourceflux(lower, n, kind, iw.at(r[hsubregion::kElementClasses]),
                  iw.at(g[lower ? hcellgrid::kLowerActivityFlags : hcellgrid::kUpperActivityFlags]),
                  dt, theta, f.data(), old_values.data(), new_values.data());
    storrn(n, iw.at(at), f.data());
  };
  source(first_region, before_interface, true);
  source(last_region, first_of_last, false);
}

}  // namespace

void homogenization_flux_sums(i64 settings, double dt, Ws iw) {
  RecordView<HomRootRecord> root(iw, settings);
  const i64 n = RecordView<HomSystemRecord>(iw, root[hroot::kSystemRecord])[hsys::kElements];
  const double theta = RecordView<HomGridSettings>(iw, root[hroot::kGridSettings])[hgrid::kTheta];
  const i64 first = RecordView<HomCellSetRecord>(iw, root[hroot::kCellSet])[hcellset::kFirstCell];
  for (const i64 cell : chain<HomCellRecord>(iw, first)) {
    RecordView<HomCellGridRecord> g(iw, hom_cell_grid(iw, cell));
    // All sums are zeroed in a pass of their own, because the face loop below loads, changes and
    // stores them and would otherwise build on the values of an earlier trial state.
    const Vec zero(static_cast<std::size_t>(n), 0.0);
    for (const i64 v : chain<HomVolumeRecord>(iw, g[hcellgrid::kFirstVolume]))
      storrn(n, iw.at(flux_sum_at(iw, v)), zero.data());
  }
  for (const i64 cell : chain<HomCellRecord>(iw, first)) {
    const i64 grid = hom_cell_grid(iw, cell);
    for (const i64 face :
         chain<HomFaceRecord>(iw, RecordView<HomCellGridRecord>(iw, grid)[hcellgrid::kFirstFace])) {
      RecordView<HomFaceRecord> fv(iw, face);
      // A positive entry is a volume's address; anything else means that no volume lies on that
      // side. A face with no volume on either side moves nothing.
      const i64 upper = fv[hface::kUpper], lower = fv[hface::kLower];
      if (upper <= 0 && lower <= 0) continue;
      // At an outer face both gains are those of its one volume.
      const i64 at_a = flux_sum_at(iw, upper > 0 ? upper : lower);
      const i64 at_b = flux_sum_at(iw, lower > 0 ? lower : upper);
      Vec a = hom_load_reals(iw, at_a, n), b = hom_load_reals(iw, at_b, n);
      const Vec j_old = hom_load_reals(iw, fv[hface::kFluxStart], n);
      const Vec j_new = hom_load_reals(iw, fv[hface::kFluxNew], n);
      // At an outer face both addresses are equal, so both arguments must point at one buffer.
      // With two separate copies, each would hold only part of the change, and storing the second
      // would overwrite the first.
      const bool one_volume = at_a == at_b;
      mrxnj2dn2(n, a.data(), one_volume ? a.data() : b.data(), j_old.data(), j_new.data(), theta,
                dt, fv[hface::kOneSided], upper);
      storrn(n, iw.at(at_a), a.data());
      if (!one_volume) storrn(n, iw.at(at_b), b.data());
    }
    // Must follow the cell's face loop, since the sources are applied to the flux sums that the
    // faces have left in the workspace.
    add_sources(iw, grid, n, theta, dt);
  }
}

}  // namespace vn
