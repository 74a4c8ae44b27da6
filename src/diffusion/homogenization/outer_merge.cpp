// Outer volume merge before a new phase at the cell boundary.
#include "diffusion/homogenization/outer_merge.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "diffusion/homogenization/equilibrium_fallback.hpp"
#include "diffusion/homogenization/grid_change_support.hpp"
#include "diffusion/homogenization/grid_equilibria.hpp"
#include "diffusion/homogenization/grid_geometry.hpp"
#include "diffusion/homogenization/run_messages.hpp"
#include "diffusion/homogenization/solver_records.hpp"
#include "diffusion/homogenization/volume_merge.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/command_texts.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"
#include "zuvo/console/phase_status_lines.hpp"
#include "zuvo/equilibrium/condition_by_name.hpp"

namespace vn {

namespace {

using VolumeView = RecordView<HomVolumeRecord>;
using SubregionView = RecordView<HomSubregionRecord>;
using InactiveView = RecordView<HomInactivePhaseRecord>;

// Two lists use these codes. In appearance, kHeld marks a flagged pair the subregion already has
// and kNew a flagged pair it lacks. In ownership, kHeld marks a pair of the subregion that is also
// flagged and kNew one that is not. kNoCode is negative so that a test for > 0 skips unmarked
// pairs.
constexpr double kNoCode = -1.0;
constexpr double kHeld = 1.0;
constexpr double kNew = 4.0;

bool any_flagged(Ws iw, i64 list) {
  for (const i64 r : chain<HomInactivePhaseRecord>(iw, list))
    if (InactiveView(iw, r)[hinact::kActivate] == 1) return true;
  return false;
}

// Reads from the current equilibrium, so a call is meaningful only after mrxcomp_equil has
// succeeded for the conditions of interest.
double value_of(const std::string& name, Ws rova3, Ws rez) {
  double v = 0.0;
  qgval(name, v, rova3, rez);
  return v;
}

// Everything one end of a subregion needs for its test.
struct EndTest {
  i64 root, system, nel, nph, geometry;
  const i64* subst;
  const i64* set;
  double x0, xn, length;
  Ws iw, rova3, rez, scratch;

  // The width the flagged phases would take at this end with the amounts
  // of the current equilibrium and `total` moles.
  double width(const std::vector<double>& appearance, double total, bool lower) const {
    double h = 0.0;
    for (i64 j = 0; j < nph; ++j) {
      if (appearance[j] <= 0.0) continue;
      const std::string pair = hom_pair_name(iw, system, j);
      double interstitial = 0.0;
      // Interstitial elements are taken out of the phase's content, so that only its
      // substitutional part counts towards the width.
      for (i64 i = 0; i < nel; ++i)
        if (subst[i] != 1)
          interstitial += value_of(concat({"X(", pair, ",", hom_element_name(iw, system, i), ")"}), rova3, rez);
      // A pair the subregion already holds (code 1) counts half, a new one (code 4) in full. The
      // amount is scaled by the moles of the volume tested, not of the cell.
      h += value_of(concat({"NPM(", pair, ")"}), rova3, rez) * (appearance[j] < 2.0 ? 0.5 : 1.0) *
           total * (1.0 - interstitial);
    }
    if (geometry == 0) return h;
    // h is the shell's content, (r1^2 - r0^2) / 2 here and (r1^3 - r0^3) / 3 in the last case,
    // solved for the other radius. With x0 = 3 and h = 3.5 the lower width is sqrt(16) - 3 = 1;
    // with xn = 5 and h = 4.5 the upper one is 5 - sqrt(16) = 1.
    if (geometry == 1) return lower ? std::sqrt(x0 * x0 + 2.0 * h) - x0 : xn - std::sqrt(xn * xn - 2.0 * h);
    return lower ? std::cbrt(x0 * x0 * x0 + 3.0 * h) - x0 : xn - std::cbrt(xn * xn * xn - 3.0 * h);
  }
};

}  // namespace

// Each flagged outer end is tested in turn: an equilibrium for the end volume alone, one for it
// together with its neighbour, then the width, composition and phase tests. A failed test moves on
// to the next end and leaves the grid unchanged; only the merge at the bottom alters it.
void mrxgridupdate_24(i64 root_at, i64 cell, Ws iw, Ws rova3, Ws rez, Ws scratch, double* work,
                      i64& error) {
  const RecordView<HomRootRecord> root(iw, root_at);
  const i64 system_at = root[hroot::kSystemRecord];
  const RecordView<HomSystemRecord> system(iw, system_at);
  const RecordView<HomGridSettings> settings(iw, root[hroot::kGridSettings]);
  const RecordView<HomCellGeometryRecord> geom(iw, RecordView<HomCellRecord>(iw, cell)[hcell::kGeometry]);
  const RecordView<HomCellGridRecord> grid(iw, geom[hcellgeom::kGrid]);
  const i64 nel = system[hsys::kElements];
  const i64 nph = system[hsys::kPairs];
  const i64 ghost = hom_ghost_pair(iw, system_at);
  const i64 ghost_phase = ghost >= 0 ? hom_pair_phase(iw, system_at, ghost) : -1;
  const i64 first_sub = grid[hcellgrid::kFirstSubregion];

  EndTest t{};
  t.root = root_at;
  t.system = system_at;
  t.nel = nel;
  t.nph = nph;
  t.geometry = root[hroot::kGeometry];
  t.subst = iw.at(system[hsys::kSubstitutional]);
  t.iw = iw;
  t.rova3 = rova3;
  t.rez = rez;
  t.scratch = scratch;
  t.x0 = geom[hcellgeom::kCoordinate];
  // The last point of the chain gives the outer coordinate, from which the upper width is measured
  // inwards.
  i64 last_point = grid[hcellgrid::kFirstGridPoint];
  for (const i64 p : chain<HomGridPointRecord>(iw, last_point)) last_point = p;
  t.xn = RecordView<HomGridPointRecord>(iw, last_point)[hgridpt::kCoordinate];
  t.length = t.xn - t.x0;

  for (const i64 r : chain<HomSubregionRecord>(iw, first_sub)) {
    const SubregionView sub(iw, r);
    // Only the first subregion has the cell's lower end and only the last its upper end, so inner
    // interfaces are passed over. In a cell with one subregion both can hold.
    const bool lower_end = r == first_sub && any_flagged(iw, sub[hsubregion::kLowerInactive]);
    const bool upper_end = sub[hsubregion::kNext] <= 0 && any_flagged(iw, sub[hsubregion::kUpperInactive]);
    if (!lower_end && !upper_end) continue;
    const i64 number = sub[hsubregion::kNumber];
    i64 first_volume = 0;
    i64 k = 0;
    for (const i64 v : chain<HomVolumeRecord>(iw, grid[hcellgrid::kFirstVolume])) {
      const bool own = VolumeView(iw, v)[hvol::kRegion] == number;
      if (first_volume == 0 && own) first_volume = v;
      if (first_volume == 0) continue;
      if (!own) break;
      ++k;
    }
    // With both ends flagged the volumes are shared between them: three volumes give k = 1 and no
    // merge, four give 2 and both ends are tried.
    if (lower_end && upper_end) k /= 2;
    if (k < 2) continue;
    t.set = iw.at(sub[hsubregion::kPhasesPresent]);

    qseleq(1, rova3);
    hom_rova3_command(concat({rova3_command::kChangeStatus, " COMPONENTS *=ENTERED,,,,;!"}), rova3,
                      scratch, rez);
    for (const bool lower : {true, false}) {
      if (lower ? !lower_end : !upper_end) continue;
      // The lower end's merge may have released the first volume: the upper
      // end is found from the cell's head.
      i64 e = first_volume;
      if (!lower) {
        e = grid[hcellgrid::kFirstVolume];
        while (VolumeView(iw, e)[hvol::kNext] > 0) e = VolumeView(iw, e)[hvol::kNext];
      }
      const i64 inner = lower ? i64(VolumeView(iw, e)[hvol::kNext]) : i64(VolumeView(iw, e)[hvol::kPrevious]);
      if (inner <= 0) continue;

      // Phases and conditions are cleared for each end, so that nothing set for the other end or
      // for an earlier subregion enters this equilibrium.
      hom_rova3_command(concat({rova3_command::kChangeStatus, " PHASES *=SUSPENDED,,,,;!"}), rova3,
                        scratch, rez);
      hom_rova3_command(concat({rova3_command::kSetCondition, " *=NONE,,,,;!"}), rova3, scratch,
                        rez);
      dscond("T", hom_volume_temperature(iw, root_at, e), rova3, rez);
      dscond("P", system[hsys::kPressure], rova3, rez);
      for (i64 j = 0; j < nph; ++j)
        if (t.set[j] == 1) dsetst(hom_pair_phase(iw, system_at, j), hom_pair_set(iw, system_at, j), 3, rova3, scratch, rez);
      std::vector<double> appearance(static_cast<std::size_t>(nph), kNoCode);
      std::vector<double> ownership(static_cast<std::size_t>(nph), kNoCode);
      const i64 list = lower ? i64(sub[hsubregion::kLowerInactive]) : i64(sub[hsubregion::kUpperInactive]);
      for (const i64 rec : chain<HomInactivePhaseRecord>(iw, list)) {
        const InactiveView in(iw, rec);
        // The ghost phase is passed over: it neither enters the equilibrium nor adds to the width.
        if (in[hinact::kActivate] != 1 || in[hinact::kPhase] == ghost_phase) continue;
        dsetst(in[hinact::kPhase], in[hinact::kSet], 3, rova3, scratch, rez);
        for (i64 j = 0; j < nph; ++j)
          if (hom_pair_phase(iw, system_at, j) == in[hinact::kPhase] && hom_pair_set(iw, system_at, j) == in[hinact::kSet])
            appearance[j] = t.set[j] == 1 ? kHeld : kNew;
      }
      for (i64 j = 0; j < nph; ++j)
        if (t.set[j] == 1) ownership[j] = appearance[j] > 0.0 ? kHeld : kNew;

      const std::vector<double> own = hom_load_reals(iw, VolumeView(iw, e)[hvol::kMoles], nel);
      // The returned total is kept because it scales the width and turns the amounts into
      // fractions for the comparison below.
      const double own_total = hom_set_amount_conditions(iw, system_at, own.data(), rova3, rez);
      mrxcomp_equil(root_at, iw, rova3, rez, scratch, error);
      if (error != 0) return hom_say("ERROR ENTERING INACTIVE PHASE");
      const double w = t.width(appearance, own_total, lower);
      // A flagged phase wide enough on its own needs no merge. With a thin limit of 0.001 and a
      // length of 100, widths above 1 end the test here.
      if (w / t.length > 10.0 * double(settings[hgrid::kThinLimit])) continue;

      std::vector<double> both = hom_load_reals(iw, VolumeView(iw, inner)[hvol::kMoles], nel);
      for (i64 i = 0; i < nel; ++i) both[i] += own[i];
      const double both_total = hom_set_amount_conditions(iw, system_at, both.data(), rova3, rez);
      mrxcomp_equil(root_at, iw, rova3, rez, scratch, error);
      if (error != 0) return hom_say("ERROR ENTERING INACTIVE PHASE");
      const double w2 = t.width(appearance, both_total, lower);
      // Merging is of use only if the flagged phases do not get narrower with the joint content.
      if (w2 < w) continue;
      bool same = true;
      for (i64 i = 0; i < nel; ++i) {
        const double a = own[i] / own_total;
        // b is the fraction in both volumes together, not in the neighbour alone. With an accuracy
        // factor of 0.01, a = 0.30 and b = 0.31 differ by 0.01, more than the allowed 0.0061, and
        // the merge is dropped.
        const double b = both[i] / both_total;
        if (std::abs(a - b) > (a + b) * double(settings[hgrid::kAccuracyFactor])) same = false;
      }
      if (!same) continue;
      for (i64 j = 0; j < nph; ++j) {
        // Only a pair of the subregion that is not itself flagged can justify the merge; it must
        // still be there in the joint equilibrium, which is the current one at this point.
        if (ownership[j] != kNew) continue;
        if (value_of(concat({"NPM(", hom_pair_name(iw, system_at, j), ")"}), rova3, rez) > 0.0) {
          i64 merged = e;
          mrxgridupdate_mergelfi2(root_at, cell, merged, inner, iw, work, error);
          // The coordinates are brought up to date after the merge has changed the volumes. One
          // remaining phase is enough, and the break prevents a second merge of the same pair.
          mrxgridupdate_coord(root_at, cell, iw, work);
          break;
        }
      }
    }
  }
}

}  // namespace vn
