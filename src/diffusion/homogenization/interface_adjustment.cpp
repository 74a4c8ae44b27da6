// Phase interface initialisation and adjustment of a homogenization run.
#include "diffusion/homogenization/interface_adjustment.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "diffusion/homogenization/grid_change_support.hpp"
#include "diffusion/homogenization/grid_equilibria.hpp"
#include "diffusion/homogenization/grid_geometry.hpp"
#include "diffusion/homogenization/grid_point_properties.hpp"
#include "diffusion/homogenization/run_messages.hpp"
#include "diffusion/homogenization/grid_update.hpp"
#include "diffusion/homogenization/solver_records.hpp"
#include "diffusion/homogenization/solver_walk.hpp"
#include "diffusion/homogenization/volume_phase_amounts.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

using VolumeView = RecordView<HomVolumeRecord>;
using SubregionView = RecordView<HomSubregionRecord>;
using FaceView = RecordView<HomFaceRecord>;

// Share of the smaller volume that an oversized interface volume keeps,
// and the safety factor on the room for a width change.
constexpr double kSafety = 0.9;
// Each pass of `present_both_sides` multiplies its shift size by this factor before using it, so
// the first pass moves 0.1 of the smaller volume's moles at a time and the second 0.01.
constexpr double kRelaxationStep = 0.1;

// One flag per phase pair of the subregion. The tests compare it with 1, so a pair flagged in both
// neighbouring sets identifies neither side.
const i64* phase_set(Ws iw, i64 subregion) {
  return iw.at(SubregionView(iw, subregion)[hsubregion::kPhasesPresent]);
}

// A subregion that a massive transformation marked for deletion.
bool marked(Ws iw, i64 subregion, i64 limit) {
  // The mark is the value one above the run's limit, written by `present_both_sides`. The test for
  // a positive subregion lets callers pass the 0 of a missing next subregion.
  return subregion > 0 && SubregionView(iw, subregion)[hsubregion::kCriticalSteps] == limit + 1;
}

// What one call works with.
struct Adjustment {
  Adjustment(i64 settings_, Ws iw_, Ws rova3_, Ws rez_, Ws scratch_, double* work_)
      : settings(settings_), iw(iw_), rova3(rova3_), rez(rez_), scratch(scratch_), work(work_),
        run(iw_, settings_) {}
  i64 settings;
  Ws iw, rova3, rez, scratch;
  double* work;
  HomRunRecords run;
  double share() const { return run.integration[hgrid::kThinLimit]; }
  i64 limit() const { return run.integration[hgrid::kCriticalSteps]; }
  i64 system() const { return run.system.address(); }
  // The pair amounts lie at the start of the shared work array. The same array is handed to the
  // grid update, so they must be read straight after `mrxinitinter_1` and computed anew after
  // `update_cell`.
  double* amounts() const { return work; }
};

// The cell's grid update after a transfer: the interface correction
// skipped, no new phases, not the last step.
bool update_cell(Adjustment& a, i64 cell, bool& grid_changed, i64& error) {
  bool changed = false;
  i64 new_phases = 0;
  error = 0;
  mrxgridupdate_cell(a.settings, cell, a.iw, a.rova3, a.rez, a.scratch, a.work, error, changed,
                     true, new_phases, false);
  // Only ever set, not cleared, so the flag gathers the changes of all updates of one
  // `mrxinitinter` call.
  if (changed) grid_changed = true;
  return error == 0;
}

// The walk of step 6: from the neighbour on the missing side on through
// that subregion until a volume holds the missing side's phases; 0 when
// none does.
bool find_missing_side(Adjustment& a, const HomInterfaceSides& sides, i64 side, double time,
                       HomSidePresence& presence, i64& found, i64& error) {
  const i64* lower_set = phase_set(a.iw, sides.lower_subregion);
  const i64* upper_set = phase_set(a.iw, sides.upper_subregion);
  found = 0;
  i64 w = side < 0 ? sides.lower : sides.upper;
  // Walked by hand: down the previous links on the lower side, up the next
  // links on the upper one.
  while (w > 0) {
    mrxinitinter_1(w, time, a.iw, a.rova3, a.rez, a.scratch, a.settings, error, a.work);
    if (error != 0) {
      hom_say("ERROR ADJUSTING INTERFACE 2");
      return false;
    }
    // The copy keeps the present side's flag and has the missing side's flag still false, so that
    // flag can only turn true through the amounts of w. The threshold is off: here any positive
    // amount is enough.
    HomSidePresence at_w = presence;
    mrxinitinter_2(a.amounts(), a.run.nph, lower_set, upper_set, a.share(), true, at_w);
    if (side < 0 ? at_w.lower : at_w.upper) {
      (side < 0 ? presence.lower : presence.upper) = true;
      found = w;
      return true;
    }
    const i64 next = side < 0 ? i64(VolumeView(a.iw, w)[hvol::kPrevious])
                              : i64(VolumeView(a.iw, w)[hvol::kNext]);
    // Reaching the next interface or the cell's end finishes the search inside this subregion.
    // That is not a failure: the result is true with found still 0, and the caller decides what it
    // means.
    if (next <= 0 || hom_is_interface_or_unnumbered(a.iw, next)) return true;
    w = next;
  }
  return true;
}

// The first phase for one interface volume v of cell `cell`; false after a
// failure (error set).
bool present_both_sides(Adjustment& a, bool no_massive, i64 cell, i64 v, double time,
                        i64& error, bool& massive, bool& grid_changed) {
  const i64 grid = hom_cell_grid(a.iw, cell);
  const i64 nph = a.run.nph;
  // The bound counts shifts over all passes for this volume: with three elements, 60.
  const i64 most_shifts = hominter::kShiftsPerElement * a.run.n;
  i64 shifts = 0;
  double relaxation = 1.0;
  bool no_threshold = false;
  for (;;) {
    // The surroundings are looked up again on every pass, because a grid update in the pass before
    // may have changed links, surfaces or subregions.
    HomInterfaceSides sides = mrxinitinter_5(v, grid, a.iw);
    if (sides.lower_subregion <= 0 || sides.upper_subregion <= 0) {
      error = 1;
      hom_say("ERROR INITIALIZING PHASE INTERFACE");
      return false;
    }
    mrxinitinter_1(v, time, a.iw, a.rova3, a.rez, a.scratch, a.settings, error, a.work);
    if (error != 0) {
      hom_say("ERROR INITIALIZING PHASE INTERFACE");
      return false;
    }
    HomSidePresence presence;
    mrxinitinter_2(a.amounts(), nph, phase_set(a.iw, sides.lower_subregion),
                   phase_set(a.iw, sides.upper_subregion), a.share(), no_threshold, presence);
    if (!presence.lower && !presence.upper) {
      error = 1;
      hom_say("REQUIRED PHASES NOT STABLE AT INTERFACE");
      return false;
    }
    // Most of the work below is skipped when the volume already holds both sides' phases in
    // sufficient amounts; no matter moves and no grid update runs.
    if (presence.both()) return true;
    // The missing side decides the direction: -1 the lower phases are
    // missing and are looked for below, +1 the upper ones above.
    const i64 side = presence.lower ? 1 : -1;
    i64 found = 0;
    if (!find_missing_side(a, sides, side, time, presence, found, error)) return false;
    // The missing phases are stable in no volume searched. With massive transformations forbidden
    // this ends the run; otherwise the subregion on the missing side is marked and the interface
    // is left as it is, with error 0.
    if (found == 0) {
      if (no_massive) {
        error = 1;
        hom_say("REQUIRED PHASE NOT STABLE IN REGION");
        return false;
      }
      const SubregionView gone(a.iw, side < 0 ? sides.lower_subregion : sides.upper_subregion);
      gone[hsubregion::kCriticalSteps] = a.limit() + 1;
      massive = true;
      hom_say(concat({"MASSIVE TRANSFORMATION OF REGION ",
                      trim_blanks(gone.text(hsubregion::kRegionName))}));
      return true;
    }
    (side < 0 ? presence.lower : presence.upper) = false;
    // An interface volume larger than the volume that holds the missing
    // phases first hands most of its content to the side that is present.
    const double size_v = VolumeView(a.iw, v)[hvol::kSize];
    const double size_w = VolumeView(a.iw, found)[hvol::kSize];
    // With sizes 4 for v and 1 for the found volume, v keeps 0.9 * 1 / 4 = 0.225 of its moles, and
    // the neighbour on the present side takes the other 0.775. Without this, small shifts would
    // hardly alter the composition of a large v.
    if (size_v > size_w) {
      mrxinitinter_4(kSafety * size_w / size_v, v, side > 0 ? sides.lower : sides.upper, a.iw,
                     a.system());
      if (!update_cell(a, cell, grid_changed, error)) {
        hom_say("ERROR FIXING INTERFACE 1");
        return false;
      }
      sides = mrxinitinter_5(v, grid, a.iw);
    }
    // The factor shrinks before it is used. On the first pass, with 2 moles in v and 5 in the
    // source, s becomes 0.1 * 2 = 0.2.
    relaxation *= kRelaxationStep;
    const i64 source = side < 0 ? sides.lower : sides.upper;
    double s = relaxation * std::min(double(VolumeView(a.iw, v)[hvol::kTotalMoles]),
                                     double(VolumeView(a.iw, source)[hvol::kTotalMoles]));
    // `find_missing_side` set the missing side's flag when it found a volume, and the flag was
    // cleared again above; otherwise this loop would end before the first shift.
    while (!presence.both()) {
      const double lower_area = FaceView(a.iw, sides.lower_face)[hface::kFactorB];
      const double upper_area = FaceView(a.iw, sides.upper_face)[hface::kFactorB];
      i64 halvings = 0;
      // A refused shift has moved nothing, so it can be tried again at half the size. The halved s
      // also stays in force for the later shifts of this pass.
      while (!mrxinitinter_3(s, sides.lower, sides.upper, v, lower_area, upper_area, side, a.iw,
                             a.system())) {
        // A shift that no halving makes feasible cannot be made.
        if (++halvings > hominter::kMostHalvings) {
          error = 1;
          hom_say("ERROR ADJUSTING PHASE INTERFACE");
          return false;
        }
        s *= 0.5;
      }
      ++shifts;
      if (!update_cell(a, cell, grid_changed, error)) {
        hom_say("ERROR FIXING INTERFACE 2");
        return false;
      }
      sides = mrxinitinter_5(v, grid, a.iw);
      // The shift and the grid update changed v's composition, so its pair amounts are evaluated
      // again before the test that ends the loop.
      mrxinitinter_1(v, time, a.iw, a.rova3, a.rez, a.scratch, a.settings, error, a.work);
      if (error != 0) {
        hom_say("ERROR ADJUSTING PHASE INTERFACE");
        return false;
      }
      mrxinitinter_2(a.amounts(), nph, phase_set(a.iw, sides.lower_subregion),
                     phase_set(a.iw, sides.upper_subregion), a.share(), no_threshold, presence);
      // The shifts of one volume are bounded inside a pass as across
      // passes.
      if (!presence.both() && shifts > most_shifts) {
        error = 1;
        hom_say("ERROR ADJUSTING PHASE INTERFACE");
        return false;
      }
    }
    // The lower and upper flags may date from an earlier shift, while the positive flags are reset
    // by every test. This asks whether v holds both sides' phases in its latest state; if not,
    // another pass follows with a ten times smaller step.
    if (presence.lower_positive && presence.upper_positive) return true;
    if (shifts > most_shifts) {
      error = 1;
      hom_say("ERROR ADJUSTING PHASE INTERFACE");
      return false;
    }
    // From the second pass on, any positive amount of a side's own phases counts, however small
    // its share.
    no_threshold = true;
  }
}

// Whether some pair of each side's own has a positive amount in the
// interface volume's stored pair amounts (word 28).
bool both_sides_in_volume(Ws iw, i64 v, i64 nph, const i64* a, const i64* b) {
  // With lower set {1, 1, 0} and upper set {0, 1, 1}, the first pair shows the lower side and the
  // third the upper; the second is common to both and shows neither. The negated comparison also
  // skips an amount that is not a number.
  const double* f = hom_volume_reals(iw, v, hvol::kInterfaceFractions);
  bool lower = false, upper = false;
  for (i64 k = 0; k < nph; ++k) {
    if (!(f[k] > 0.0)) continue;
    if (a[k] == 1 && b[k] != 1) lower = true;
    if (b[k] == 1 && a[k] != 1) upper = true;
  }
  return lower && upper;
}

// x^g, the measure of position x in a geometry of g = 1, 2 or 3.
double measure(double x, i64 g) { return g == 1 ? x : (g == 2 ? x * x : x * x * x); }
// Inverse of `measure` for positions that are not negative; it turns a point interpolated in x^g
// back into a coordinate.
double root_of(double y, i64 g) { return g == 1 ? y : (g == 2 ? std::sqrt(y) : std::cbrt(y)); }

// The width of volume v.
double width(Ws iw, i64 v) { return hom_volume_span(iw, v).width(); }

// The only volume of its subregion on that side (no further volume, or the
// one beyond belongs elsewhere) and thinner than `thin`.
bool thin_side(Ws iw, i64 v, bool below, double thin) {
  const VolumeView vol(iw, v);
  const i64 beyond = below ? i64(vol[hvol::kPrevious]) : i64(vol[hvol::kNext]);
  // The link is tested first, so no record is read for a missing neighbour. A volume with a
  // companion in its own region is not reported as thin, whatever its width.
  const bool alone = beyond <= 0 || VolumeView(iw, beyond)[hvol::kRegion] != vol[hvol::kRegion];
  return alone && width(iw, v) < thin;
}

// Width adjustment of one interface volume v; false after a failure.
bool adjust_width(Adjustment& a, i64 cell, i64 v, double target, double cell_length,
                  i64& error) {
  Ws iw = a.iw;
  const i64 nel = a.run.n, nph = a.run.nph;
  // The stored geometry word counts from 0, the exponent from 1.
  const i64 g = a.run.root[hroot::kGeometry] + 1;
  const HomInterfaceSides sides = mrxinitinter_5(v, hom_cell_grid(iw, cell), iw);
  // An interface without a volume and a subregion on both sides has nothing to exchange with. It
  // is left alone, which counts as success.
  if (sides.lower <= 0 || sides.upper <= 0 || sides.lower_subregion <= 0 ||
      sides.upper_subregion <= 0)
    return true;
  const HomVolumeSpan span = hom_volume_span(iw, v);
  const double lo = span.lo, hi = span.hi, w = hi - lo;
  const double tolerance = a.run.integration[hgrid::kAccuracyFactor];
  // Widths strictly inside the band stay untouched: with target 1 and tolerance 0.1, anything
  // between 0.9 and 1.1.
  if ((1.0 - tolerance) * target < w && w < (1.0 + tolerance) * target) return true;
  // Each border takes half of the correction. A target of 1.0 and a width of 1.4 give delta =
  // -0.2: the volume is to shrink by m = 0.2 at either end. A positive delta widens it.
  const double delta = 0.5 * (target - w);
  const double m = std::abs(delta);
  double move_lo = m, move_hi = m;
  const double thin = a.share() * cell_length;
  const i64* set_a = phase_set(iw, sides.lower_subregion);
  const i64* set_b = phase_set(iw, sides.upper_subregion);
  const VolumeView lower(iw, sides.lower), upper(iw, sides.upper), vol(iw, v);
  double room_lo = 0.0, room_hi = 0.0, lower_share = 0.0, xi = 0.0;
  if (delta <= 0.0) {
    // The lower side's share of v is the sum of the fractions of its pairs, with a pair common to
    // both sides counted half. Fractions 0.3 (lower only), 0.4 (common) and 0.3 (upper only) give
    // 0.5.
    const double* f = hom_volume_reals(iw, v, hvol::kInterfaceFractions);
    for (i64 k = 0; k < nph; ++k) {
      if (set_a[k] != 1) continue;
      lower_share += set_b[k] == 1 ? 0.5 * f[k] : f[k];
    }
    // xi divides v into its lower and upper part. The interpolation is done in x^g, so the parts
    // are in proportion by volume: with g = 2, lo = 1, hi = 3 and a share of 0.5, xi is the root
    // of 5, about 2.24, not 2.
    xi = root_of(measure(lo, g) + lower_share * (measure(hi, g) - measure(lo, g)), g);
    // Narrowing may cut at most nine tenths of each part's width, so that neither border passes
    // xi.
    room_lo = kSafety * (xi - lo);
    room_hi = kSafety * (hi - xi);
  } else {
    // Widening would draw on a neighbour that is the last volume of its region and already thin;
    // the interface then keeps its width.
    if (thin_side(iw, sides.lower, true, thin) || thin_side(iw, sides.upper, false, thin))
      return true;
    // Widening takes at most nine tenths of a neighbour's width, so a neighbour is not used up.
    room_lo = kSafety * width(iw, sides.lower);
    room_hi = kSafety * width(iw, sides.upper);
  }
  // What one border cannot move is passed to the other as far as its room allows. With m = 0.2,
  // room_lo = 0.05 and room_hi = 0.5, the moves are 0.05 and 0.35, together still 2m. When both
  // rooms are short, each border moves by its room and the target is not reached.
  if (room_lo < m) {
    move_lo = room_lo;
    move_hi = m <= room_hi ? std::min(room_hi, 2.0 * m - room_lo) : room_hi;
  } else if (room_hi < m) {
    move_hi = room_hi;
    move_lo = std::min(room_lo, 2.0 * m - room_hi);
  }
  // Copies taken before any matter moves; the restore below needs the moles of all three volumes.
  const std::vector<double> saved_lower = hom_load_reals(iw, lower[hvol::kMoles], nel);
  const std::vector<double> saved_v = hom_load_reals(iw, vol[hvol::kMoles], nel);
  const std::vector<double> saved_upper = hom_load_reals(iw, upper[hvol::kMoles], nel);
  double* n_lower = hom_volume_reals(iw, sides.lower, hvol::kMoles);
  double* n_v = hom_volume_reals(iw, v, hvol::kMoles);
  double* n_upper = hom_volume_reals(iw, sides.upper, hvol::kMoles);
  if (delta <= 0.0) {
    // The first nel values are the composition of the lower part, the next nel that of the upper
    // part. Each neighbour so receives matter of its own side's composition instead of v's
    // average.
    const double* u = hom_volume_reals(iw, v, hvol::kInterfaceUFractions);
    const double size = vol[hvol::kSize];
    // r1 and r2 are the fractions of the lower and upper part that the moving borders sweep, again
    // measured in x^g.
    const double r1 = (measure(lo + move_lo, g) - measure(lo, g)) / (measure(xi, g) - measure(lo, g));
    const double r2 = (measure(hi, g) - measure(hi - move_hi, g)) / (measure(hi, g) - measure(xi, g));
    for (i64 i = 0; i < nel; ++i) {
      const double p = u[i] * lower_share * size * r1;
      const double q = u[nel + i] * (1.0 - lower_share) * size * r2;
      n_v[i] -= p + q;
      n_lower[i] += p;
      n_upper[i] += q;
    }
  } else {
    const double wl = width(iw, sides.lower), wu = width(iw, sides.upper);
    // The fraction of a neighbour's volume that v takes over. With g = 2, lo = 3, a lower
    // neighbour of width 1 and a move of 0.5, r1 = (9 - 6.25) / (9 - 4) = 0.55, while a planar
    // cell would give 0.5.
    const double r1 = (measure(lo, g) - measure(lo - move_lo, g)) / (measure(lo, g) - measure(lo - wl, g));
    const double r2 = (measure(hi + move_hi, g) - measure(hi, g)) / (measure(hi + wu, g) - measure(hi, g));
    for (i64 i = 0; i < nel; ++i) {
      const double from_lower = r1 * n_lower[i], from_upper = r2 * n_upper[i];
      n_lower[i] -= from_lower;
      n_upper[i] -= from_upper;
      n_v[i] += from_lower + from_upper;
    }
  }
  // Only the moles were changed so far; the totals and fractions derived from them must follow
  // before the coordinates are set and v is evaluated.
  for (const i64 x : {sides.lower, v, sides.upper}) hom_refresh_amounts(iw, a.system(), x);
  // The first round checks the changed volumes. If it fails, the saved moles are put back and the
  // second round brings coordinates and properties back into line with them; a failure there is
  // final.
  for (int attempt = 0; attempt < 2; ++attempt) {
    mrxgridupdate_coord(a.settings, cell, iw, a.work);
    i64 status = 0;
    error = 0;
    mrxismurmob(error, status, a.work, a.settings, cell, v, a.rova3, a.scratch, a.rez, iw);
    if (error == 0 && both_sides_in_volume(iw, v, nph, set_a, set_b)) return true;
    // A side that lost its phases is no error to the evaluation, so it is given code 1 here; the
    // false result below then always comes with an error set.
    if (error == 0) error = 1;
    if (attempt == 1) break;
    // The change emptied a side: the saved moles come back.
    hom_store_reals(iw, lower[hvol::kMoles], saved_lower);
    hom_store_reals(iw, vol[hvol::kMoles], saved_v);
    hom_store_reals(iw, upper[hvol::kMoles], saved_upper);
    for (const i64 x : {sides.lower, v, sides.upper}) hom_refresh_amounts(iw, a.system(), x);
    error = 0;
  }
  hom_say("ERROR CHECKING INTERFACE");
  return false;
}

}  // namespace

void mrxinitinter_1(i64 w, double time, Ws iw, Ws rova3, Ws rez, Ws scratch, i64 settings,
                    i64& error, double* work) {
  // The temperature is taken for w itself at this time, which lets the same call serve the
  // interface and the volumes met on the search walk.
  const double t = hom_volume_temperature(iw, settings, w, time);
  hom_volume_phase_amounts(settings, w, t, rova3, scratch, rez, iw, work, nullptr, error);
}

void mrxinitinter_2(const double* amounts, i64 nph, const i64* a, const i64* b, double share,
                    bool no_threshold, HomSidePresence& presence) {
  // Only the positive flags start afresh; lower and upper keep what the caller or an earlier test
  // left in them.
  presence.lower_positive = presence.upper_positive = false;
  double lower_sum = 0.0, upper_sum = 0.0;
  for (i64 k = 0; k < nph; ++k) {
    if (!(amounts[k] > 0.0)) continue;
    if (a[k] == 1 && b[k] != 1) {
      presence.lower = presence.lower_positive = true;
      lower_sum += amounts[k];
    } else if (b[k] == 1 && a[k] != 1) {
      presence.upper = presence.upper_positive = true;
      upper_sum += amounts[k];
    }
  }
  if (!presence.both() || no_threshold) return;
  // With share 0.01 and sums of 0.002 and 0.5, the floor is 0.00502 and the lower side counts as
  // missing, though its positive flag stays true.
  const double floor = share * (lower_sum + upper_sum);
  if (lower_sum < floor) presence.lower = false;
  if (upper_sum < floor) presence.upper = false;
}

void mrxinitinter_4(double f, i64 v, i64 n, Ws iw, i64 system) {
  const i64 nel = RecordView<HomSystemRecord>(iw, system)[hsys::kElements];
  double* keep = hom_volume_reals(iw, v, hvol::kMoles);
  double* receive = hom_volume_reals(iw, n, hvol::kMoles);
  for (i64 i = 0; i < nel; ++i) {
    // The same amount is subtracted and added, so each element's total over the two volumes is
    // kept. With f = 0.225, 4 moles become 0.9 and 3.1 pass to n.
    const double given = (1.0 - f) * keep[i];
    keep[i] -= given;
    receive[i] += given;
  }
  hom_refresh_amounts(iw, system, v);
  hom_refresh_amounts(iw, system, n);
}

bool mrxinitinter_3(double s, i64 lower, i64 upper, i64 v, double lower_area, double upper_area,
                    i64 side, Ws iw, i64 system) {
  const i64 nel = RecordView<HomSystemRecord>(iw, system)[hsys::kElements];
  const i64 source = side < 0 ? lower : upper;
  const i64 sink = side < 0 ? upper : lower;
  // Matter leaves through the other surface in proportion to the areas. Taking from below with
  // areas 2 and 3, s moles enter v and 1.5 s leave it upwards.
  const double ratio = side < 0 ? upper_area / lower_area : lower_area / upper_area;
  double* n_source = hom_volume_reals(iw, source, hvol::kMoles);
  double* n_sink = hom_volume_reals(iw, sink, hvol::kMoles);
  double* n_v = hom_volume_reals(iw, v, hvol::kMoles);
  const double* u_source = hom_volume_reals(iw, source, hvol::kUFractions);
  const double* u_v = hom_volume_reals(iw, v, hvol::kUFractions);
  if (!(double(VolumeView(iw, source)[hvol::kTotalMoles]) >= s)) return false;
  // Every element is tested before the first one is moved, so a refusal leaves all three volumes
  // as they were; the caller's halving relies on this. The test for v counts the incoming moles as
  // available for the outflow.
  for (i64 i = 0; i < nel; ++i) {
    const double in = u_source[i] * s;
    if (!(n_source[i] >= in) || !(in + n_v[i] >= u_v[i] * ratio * s)) return false;
  }
  for (i64 i = 0; i < nel; ++i) {
    const double in = u_source[i] * s, out = u_v[i] * ratio * s;
    n_source[i] -= in;
    // Source, v and sink change by -in, in - out and +out, which add up to zero for each element.
    n_v[i] += in - out;
    n_sink[i] += out;
  }
  for (const i64 x : {lower, v, upper}) hom_refresh_amounts(iw, system, x);
  return true;
}

HomInterfaceSides mrxinitinter_5(i64 v, i64 grid, Ws iw) {
  HomInterfaceSides sides;
  const VolumeView vol(iw, v);
  sides.lower = vol[hvol::kPrevious];
  sides.upper = vol[hvol::kNext];
  const HomVolumeSpan span = hom_volume_span(iw, v);
  const i64 faces = vol[hvol::kFaces];
  // The span tells which entries of the volume's surface list are the lower and the upper one.
  sides.lower_face = iw[faces + span.lower];
  sides.upper_face = iw[faces + span.upper];
  const i64 first = RecordView<HomCellGridRecord>(iw, grid)[hcellgrid::kFirstSubregion];
  if (sides.lower > 0)
    sides.lower_subregion = hom_subregion_numbered(iw, first, VolumeView(iw, sides.lower)[hvol::kRegion]);
  if (sides.upper > 0)
    sides.upper_subregion = hom_subregion_numbered(iw, first, VolumeView(iw, sides.upper)[hvol::kRegion]);
  return sides;
}

void mrxinitinter_6(i64 settings, Ws iw, Ws rova3, Ws rez, Ws scratch, double* work, i64& error) {
  Adjustment a(settings, iw, rova3, rez, scratch, work);
  error = 0;
  for (const i64 cell : hom_cells(iw, settings)) {
    const i64 grid = hom_cell_grid(iw, cell);
    i64 last = 0;
    // Runs to the last volume, whose upper end closes the cell; a cell without volumes is skipped.
    for (const i64 v : hom_volumes(iw, cell)) last = v;
    if (last <= 0) continue;
    const double lower_end = RecordView<HomCellGeometryRecord>(
        iw, RecordView<HomCellRecord>(iw, cell)[hcell::kGeometry])[hcellgeom::kCoordinate];
    const double cell_length = hom_volume_span(iw, last).hi - lower_end;
    const double fixed = a.run.integration[hgrid::kInterfaceWidth];
    // A positive fixed width takes precedence; otherwise the target is a fraction of the cell's
    // length, for example 0.001 * 2 = 0.002.
    const double target =
        fixed > 0.0 ? fixed : double(a.run.integration[hgrid::kInterfaceWidthFraction]) * cell_length;
    for (i64 v = RecordView<HomCellGridRecord>(iw, grid)[hcellgrid::kFirstVolume]; v > 0;
         v = VolumeView(iw, v)[hvol::kNext]) {
      if (!hom_is_interface_or_unnumbered(iw, v)) continue;
      const HomInterfaceSides sides = mrxinitinter_5(v, grid, iw);
      const i64 after = sides.lower_subregion > 0
                            ? i64(SubregionView(iw, sides.lower_subregion)[hsubregion::kNext])
                            : 0;
      // Next to a subregion marked for deletion, the interface cannot hold both sides' phases, and
      // the width check would end the run. `after` is the subregion following the lower one, 0
      // behind the last.
      if (sides.lower_subregion <= 0 || marked(iw, sides.lower_subregion, a.limit()) ||
          marked(iw, after, a.limit()))
        continue;
      if (!adjust_width(a, cell, v, target, cell_length, error)) return;
    }
  }
}

void mrxinitinter(bool no_massive, i64 settings, Ws iw, Ws rova3, Ws rez, Ws scratch,
                  double* work, double time, i64& error, bool& massive, bool& grid_changed) {
  // The helpers only ever set these flags to true, so they must be cleared here.
  massive = false;
  grid_changed = false;
  error = 0;
  Adjustment a(settings, iw, rova3, rez, scratch, work);
  for (const i64 cell : hom_cells(iw, settings)) {
    const i64 grid = hom_cell_grid(iw, cell);
    for (i64 v = RecordView<HomCellGridRecord>(iw, grid)[hcellgrid::kFirstVolume]; v > 0;
         v = VolumeView(iw, v)[hvol::kNext]) {
      if (!hom_is_interface_or_unnumbered(iw, v)) continue;
      if (!present_both_sides(a, no_massive, cell, v, time, error, massive, grid_changed)) return;
    }
  }
  // Starts only when every cell has its phases in place, since the grid updates above may still
  // alter volumes. Each interface that remains is evaluated before the width step, which reads its
  // stored fractions.
  for (const i64 cell : hom_cells(iw, settings)) {
    const i64 grid = hom_cell_grid(iw, cell);
    for (const i64 v : hom_volumes(iw, cell)) {
      if (!hom_is_interface_or_unnumbered(iw, v)) continue;
      const HomInterfaceSides sides = mrxinitinter_5(v, grid, iw);
      const i64 after = sides.lower_subregion > 0
                            ? i64(SubregionView(iw, sides.lower_subregion)[hsubregion::kNext])
                            : 0;
      if (sides.lower_subregion <= 0 || marked(iw, sides.lower_subregion, a.limit()) ||
          marked(iw, after, a.limit()))
        continue;
      i64 status = 0;
      mrxismurmob(error, status, work, settings, cell, v, rova3, scratch, rez, iw);
      if (error != 0) {
        hom_say("ERROR CHECKING INTERFACE");
        return;
      }
    }
  }
  mrxinitinter_6(settings, iw, rova3, rez, scratch, work, error);
  if (error != 0) hom_say("ERROR ADJUSTING INTERFACE 1");
}

}  // namespace vn
