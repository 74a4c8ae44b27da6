// The driving forces of the phases that wait at the sides of subregions.
#include "diffusion/homogenization/inactive_phase_check.hpp"

#include <string>
#include <vector>

#include "diffusion/data/phase_status_commands.hpp"
#include "diffusion/homogenization/equilibrium_fallback.hpp"
#include "diffusion/homogenization/grid_change_support.hpp"
#include "diffusion/homogenization/grid_equilibria.hpp"
#include "diffusion/homogenization/run_messages.hpp"
#include "diffusion/homogenization/run_stage_services.hpp"
#include "diffusion/homogenization/solver_records.hpp"
#include "diffusion/homogenization/solver_walk.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/command_texts.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"

namespace vn {

namespace {

using VolumeView = RecordView<HomVolumeRecord>;
using SubregionView = RecordView<HomSubregionRecord>;
using InactiveView = RecordView<HomInactivePhaseRecord>;

// The pair (0-based) of a REZ phase and composition set, -1 when none.
i64 pair_of(Ws iw, i64 system, i64 phase, i64 set) {
  // Phase and composition set must both match: (4, 2) is not found by a pair (4, 1). Inactive
  // phases may lie outside the run's pairs, so callers have to test for -1 before using the result
  // as an index.
  const i64 nph = RecordView<HomSystemRecord>(iw, system)[hsys::kPairs];
  for (i64 j = 0; j < nph; ++j)
    if (hom_pair_phase(iw, system, j) == phase && hom_pair_set(iw, system, j) == set) return j;
  return -1;
}

bool present(Ws iw, i64 subregion, i64 j) {
  // Address 0 stands for no subregion and holds no phase; testing it first keeps the array from
  // being read through a record that does not exist.
  return subregion > 0 && iw[SubregionView(iw, subregion)[hsubregion::kPhasesPresent] + j] == 1;
}

// The first and the last finite volume of subregion `number` in the cell.
std::pair<i64, i64> subregion_ends(Ws iw, i64 cell, i64 number) {
  // Volumes are walked in cell order, so the first and last match are the ends. With region words
  // 1, 1, a negative one for the interface, 2, 2, subregion 2 gives the fourth and fifth volumes.
  // A subregion of one volume gives the same address twice, one without volumes gives zeros, which
  // the caller skips.
  i64 first = 0, last = 0;
  for (const i64 v : hom_volumes(iw, cell)) {
    if (VolumeView(iw, v)[hvol::kRegion] != number) continue;
    if (first == 0) first = v;
    last = v;
  }
  return {first, last};
}

}  // namespace

void mrxchkinactph_1(i64 root_at, i64 cell, i64 head, i64 place, Ws iw, Ws rova3, Ws rez,
                     Ws scratch, bool& appeared, i64& error, bool ghost_found, i64 ghost,
                     double time) {
  const HomRunRecords run(iw, root_at);
  const i64 system = run.system.address();
  const i64 nph = run.nph;
  const VolumeView v(iw, place);
  const double temperature = hom_volume_temperature(iw, root_at, place, time);
  // Phase states and conditions of the previous equilibrium would otherwise carry over, so all
  // phases are suspended and all conditions removed before this volume's own are set.
  hom_rova3_command(concat({rova3_command::kChangeStatus, " PHASES *=SUSPENDED,,,,;!"}), rova3,
                    scratch, rez);
  hom_rova3_command(concat({rova3_command::kSetCondition, " *=NONE,,,,;!"}), rova3, scratch, rez);

  // The phase sets beside the place: both neighbours of an interface
  // volume, else the volume's own subregion.
  const i64 first_sub =
      RecordView<HomCellGridRecord>(iw, hom_cell_grid(iw, cell))[hcellgrid::kFirstSubregion];
  std::vector<i64> beside;
  // A negative region word marks an interface volume. The subregion below is found through the
  // preceding volume, the one above as its successor in the chain; without a preceding volume both
  // are 0 and no phase counts as near.
  if (v[hvol::kRegion] < 0) {
    const i64 below = v[hvol::kPrevious] > 0
                          ? hom_subregion_numbered(iw, first_sub, VolumeView(iw, v[hvol::kPrevious])[hvol::kRegion])
                          : 0;
    beside = {below, below > 0 ? i64(SubregionView(iw, below)[hsubregion::kNext]) : 0};
  } else {
    beside = {hom_subregion_numbered(iw, first_sub, v[hvol::kRegion])};
  }
  std::vector<bool> near(static_cast<std::size_t>(nph), false);
  for (i64 j = 0; j < nph; ++j) {
    for (const i64 r : beside) near[j] = near[j] || present(iw, r, j);
    if (near[j])
      dsetst(hom_pair_phase(iw, system, j), hom_pair_set(iw, system, j), phstatus::kEntered, rova3,
             scratch, rez);
  }
  for (const i64 r : chain<HomInactivePhaseRecord>(iw, head)) {
    const InactiveView in(iw, r);
    const i64 j = pair_of(iw, system, in[hinact::kPhase], in[hinact::kSet]);
    // A phase already entered from a neighbouring subregion must not be turned dormant, which
    // would take it out of the equilibrium; the ghost pair is passed over as well. The remaining
    // waiting phases become dormant: they do not form, but their driving force can be read
    // afterwards.
    if (j >= 0 && (near[j] || (ghost_found && j == ghost))) continue;
    dsetst(in[hinact::kPhase], in[hinact::kSet], phstatus::kDormant, rova3, scratch, rez);
  }

  hom_set_amount_conditions(iw, system, hom_volume_reals(iw, place, hvol::kMoles), rova3, rez);
  dscond("T", temperature, rova3, rez);
  dscond("P", run.system[hsys::kPressure], rova3, rez);
  mrxcomp_equil(root_at, iw, rova3, rez, scratch, error);
  if (error != 0) {
    hom_say("ERROR CHECKING INACTIVE PHASE");
    return;
  }

  const i64 critical = run.integration[hgrid::kCriticalSteps];
  for (const i64 r : chain<HomInactivePhaseRecord>(iw, head)) {
    const InactiveView in(iw, r);
    // A phase outside the run's pairs has no name to ask for.
    const i64 j = pair_of(iw, system, in[hinact::kPhase], in[hinact::kSet]);
    if (j < 0) continue;
    double d = 0.0;
    qgval(concat({"DGM(", hom_pair_name(iw, system, j), ")"}), d, rova3, rez);
    // Only a driving force strictly above the required value counts the step, and nothing here
    // lowers the count when it falls back, so the steps need not be consecutive. With a critical
    // count of 3, the fourth such step flags the phase; with 0, the first does. Returning at once
    // leaves the later records of the chain uncounted for this step.
    if (d <= double(in[hinact::kDrivingForce])) continue;
    if (++in[hinact::kCriticalSteps] > critical) {
      in[hinact::kActivate] = 1;
      appeared = true;
      return;
    }
  }
}

void mrxchkinactph(i64 root_at, Ws iw, Ws rova3, Ws rez, Ws scratch, bool& appeared, double time,
                   i64& error) {
  appeared = false;
  const std::vector<i64> cells = hom_cells(iw, root_at);
  // Looks for a waiting phase in any subregion first, so that a run without one returns before the
  // equilibrium state in rova3 is touched.
  bool any = false;
  for (const i64 cell : cells)
    for (const i64 r : chain<HomSubregionRecord>(
             iw, RecordView<HomCellGridRecord>(
                     iw, hom_cell_grid(iw, cell))[hcellgrid::kFirstSubregion]))
      any = any || SubregionView(iw, r)[hsubregion::kLowerInactive] > 0 ||
            SubregionView(iw, r)[hsubregion::kUpperInactive] > 0;
  if (!any) return;
  const HomRunRecords run(iw, root_at);
  const i64 ghost = hom_ghost_pair(iw, run.system.address());
  qseleq(1, rova3);
  // Done once for all checks, since mrxchkinactph_1 resets phases and conditions but not the
  // components.
  hom_rova3_command(concat({rova3_command::kChangeStatus, " COMPONENTS *=ENTERED,,,,;!"}), rova3,
                    scratch, rez);
  for (const i64 cell : cells) {
    for (const i64 r : chain<HomSubregionRecord>(
             iw, RecordView<HomCellGridRecord>(
                     iw, hom_cell_grid(iw, cell))[hcellgrid::kFirstSubregion])) {
      const SubregionView sub(iw, r);
      const auto [first, last] = subregion_ends(iw, cell, sub[hsubregion::kNumber]);
      if (first <= 0) continue;
      const auto check = [&](i64 head, i64 place) {
        mrxchkinactph_1(root_at, cell, head, place, iw, rova3, rez, scratch, appeared, error,
                        ghost >= 0, ghost, time);
        // False ends the whole scan, not just this subregion: after a failed equilibrium or the
        // first phase flagged, the remaining cells are not checked in this call.
        return error == 0 && !appeared;
      };
      if (sub[hsubregion::kLowerInactive] > 0) {
        // The lower chain is tested at the volume just before the subregion, where the neighbour's
        // phases meet its own. At the cell's edge there is none, and the subregion's first volume
        // serves instead. The upper side mirrors this with the volume after the last.
        const i64 below = VolumeView(iw, first)[hvol::kPrevious];
        if (!check(sub[hsubregion::kLowerInactive], below > 0 ? below : first)) return;
      }
      if (sub[hsubregion::kUpperInactive] > 0) {
        const i64 above = VolumeView(iw, last)[hvol::kNext];
        if (!check(sub[hsubregion::kUpperInactive], above > 0 ? above : last)) return;
      }
    }
  }
}

}  // namespace vn
