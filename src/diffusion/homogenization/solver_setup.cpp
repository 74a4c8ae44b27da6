// Solver set-up of a homogenization run.
#include "diffusion/homogenization/solver_setup.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <system_error>
#include <vector>

#include "diffusion/data/diffusion_data_lookup.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/element_records.hpp"
#include "diffusion/data/phase_lookup.hpp"
#include "diffusion/data/time_functions.hpp"
#include "diffusion/homogenization/boundary_flux.hpp"
#include "diffusion/homogenization/branch_definition.hpp"
#include "diffusion/homogenization/element_solubility.hpp"
#include "diffusion/homogenization/ghost_phase.hpp"
#include "diffusion/homogenization/grid_change_support.hpp"
#include "diffusion/homogenization/grid_equilibria.hpp"
#include "diffusion/homogenization/grid_point_cache.hpp"
#include "diffusion/homogenization/grid_point_properties.hpp"
#include "diffusion/homogenization/grid_geometry.hpp"
#include "diffusion/homogenization/hom_data_file.hpp"
#include "diffusion/homogenization/ideal_phase_fractions.hpp"
#include "diffusion/homogenization/interface_adjustment.hpp"
#include "diffusion/homogenization/record_arrays.hpp"
#include "diffusion/homogenization/run_messages.hpp"
#include "diffusion/homogenization/solver_arrays.hpp"
#include "diffusion/homogenization/solver_records.hpp"
#include "diffusion/homogenization/solver_walk.hpp"
#include "diffusion/homogenization/surface_energy.hpp"
#include "diffusion/homogenization/target_widths.hpp"
#include "diffusion/homogenization/time_loop.hpp"
#include "ips/ips.hpp"
#include "ips/scheme_root.hpp"
#include "rez/data/phase_queries.hpp"
#include "support/process_services.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"

namespace vn {

namespace {

using RootView = RecordView<HomRootRecord>;
using SystemView = RecordView<HomSystemRecord>;
using SubregionView = RecordView<HomSubregionRecord>;
using VolumeView = RecordView<HomVolumeRecord>;
using GridView = RecordView<HomCellGridRecord>;

// Given to the ghost pair and to a phase whose mobility model cannot be found, so that the set-up
// goes on without mobilities for it.
constexpr i64 kNoMobilityData = 3;
constexpr i64 kDiluteData = 2;
// Also stands for a side that has no boundary condition record at all.
constexpr i64 kClosedBoundary = 5;
constexpr i64 kPrescribedMatrixExcluded = 15;
// The pair states handed to the branch definition. They differ from the 1 and 0 of a subregion's
// presence flags, so the flags are translated and not passed on directly.
constexpr i64 kInPhaseSet = 1;
constexpr i64 kNotInPhaseSet = 2;
// Tied to the factor 0.01 in `ranges`: steps 0 to 100 run from one end of an interval to the
// other, which makes 101 samples. Change both together.
constexpr i64 kScanSteps = 100;
constexpr i64 kNameWidth = 24;
constexpr double kHighestTemperature = 6000.0;
constexpr double kHeatFluxLowest = 300.0;
constexpr double kHeatFluxMargin = 100.0;
constexpr double kGrainBoundaryMargin = 5.0;
constexpr double kLowestPressure = 1.0;
constexpr double kHighestPressure = 1.0e9;

// Everything the steps share.
struct SetUp {
  // Members are initialized in the order of their declaration, not of this list. The views after
  // `root` read their addresses from it, and `root` reads the workspace, so `iw` must stay
  // declared before `root` and `root` before the rest.
  SetUp(Ws iw_, Ws rova3_, Ws rez_, Ws scratch_, double* work_, i64& error_)
      : iw(iw_), rova3(rova3_), rez(rez_), scratch(scratch_), work(work_), error(error_),
        root(iw_, iw_[dws::kHomogenization]),
        system(iw_, root[hroot::kSystemRecord]),
        grid(iw_, root[hroot::kGridSettings]),
        options(iw_, root[hroot::kUtilitiesSettings]),
        interpolation(iw_, root[hroot::kInterpolationSettings]),
        function(iw_, root[hroot::kFunctionRecord]),
        cell_set(iw_, root[hroot::kCellSet]),
        main(iw_, iw_[dws::kMainRecord]),
        nel(system[hsys::kElements]),
        nph(system[hsys::kPairs]),
        cells(hom_cell_pairs(iw_, root.address())) {
    // The position in this chain is the pair number j used throughout the set-up: for presence
    // flags, phase tables and branch states. The two vectors must therefore keep the chain's
    // order.
    for (const i64 p : chain<HomPhaseRecord>(iw, system[hsys::kFirstPhase])) {
      const RecordView<HomPhaseRecord> pair(iw, p);
      pair_phase.push_back(pair[hphase::kRezPhase]);
      pair_set.push_back(pair[hphase::kSet]);
    }
  }
  Ws iw, rova3, rez, scratch;
  double* work;
  // Refers to the caller's error variable, so a step that fails sets it here and `mrxws4` can
  // simply return.
  i64& error;
  RootView root;
  SystemView system;
  RecordView<HomGridSettings> grid;
  RecordView<HomUtilitiesSettings> options;
  RecordView<HomInterpolationSettings> interpolation;
  RecordView<HomFunctionRecord> function;
  RecordView<HomCellSetRecord> cell_set;
  MainView main;
  i64 nel = 0;
  i64 nph = 0;
  // (diffusion cell, homogenization cell) in chain order.
  std::vector<std::pair<i64, i64>> cells;
  // The pairs' REZ phases and composition sets, pair j at j.
  std::vector<i64> pair_phase, pair_set;
  // Pair number of the ghost phase, negative while there is none; `mobility_models` sets it before
  // the later steps read it.
  i64 ghost = -1;
  bool t_constant = true, p_constant = true;
  // The limits start reversed, so that the first sample replaces both. If they are still reversed
  // after the scan, `ranges` puts a wide default in their place.
  double t_min = kHighestTemperature, t_max = 0.0;
  double p_min = kHighestPressure, p_max = 0.0;
  double branch_memory = 0.0;
};

// A numbered failure: "ERROR " and the code, then the message.
bool fail(SetUp& s, i64 code, std::string_view message = {}) {
  // The result is false by design, so that a step can end with `return fail(...)` and the chain of
  // steps in `mrxws4` stops there.
  s.error = code;
  hom_say(concat({"ERROR ", std::to_string(code)}));
  if (!message.empty()) hom_say(message);
  return false;
}
// For failures without a number of their own: the error is 1 and just the message is shown.
bool refuse(SetUp& s, std::string_view message) {
  s.error = 1;
  hom_say(message);
  return false;
}

// A zero-filled array of n entries (at least 2 words) into the record's
// word; a full workspace ends the set-up.
template <class Kind>
bool take(SetUp& s, const RecordView<Kind>& record, IntWord<Kind> word, i64 n) {
  // The failed take leaves an error pending in the workspace. It is reset before the refusal, so
  // that the failure travels on through `error` alone.
  if (take_hom_array(record, word, n)) return true;
  reserr();
  return refuse(s, "ERROR IN MRXWS4: NO ROOM FOR THE SOLVER ARRAYS");
}

i64 array_at(const SetUp& s, IntWord<HomSystemRecord> word, i64 j) { return s.iw[s.system[word] + j]; }

// The pair (0-based) of a phase and composition set, -1 for none.
i64 pair_of(const SetUp& s, i64 phase, i64 set) {
  // Both phase and set must match, as one phase can occur with several composition sets. Callers
  // test for a negative result before they use it as an index; record words that keep a pair
  // number store it plus 1, which leaves 0 free for none.
  for (std::size_t j = 0; j < s.pair_phase.size(); ++j) {
    if (s.pair_phase[j] == phase && s.pair_set[j] == set) return static_cast<i64>(j);
  }
  return -1;
}

// The subregions come in chain order. Several steps match entry k with entry k of
// `hom_cell_regions`, so the two lists must run along the cell in the same direction.
std::vector<i64> subregions_of(Ws iw, i64 cell) {
  std::vector<i64> subs;
  for (const i64 r : chain<HomSubregionRecord>(iw, GridView(iw, hom_cell_grid(iw, cell))[hcellgrid::kFirstSubregion]))
    subs.push_back(r);
  return subs;
}

std::vector<i64> phases_in(Ws iw, i64 first) {
  std::vector<i64> phases;
  for (const i64 lap : chain<DiffusionRecord>(iw, first)) phases.push_back(lap);
  return phases;
}

// 1. Times and settings from the diffusion main record.
void copy_settings(SetUp& s) {
  const MainView& m = s.main;
  const auto& g = s.grid;
  g[hgrid::kInitialTimestep] = m[mainrec::kTimestep];
  g[hgrid::kSmallestTimestep] = m[mainrec::kSmallestTimestep];
  g[hgrid::kLargestTimestep] = m[mainrec::kMaxTimestep];
  g[hgrid::kEndTime] = m[mainrec::kEndTime];
  g[hgrid::kTimestepGrowth] = m[mainrec::kMaxTimestepChange];
  g[hgrid::kTheta] = m[mainrec::kImplicity];
  // A relative error limit of 0.05 gives a factor of 0.001.
  g[hgrid::kAccuracyFactor] = 0.02 * m[mainrec::kMaxRelativeError];
  // An absolute error limit of 0.001 gives 1e-7, or 1e-9 when the coarsening word is 1.
  g[hgrid::kRelativeTolerance] =
      0.0001 * m[mainrec::kMaxAbsoluteError] * (s.root[hroot::kCoarsening] == 1 ? 0.01 : 1.0);
  g[hgrid::kStoreEvery] = m[mainrec::kSaveWorkspace];
  // The value -1 switches removal off; any other value becomes 1.
  g[hgrid::kGridpointRemoval] = m[mainrec::kGridpointRemoval] == -1 ? 0 : 1;
  if (hldevmodecommon.on != kFalse) g[hgrid::kSavedTheta] = m[mainrec::kImplicity];
  // The start time is that of the current time step record. It goes to two places: the grid
  // settings, from which the start state and the ranges read it, and the cell set, from which the
  // interface and activity steps take their time.
  const double time = TimeStepView(s.iw, m[mainrec::kCurrentTimeStep])[tsrec::kTime];
  g[hgrid::kStartTime] = time;
  s.cell_set[hcellset::kTime] = time;
  s.system[hsys::kForcedStartValues] = m[mainrec::kForcedStartValues];
  for (const auto& [dcell, cell] : s.cells) {
    const i64 expression = CellView(s.iw, dcell)[cellrec::kInterfaceProperties];
    if (expression != 0) RecordView<HomCellRecord>(s.iw, cell)[hcell::kSurfaceEnergyExpression] = expression;
  }
}

double lower_end(const SetUp& s) {
  // Just the first cell is looked at. A cell without links gives 0.
  const std::vector<i64> links = hom_cell_links(s.iw, s.cells.front().first);
  return links.empty() ? 0.0 : double(LinkView(s.iw, links.front())[linkrec::kPosition]);
}
// The position of the cell's closing region chain record: its upper end.
double upper_end(const SetUp& s) {
  // Each link overwrites the position, so the last one in the chain remains; an empty chain gives
  // 0.
  double x = 0.0;
  for (const i64 l : chain<DiffusionRecord>(s.iw, CellView(s.iw, s.cells.front().first)[cellrec::kFirstLink]))
    x = LinkView(s.iw, l)[linkrec::kPosition];
  return x;
}

// 2. Pressure and temperature at the start.
void start_state(SetUp& s) {
  const double t0 = s.grid[hgrid::kStartTime];
  i64 ierr = 0;
  s.system[hsys::kPressure] = dcpres(t0, ierr, s.iw);
  // Under heat-flux control or solidus tailing the temperature starts from the entered initial
  // value. Otherwise it is the temperature function at the start time and at the lower end of the
  // first cell.
  if (s.root[hroot::kHeatFluxControl] == 1 || s.options[hutil::kSolidusTailing] == 1) {
    s.system[hsys::kTemperature] = s.main[mainrec::kInitialTemperature];
  } else {
    s.system[hsys::kTemperature] = dctemp(t0, lower_end(s), ierr, s.iw);
  }
  s.system[hsys::kRatioLimit] = 10000.0;
}

// 3. Composition limits of the elements.
bool element_limits(SetUp& s) {
  if (!take(s, s.system, hsys::kLowerUBounds, s.nel) || !take(s, s.system, hsys::kUpperUBounds, s.nel))
    return false;
  const i64 lower = s.system[hsys::kLowerUBounds], upper = s.system[hsys::kUpperUBounds];
  // The switch alone is not enough: without an array of limits behind it the defaults below apply.
  const bool explicit_limits = s.options[hutil::kExplicitLimits] == 1 && s.options[hutil::kLimitValues] > 0;
  for (i64 e = 0; e < s.nel; ++e) {
    if (explicit_limits) {
      // The limits lie in pairs, lower then upper: element 2 (counted from 0) reads entries 4 and
      // 5.
      storr(lower + e, s.iw, loadr(s.options[hutil::kLimitValues] + 2 * e, s.iw));
      storr(upper + e, s.iw, loadr(s.options[hutil::kLimitValues] + 2 * e + 1, s.iw));
    } else {
      storr(lower + e, s.iw, 0.0);
      // A u-fraction is taken per mole of substitutional atoms. A substitutional element cannot
      // exceed 1, while the others can, so they get a bound wide enough not to act as one.
      storr(upper + e, s.iw, array_at(s, hsys::kSubstitutional, e) == 1 ? 1.0 : 10000.0);
    }
  }
  return true;
}

// 4. Mobility model and grain-boundary data of every pair.
bool mobility_models(SetUp& s) {
  for (const IntWord<HomSystemRecord> w : {hsys::kPhaseKinds, hsys::kGrainBoundaryFlags, hsys::kGrainBoundaryRecords}) {
    if (!take(s, s.system, w, s.nph)) return false;
  }
  Ws iw = s.iw;
  // Gives the record address for a pair number, which the loop over the cells needs because it
  // meets the pairs in another order.
  std::vector<i64> records;
  for (const i64 p : chain<HomPhaseRecord>(iw, s.system[hsys::kFirstPhase])) records.push_back(p);
  const i64 kinds = s.system[hsys::kPhaseKinds];
  const i64 gb_flags = s.system[hsys::kGrainBoundaryFlags];
  const i64 gb_records = s.system[hsys::kGrainBoundaryRecords];
  // The ghost pair gets its model here and not from the mobility database.
  s.ghost = hom_ghost_pair(iw, s.system.address());
  if (s.ghost >= 0) {
    iw[kinds + s.ghost] = kNoMobilityData;
    RecordView<HomPhaseRecord>(iw, records[s.ghost])[hphase::kMobilityModel] = kNoMobilityData;
  }
  for (const auto& [dcell, cell] : s.cells) {
    for (const i64 link : hom_cell_links(iw, dcell)) {
      // The phases waiting at an interface are treated together with those of the regions, since
      // they too need a mobility model if they form during the run.
      std::vector<i64> laps = phases_in(iw, RegionView(iw, LinkView(iw, link)[linkrec::kRegion])[regrec::kFirstPhase]);
      const std::vector<i64> inactive = phases_in(iw, LinkView(iw, link)[linkrec::kInterfacePhases]);
      laps.insert(laps.end(), inactive.begin(), inactive.end());
      for (const i64 lap : laps) {
        const PhaseView ph(iw, lap);
        const i64 j = pair_of(s, ph[phrec::kPhase], ph[phrec::kSet]);
        // A phase that is not among the run's pairs has no entry in the tables.
        if (j < 0) continue;
        i64 code = igpmod(ph[phrec::kPhase], s.rez);
        // Missing mobility data does not end the set-up. The error is reset, the user is told, and
        // the phase takes part without diffusion.
        if (error_pending() || code < 0) {
          reserr();
          hom_say("PHASE WITHOUT MOBILITY DATA WILL BE TREATED AS DIFFUSION NONE");
          code = kNoMobilityData;
        } else if (code == kDiluteData) {
          hom_say("DIFFUSION DILUTE DATA WILL BE TREATED AS TRACER DIFFUSIVITIES");
        }
        iw[kinds + j] = code;
        const RecordView<HomPhaseRecord> pair(iw, records[j]);
        pair[hphase::kMobilityModel] = code;
        // The flag is read again by `ranges`, which widens the temperature interval for every
        // flagged pair, so this step has to come before it.
        const i64 boundary = ph[phrec::kGrainBoundary];
        iw[gb_flags + j] = boundary > 0 ? 1 : 0;
        iw[gb_records + j] = boundary > 0 ? boundary : 0;
        if (boundary > 0) pair[hphase::kCounted] = 1;
      }
    }
  }
  return true;
}

// 5. The pairs' tables, distinct phases and names.
bool pair_tables(SetUp& s) {
  Ws iw = s.iw;
  for (const IntWord<HomSystemRecord> w : {hsys::kPhaseIndices, hsys::kDistinctPhases, hsys::kDistinctSetLimits, hsys::kPhaseSets}) {
    if (!take(s, s.system, w, s.nph)) return false;
  }
  // A name has 24 characters and fills three 8-byte words, so the name of pair j starts at word
  // 3j.
  if (!take(s, s.system, hsys::kPhaseNames, 3 * s.nph)) return false;
  const i64 phases = s.system[hsys::kPhaseIndices], sets = s.system[hsys::kPhaseSets];
  const i64 distinct = s.system[hsys::kDistinctPhases], limits = s.system[hsys::kDistinctSetLimits];
  std::vector<i64> order;
  std::vector<i64> highest;
  i64 j = 0;
  for (const i64 p : chain<HomPhaseRecord>(iw, s.system[hsys::kFirstPhase])) {
    const RecordView<HomPhaseRecord> pair(iw, p);
    iw[phases + j] = s.pair_phase[j];
    iw[sets + j] = s.pair_set[j];
    // The names go into the equilibria's command lines and value names:
    // a disordered part is named there by its ordered phase.
    const i64 computed = equilibrium_phase(s.pair_phase[j], s.rez);
    // Pairs that share a computed phase fall together, in the order in which they first appear.
    // The pairs (5, 1), (7, 1) and (5, 2) give the phases 5 and 7 with highest sets 2 and 1, hence
    // the limits 3 and 2.
    const auto at = std::find(order.begin(), order.end(), computed);
    if (at == order.end()) {
      order.push_back(computed);
      highest.push_back(s.pair_set[j]);
    } else {
      i64& h = highest[static_cast<std::size_t>(at - order.begin())];
      h = std::max(h, s.pair_set[j]);
    }
    std::string name(kNameWidth, ' ');
    gsphb(name, computed, s.rez);
    // The label is the phase name, "#" and the set number, padded to the full width because
    // `scheme_root` later joins the labels without separators.
    const std::string label = fixed_width(concat({trim_blanks(name), "#", std::to_string(s.pair_set[j])}), kNameWidth);
    storc(kNameWidth, iw.at(s.system[hsys::kPhaseNames] + 3 * j), label);
    pair.set_text(hphase::kPairName, label);
    ++j;
  }
  const i64 count = static_cast<i64>(order.size());
  for (i64 k = 0; k < count; ++k) {
    iw[distinct + k] = order[k];
    iw[limits + k] = 1 + highest[k];
  }
  s.system[hsys::kDistinctCount] = count;
  // This array can be taken only now, when the number of distinct phases is known.
  if (!take(s, s.system, hsys::kDistinctNames, hsys::kDistinctNameWords * count)) return false;
  for (i64 k = 0; k < count; ++k) {
    std::string name(kNameWidth, ' ');
    gsphb(name, order[k], s.rez);
    // The set number is one above the highest in use, so the name differs from the labels of the
    // phase's own pairs. Entries lie 24 words apart, of which the 24 characters fill the first
    // three.
    storc(kNameWidth, iw.at(s.system[hsys::kDistinctNames] + hsys::kDistinctNameWords * k),
          fixed_width(concat({trim_blanks(name), "#", std::to_string(1 + highest[k])}), kNameWidth));
  }
  return true;
}

// 7. Phase sets of the subregions, numbered per cell.
bool subregion_phase_sets(SetUp& s) {
  Ws iw = s.iw;
  for (const auto& [dcell, cell] : s.cells) {
    const std::vector<i64> regions = hom_cell_regions(iw, dcell);
    const std::vector<i64> subs = subregions_of(iw, cell);
    // Subregion k takes its phases from region k of the diffusion cell.
    for (std::size_t k = 0; k < subs.size() && k < regions.size(); ++k) {
      const SubregionView sub(iw, subs[k]);
      // Arrays that a subregion already has are kept. They may hold old values, which is why the
      // flags are cleared below before they are set.
      if (sub[hsubregion::kPhasesPresent] <= 0 && !take(s, sub, hsubregion::kPhasesPresent, s.nph)) return false;
      if (sub[hsubregion::kElementClasses] <= 0 && !take(s, sub, hsubregion::kElementClasses, s.nel)) return false;
      const i64 flags = sub[hsubregion::kPhasesPresent];
      for (i64 j = 0; j < s.nph; ++j) iw[flags + j] = 0;
      for (const i64 lap : phases_in(iw, RegionView(iw, regions[k])[regrec::kFirstPhase])) {
        const i64 j = pair_of(s, PhaseView(iw, lap)[phrec::kPhase], PhaseView(iw, lap)[phrec::kSet]);
        if (j >= 0) iw[flags + j] = 1;
      }
    }
    const auto same = [&](i64 a, i64 b) {
      const i64 fa = SubregionView(iw, a)[hsubregion::kPhasesPresent];
      const i64 fb = SubregionView(iw, b)[hsubregion::kPhasesPresent];
      return std::equal(iw.at(fa), iw.at(fa) + s.nph, iw.at(fb));
    };
    // The numbers start again at 1 in each cell. Subregions with the phases A, B and A get 1, 2
    // and 1: the third finds the first as an earlier equal and takes over its number.
    i64 numbers = 0;
    for (std::size_t k = 0; k < subs.size(); ++k) {
      i64 number = 0;
      for (std::size_t e = 0; e < k && number == 0; ++e) {
        if (same(subs[e], subs[k])) number = SubregionView(iw, subs[e])[hsubregion::kPhaseSetNumber];
      }
      SubregionView(iw, subs[k])[hsubregion::kPhaseSetNumber] = number != 0 ? number : ++numbers;
      // An interface counts as moving when the phase sets on its two sides differ. Two neighbours
      // with the same phases leave the switch as it was.
      if (k > 0 && SubregionView(iw, subs[k])[hsubregion::kPhaseSetNumber] !=
                       SubregionView(iw, subs[k - 1])[hsubregion::kPhaseSetNumber]) {
        s.system[hsys::kMovingInterfaces] = 1;
      }
    }
  }
  return true;
}

// 8. A subregion that cannot hold some element gets the ghost pair.
void ghost_need(SetUp& s) {
  if (s.ghost < 0) return;
  i64 unsolved = 0;
  // The element classes are asked for here and read below. A class other than 0 for one element is
  // enough to add the ghost pair to the subregion. The phase-set numbers and the switch for moving
  // interfaces are already settled, so the added flag does not change them.
  mrxchphsubr(s.root.address(), s.iw, unsolved);
  for (const auto& [dcell, cell] : s.cells) {
    for (const i64 r : subregions_of(s.iw, cell)) {
      const SubregionView sub(s.iw, r);
      const i64 classes = sub[hsubregion::kElementClasses];
      if (classes <= 0) continue;
      if (std::any_of(s.iw.at(classes), s.iw.at(classes) + s.nel, [](i64 c) { return c != 0; }))
        s.iw[sub[hsubregion::kPhasesPresent] + s.ghost] = 1;
    }
  }
}

// 9. The inactive phases at the borders of the subregions.
void inactive_phases(SetUp& s) {
  Ws iw = s.iw;
  // Counts on through the cells, so that each record gets an index of its own unless the option
  // below gives them all 1.
  i64 running = 0;
  for (const auto& [dcell, cell] : s.cells) {
    const std::vector<i64> links = hom_cell_links(iw, dcell);
    const std::vector<i64> subs = subregions_of(iw, cell);
    for (std::size_t k = 0; k < links.size(); ++k) {
      // Link 0 is the lower end of the first subregion; link k is the upper end of subregion k -
      // 1. With three subregions the four links go to 0 lower, 0 upper, 1 upper and 2 upper, so
      // the phases of an inner border hang on the subregion below it.
      const std::size_t at = k == 0 ? 0 : k - 1;
      if (at >= subs.size()) break;
      // Points at the link word itself and not at a record, so that appending works alike for an
      // empty list and for one that already has records.
      i64* tail = &SubregionView(iw, subs[at])[k == 0 ? hsubregion::kLowerInactive : hsubregion::kUpperInactive];
      while (*tail > 0) tail = &RecordView<HomInactivePhaseRecord>(iw, *tail)[hinact::kNext];
      for (const i64 lap : phases_in(iw, LinkView(iw, links[k])[linkrec::kInterfacePhases])) {
        i64 r = 0;
        dtake(r, hinact::kWords, iw);
        const RecordView<HomInactivePhaseRecord> rec(iw, r);
        const PhaseView ph(iw, lap);
        rec[hinact::kPhase] = ph[phrec::kPhase];
        rec[hinact::kSet] = ph[phrec::kSet];
        rec[hinact::kDrivingForce] = ph[phrec::kDrivingForce];
        rec[hinact::kIndex] = s.options[hutil::kInactiveInOneRegion] == 1 ? 1 : ++running;
        rec[hinact::kCriticalSteps] = s.grid[hgrid::kCriticalSteps];
        *tail = r;
        tail = &rec[hinact::kNext];
      }
    }
  }
}

// 10-13. The homogenization function's phase references.
bool function_phases(SetUp& s) {
  Ws iw = s.iw;
  const auto& f = s.function;
  // The REZ phase index is replaced in place by the pair number plus 1. The word changes its
  // meaning here: code that runs later must read it as a pair number. If no pair matches, the
  // entered value stays.
  if (f[hfunc::kFunction] != kPrescribedMatrixExcluded) {
    const i64 j = pair_of(s, f[hfunc::kMatrixPhase], f[hfunc::kMatrixSet]);
    if (j >= 0) f[hfunc::kMatrixPhase] = j + 1;
  }
  if (f[hfunc::kFunction] == hfunc::kLabyrinthFunction) {
    for (const i64 e : chain<DiffusionRecord>(iw, s.main[mainrec::kRegionFunctions])) {
      const LabyrinthView entry(iw, e);
      bool found = false;
      for (const auto& [dcell, cell] : s.cells) {
        // An entry belongs to a region by cell number and region name, compared without the
        // padding blanks. An entry that matches no region ends the set-up, so that an expression
        // is not silently ignored.
        if (CellView(iw, dcell)[cellrec::kNumber] != entry[labyrec::kCell]) continue;
        const std::vector<i64> regions = hom_cell_regions(iw, dcell);
        const std::vector<i64> subs = subregions_of(iw, cell);
        for (std::size_t k = 0; k < regions.size() && k < subs.size(); ++k) {
          if (trim_blanks(RegionView(iw, regions[k]).text(regrec::kName)) != trim_blanks(entry.text(labyrec::kRegionName)))
            continue;
          SubregionView(iw, subs[k])[hsubregion::kLabyrinthFunction] = entry[labyrec::kTree];
          found = true;
        }
      }
      if (!found) return refuse(s, "LABYRINTH FUNCTION ERROR");
    }
  }
  for (const auto& [dcell, cell] : s.cells) {
    const std::vector<i64> regions = hom_cell_regions(iw, dcell);
    const std::vector<i64> subs = subregions_of(iw, cell);
    for (std::size_t k = 0; k < regions.size() && k < subs.size(); ++k) {
      for (const i64 lap : phases_in(iw, RegionView(iw, regions[k])[regrec::kFirstPhase])) {
        const PhaseView ph(iw, lap);
        // The matrix phase of a region supplies the labyrinth expression's phase, again as pair
        // number plus 1.
        if (ph[phrec::kType] != phrec::kMatrix) continue;
        const i64 j = pair_of(s, ph[phrec::kPhase], ph[phrec::kSet]);
        if (j >= 0) SubregionView(iw, subs[k])[hsubregion::kLabyrinthPhase] = j + 1;
      }
    }
  }
  // Excluded pairs, then one flag per pair from word 6 on.
  const i64 first = f.address() + hfunc::kExcludedPairs.word;
  // The list of excluded pairs follows the nph flags within the function record. This is the space
  // left for it; pairs beyond it are not kept.
  const i64 room = hfunc::kWords - hfunc::kExcludedPairs.word - s.nph;
  std::vector<i64> excluded;
  // The entered count is saved before it is overwritten, because the old entries take two words
  // each and must be cleared by that length.
  const i64 given = f[hfunc::kExcludedGiven] == 1 ? i64(f[hfunc::kExcludedCount]) : 0;
  if (f[hfunc::kExcludedGiven] == 1) {
    // The entered phases and sets occupy the same words as the flags to come, so they are read out
    // completely before anything is written there. Entries that match no pair are dropped.
    for (i64 k = 0; k < f[hfunc::kExcludedCount]; ++k) {
      const i64 j = pair_of(s, iw[first + 2 * k], iw[first + 2 * k + 1]);
      if (j >= 0 && static_cast<i64>(excluded.size()) < room) excluded.push_back(j + 1);
    }
    f[hfunc::kExcludedCount] = static_cast<i64>(excluded.size());
    if (excluded.empty()) f[hfunc::kExcludedGiven] = 0;
  }
  // Clears the longer of the old and the new layout, but not past the record. With 4 pairs, 3
  // entered exclusions and 1 kept, the old layout has 6 words and the new one 5, so 6 are cleared.
  const i64 last = std::min<i64>(f.address() + hfunc::kWords - 1, first + std::max(s.nph + static_cast<i64>(excluded.size()), 2 * given) - 1);
  for (i64 w = first; w <= last; ++w) iw[w] = 0;
  for (std::size_t k = 0; k < excluded.size(); ++k) iw[first + s.nph + static_cast<i64>(k)] = excluded[k];
  for (i64 j = 0; j < s.nph; ++j) {
    // As soon as one pair is excluded, the ghost pair is excluded as well; without exclusions
    // every flag is 1. With 4 pairs, pair 1 excluded and the ghost at 3 (counted from 0), the
    // flags are 1, 0, 1, 0 and the word after them holds 2.
    const bool out = !excluded.empty() &&
                     (j == s.ghost || std::find(excluded.begin(), excluded.end(), j + 1) != excluded.end());
    iw[first + j] = out ? 0 : 1;
  }
  return true;
}

// 15. The temperature and pressure range of the run.
void ranges(SetUp& s) {
  const double t0 = s.grid[hgrid::kStartTime], t1 = s.grid[hgrid::kEndTime];
  const double x0 = lower_end(s), x1 = upper_end(s);
  const auto at = [](double a, double b, i64 i) { return a + 0.01 * static_cast<double>(i) * (b - a); };
  const auto take_t = [&](double t) {
    s.t_min = std::min(s.t_min, t);
    s.t_max = std::max(s.t_max, t);
  };
  i64 ierr = 0;
  // The temperature depends on time and place here, so both are scanned: 101 times 101 samples
  // between the start and end times and between the ends of the first cell.
  if (s.root[hroot::kNonIsothermal] == 1) {
    s.t_constant = false;
    for (i64 i = 0; i <= kScanSteps; ++i) {
      for (i64 j = 0; j <= kScanSteps; ++j) take_t(dctemp(at(t0, t1, i), at(x0, x1, j), ierr, s.iw));
    }
  } else if (s.options[hutil::kSolidusTailing] == 1) {
    // The interval is the one entered with the option; nothing is sampled.
    s.t_constant = false;
    s.t_min = s.options[hutil::kLowestTemperature];
    s.t_max = s.options[hutil::kHighestTemperature];
  } else if (s.root[hroot::kHeatFluxControl] != 1) {
    // The temperature is the same everywhere in this case, so the lower end stands for the cell.
    // It counts as constant when every sample equals the start value exactly.
    const double start = dctemp(t0, x0, ierr, s.iw);
    for (i64 i = 0; i <= kScanSteps; ++i) {
      const double t = dctemp(at(t0, t1, i), x0, ierr, s.iw);
      take_t(t);
      if (t != start) s.t_constant = false;
    }
  } else {
    // Under heat-flux control the temperature follows from the run and cannot be scanned in
    // advance. The interval goes from 300 to 100 above the starting temperature.
    s.t_constant = false;
    s.t_min = kHeatFluxLowest;
    s.t_max = double(s.system[hsys::kTemperature]) + kHeatFluxMargin;
  }
  for (i64 j = 0; j < s.nph; ++j) {
    // Each pair with grain-boundary data raises the upper limit by 5 and makes the temperature a
    // variable, even if the scan found it constant: with two such pairs a constant 1200 becomes
    // 1200 to 1210.
    if (array_at(s, hsys::kGrainBoundaryFlags, j) != 1) continue;
    s.t_constant = false;
    s.t_max += kGrainBoundaryMargin;
  }
  // Catches limits in the wrong order, such as those left when no sample replaced the starting
  // values.
  if (s.t_max < s.t_min) {
    s.t_min = kHeatFluxLowest;
    s.t_max = kHighestTemperature;
  }
  // Pressure depends on time alone, so one scan is enough. As with temperature, a single sample
  // that differs ends the constant case.
  const double p_start = dcpres(t0, ierr, s.iw);
  for (i64 i = 0; i <= kScanSteps; ++i) {
    const double p = dcpres(at(t0, t1, i), ierr, s.iw);
    s.p_min = std::min(s.p_min, p);
    s.p_max = std::max(s.p_max, p);
    if (p != p_start) s.p_constant = false;
  }
  if (s.p_max < s.p_min) {
    s.p_min = kLowestPressure;
    s.p_max = kHighestPressure;
  }
}

// 17-18. The memory of a branch and the interpolation settings.
bool interpolation_settings(SetUp& s) {
  i64 branches = 0;
  for (const auto& [dcell, cell] : s.cells) {
    const i64 r = static_cast<i64>(subregions_of(s.iw, cell).size());
    // A cell with r subregions has r - 1 borders between them, and `branches` defines one branch
    // for each of both: 3 subregions make 5 branches.
    if (r > 0) branches += 2 * r - 1;
  }
  const auto& ip = s.interpolation;
  if (branches > 0) {
    // The memory is shared equally, so 0.5 over 5 branches leaves 0.1 for each. The record is
    // overwritten with the share, so this step must not be run twice on the same setting.
    ip[hinterp::kMemoryFraction] = double(ip[hinterp::kMemoryFraction]) / static_cast<double>(branches);
    const i64 two_word = s.root[hroot::kTwoWordRecord];
    if (two_word > 0) RecordView<HomTwoWordRecord>(s.iw, two_word)[htwoword::kSetUpBranches] = branches;
  }
  s.branch_memory = ip[hinterp::kMemoryFraction];
  // A share below 1 is a fraction of the free memory that `kzgfmm` reports; from 1 upwards it is
  // taken as an amount and passed on unchanged.
  if (s.branch_memory < 1.0) {
    i64 free = 0;
    kzgfmm(free);
    s.branch_memory *= static_cast<double>(free);
  }
  ip[hinterp::kBranchFlag4] = 1;
  // The constant flags and the limits stored further down are the results of `ranges`, which must
  // have run before.
  ip[hinterp::kConstantTemperature] = s.t_constant ? 1 : 0;
  ip[hinterp::kBranchFlag6] = 1;
  ip[hinterp::kConstantPressure] = s.p_constant ? 1 : 0;
  for (const IntWord<HomInterpolationSettings> w : {hinterp::kIndependentElements, hinterp::kLowerLimits, hinterp::kUpperLimits}) {
    // An array left from before is used again; its contents are reset below in either case.
    if (ip[w] <= 0 && !take(s, ip, w, s.nel)) return false;
  }
  if (ip[hinterp::kPairValues] <= 0 && !take(s, ip, hinterp::kPairValues, s.nph)) return false;
  for (i64 e = 0; e < s.nel; ++e) {
    s.iw[ip[hinterp::kIndependentElements] + e] = 1;
    storr(ip[hinterp::kLowerLimits] + e, s.iw, 0.0);
    storr(ip[hinterp::kUpperLimits] + e, s.iw, 1.0);
  }
  for (i64 j = 0; j < s.nph; ++j) storr(ip[hinterp::kPairValues] + j, s.iw, 1.0);
  ip[hinterp::kLowestTemperature] = s.t_min;
  ip[hinterp::kHighestTemperature] = s.t_max;
  ip[hinterp::kLowestPressure] = s.p_min;
  ip[hinterp::kHighestPressure] = s.p_max;
  return true;
}

i64 discretization_code(const SetUp& s) {
  // Setting 1 becomes code 2 and setting 2 becomes code 3; any other setting gives 1. Code 3 is
  // the one for which `branches` numbers the grid points volume by volume.
  const i64 d = s.interpolation[hinterp::kDiscretization];
  return d == 1 ? 2 : d == 2 ? 3 : 1;
}

// 19-20. The scheme's root and the saved interpolation data.
bool scheme_root(SetUp& s) {
  std::string names;
  // The labels lie end to end without separators, pair j at character 24j, and the width is passed
  // along so that they can be split again. They come from `pair_tables`.
  for (i64 j = 0; j < s.nph; ++j) names += loadc(kNameWidth, s.iw.at(s.system[hsys::kPhaseNames] + 3 * j));
  i64 err = 0;
  init_top(s.rez, s.rova3, s.nel, s.nph, names.data(), err, kNameWidth);
  // Each call is made only while the error is still 0, so the first failure is the one that is
  // reported.
  if (err == 0 && s.grid[hgrid::kNoGlobalMinimization] == 1) ips_set_optimization(s.rez, s.rova3, 2, err);
  if (err == 0) set_global(s.rez, s.rova3, s.system[hsys::kGlobalMinimization] == 1 ? 1 : 0, err);
  if (err == 0) {
    const bool forced = s.system[hsys::kForcedStartValues] == 1;
    if (forced) hom_say("INFO: FORCED STARTING VALUES WILL BE USED");
    set_force(s.rez, s.rova3, forced ? 1 : 0, err);
  }
  if (err != 0 || error_pending()) {
    reserr();
    return fail(s, kHomSchemeError);
  }
  // Stored data are read after the scheme's root exists and before the branches are defined. A
  // file that does not exist is no error: the run then starts without earlier data.
  if (s.interpolation[hinterp::kStoreDataFile] != 1) return true;
  const std::string file = hom_data_file_name(s.iw);
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return true;
  hom_say("READING HOMOGENIZATION DATA");
  read_ips_data_from_file(s.rez, s.rova3, fixed_width(file, 256), s.branch_memory, err);
  if (err != 0 || error_pending()) {
    reserr();
    // The reader's own code is kept; 1 stands in when just a pending error tells of the failure.
    s.error = err != 0 ? err : 1;
    hom_say("ERROR READING HOMOGENIZATION DATA");
    return false;
  }
  return true;
}

// 21. One branch per subregion and per border between two subregions.
bool branches(SetUp& s) {
  Ws iw = s.iw;
  const auto& ip = s.interpolation;
  const i64 code = discretization_code(s);
  // These arrays were filled by `interpolation_settings`. The reals are kept in integer words of
  // the workspace, so the pointers are cast to read the same bits as doubles.
  const i64* independent = iw.at(ip[hinterp::kIndependentElements]);
  const double* x_min = reinterpret_cast<const double*>(iw.at(ip[hinterp::kLowerLimits]));
  const double* x_max = reinterpret_cast<const double*>(iw.at(ip[hinterp::kUpperLimits]));
  const double* amounts = reinterpret_cast<const double*>(iw.at(ip[hinterp::kPairValues]));
  std::vector<i64> states(static_cast<std::size_t>(std::max<i64>(s.nph, 2)), kNotInPhaseSet);
  // Takes the phase set from `states`, which it captures by reference, so the caller must fill
  // that array before each call. The kind is -1 for a subregion and 0 for a border.
  const auto define = [&](i64 kind, i64 resolution, i64& branch) {
    i64 err = 0;
    mrxinit_branch(iw, s.rez, s.rova3, s.scratch, s.root.address(), ip[hinterp::kBranchFlag4],
                   ip[hinterp::kConstantTemperature], ip[hinterp::kBranchFlag6],
                   ip[hinterp::kConstantPressure], kind, independent, code, resolution,
                   s.root[hroot::kNonIsothermal], s.system[hsys::kLatticeFixed], states.data(),
                   s.system[hsys::kTemperature], ip[hinterp::kLowestTemperature],
                   ip[hinterp::kHighestTemperature], s.system[hsys::kPressure],
                   ip[hinterp::kLowestPressure], ip[hinterp::kHighestPressure], s.branch_memory,
                   amounts, x_min, x_max, branch, err);
    if (err == 0 && !error_pending()) return true;
    reserr();
    return fail(s, kHomSchemeError, "INITIALIZATION ERROR");
  };
  for (const auto& [dcell, cell] : s.cells) {
    const GridView grid(iw, hom_cell_grid(iw, cell));
    const i64 volumes = grid[hcellgrid::kVolumes];
    const std::vector<i64> subs = subregions_of(iw, cell);
    for (std::size_t k = 0; k < subs.size(); ++k) {
      const SubregionView sub(iw, subs[k]);
      const i64 flags = sub[hsubregion::kPhasesPresent];
      for (i64 j = 0; j < s.nph; ++j) states[j] = iw[flags + j] == 1 ? kInPhaseSet : kNotInPhaseSet;
      i64 resolution = ip[hinterp::kSteps];
      // With code 3 every finite volume has its own grid point. The table is twice the cell's
      // present number of volumes, which leaves room for points added when the grid changes; 20
      // volumes give 40 entries.
      if (code == 3) {
        if (!take(s, sub, hsubregion::kGridPointTable, 2 * volumes)) return false;
        sub[hsubregion::kGridPointTableLength] = 2 * volumes;
        resolution = 2 * volumes;
      }
      i64 branch = 0;
      if (!define(-1, resolution, branch)) return false;
      sub[hsubregion::kBranch] = branch;
      i64 point = 0;
      for (const i64 v : chain<HomVolumeRecord>(iw, grid[hcellgrid::kFirstVolume])) {
        const VolumeView vol(iw, v);
        // Interface volumes carry a negative region and are passed over here; they get their
        // branch from the border below.
        if (vol[hvol::kRegion] != sub[hsubregion::kNumber]) continue;
        vol[hvol::kBranch] = branch;
        if (code == 3) {
          // Points count from 1 in each subregion while the table starts at entry 0, so point 1
          // marks entry 0 as used.
          vol[hvol::kGridPoint] = ++point;
          iw[sub[hsubregion::kGridPointTable] + point - 1] = 1;
        }
      }
      // The last subregion has no border above it.
      if (k + 1 == subs.size()) break;
      // The border to the next subregion: the pairs of either side.
      const i64 upper_flags = SubregionView(iw, subs[k + 1])[hsubregion::kPhasesPresent];
      for (i64 j = 0; j < s.nph; ++j)
        states[j] = iw[flags + j] == 1 || iw[upper_flags + j] == 1 ? kInPhaseSet : kNotInPhaseSet;
      // An interface volume needs a single grid point under code 3, so the border's branch has a
      // resolution of 1. The call overwrites `branch`, which the subregion and its volumes have
      // already stored.
      if (!define(0, code == 3 ? 1 : i64(ip[hinterp::kSteps]), branch)) return false;
      const i64 upper_number = SubregionView(iw, subs[k + 1])[hsubregion::kNumber];
      for (const i64 v : chain<HomVolumeRecord>(iw, grid[hcellgrid::kFirstVolume])) {
        const VolumeView vol(iw, v);
        const i64 next = vol[hvol::kNext];
        // The interface volume of this border is the one whose upper neighbour lies in the next
        // subregion; interface volumes of other borders fail that test.
        if (vol[hvol::kRegion] >= 0 || next <= 0 || VolumeView(iw, next)[hvol::kRegion] != upper_number) continue;
        vol[hvol::kBranch] = branch;
        if (code == 3) vol[hvol::kGridPoint] = 1;
      }
    }
  }
  return true;
}

// 23-25. The Jacobians' patterns and the per-cell arrays.
bool patterns(SetUp& s) {
  Ws iw = s.iw;
  const auto no_room = [&] {
    reserr();
    return refuse(s, "ERROR IN MRXWS4: NO ROOM FOR THE SOLVER ARRAYS");
  };
  for (const auto& [dcell, cell] : s.cells)
    if (!take_cell_system(s.root.address(), cell, s.nel, iw)) return no_room();
  // The coupled system is taken when there are at least two cells; a single cell is solved with
  // its own system alone.
  if (s.cells.size() >= 2 && !take_coupled_system(s.root.address(), s.nel, iw)) return no_room();
  for (const auto& [dcell, cell] : s.cells) {
    const GridView grid(iw, hom_cell_grid(iw, cell));
    // The same number of rows as in `take_cell_system`, so that `release_cell_system` can give
    // back both groups with one length.
    if (!take_cell_step_arrays(grid, s.nel * grid[hcellgrid::kVolumes])) return no_room();
    for (const IntWord<HomCellGridRecord> w :
         {hcellgrid::kLowerBoundaryValues, hcellgrid::kUpperBoundaryValues, hcellgrid::kLowerActivityFlags,
          hcellgrid::kUpperActivityFlags, hcellgrid::kLowerExchangeStart, hcellgrid::kLowerExchangeNew,
          hcellgrid::kUpperExchangeStart, hcellgrid::kUpperExchangeNew}) {
      if (!take(s, grid, w, s.nel)) return false;
    }
  }
  return true;
}

// 26. The kinds of the cells' outer boundary conditions.
void boundary_kinds(SetUp& s) {
  for (const auto& [dcell, cell] : s.cells) {
    const GridView grid(s.iw, hom_cell_grid(s.iw, cell));
    const i64 pair = idglbc(RecordView<HomCellRecord>(s.iw, cell)[hcell::kNumber], s.iw);
    const auto kind = [&](IntWord<BoundaryPairRecord> side) -> i64 {
      // A cell without a pair of conditions is closed on both sides, and a pair with one condition
      // missing is closed on that side.
      if (pair <= 0) return kClosedBoundary;
      const i64 condition = BoundaryPairView(s.iw, pair)[side];
      return condition > 0 ? i64(ConditionView(s.iw, condition)[condrec::kType]) : kClosedBoundary;
    };
    grid[hcellgrid::kLowerBoundaryKind] = kind(glist::kLower);
    grid[hcellgrid::kUpperBoundaryKind] = kind(glist::kUpper);
  }
}

// 27. The two sides of every interface volume have phases of their own.
bool interface_phases(SetUp& s) {
  Ws iw = s.iw;
  for (const auto& [dcell, cell] : s.cells) {
    const GridView grid(iw, hom_cell_grid(iw, cell));
    for (const i64 v : chain<HomVolumeRecord>(iw, grid[hcellgrid::kFirstVolume])) {
      const VolumeView vol(iw, v);
      if (vol[hvol::kRegion] >= 0) continue;
      const i64 below = vol[hvol::kPrevious] > 0 ? i64(VolumeView(iw, vol[hvol::kPrevious])[hvol::kRegion]) : 0;
      const i64 above = vol[hvol::kNext] > 0 ? i64(VolumeView(iw, vol[hvol::kNext])[hvol::kRegion]) : 0;
      const i64 lower = hom_subregion_numbered(iw, grid[hcellgrid::kFirstSubregion], below);
      const i64 upper = hom_subregion_numbered(iw, grid[hcellgrid::kFirstSubregion], above);
      // An interface volume needs a subregion on both sides; one at the end of a cell, or beside a
      // number that no subregion has, ends the set-up.
      if (lower <= 0 || upper <= 0) return fail(s, kHomNoUniquePhasesError, "ERROR. NO UNIQUE PHASES IN REGION.");
      const i64* lo = iw.at(SubregionView(iw, lower)[hsubregion::kPhasesPresent]);
      const i64* hi = iw.at(SubregionView(iw, upper)[hsubregion::kPhasesPresent]);
      i64 only_below = 0, only_above = 0;
      // Each side needs at least one phase that the other lacks, as the interface moves by
      // exchanging them. The sets A+C and A+B pass with one each; A against A+B fails, because
      // nothing is unique to the first.
      for (i64 j = 0; j < s.nph; ++j) {
        only_below += lo[j] == 1 && hi[j] != 1 ? 1 : 0;
        only_above += hi[j] == 1 && lo[j] != 1 ? 1 : 0;
      }
      if (only_below == 0 || only_above == 0)
        return fail(s, kHomNoUniquePhasesError, "ERROR. NO UNIQUE PHASES IN REGION.");
      // The work array gets its starting phase fractions right below, from the flags of both
      // sides.
      if (vol[hvol::kInterfacePhaseWork] <= 0 && !take(s, vol, hvol::kInterfacePhaseWork, s.nph)) return false;
      i64 err = 0;
      mrxgridupdate_setidphfr(s.nph, reinterpret_cast<double*>(iw.at(vol[hvol::kInterfacePhaseWork])), lo, hi, err);
      if (err != 0) return fail(s, kHomInterfaceStartError, "ERROR INITIALIZING PHASE INTERFACE");
    }
  }
  return true;
}

// 28. Surface energies of every cell.
bool surface_energies(SetUp& s) {
  for (const auto& [dcell, cell] : s.cells) {
    i64 err = 0;
    // Runs twice when interfaces move: once before the interfaces are adjusted and once after,
    // because the adjustment can change what the contribution depends on.
    mrxsurften(cell, s.root.address(), 0.0, true, s.iw, s.rez, s.rova3, s.scratch, s.work, err);
    if (err != 0) return fail(s, kHomSurfaceEnergyError);
  }
  return true;
}

// 29. Both sides' phases at every interface volume (a side stable nowhere
// in its subregion ends the run), the interface volumes' properties, and
// the cells' target widths and geometry.
bool start_interfaces(SetUp& s) {
  Ws iw = s.iw;
  i64 err = 0;
  bool massive = false, changed = false;
  // The adjustment comes before the properties below, so that these are computed for the phases
  // the interface volumes end up with.
  mrxinitinter(true, s.root.address(), iw, s.rova3, s.rez, s.scratch, s.work,
               s.cell_set[hcellset::kTime], err, massive, changed);
  if (err != 0) return fail(s, kHomInterfaceAdjustError);
  for (const auto& [dcell, cell] : s.cells) {
    for (const i64 v : chain<HomVolumeRecord>(iw, GridView(iw, hom_cell_grid(iw, cell))[hcellgrid::kFirstVolume])) {
      if (VolumeView(iw, v)[hvol::kRegion] >= 0) continue;
      i64 status = 0;
      mrxismurmob(err, status, s.work, s.root.address(), cell, v, s.rova3, s.scratch, s.rez, iw);
      if (err != 0) return fail(s, kHomInterfacePropertiesError, "ERROR INITIALIZING PHASE INTERFACE");
    }
  }
  for (const auto& [dcell, cell] : s.cells) {
    // Target widths come first and the geometry after them, cell by cell, once the interface
    // volumes of every cell are ready.
    mrxgridupdate_optwid(s.root.address(), cell, iw, err);
    if (err != 0) {
      s.error = err;
      return false;
    }
    mrxgridupdate_coord(s.root.address(), cell, iw, s.work);
  }
  return true;
}

// 30. The simplified activity condition of a closed cell with one
// boundary of activities: which way each element's activity may go.
bool activity_condition(SetUp& s) {
  Ws iw = s.iw;
  const auto& o = s.options;
  bool chosen = false, lower = false;
  // The simplification applies to fewer than three elements in a single cell.
  if (o[hutil::kSimplifiedActivity] == 1 && s.nel < 3 && s.cells.size() == 1) {
    const GridView grid(iw, hom_cell_grid(iw, s.cells.front().second));
    const i64 lo = grid[hcellgrid::kLowerBoundaryKind], hi = grid[hcellgrid::kUpperBoundaryKind];
    const auto activity_kind = [](i64 k) { return k == 6 || k == 9; };
    // One side must be closed and the other must prescribe activities. The kinds exclude each
    // other, so at most one of these two lines can hold; `lower` tells which side has the
    // activities.
    if (lo == kClosedBoundary && activity_kind(hi)) chosen = true;
    if (hi == kClosedBoundary && activity_kind(lo)) chosen = lower = true;
    if (chosen) o[hutil::kCheckActivities] = 1;
  }
  // A decision stored earlier names no side of this run: without one the
  // check is off.
  if (!chosen) {
    if (o[hutil::kCheckActivities] == 1) o[hutil::kCheckActivities] = 0;
    return true;
  }
  std::vector<i64> flags(static_cast<std::size_t>(s.nel), 0);
  std::vector<double> boundary(static_cast<std::size_t>(s.nel), 0.0);
  i64 err = 0;
  mrxboundflux2_get_bc_activities(s.root.address(), lower, flags.data(), boundary.data(), iw, s.rez, err);
  if (err != 0) {
    s.error = err;
    return false;
  }
  // With no element marked there is nothing to compare, and the check is switched off again.
  if (std::none_of(flags.begin(), flags.end(), [](i64 f) { return f == 1; })) {
    o[hutil::kCheckActivities] = 0;
    return true;
  }
  const i64 cell = s.cells.front().second;
  const GridView grid(iw, hom_cell_grid(iw, cell));
  const double time = s.cell_set[hcellset::kTime];
  std::vector<double> lowest(flags.size(), 0.0), highest(flags.size(), 0.0);
  bool first = true;
  for (const i64 v : chain<HomVolumeRecord>(iw, grid[hcellgrid::kFirstVolume])) {
    i64 status = 0;
    // The potentials must be up to date before the activities are formed from them.
    mrxismurmob(err, status, s.work, s.root.address(), cell, v, s.rova3, s.scratch, s.rez, iw);
    if (err != 0) {
      s.error = err;
      return false;
    }
    const VolumeView vol(iw, v);
    i64 ierr = 0;
    const double t = dctemp(time, vol[hvol::kMidpoint], ierr, iw);
    for (i64 k = 0; k < s.nel; ++k) {
      // The activity follows from the potential as exp(mu / RT): a potential of 0 gives 1, and
      // about -19145 J/mol at 1000 K gives 0.1. The temperature is taken at the volume's own
      // midpoint.
      const double a = std::exp(loadr(vol[hvol::kPotentials] + k, iw) / (kMolarGasConstant * t));
      // The first volume sets both limits, so the zeros in the vectors do not count as activities.
      lowest[k] = first ? a : std::min(lowest[k], a);
      highest[k] = first ? a : std::max(highest[k], a);
    }
    first = false;
  }
  std::vector<i64> direction(flags.size(), 0);
  for (i64 k = 0; k < s.nel; ++k) {
    if (flags[k] != 1) continue;
    // A boundary activity within the cell's present range gives no single direction, and one such
    // element switches the whole check off.
    if (boundary[k] >= lowest[k] && boundary[k] <= highest[k]) {
      o[hutil::kCheckActivities] = 0;
      return true;
    }
    // With activities from 0.2 to 0.4 in the cell, a boundary at 0.6 gives -1 and one at 0.1 gives
    // 1. Elements without a prescribed activity keep 0.
    direction[k] = boundary[k] > highest[k] ? -1 : 1;
  }
  if (o[hutil::kActivityMarks] <= 0 && !take(s, o, hutil::kActivityMarks, s.nel)) return false;
  for (i64 k = 0; k < s.nel; ++k) iw[o[hutil::kActivityMarks] + k] = direction[k];
  return true;
}

// 31. The lattice-fixed frame and two types of boundary conditions work
// only in a single cell of fixed phase sets.
// A finite volume in which an element is absent, or all but absent (a
// pure end of a couple): the model's equilibria and mobilities at such a
// composition fail, step after step. The run is refused before it starts,
// naming the place and what to do.
constexpr double kPureEndFraction = 1.0e-10;

bool no_pure_end(SetUp& s) {
  std::vector<std::string> names;
  for (const i64 e : chain<HomElementRecord>(s.iw, s.system[hsys::kFirstElement])) {
    names.emplace_back(trim_blanks(RecordView<HomElementRecord>(s.iw, e).text(helem::kName)));
  }
  // Guards the index into `names` if the element chain is shorter than the element count.
  const i64 n = std::min<i64>(s.nel, static_cast<i64>(names.size()));
  i64 cell_number = 0;
  for (const i64 cell : hom_cells(s.iw, s.root.address())) {
    ++cell_number;
    for (const i64 v : hom_volumes(s.iw, cell)) {
      const double* x = hom_volume_reals(s.iw, v, hvol::kMoleFractions);
      for (i64 i = 0; i < n; ++i) {
        // The test is written so that a fraction that is not a number is refused too, since no
        // comparison with it holds. The first volume found ends the search, so one place is
        // reported.
        if (x[i] >= kPureEndFraction) continue;
        const double at = RecordView<HomVolumeRecord>(s.iw, v)[hvol::kMidpoint];
        const std::string& name = names[static_cast<std::size_t>(i)];
        const std::string place = fmt_g(at, 12, 5);
        // A view into `place`, which must therefore remain a named string until the message has
        // been put together.
        const std::string_view shown = trim_blanks(place);
        hom_say(concat({"PURE END: NO ", name, " AT ", shown.substr(first_non_blank(shown, 0)),
                        " M IN CELL ", std::to_string(cell_number), " (X(", name, ") BELOW 1E-10)"}));
        hom_say("THE HOMOGENIZATION MODEL NEEDS EVERY ELEMENT PRESENT EVERYWHERE:");
        hom_say(concat({"ENTER A SMALL FRACTION OF ", name,
                        " THERE (E.G. 1E-6), OR RUN THE CLASSIC MODEL (HOMOGENIZATION_MODEL N)"}));
        s.error = 1;
        return false;
      }
    }
  }
  return true;
}

bool compatible(SetUp& s, Ws iw, Ws rova3, Ws rez, Ws scratch, double* work) {
  const i64 lattice = s.system[hsys::kLatticeFixed];
  if (lattice == 0 && s.options[hutil::kTwoBoundaryTypes] == 0) return true;
  // If both settings are on, the message names the lattice-fixed frame.
  const std::string_view what = lattice == 0 ? "TWO TYPES OF BC" : "SOLVING IN LATTICE-FIXED FRAME OF REFERENCE";
  std::string_view why;
  if (s.system[hsys::kMovingInterfaces] == 1) {
    why = "IS NOT COMPATIBLE WITH MOVING BOUNDARIES";
  } else if (s.cells.size() >= 2) {
    why = "IS NOT COMPATIBLE WITH CELL CALCULATIONS";
  } else if (!s.cells.empty()) {
    // An inactive phase may form a new region during the run, so one at either side of the first
    // subregion counts as a moving boundary even though no interface moves yet.
    const std::vector<i64> subs = subregions_of(iw, s.cells.front().second);
    if (!subs.empty() && (SubregionView(iw, subs.front())[hsubregion::kLowerInactive] != 0 ||
                          SubregionView(iw, subs.front())[hsubregion::kUpperInactive] != 0))
      why = "IS NOT COMPATIBLE WITH MOVING BOUNDARIES";
  }
  if (!why.empty()) {
    hom_say(what);
    return refuse(s, why);
  }
  if (lattice == 0) return true;
  // The volumes must be scaled first, because the moles are computed from them.
  mrxws4_recalc_area_and_volume(s.root.address(), s.error, iw);
  if (s.error != 0) return false;
  mrxws4_recalc_moles(s.root.address(), s.error, iw, rova3, rez, scratch, work);
  return s.error == 0;
}

}  // namespace

// The steps build on each other and the first failure ends the set-up with `error` set. Settings
// and start state come first, then the phase tables and subregion flags, then the ranges and
// branches, which need those flags. The arrays, boundary kinds and interfaces follow, and after
// the final checks the time loop starts.
void mrxws4(Ws iw, Ws rova3, Ws rez, Ws scratch, i64 no_questions, i64& error, double* work) {
  SetUp s(iw, rova3, rez, scratch, work, error);
  // The start time copied here is the time at which `start_state` evaluates pressure and
  // temperature.
  copy_settings(s);
  start_state(s);
  if (!element_limits(s) || !mobility_models(s) || !pair_tables(s)) return;
  mrxchph(s.root.address(), iw, rova3, rez);
  if (!subregion_phase_sets(s)) return;
  ghost_need(s);
  inactive_phases(s);
  if (!function_phases(s)) return;

  qseleq(1, rova3);
  mrxrefstate(iw, rez, rova3, scratch);
  // Without interpolation the entered values are replaced by fixed ones. This must precede
  // `interpolation_settings`, which divides the memory fraction among the branches.
  if (s.root[hroot::kUseInterpolation] == 0) {
    s.interpolation[hinterp::kSteps] = 1000;
    s.interpolation[hinterp::kMemoryFraction] = 0.001;
  }
  // Needs the grain-boundary flags from `mobility_models`; the ghost phase and the interpolation
  // settings take their limits from the result.
  ranges(s);
  if (s.ghost >= 0) {
    mrxvolkenghost_2(s.root.address(), s.nph, iw.at(s.system[hsys::kPhaseIndices]), rova3, rez, iw,
                     s.p_min, s.p_max, s.t_min, s.t_max);
  }
  if (!interpolation_settings(s) || !scheme_root(s) || !branches(s)) return;
  // Comes after the branches, so that each volume already has its branch and, where used, its grid
  // point.
  if (s.grid[hgrid::kCacheInUse] == 1) mrxpreinit_data_cache(s.root.address(), iw, 0);
  if (!patterns(s)) return;
  boundary_kinds(s);
  // The switch decides on the interface steps. Without moving interfaces the surface energies are
  // computed once and the adjustment is left out.
  const bool moving = s.system[hsys::kMovingInterfaces] == 1;
  if (moving && !interface_phases(s)) return;
  if (!surface_energies(s)) return;
  if (moving && (!start_interfaces(s) || !surface_energies(s))) return;
  if (!activity_condition(s)) return;
  if (!compatible(s, iw, rova3, rez, scratch, work)) return;
  // The last check, made on the mole fractions with which the run would start.
  if (!no_pure_end(s)) return;
  mrxsim(iw, rova3, rez, scratch, no_questions != 0, error, work);
}

void mrxws4_recalc_area_and_volume(i64 root_at, i64& error, Ws iw) {
  const RootView root(iw, root_at);
  // Meant for the lattice-fixed frame only; a call in another frame is reported as an error and
  // changes nothing.
  if (SystemView(iw, root[hroot::kSystemRecord])[hsys::kLatticeFixed] == 0) {
    hom_say("ERROR RECALCULATING VOLUME");
    error = 1;
    return;
  }
  const i64 geometry = root[hroot::kGeometry];
  // A planar cell keeps its sizes. Geometry 1 gets the factor of a full circle, 2 pi, and any
  // other that of a full sphere, 4 pi.
  if (geometry == 0) return;
  const double factor = geometry == 1 ? 2.0 * std::numbers::pi : 4.0 * std::numbers::pi;
  const i64 cell_set = root[hroot::kCellSet];
  for (const i64 cell : chain<HomCellRecord>(iw, RecordView<HomCellSetRecord>(iw, cell_set)[hcellset::kFirstCell])) {
    const GridView grid(iw, hom_cell_grid(iw, cell));
    // Scales in place, so a second call would apply the factor again: a size of 0.5 becomes about
    // 3.14 with geometry 1 and would be about 19.7 after another call.
    for (const i64 v : chain<HomVolumeRecord>(iw, grid[hcellgrid::kFirstVolume])) VolumeView(iw, v)[hvol::kSize] *= factor;
    for (const i64 f : chain<HomFaceRecord>(iw, grid[hcellgrid::kFirstFace]))
      RecordView<HomFaceRecord>(iw, f)[hface::kFactorB] *= factor;
  }
}

void mrxws4_recalc_moles(i64 root_at, i64& error, Ws iw, Ws rova3, Ws rez, Ws scratch, double* work) {
  const RootView root(iw, root_at);
  const SystemView system(iw, root[hroot::kSystemRecord]);
  if (system[hsys::kLatticeFixed] == 0) {
    hom_say("ERROR RECALCULATING MOLES");
    error = 1;
    return;
  }
  const i64 nel = system[hsys::kElements];
  // Interpolation is switched off while the properties are computed and the old value is put back
  // on each way out below. A new return in the loop must do the same, or the run would go on
  // without interpolation.
  const i64 saved = root[hroot::kUseInterpolation];
  root[hroot::kUseInterpolation] = 0;
  const i64 cell_set = root[hroot::kCellSet];
  for (const i64 cell : chain<HomCellRecord>(iw, RecordView<HomCellSetRecord>(iw, cell_set)[hcellset::kFirstCell])) {
    const GridView grid(iw, hom_cell_grid(iw, cell));
    for (const i64 v : chain<HomVolumeRecord>(iw, grid[hcellgrid::kFirstVolume])) {
      i64 status = 0;
      mrxismurmob(error, status, work, root_at, cell, v, rova3, scratch, rez, iw);
      if (error != 0) {
        hom_say("ERROR IN MRXWS4_CALC_MOLES ON CALL TO MRXISMURMOB");
        root[hroot::kUseInterpolation] = saved;
        return;
      }
      const VolumeView vol(iw, v);
      // The first entry of the phase data is used as the molar volume; a volume without that array
      // gets 0 and fails the next test.
      const double vm = vol[hvol::kPhaseData] > 0 ? loadr(vol[hvol::kPhaseData], iw) : 0.0;
      // Written as a negation so that a value that is not a number is caught as well as zero and
      // negative ones.
      if (!(vm > 0.0)) {
        error = 1;
        hom_say("ERROR IN MRXWS4_CALC_MOLES");
        root[hroot::kUseInterpolation] = saved;
        return;
      }
      // A size of 2e-5 with a molar volume of 1e-5 gives 2 moles, of which an element with mole
      // fraction 0.3 gets 0.6.
      const double total = vol[hvol::kSize] / vm;
      vol[hvol::kTotalMoles] = total;
      for (i64 k = 0; k < nel; ++k)
        storr(vol[hvol::kMoles] + k, iw, total * loadr(vol[hvol::kMoleFractions] + k, iw));
    }
  }
  root[hroot::kUseInterpolation] = saved;
}

}  // namespace vn
