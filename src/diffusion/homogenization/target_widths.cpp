// Target widths of the finite volumes of a homogenization cell.
#include "diffusion/homogenization/target_widths.hpp"

#include <algorithm>

#include "diffusion/homogenization/grid_change_support.hpp"
#include "diffusion/homogenization/solver_records.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

using VolumeView = RecordView<HomVolumeRecord>;
using SubregionView = RecordView<HomSubregionRecord>;
// The volumes walked back from the last one, through their previous-volume word.
struct HomVolumeBackward : HomVolumeRecord {
  // Hiding the link word lets the same chain template run downwards; a full walk has to start at
  // the last volume.
  static constexpr i64 kLink = hvol::kPrevious;
};

// The outside code of an outer surface: its negative entry of words 4, 5.
i64 outside_code(Ws iw, i64 surface) {
  const RecordView<HomFaceRecord> face(iw, surface);
  // The lower word is returned without a test of its sign, so the result is an outside code only
  // for a surface at an outer end.
  return face[hface::kUpper] < 0 ? face[hface::kUpper] : face[hface::kLower];
}

template <class Kind>
i64 last_of(Ws iw, i64 first) {
  // An empty chain gives back first itself.
  i64 last = first;
  for (const i64 v : chain<Kind>(iw, first)) last = v;
  return last;
}

// The geometric sequence of widths from an end: the first width is d0 and
// every further one is the previous times q.
struct WidthRule {
  double d0;
  // Widths grow away from the end when q is above 1.
  double q;
  // Caps the width that is written, not the sequence itself, which goes on growing.
  double dmax;
};

// Lays the sequence of intervals [p, x] upwards from pos and gives each volume the width of the
// interval that holds its midpoint. With pos 0, d0 1 and q 2 the intervals are 0 to 1, 1 to 3 and
// 3 to 7, so a midpoint at 5 gets width 4, or 3 if dmax is 3.
void upward_pass(Ws iw, i64 first, i64 number, double pos, double mid, bool stop_at_mid,
                 const WidthRule& rule) {
  double p = pos;
  double x = pos + rule.d0;
  for (const i64 v : chain<HomVolumeRecord>(iw, first)) {
    const VolumeView vol(iw, v);
    if (vol[hvol::kRegion] != number) break;
    const double m = vol[hvol::kMidpoint];
    // p and x carry over from volume to volume, which relies on midpoints rising along the chain.
    // A positive d0 with q of at least 1 makes sure the sequence reaches m.
    while (m > x) {
      const double step = (x - p) * rule.q;
      p = x;
      x += step;
    }
    vol[hvol::kTargetWidth] = std::min(x - p, rule.dmax);
    // The test follows the write, so the first volume at or above mid is still given a width.
    if (stop_at_mid && !(m < mid)) break;
  }
}

// Mirror of upward_pass, from the upper end down. When both run, this one comes second and also
// writes the first volume below mid. With midpoints 1, 3, 5, 7 and mid 4, the upward pass writes
// 1, 3, 5 and this pass then writes 7, 5, 3, so its values stand for 3 and 5.
void downward_pass(Ws iw, i64 last, i64 number, double end, double mid, bool stop_at_mid,
                   const WidthRule& rule) {
  double p = end;
  double x = end - rule.d0;
  for (const i64 v : chain<HomVolumeBackward>(iw, last)) {
    const VolumeView vol(iw, v);
    if (vol[hvol::kRegion] != number) break;
    const double m = vol[hvol::kMidpoint];
    while (m < x) {
      const double step = (p - x) * rule.q;
      p = x;
      x -= step;
    }
    vol[hvol::kTargetWidth] = std::min(p - x, rule.dmax);
    if (stop_at_mid && m < mid) break;
  }
}

}  // namespace

// Derives the width rule from the settings, then walks the subregions upwards. For each it finds
// the length, decides which ends need fine volumes and runs the passes from those ends. The
// midpoints and surface positions must be up to date, as the widths are found by comparing against
// them.
void mrxgridupdate_optwid(i64 root_at, i64 cell, Ws iw, i64& /*error*/) {
  const RecordView<HomRootRecord> root(iw, root_at);
  const RecordView<HomGridSettings> settings(iw, root[hroot::kGridSettings]);
  const RecordView<HomCellGeometryRecord> geom(iw, RecordView<HomCellRecord>(iw, cell)[hcell::kGeometry]);
  const RecordView<HomCellGridRecord> grid(iw, geom[hcellgeom::kGrid]);
  const i64 first = grid[hcellgrid::kFirstVolume];
  if (first <= 0) return;
  const i64 last = last_of<HomVolumeRecord>(iw, first);
  const double lower_end = geom[hcellgeom::kCoordinate];

  // This mode spreads the cell evenly and returns before any subregion length is written. A cell
  // from 0 to 10 with 5 volumes gets widths of 2.
  if (hldevmodecommon.on == kTrue && settings[hgrid::kCompositionGrid] == 1) {
    i64 count = 0;
    for (const i64 v : chain<HomVolumeRecord>(iw, first)) (void)v, ++count;
    const double top = RecordView<HomGridPointRecord>(iw, last_of<HomGridPointRecord>(iw, grid[hcellgrid::kFirstGridPoint]))[hgridpt::kCoordinate];
    for (const i64 v : chain<HomVolumeRecord>(iw, first))
      VolumeView(iw, v)[hvol::kTargetWidth] = (top - lower_end) / static_cast<double>(count);
    return;
  }
  if (settings[hgrid::kGridpointRemoval] == 0) return;

  WidthRule rule{};
  // A coefficient of 0.8 gives q = 1.25, so coefficients below 1 make the widths grow.
  rule.q = 1.0 / settings[hgrid::kGeometricCoefficient];
  const double fixed = settings[hgrid::kInterfaceWidth];
  // A negative fixed width selects the fraction of the cell length instead: length 100 and
  // fraction 0.01 give 1.
  rule.d0 = fixed >= 0.0 ? fixed
                         : (hom_volume_span(iw, last).hi - lower_end) * settings[hgrid::kInterfaceWidthFraction];
  // Scaling before dmax is derived makes the fineness act on the largest width as well.
  rule.d0 *= settings[hgrid::kGridFineness];
  rule.dmax = rule.d0 * settings[hgrid::kMaxSpacing];
  i64 cells = 0;
  for (const i64 c : chain<HomCellRecord>(iw, RecordView<HomCellSetRecord>(iw, root[hroot::kCellSet])[hcellset::kFirstCell]))
    (void)c, ++cells;

  const i64 first_face = VolumeView(iw, first)[hvol::kFaces];
  const i64 last_faces = VolumeView(iw, last)[hvol::kFaces];
  const HomVolumeSpan first_span = hom_volume_span(iw, first);
  const HomVolumeSpan last_span = hom_volume_span(iw, last);
  const i64 lower_surface = iw[first_face + first_span.lower];
  const i64 upper_surface = iw[last_faces + last_span.upper];

  i64 current = first;
  double pos = lower_end;
  for (const i64 r : chain<HomSubregionRecord>(iw, grid[hcellgrid::kFirstSubregion])) {
    const SubregionView sub(iw, r);
    const HomVolumeSpan cur = hom_volume_span(iw, current);
    // A subregion owns the upper part of the interface volume below it. For a volume from 4 to 6
    // and a lower share of 0.25, it starts at 5.5.
    const double start = cur.lo + (1.0 - sub[hsubregion::kLowerShare]) * cur.width();
    i64 end_volume = last;
    // The search begins after current, so the interface volume that closed the previous subregion
    // is not found again. Without a further one the last volume ends the subregion.
    for (const i64 v : chain<HomVolumeRecord>(iw, VolumeView(iw, current)[hvol::kNext])) {
      if (VolumeView(iw, v)[hvol::kRegion] < 0) {
        end_volume = v;
        break;
      }
    }
    const HomVolumeSpan ends = hom_volume_span(iw, end_volume);
    // Continuing from a start of 5.5, an end volume from 10 to 12 with an upper share of 0.5 gives
    // 4.5 + 1 = 5.5.
    sub[hsubregion::kLength] = (ends.lo - start) + ends.width() * sub[hsubregion::kUpperShare];
    current = end_volume;

    const bool is_first = r == grid[hcellgrid::kFirstSubregion];
    const bool is_last = sub[hsubregion::kNext] <= 0;
    // An end at a phase interface is always refined; only the outer ends of the cell can switch
    // this off.
    bool refine_low = true;
    bool refine_high = true;
    if (is_first)
      refine_low = outside_code(iw, lower_surface) != hface::kClosed || sub[hsubregion::kLowerInactive] != 0;
    if (is_last)
      refine_high = outside_code(iw, upper_surface) != hface::kClosed ||
                    sub[hsubregion::kUpperInactive] != 0 || cells > 1 || root[hroot::kCoarsening] == 1;

    const i64 number = sub[hsubregion::kNumber];
    i64 low_volume = 0;
    i64 high_volume = 0;
    // A subregion with no volume of its own leaves both at 0 and skips the passes, yet pos still
    // advances by its length. With a single volume both name the same one.
    for (const i64 v : chain<HomVolumeRecord>(iw, first)) {
      if (VolumeView(iw, v)[hvol::kRegion] != number) continue;
      if (low_volume == 0) low_volume = v;
      high_volume = v;
    }
    const double end = pos + sub[hsubregion::kLength];
    const double mid = 0.5 * (pos + end);
    if (low_volume > 0) {
      if (refine_low && refine_high) {
        upward_pass(iw, low_volume, number, pos, mid, true, rule);
        downward_pass(iw, high_volume, number, end, mid, true, rule);
      } else if (refine_low) {
        upward_pass(iw, low_volume, number, pos, mid, false, rule);
      } else {
        // This branch also runs when neither end is to be refined, so the widths then grow from
        // the upper end.
        downward_pass(iw, high_volume, number, end, mid, false, rule);
      }
    }
    pos = end;
  }
}

}  // namespace vn
