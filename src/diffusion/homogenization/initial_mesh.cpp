// The initial finite-volume mesh of the cells of a homogenization run.
#include "diffusion/homogenization/initial_mesh.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/element_records.hpp"
#include "diffusion/homogenization/record_arrays.hpp"
#include "diffusion/homogenization/run_messages.hpp"
#include "diffusion/homogenization/grid_change_support.hpp"
#include "diffusion/homogenization/solver_records.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

using VolumeView = RecordView<HomVolumeRecord>;
using SurfaceView = RecordView<HomFaceRecord>;
using PointView = RecordView<HomGridPointRecord>;
using SubregionView = RecordView<HomSubregionRecord>;

// Both the error code build_cell returns and the number it prints when a volume finds no surface
// towards a neighbour; mrxlinrend stops at the first such cell.
constexpr i64 kNoSurface = 107;
// A condition of this type holds nothing at the boundary: it stays closed.
constexpr i64 kClosedConditionType = 5;

i64 take_record(Ws iw, i64 n) {
  i64 at = 0;
  dtake(at, n, iw);
  return at;
}

// The grid positions of a cell: each region's coordinates shifted to where
// the region starts, a region's first point on the previous one's last.
std::vector<double> cell_positions(Ws iw, i64 dcell) {
  // Regions are walked in chain order and the coordinates of one lie at grid + 1 to grid + points.
  // With coordinates 0, 1, 2 and then 0, 3, and a cell starting at 0, x becomes 0, 1, 2, 5: five
  // node points, four positions. The result is empty when the first link has no region.
  std::vector<double> x;
  const i64 first = CellView(iw, dcell)[cellrec::kFirstLink];
  for (const i64 l : chain<DiffusionRecord>(iw, first)) {
    const i64 def = LinkView(iw, l)[linkrec::kRegion];
    if (def <= 0) break;
    const RegionView region(iw, def);
    const i64 grid = region[regrec::kGrid];
    const bool lowest = x.empty();
    // Copied before the inner loop appends anything, so it stays at the region's start while
    // x.back() moves on.
    const double start = lowest ? double(LinkView(iw, first)[linkrec::kPosition]) : x.back();
    for (i64 p = lowest ? 1 : 2; p <= region[regrec::kPoints]; ++p)
      x.push_back(start + loadr(grid + p, iw));
  }
  return x;
}

// One real of a 28-column field; false when it cannot be read.
bool read_field(const std::string& line, double& value) {
  const std::string field = line.substr(0, std::min<std::size_t>(line.size(), 28));
  if (trim_blanks(field).empty()) return false;
  const KeepPendingError keep;
  i64 pos = 1;
  getrel(field, pos, value);
  // getrel leaves pos, counted from 1, after the number. What remains of the field must be blank,
  // so "1.5 abc" is refused. The error state has to be looked at here, before reserr clears it.
  const bool ok = !error_pending() &&
                  trim_blanks(std::string_view(field).substr(static_cast<std::size_t>(pos - 1))).empty();
  reserr();
  return ok && std::isfinite(value);
}

// Grid positions from the saved boundary points: each inner boundary lies
// midway between two grid points.
bool load_positions(std::vector<double>& x) {
  if (!unit_open(kHomTextUnit, kFinalGridFile, UnitAccess::read)) {
    hom_say("FILE LVE_FINAL.TXT NOT FOUND");
    return false;
  }
  // The size of x, set by the regions' grids, decides how many lines are read: n grid points need
  // n + 1 boundary points. The positions already in x are replaced.
  const std::size_t n = x.size();
  std::vector<double> b(n + 1, 0.0);
  bool ok = true;
  std::string line;
  for (std::size_t k = 0; ok && k <= n; ++k) ok = unit_read_line(kHomTextUnit, line) && read_field(line, b[k]);
  // Closed before the outcome is looked at, so a bad line does not leave the unit open.
  unit_close(kHomTextUnit);
  if (ok) {
    x[0] = b[0];
    // Solves b[k+1] = (x[k] + x[k+1]) / 2 for the next position. Boundary points 0, 0.5, 2, 3 give
    // x = 0, 1, 3.
    for (std::size_t k = 0; k + 1 < n; ++k) x[k + 1] = 2.0 * b[k + 1] - x[k];
    // The recurrence can overshoot when boundary points are unevenly spaced: 0, 2, 3 leads to x =
    // 0, 4, 2. Requiring each inner boundary to lie strictly between its two grid points rejects
    // that, and so keeps the positions increasing.
    for (std::size_t k = 0; ok && k + 1 < n; ++k) ok = x[k] < b[k + 1] && b[k + 1] < x[k + 1];
  }
  if (!ok) hom_say("ERROR READING LVE_FINAL.TXT");
  return ok;
}

// Surface area at r without the constant factor: planar for 0, cylindrical for 1, spherical for
// any other code. It must stay the derivative of volume_between, which leaves out the same
// constants.
double area_factor(double r, i64 geometry) {
  if (geometry == 0) return 1.0;
  if (geometry == 1) return r;
  return r * r;
}

// The integral of area_factor from l to u. From 1 to 2 it is 1 for planar, 1.5 for cylindrical and
// about 2.33 for spherical geometry.
double volume_between(double l, double u, i64 geometry) {
  if (geometry == 0) return u - l;
  if (geometry == 1) return (u * u - l * l) / 2.0;
  return (u * u * u - l * l * l) / 3.0;
}

// The surface joining volume v and its neighbour w (a volume or an outside
// code), 0 when there is none.
i64 joining_surface(Ws iw, const std::vector<i64>& surfaces, i64 v, i64 w) {
  // The pair matches in either order, so the caller need not know which side w is on. The search
  // is linear and build_cell runs it twice per volume, so its cost grows with the square of the
  // number of volumes.
  for (const i64 s : surfaces) {
    const SurfaceView face(iw, s);
    if ((face[hface::kUpper] == v && face[hface::kLower] == w) ||
        (face[hface::kUpper] == w && face[hface::kLower] == v))
      return s;
  }
  return 0;
}

void close_surface(const SurfaceView& face) {
  // Meant for the two end surfaces, where one side is a volume address and the other a negative
  // outside code. The negative side is the one replaced.
  if (face[hface::kUpper] < 0) {
    face[hface::kUpper] = hface::kClosed;
  } else {
    face[hface::kLower] = hface::kClosed;
  }
}

bool condition_closed(Ws iw, i64 condition) {
  // Zero is tested first, so no record is looked up for a missing condition.
  return condition == 0 || ConditionView(iw, condition)[condrec::kType] == kClosedConditionType;
}

// Builds the mesh of one cell from its grid positions x; error 107 when a
// volume has no surface towards a neighbour.
i64 build_cell(Ws iw, i64 geometry, i64 dcell, i64 cell, const std::vector<double>& x) {
  // x must hold at least one position, since x[0] is read at once; mrxlinrend leaves its loop
  // before calling with an empty x.
  const RecordView<HomCellRecord> hcellr(iw, cell);
  const RecordView<HomCellGeometryRecord> geom(iw, hcellr[hcell::kGeometry]);
  const RecordView<HomCellGridRecord> grid(iw, geom[hcellgeom::kGrid]);
  const i64 n = static_cast<i64>(x.size());
  geom[hcellgeom::kCoordinate] = x[0];
  grid[hcellgrid::kVolumes] = n;
  grid[hcellgrid::kFaces] = n + 1;
  grid[hcellgrid::kBoundaryPoints] = n + 1;

  std::vector<double> bounds(static_cast<std::size_t>(n + 1));
  bounds[0] = x[0];
  // The end bounds are the end grid points themselves, which makes the outer volumes narrower.
  // Positions 0, 1, 3 give bounds 0, 0.5, 2, 3 and widths 0.5, 1.5, 1.
  for (i64 k = 1; k < n; ++k) bounds[k] = (x[k - 1] + x[k]) / 2.0;
  bounds[n] = x[n - 1];

  std::vector<i64> vols(static_cast<std::size_t>(n)), points(static_cast<std::size_t>(n + 1)),
      surfaces(static_cast<std::size_t>(n + 1));
  // All records are taken before any is filled, because the links and neighbour words below also
  // refer to records further up the cell.
  for (auto& v : vols) v = take_record(iw, hvol::kWords);
  for (auto& p : points) p = take_record(iw, hgridpt::kWords);
  for (auto& s : surfaces) s = take_record(iw, hface::kWords);
  grid[hcellgrid::kFirstVolume] = vols[0];
  grid[hcellgrid::kFirstGridPoint] = points[0];
  grid[hcellgrid::kFirstFace] = surfaces[0];

  for (i64 k = 0; k < n; ++k) {
    const VolumeView vol(iw, vols[k]);
    vol[hvol::kNext] = k + 1 < n ? vols[k + 1] : 0;
    vol[hvol::kPrevious] = k > 0 ? vols[k - 1] : 0;
    vol[hvol::kNumber] = k + 1;
    vol[hvol::kSlots] = 2;
    vol[hvol::kAtOuterBoundary] = (k == 0 || k == n - 1) ? 1 : 0;
    take_hom_array(vol, hvol::kNeighbours, 2);
    const i64 neighbours = vol[hvol::kNeighbours];
    // The ends hold outside codes instead of addresses. The same codes go into the end surfaces
    // below, and joining_surface depends on the two agreeing.
    iw[neighbours + hvol::kLowerSlot] = k > 0 ? vols[k - 1] : hface::kLowerOutside;
    iw[neighbours + hvol::kUpperSlot] = k + 1 < n ? vols[k + 1] : hface::kUpperOutside;
    vol[hvol::kSize] = volume_between(bounds[k], bounds[k + 1], geometry);
    vol[hvol::kTargetWidth] = bounds[k + 1] - bounds[k];
  }
  for (i64 k = 0; k <= n; ++k) {
    const PointView point(iw, points[k]);
    point[hgridpt::kNext] = k < n ? points[k + 1] : 0;
    point[hgridpt::kPrevious] = k > 0 ? points[k - 1] : 0;
    point[hgridpt::kCoordinate] = bounds[k];
    const SurfaceView face(iw, surfaces[k]);
    face[hface::kNext] = k < n ? surfaces[k + 1] : 0;
    face[hface::kPrevious] = k > 0 ? surfaces[k - 1] : 0;
    face[hface::kOneSided] = (k == 0 || k == n) ? 1 : 0;
    // Surface k has volume k above and volume k - 1 below, so volume k lies between surfaces k and
    // k + 1.
    face[hface::kUpper] = k < n ? vols[k] : hface::kUpperOutside;
    face[hface::kLower] = k > 0 ? vols[k - 1] : hface::kLowerOutside;
    face[hface::kFactorB] = area_factor(bounds[k], geometry);
    face[hface::kGridPointCount] = 1;
    take_hom_array(face, hface::kGridPoints, 1);
    iw[face[hface::kGridPoints]] = points[k];
  }

  // One subregion per region, the outer shares whole, inner ones halved.
  i64 previous = 0;
  i64 number = 0;
  for (const i64 l : chain<DiffusionRecord>(iw, CellView(iw, dcell)[cellrec::kFirstLink])) {
    const i64 def = LinkView(iw, l)[linkrec::kRegion];
    if (def <= 0) break;
    const SubregionView sub(iw, take_record(iw, hsubregion::kWords));
    sub[hsubregion::kNumber] = ++number;
    sub[hsubregion::kVolumes] = RegionView(iw, def)[regrec::kPoints];
    sub.set_text(hsubregion::kRegionName, RegionView(iw, def).text(regrec::kName));
    // A volume at a region border belongs half to each region. Every subregion starts with 0.5
    // above, and the last one is raised to 1 after the loop; a single region ends with 1 on both
    // sides.
    sub[hsubregion::kLowerShare] = number == 1 ? 1.0 : 0.5;
    sub[hsubregion::kUpperShare] = 0.5;
    if (previous > 0) {
      SubregionView(iw, previous)[hsubregion::kNext] = sub.address();
    } else {
      grid[hcellgrid::kFirstSubregion] = sub.address();
    }
    previous = sub.address();
  }
  if (previous > 0) SubregionView(iw, previous)[hsubregion::kUpperShare] = 1.0;

  for (i64 k = 0; k < n; ++k) {
    const VolumeView vol(iw, vols[k]);
    take_hom_array(vol, hvol::kFaces, 2);
    const i64 neighbours = vol[hvol::kNeighbours];
    for (i64 side = 0; side < 2; ++side) {
      const i64 s = joining_surface(iw, surfaces, vols[k], iw[neighbours + side]);
      if (s == 0) {
        hom_say({"Error ", kNoSurface, " in MRXws1"});
        // Leaves the cell partly built; the caller passes the error on without going further.
        return kNoSurface;
      }
      iw[vol[hvol::kFaces] + side] = s;
    }
    // Midway between the two surfaces, which need not be the grid point: bounds 0, 0.5, 2, 3 give
    // 0.25, 1.25, 2.5.
    vol[hvol::kMidpoint] =
        0.5 * (hom_surface_position(iw, iw[vol[hvol::kFaces] + hvol::kLowerSlot]) +
               hom_surface_position(iw, iw[vol[hvol::kFaces] + hvol::kUpperSlot]));
  }
  for (const i64 s : surfaces) {
    const SurfaceView face(iw, s);
    const double own = hom_surface_position(iw, s);
    // Needs the midpoints of both neighbours, hence a loop of its own. An outer side uses the
    // surface's own position. With the midpoints 0.25 and 1.25, the surface at 0 gets 1 / 0.25 = 4
    // and the one at 0.5 gets 1 / 1 = 1.
    const double a = face[hface::kUpper] < 0 ? own : double(VolumeView(iw, face[hface::kUpper])[hvol::kMidpoint]);
    const double b = face[hface::kLower] < 0 ? own : double(VolumeView(iw, face[hface::kLower])[hvol::kMidpoint]);
    face[hface::kFactorA] = 1.0 / std::abs(a - b);
  }

  const i64 pair = idglbc(hcellr[hcell::kNumber], iw);
  const bool lower_closed = pair <= 0 || condition_closed(iw, BoundaryPairView(iw, pair)[glist::kLower]);
  const bool upper_closed = pair <= 0 || condition_closed(iw, BoundaryPairView(iw, pair)[glist::kUpper]);
  // Closing comes last because it overwrites the outside codes that joining_surface matches on. A
  // cell without a boundary pair is closed at both ends.
  if (lower_closed) close_surface(SurfaceView(iw, surfaces.front()));
  if (upper_closed) close_surface(SurfaceView(iw, surfaces.back()));
  return 0;
}

}  // namespace

// Walks the diffusion cells of the current time step and the homogenization cells side by side,
// and stops at the end of the shorter chain. For each pair it forms the positions, replaces them
// from the file if asked, and hands them to build_cell.
void mrxlinrend(Ws iw, double* work, i64& error, i64 /*utilities*/) {
  error = 0;
  const RecordView<HomRootRecord> root(iw, iw[dws::kHomogenization]);
  const RecordView<HomUtilitiesSettings> utilities(iw, root[hroot::kUtilitiesSettings]);
  const bool load = utilities[hutil::kLoadFinalState] == 1;
  const i64 geometry = iw[dws::kGeometry];
  root[hroot::kGeometry] = geometry;
  const i64 step = MainView(iw, iw[dws::kMainRecord])[mainrec::kCurrentTimeStep];
  i64 cell = RecordView<HomCellSetRecord>(iw, root[hroot::kCellSet])[hcellset::kFirstCell];
  for (const i64 dcell : chain<DiffusionRecord>(iw, TimeStepView(iw, step)[tsrec::kFirstCell])) {
    if (cell <= 0) break;
    std::vector<double> x = cell_positions(iw, dcell);
    if (x.empty()) break;
    if (load && !load_positions(x)) {
      error = 1;
      return;
    }
    // Each cell writes from the start of work, so afterwards it holds the positions of the last
    // cell handled.
    for (std::size_t k = 0; k < x.size(); ++k) work[k] = x[k];
    error = build_cell(iw, geometry, dcell, cell, x);
    if (error != 0) return;
    // The saved grid covers one cell only. The test follows build_cell, so the first cell's
    // records already exist when this error is returned.
    if (load && CellView(iw, dcell)[cellrec::kNext] > 0) {
      hom_say("READING LVE_FINAL NOT IMPLEMENTED");
      hom_say("FOR MULTIPLE CELLS");
      error = 1;
      return;
    }
    cell = RecordView<HomCellRecord>(iw, cell)[hcell::kNext];
  }
}

}  // namespace vn
