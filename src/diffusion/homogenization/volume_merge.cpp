// Joining a finite volume of a homogenization cell to a neighbour.
#include "diffusion/homogenization/volume_merge.hpp"

#include <cmath>

#include "diffusion/homogenization/grid_change_support.hpp"
#include "diffusion/homogenization/grid_geometry.hpp"
#include "diffusion/homogenization/run_messages.hpp"
#include "diffusion/homogenization/solver_records.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

using VolumeView = RecordView<HomVolumeRecord>;
using SurfaceView = RecordView<HomFaceRecord>;

// The neighbour the width rule joins v to, or 0 when v is not merged.
i64 chosen_partner(Ws iw, i64 v) {
  const VolumeView vol(iw, v);
  const i64 prev = vol[hvol::kPrevious];
  const i64 next = vol[hvol::kNext];
  i64 candidate = 0;
  // A volume without neighbours has nothing to join; 0 tells the caller to leave it as it is.
  if (prev <= 0 && next <= 0) return 0;
  if (prev <= 0) {
    candidate = next;
  } else if (next <= 0) {
    candidate = prev;
  } else if (hom_is_interface(iw, prev)) {
    // Only the previous volume has been tested here; when next is an interface too, the return
    // statement below turns the choice into 0.
    candidate = next;
  } else if (hom_is_interface(iw, next)) {
    candidate = prev;
  } else {
    const double dp = hom_volume_span(iw, prev).width();
    const double dv = hom_volume_span(iw, v).width();
    const double dn = hom_volume_span(iw, next).width();
    const double wp = VolumeView(iw, prev)[hvol::kTargetWidth];
    const double wn = VolumeView(iw, next)[hvol::kTargetWidth];
    // Each joined width is measured against the target width of the neighbour that would absorb v,
    // and a tie goes to next. With widths 2, 1 and 3 for previous, v and next and both targets 4,
    // next misses by |1 - 4/4| = 0 and previous by |1 - 3/4| = 0.25, so next is chosen.
    candidate = std::abs(1.0 - (dv + dn) / wn) <= std::abs(1.0 - (dp + dv) / wp) ? next : prev;
  }
  return hom_is_interface(iw, candidate) ? 0 : candidate;
}

// Changes only the first of the two slots that names `from`; a list that does not name it stays as
// it is.
void replace_entry(Ws iw, i64 list, i64 from, i64 to) {
  for (i64 k = 0; k < 2; ++k)
    if (iw[list + k] == from) {
      iw[list + k] = to;
      return;
    }
}

// The new volume takes the side the old one held, so the orientation of the surface is kept.
void replace_side(Ws iw, i64 surface, i64 from, i64 to) {
  const SurfaceView s(iw, surface);
  if (s[hface::kUpper] == from)
    s[hface::kUpper] = to;
  else if (s[hface::kLower] == from)
    s[hface::kLower] = to;
}

// Unlinks a record from a chain through words 1 (next) and 2 (previous),
// moving the chain's head on when it is the first.
template <class Kind>
void unlink(Ws iw, i64 r, i64& head) {
  constexpr IntWord<Kind> next{1};
  constexpr IntWord<Kind> previous{2};
  const RecordView<Kind> rec(iw, r);
  // The neighbours are joined using r's own link words, which are not cleared, so r must still be
  // intact when this runs.
  if (rec[previous] > 0) RecordView<Kind>(iw, rec[previous])[next] = rec[next];
  if (rec[next] > 0) RecordView<Kind>(iw, rec[next])[previous] = rec[previous];
  if (head == r) head = rec[next];
}

void say_merge_error(const char* why) {
  hom_say("ERROR MERGING FINITE VOLUMES");
  hom_say(why);
}

// Folds v into partner: the checks come first, then the shared surface and its point leave their
// chains, the links around v are closed over it, and sizes and moles are added. The record of v is
// read until near the end, so it is given up last. error is set only on refusal and never cleared
// here.
void merge_with(i64 root_at, i64 cell, i64& v, i64 partner, Ws iw, i64& error) {
  const RecordView<HomRootRecord> root(iw, root_at);
  const i64 system = root[hroot::kSystemRecord];
  const i64 nel = RecordView<HomSystemRecord>(iw, system)[hsys::kElements];
  const RecordView<HomCellGridRecord> grid(
      iw, RecordView<HomCellGeometryRecord>(iw, RecordView<HomCellRecord>(iw, cell)[hcell::kGeometry])[hcellgeom::kGrid]);
  const VolumeView vol(iw, v);
  const VolumeView part(iw, partner);

  // Every reason to refuse is found before the grid changes.
  const i64 subregion = hom_subregion_numbered(iw, grid[hcellgrid::kFirstSubregion], part[hvol::kRegion]);
  if (subregion <= 0) {
    hom_say("ERROR UPDATING GRID. SUBREGION INDEX ERROR.");
    error = 1;
    return;
  }
  if (vol[hvol::kRegion] != part[hvol::kRegion]) {
    say_merge_error("SUBREGION INDEX ERROR");
    error = 1;
    return;
  }
  if (vol[hvol::kBranch] != part[hvol::kBranch]) {
    say_merge_error("BRANCH NUMBER INDEX ERROR");
    error = 1;
    return;
  }

  if (grid[hcellgrid::kFirstVolume] == v) grid[hcellgrid::kFirstVolume] = partner;
  RecordView<HomSubregionRecord>(iw, subregion)[hsubregion::kVolumes] -= 1;

  // The shared surface and its boundary point go.
  const i64 vf = vol[hvol::kFaces];
  const i64 pf = part[hvol::kFaces];
  const i64 lower = iw[vf + hvol::kLowerSlot], upper = iw[vf + hvol::kUpperSlot];
  // The two volumes have one surface in common. If the partner does not list v's lower-slot
  // surface, the upper-slot one is taken as shared without a further test, so partner must really
  // adjoin v.
  const bool first_shared =
      iw[pf + hvol::kLowerSlot] == lower || iw[pf + hvol::kUpperSlot] == lower;
  const i64 shared = first_shared ? lower : upper;
  const i64 other = first_shared ? upper : lower;
  // The point is looked up through the surface, so this has to precede the call that gives the
  // surface up.
  const i64 point = iw[SurfaceView(iw, shared)[hface::kGridPoints]];
  unlink<HomFaceRecord>(iw, shared, grid[hcellgrid::kFirstFace]);
  unlink<HomGridPointRecord>(iw, point, grid[hcellgrid::kFirstGridPoint]);
  mrxgridupdate_rellsu(shared, root_at, iw);
  mrxgridupdate_rellve(point, root_at, iw);
  // The surface on v's far side now bounds the partner.
  replace_side(iw, other, v, partner);

  // The volume chain skips v.
  if (partner == vol[hvol::kPrevious]) {
    part[hvol::kNext] = vol[hvol::kNext];
    if (vol[hvol::kNext] > 0) VolumeView(iw, vol[hvol::kNext])[hvol::kPrevious] = partner;
  } else {
    part[hvol::kPrevious] = vol[hvol::kPrevious];
    if (vol[hvol::kPrevious] > 0) VolumeView(iw, vol[hvol::kPrevious])[hvol::kNext] = partner;
  }
  if (vol[hvol::kAtOuterBoundary] == 1) part[hvol::kAtOuterBoundary] = 1;

  // Neighbour lists.
  const i64 vn = vol[hvol::kNeighbours];
  // far is v's neighbour away from the partner, or not positive at the end of the cell. With slots
  // naming partner and W, far is W; the partner then lists W in place of v, and W lists the
  // partner.
  const i64 far = iw[vn + hvol::kLowerSlot] == partner ? iw[vn + hvol::kUpperSlot]
                                                     : iw[vn + hvol::kLowerSlot];
  replace_entry(iw, part[hvol::kNeighbours], v, far);
  if (far > 0) replace_entry(iw, VolumeView(iw, far)[hvol::kNeighbours], v, partner);

  // Contents.
  part[hvol::kSize] = double(part[hvol::kSize]) + double(vol[hvol::kSize]);
  for (i64 i = 0; i < nel; ++i) {
    const i64 at = part[hvol::kMoles] + i;
    storr(at, iw, loadr(at, iw) + loadr(vol[hvol::kMoles] + i, iw));
  }
  // The moles must already be summed here, since the partner's other amounts are refreshed after
  // the addition.
  hom_refresh_amounts(iw, system, partner);
  replace_entry(iw, pf, shared, other);

  const RecordView<HomInterpolationSettings> interpolation(iw, root[hroot::kInterpolationSettings]);
  if (interpolation[hinterp::kDiscretization] == 2) {
    const RecordView<HomSubregionRecord> sub(iw, subregion);
    // Grid-point numbers count from 1, so number 5 clears table entry 4; a number outside the
    // table is ignored.
    const i64 number = vol[hvol::kGridPoint];
    if (number >= 1 && number <= sub[hsubregion::kGridPointTableLength])
      iw[sub[hsubregion::kGridPointTable] + number - 1] = 0;
  }
  part[hvol::kTargetWidth] = (double(vol[hvol::kTargetWidth]) + double(part[hvol::kTargetWidth])) * 0.5;
  mrxgridupdate_rellfi(v, root_at, iw);
  // The caller's index moves to the surviving volume, because v's record has just been given up.
  v = partner;
}

}  // namespace

void mrxgridupdate_mergelfi(i64 root, i64 cell, i64& v, Ws iw, double* /*work*/, i64& error) {
  const i64 partner = chosen_partner(iw, v);
  if (partner <= 0) return;
  merge_with(root, cell, v, partner, iw, error);
}

void mrxgridupdate_mergelfi2(i64 root, i64 cell, i64& v, i64 partner, Ws iw, double* /*work*/,
                             i64& error) {
  const VolumeView vol(iw, v);
  // A lone volume returns before the partner is looked at, so even a wrong partner gives no error
  // here.
  if (vol[hvol::kPrevious] <= 0 && vol[hvol::kNext] <= 0) return;
  if (partner != vol[hvol::kPrevious] && partner != vol[hvol::kNext]) {
    hom_say("ERROR MERGING FINITE VOLUMES");
    error = 1;
    return;
  }
  // A partner of 0 passes the test above when v lacks a neighbour on one side; it and an interface
  // partner end the call with nothing merged and error untouched.
  if (partner <= 0 || hom_is_interface(iw, partner)) return;
  merge_with(root, cell, v, partner, iw, error);
}

}  // namespace vn
