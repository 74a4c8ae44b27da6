// Composition-based merge and split of a cell's finite volumes.
#include "diffusion/homogenization/composition_grid.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "diffusion/homogenization/grid_change_support.hpp"
#include "diffusion/homogenization/run_messages.hpp"
#include "diffusion/homogenization/solver_records.hpp"
#include "diffusion/homogenization/volume_merge.hpp"
#include "diffusion/homogenization/volume_split.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

using VolumeView = RecordView<HomVolumeRecord>;

// A negative upper word is taken as the outside code. Otherwise the lower word is returned
// unchecked, so the result is a code only for an outer surface of the cell.
i64 outside_code(Ws iw, i64 surface) {
  const RecordView<HomFaceRecord> face(iw, surface);
  return face[hface::kUpper] < 0 ? face[hface::kUpper] : face[hface::kLower];
}

// The outer surface of the cell's first (lower) or last (upper) volume.
i64 outer_surface(Ws iw, i64 volume, bool upper) {
  const HomVolumeSpan span = hom_volume_span(iw, volume);
  return iw[VolumeView(iw, volume)[hvol::kFaces] + (upper ? span.upper : span.lower)];
}


// The moles must be stored before hom_refresh_amounts runs, because the refresh is given only the
// volume and not the new values.
void set_moles(Ws iw, i64 system, i64 volume, const std::vector<double>& moles) {
  storrn(static_cast<i64>(moles.size()), iw.at(VolumeView(iw, volume)[hvol::kMoles]), moles.data());
  hom_refresh_amounts(iw, system, volume);
}

}  // namespace

// Walks the cell upwards in pairs v, n and compares their midpoint distance d with two local
// limits. With dz_min 1, dz_max 4, slope 2, a gradient of 0.5 and factor 1 the limits are 2 and 5:
// d = 1.5 merges the pair, d = 6 turns it into three volumes if both are at least 2 wide, and d =
// 3 moves on by one volume. On an error return, changes made to earlier pairs stay in place.
void mrxgridupdate_compbased(i64& changed, i64 root_at, i64 cell, Ws iw, double* work, i64& error) {
  const RecordView<HomRootRecord> root(iw, root_at);
  const i64 system = root[hroot::kSystemRecord];
  const i64 nel = RecordView<HomSystemRecord>(iw, system)[hsys::kElements];
  const RecordView<HomGridSettings> settings(iw, root[hroot::kGridSettings]);
  const RecordView<HomUtilitiesSettings> utilities(iw, root[hroot::kUtilitiesSettings]);
  const RecordView<HomCellGridRecord> grid(
      iw, RecordView<HomCellGeometryRecord>(iw, RecordView<HomCellRecord>(iw, cell)[hcell::kGeometry])[hcellgeom::kGrid]);
  const double dz_min = settings[hgrid::kDzMin];
  const double dz_max = settings[hgrid::kDzMax];
  const double slope = settings[hgrid::kDzSlope];
  const double cap = settings[hgrid::kDxDzMax];
  const double surface_factor = settings[hgrid::kSurfaceRefinement];
  if (dz_min > dz_max) {
    hom_say("GRID SETTINGS YIELDED DZMIN>DZMAX");
    error = 1;
    return;
  }
  const bool boundary_kinetics = utilities[hutil::kBoundaryKinetics] == 1;

  i64 merges = 0;
  i64 v = grid[hcellgrid::kFirstVolume];
  bool first_pair = true;
  // Walked by hand: a merge or a split decides which volume comes next.
  while (v > 0) {
    // The walk stops once the stored count less the plain merges of this call is below 4. The
    // merge inside the three-volume branch is not counted in merges.
    if (grid[hcellgrid::kVolumes] - merges < 4) return;
    const i64 n = VolumeView(iw, v)[hvol::kNext];
    if (n <= 0) return;
    // Interface volumes are never split or merged here.
    if (VolumeView(iw, v)[hvol::kRegion] < 0 || VolumeView(iw, n)[hvol::kRegion] < 0) {
      v = n;
      // A cell that begins with an interface volume therefore gets no surface factor at its lower
      // end.
      first_pair = false;
      continue;
    }
    double factor = 1.0;
    if (boundary_kinetics) {
      // The factor scales both limits alike, so 0.5 halves the spacing at which pairs merge and
      // the one at which they split. A closed surface leaves it at 1.
      if (first_pair && outside_code(iw, outer_surface(iw, v, false)) != hface::kClosed)
        factor = surface_factor;
      if (VolumeView(iw, n)[hvol::kNext] <= 0 &&
          outside_code(iw, outer_surface(iw, n, true)) != hface::kClosed)
        factor = surface_factor;
    }
    first_pair = false;

    const double d = std::abs(double(VolumeView(iw, v)[hvol::kMidpoint]) - double(VolumeView(iw, n)[hvol::kMidpoint]));
    const std::vector<double> xv = hom_load_reals(iw, VolumeView(iw, v)[hvol::kMoleFractions], nel);
    const std::vector<double> xn = hom_load_reals(iw, VolumeView(iw, n)[hvol::kMoleFractions], nel);
    double gradient = 0.0;
    for (i64 i = 0; i < nel; ++i) gradient += std::abs(xv[i] - xn[i]);
    // Mean absolute difference per element and unit length, limited by cap: two elements differing
    // by 0.2 each over a distance of 0.1 give 0.4 / (0.1 * 2) = 2.
    gradient = std::min(gradient / (d * static_cast<double>(nel)), cap);
    const double low = (dz_min + slope * gradient) * factor;
    const double high = (dz_max + slope * gradient) * factor;
    // d is never negative, so with a limit of zero or less no pair could ever merge. Zero is
    // refused as well.
    if (low <= 0.0) {
      hom_say("GRID SETTINGS YIELDED DZMIN<0");
      error = 1;
      return;
    }

    if (d < low) {
      ++merges;
      mrxgridupdate_mergelfi2(root_at, cell, v, n, iw, work, error);
      if (error != 0) {
        hom_say("ERROR UPDATING GRID");
        return;
      }
      changed = kTrue;
      // The merged volume is still reached through v. It is not paired with its upper neighbour in
      // this call.
      v = VolumeView(iw, v)[hvol::kNext];
      continue;
    }
    if (d > high && hom_volume_span(iw, v).width() >= low && hom_volume_span(iw, n).width() >= low) {
      // The moles are copied before the splits, since the thirds below are taken from the
      // undivided volumes.
      const std::vector<double> nv = hom_load_reals(iw, VolumeView(iw, v)[hvol::kMoles], nel);
      const std::vector<double> nn = hom_load_reals(iw, VolumeView(iw, n)[hvol::kMoles], nel);
      mrxgridupdate_splitlfi(root_at, cell, v, iw, work, error);
      if (error == 0) mrxgridupdate_splitlfi(root_at, cell, n, iw, work, error);
      // After the two splits the order is v, middle, n, upper; merging middle with n leaves v,
      // middle, upper.
      i64 middle = VolumeView(iw, v)[hvol::kNext];
      if (error == 0) mrxgridupdate_mergelfi2(root_at, cell, middle, n, iw, work, error);
      if (error != 0) {
        hom_say("ERROR UPDATING GRID");
        return;
      }
      const i64 upper = VolumeView(iw, middle)[hvol::kNext];
      std::vector<double> a(nv.size()), m(nv.size()), b(nv.size());
      // Each element's total is kept: 3 and 6 moles become 2, 3 and 4, which again sum to 9.
      for (std::size_t i = 0; i < nv.size(); ++i) {
        a[i] = 2.0 / 3.0 * nv[i];
        m[i] = (nv[i] + nn[i]) / 3.0;
        b[i] = 2.0 / 3.0 * nn[i];
      }
      set_moles(iw, system, v, a);
      set_moles(iw, system, middle, m);
      set_moles(iw, system, upper, b);
      changed = kTrue;
      v = VolumeView(iw, upper)[hvol::kNext];
      continue;
    }
    v = n;
  }
}

}  // namespace vn
