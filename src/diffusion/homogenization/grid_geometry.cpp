// Grid geometry of a homogenization cell and the release of grid records.
#include "diffusion/homogenization/grid_geometry.hpp"

#include <cmath>
#include <numbers>

#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/homogenization/record_arrays.hpp"
#include "diffusion/homogenization/grid_change_support.hpp"
#include "diffusion/homogenization/solver_records.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

using VolumeView = RecordView<HomVolumeRecord>;
using SurfaceView = RecordView<HomFaceRecord>;
using PointView = RecordView<HomGridPointRecord>;
using SubregionView = RecordView<HomSubregionRecord>;
using SystemView = RecordView<HomSystemRecord>;

// Recomputes the coordinates of a cell's grid from the matter in its volumes, and gives grid
// records back to the workspace. mrxgridupdate_coord goes upward from the cell's start coordinate:
// sizes give positions, positions give midpoints, midpoints give the face factors, and the
// subregion counts and interface shares follow. The release routines free a record's arrays before
// the record itself, using lengths taken from the system or from the record.
// find_free_grid_point_nr hands out grid point numbers from a table that grows when full.
constexpr double kPi = std::numbers::pi;

double area_at(double x, i64 geometry, bool molar) {
  if (geometry == 0) return 1.0;
  if (geometry == 1) return molar ? 2.0 * kPi * x : x;
  return molar ? 4.0 * kPi * x * x : x * x;
}

// Solves the slab size formula for its upper end, so its factors must match those of
// hom_slab_size. A cylinder without molar volumes, starting at 3 with size 8, ends at sqrt(9 + 16)
// = 5.
double upper_position(double x, double size, i64 geometry, bool molar) {
  if (geometry == 0) return x + size;
  if (geometry == 1) return std::sqrt(x * x + (molar ? size / kPi : 2.0 * size));
  return std::cbrt(x * x * x + (molar ? 3.0 * size / (4.0 * kPi) : 3.0 * size));
}

// The matter that sizes a volume: with molar volumes its total moles times
// its molar volume, else its total or its substitutional moles.
double volume_size(Ws iw, const SystemView& system, const VolumeView& vol, bool molar) {
  // The first real of the phase data is the volume's molar volume.
  if (molar) return vol[hvol::kTotalMoles] * loadr(vol[hvol::kPhaseData], iw);
  if (system[hsys::kMoleFractionBasis] == 1) return vol[hvol::kTotalMoles];
  const i64 nel = system[hsys::kElements];
  const i64 flags = system[hsys::kSubstitutional];
  const i64 moles = vol[hvol::kMoles];
  double sum = 0.0;
  for (i64 e = 0; e < nel; ++e) {
    // Elements without the flag add no size: flagged moles 0.9 and 0.1 with 0.05 unflagged give a
    // size of 1.0.
    if (iw[flags + e] == 1) sum += loadr(moles + e, iw);
  }
  return sum;
}

i64 subregion_numbered(Ws iw, i64 first, i64 number, i64 stop_at) {
  for (const i64 r : chain<HomSubregionRecord>(iw, first)) {
    if (SubregionView(iw, r)[hsubregion::kNumber] == number) return r;
    // The number is compared first, so the record at stop_at can itself be the match. A stop_at of
    // 0 lets the search run through the whole chain.
    if (r == stop_at) break;
  }
  return 0;
}

void count_subregion_volumes(Ws iw, i64 first_volume, i64 first_subregion) {
  i64 subregion = first_subregion;
  i64 count = 0;
  for (const i64 v : chain<HomVolumeRecord>(iw, first_volume)) {
    if (subregion <= 0) break;
    const VolumeView vol(iw, v);
    ++count;
    // An interface volume has a negative region and counts in both subregions it joins, which is
    // why the count restarts at 1. Regions 1, 1, -1, 2, 2 give counts of 3 and 3 for five volumes.
    // The test on count keeps a negative first volume from closing a subregion.
    if (vol[hvol::kRegion] < 0 && count > 1) {
      SubregionView(iw, subregion)[hsubregion::kVolumes] = count;
      subregion = SubregionView(iw, subregion)[hsubregion::kNext];
      count = 1;
    } else if (vol[hvol::kNext] <= 0) {
      SubregionView(iw, subregion)[hsubregion::kVolumes] = count;
    }
  }
}

void set_interface_shares(Ws iw, const SystemView& system, i64 geometry, i64 first_volume,
                          i64 first_subregion) {
  const i64 nph = system[hsys::kPairs];
  for (const i64 v : chain<HomVolumeRecord>(iw, first_volume)) {
    const VolumeView vol(iw, v);
    // Shares exist just for interface volumes with a neighbour on both sides.
    if (vol[hvol::kRegion] >= 0 || vol[hvol::kPrevious] <= 0 || vol[hvol::kNext] <= 0) continue;
    const i64 below_number = VolumeView(iw, vol[hvol::kPrevious])[hvol::kRegion];
    const i64 above_number = VolumeView(iw, vol[hvol::kNext])[hvol::kRegion];
    const i64 above = subregion_numbered(iw, first_subregion, above_number, 0);
    // The search for the lower subregion goes no further than the upper one.
    const i64 below = subregion_numbered(iw, first_subregion, below_number, above);
    if (above <= 0 || below <= 0 || SubregionView(iw, below)[hsubregion::kNumber] != below_number)
      continue;
    const i64 in_below = SubregionView(iw, below)[hsubregion::kPhasesPresent];
    const i64 in_above = SubregionView(iw, above)[hsubregion::kPhasesPresent];
    const i64 amounts = vol[hvol::kInterfaceFractions];
    double a = 0.0;
    double b = 0.0;
    for (i64 j = 0; j < nph; ++j) {
      const double pj = loadr(amounts + j, iw);
      const bool lower = iw[in_below + j] == 1;
      const bool upper = iw[in_above + j] == 1;
      // A phase present on both sides is split evenly. Fractions of 0.2 in the lower set, 0.6 in
      // both and 0.2 in the upper set give a = b = 0.5. A phase in neither set adds to neither
      // share.
      if (lower && upper) {
        a += 0.5 * pj;
        b += 0.5 * pj;
      } else if (lower) {
        a += pj;
      } else if (upper) {
        b += pj;
      }
    }
    // In a curved geometry a share of the volume is not the same share of the width, so a is
    // turned into the radius r that encloses it and then into a fraction of the width. For a
    // cylinder from 0 to 2, a = 0.25 gives r = 1 and a new a of 0.5. The faces must lie apart,
    // since the width is the divisor.
    if (geometry != 0) {
      const i64 faces = vol[hvol::kFaces];
      const double f1 = hom_surface_position(iw, iw[faces]);
      const double f2 = hom_surface_position(iw, iw[faces + hvol::kUpperSlot]);
      const double lo = std::min(f1, f2);
      const double hi = std::max(f1, f2);
      const double r = geometry == 1 ? std::sqrt(lo * lo + a * (hi * hi - lo * lo))
                                     : std::cbrt(lo * lo * lo + a * (hi * hi * hi - lo * lo * lo));
      a = (r - lo) / (hi - lo);
      b = 1.0 - a;
    }
    // The interface's lower part belongs to the upper end of the subregion below, and its upper
    // part to the lower end of the subregion above.
    SubregionView(iw, below)[hsubregion::kUpperShare] = a;
    SubregionView(iw, above)[hsubregion::kLowerShare] = b;
  }
}

}  // namespace

void mrxgridupdate_coord(i64 root_at, i64 cell, Ws iw, double* work) {
  const RecordView<HomRootRecord> root(iw, root_at);
  const SystemView system(iw, root[hroot::kSystemRecord]);
  const RecordView<HomCellGeometryRecord> geom(iw, RecordView<HomCellRecord>(iw, cell)[hcell::kGeometry]);
  const RecordView<HomCellGridRecord> grid(iw, geom[hcellgeom::kGrid]);
  const i64 geometry = root[hroot::kGeometry];
  const bool molar = system[hsys::kLatticeFixed] != 0;

  // The start coordinate is the fixed end from which the other positions are built up. The
  // caller's work array must hold one entry more than there are volumes.
  double x = geom[hcellgeom::kCoordinate];
  i64 point = grid[hcellgrid::kFirstGridPoint];
  i64 surface = grid[hcellgrid::kFirstFace];
  PointView(iw, point)[hgridpt::kCoordinate] = x;
  SurfaceView(iw, surface)[hface::kFactorB] = area_at(x, geometry, molar);
  i64 k = 0;
  work[k] = x;
  for (const i64 v : chain<HomVolumeRecord>(iw, grid[hcellgrid::kFirstVolume])) {
    const VolumeView vol(iw, v);
    const double size = volume_size(iw, system, vol, molar);
    x = upper_position(x, size, geometry, molar);
    // Points and faces advance together, one step per volume, so both chains must follow the
    // volume order and have one member more than the volume chain.
    point = PointView(iw, point)[hgridpt::kNext];
    surface = SurfaceView(iw, surface)[hface::kNext];
    SurfaceView(iw, surface)[hface::kFactorB] = area_at(x, geometry, molar);
    PointView(iw, point)[hgridpt::kCoordinate] = x;
    vol[hvol::kSize] = size;
    work[++k] = x;
  }
  k = 0;
  for (const i64 v : chain<HomVolumeRecord>(iw, grid[hcellgrid::kFirstVolume])) {
    // work[k] and work[k + 1] are the ends of volume k. Planar sizes 2 and 3 from 0 give positions
    // 0, 2, 5 and midpoints 1 and 3.5.
    VolumeView(iw, v)[hvol::kMidpoint] = (work[k] + work[k + 1]) * 0.5;
    ++k;
  }
  for (const i64 s : chain<HomFaceRecord>(iw, grid[hcellgrid::kFirstFace])) {
    const SurfaceView face(iw, s);
    const double own = hom_surface_position(iw, s);
    // An outer face has a negative neighbour link, and its own position stands in for the missing
    // midpoint. With midpoints 1 and 3.5 the inner face gets 1 / 2.5 = 0.4, and the face at 0 gets
    // 1 / 1.
    const double a = face[hface::kUpper] < 0 ? own : double(VolumeView(iw, face[hface::kUpper])[hvol::kMidpoint]);
    const double b = face[hface::kLower] < 0 ? own : double(VolumeView(iw, face[hface::kLower])[hvol::kMidpoint]);
    face[hface::kFactorA] = 1.0 / std::abs(b - a);
  }
  // The interface shares below read the face positions stored above, so they have to come after
  // the coordinate pass.
  count_subregion_volumes(iw, grid[hcellgrid::kFirstVolume], grid[hcellgrid::kFirstSubregion]);
  if (system[hsys::kMovingInterfaces] != 0)
    set_interface_shares(iw, system, geometry, grid[hcellgrid::kFirstVolume],
                         grid[hcellgrid::kFirstSubregion]);
}

// The lengths given here must agree with those the arrays were taken with, and the conditions with
// those under which they were taken. Changing an array's size elsewhere means changing it here.
void mrxgridupdate_rellfi(i64 volume, i64 root_at, Ws iw) {
  const RecordView<HomRootRecord> root(iw, root_at);
  const SystemView system(iw, root[hroot::kSystemRecord]);
  const i64 nel = system[hsys::kElements];
  const i64 nph = system[hsys::kPairs];
  const VolumeView vol(iw, volume);
  const i64 faces = vol[hvol::kSlots];
  release_hom_array(vol, hvol::kNeighbours, faces);
  release_hom_array(vol, hvol::kFaces, faces);
  for (const IntWord<HomVolumeRecord> w :
       {hvol::kMoleFractions, hvol::kUFractions, hvol::kMoles, hvol::kFluxSum, hvol::kIterate,
        hvol::kPotentials, hvol::kMobilities, hvol::kResidualWeights, hvol::kBeforeLineSearch})
    release_hom_array(vol, w, nel);
  const bool interface = vol[hvol::kRegion] < 0;
  if (interface) {
    // With 2 pairs and 3 elements this is 2 * 3 * 3 + 2 = 20 entries.
    release_hom_array(vol, hvol::kInterfaceData, nph * nel * nel + nph);
    release_hom_array(vol, hvol::kInterfaceUFractions, 2 * nel);
    release_hom_array(vol, hvol::kInterfacePhaseX, nph * nel);
    release_hom_array(vol, hvol::kInterfaceFractions, nph);
    release_hom_array(vol, hvol::kInterfaceMobilities, nph * nel);
    release_hom_array(vol, hvol::kInterfacePhaseWork, nph);
  }
  if (root[hroot::kNonIsothermal] == 1) {
    release_hom_array(vol, hvol::kPotentialSlopes, nel);
    release_hom_array(vol, hvol::kTransportHeats, nel);
    if (interface) release_hom_array(vol, hvol::kInterfaceHeats, nel * nph);
  }
  release_hom_array(vol, hvol::kChangeAtJacobian, nel);
  // The extra entry is the molar volume that volume_size reads: 3 elements and 2 pairs give 6 + 1
  // + 4 = 11 entries.
  if (system[hsys::kLatticeFixed] != 0)
    release_hom_array(vol, hvol::kPhaseData, nel * nph + 1 + 2 * nph);
  // The record goes last, since its words hold the links and counts used above.
  drels(volume, hvol::kWords, iw);
}

void mrxgridupdate_rellsu(i64 surface, i64 root_at, Ws iw) {
  const SystemView system(iw, RecordView<HomRootRecord>(iw, root_at)[hroot::kSystemRecord]);
  const i64 nel = system[hsys::kElements];
  const SurfaceView face(iw, surface);
  // This frees the face's list of point addresses, with the length kept in the face. The grid
  // point records themselves are released through mrxgridupdate_rellve.
  release_hom_array(face, hface::kGridPoints, face[hface::kGridPointCount]);
  release_hom_array(face, hface::kFluxStart, nel);
  release_hom_array(face, hface::kFluxNew, nel);
  release_hom_array(face, hface::kBaseAmount, nel);
  drels(surface, hface::kWords, iw);
}

void mrxgridupdate_rellve(i64 point, i64 /*root*/, Ws iw) { drels(point, hgridpt::kWords, iw); }

void mrxgridupdate_rellr2(i64 subregion, i64 root_at, Ws iw) {
  const RecordView<HomRootRecord> root(iw, root_at);
  const SystemView system(iw, root[hroot::kSystemRecord]);
  const RecordView<HomInterpolationSettings> interpolation(iw, root[hroot::kInterpolationSettings]);
  const SubregionView sub(iw, subregion);
  release_hom_array(sub, hsubregion::kPhasesPresent, system[hsys::kPairs]);
  release_hom_array(sub, hsubregion::kElementClasses, system[hsys::kElements]);
  // The table belongs to runs with numbered grid points. Its length is read from the subregion
  // because find_free_grid_point_nr may have doubled it.
  if (interpolation[hinterp::kDiscretization] == 2)
    release_hom_array(sub, hsubregion::kGridPointTable, sub[hsubregion::kGridPointTableLength]);
  drels(subregion, hsubregion::kWords, iw);
}

// Numbers count from 1, and entry number - 1 of the subregion's table is nonzero while the number
// is taken.
void find_free_grid_point_nr(i64 root_at, i64 subregion, i64& number, Ws iw) {
  const RecordView<HomRootRecord> root(iw, root_at);
  const RecordView<HomInterpolationSettings> interpolation(iw, root[hroot::kInterpolationSettings]);
  number = 1;
  // Other discretizations keep no table, so the call prints a message and leaves number at 1.
  if (interpolation[hinterp::kDiscretization] != 2) {
    unit_write_line(kStdoutUnit, list_directed({"error calling find_free_grid_point_nr"}));
    return;
  }
  const SubregionView sub(iw, subregion);
  const i64 length = sub[hsubregion::kGridPointTableLength];
  i64 table = sub[hsubregion::kGridPointTable];
  for (i64 i = 1; i <= length; ++i) {
    // The lowest free number is taken and marked at once, so a second call gives another: a table
    // of 1, 1, 0, 1 yields 3.
    if (iw[table + i - 1] == 0) {
      iw[table + i - 1] = 1;
      number = i;
      return;
    }
  }
  i64 wider = 0;
  if (!take_hom_array(iw, wider, 2 * length)) return;
  // The old table is known to be full, so its entries are written as 1 instead of copied. A full
  // table of 4 becomes one of 8 with entries 1 to 5 marked, and number is 5.
  for (i64 i = 0; i < length; ++i) iw[wider + i] = 1;
  release_hom_array(iw, table, length);
  sub[hsubregion::kGridPointTable] = wider;
  sub[hsubregion::kGridPointTableLength] = 2 * length;
  iw[wider + length] = 1;
  number = length + 1;
}

}  // namespace vn
