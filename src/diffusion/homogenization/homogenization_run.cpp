// One simulation with the homogenization model.
#include "diffusion/homogenization/homogenization_run.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "database/database.hpp"
#include "database/constitution_cache.hpp"
#include "diffusion/data/diffusion_data_lookup.hpp"
#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/phase_lookup.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/simulation_equilibria.hpp"
#include "diffusion/data/time_functions.hpp"
#include "diffusion/homogenization/ghost_phase.hpp"
#include "diffusion/homogenization/grid_change_support.hpp"
#include "diffusion/homogenization/grid_equilibria.hpp"
#include "diffusion/homogenization/hom_data_file.hpp"
#include "diffusion/homogenization/initial_state.hpp"
#include "diffusion/homogenization/record_arrays.hpp"
#include "diffusion/homogenization/record_release.hpp"
#include "diffusion/homogenization/run_messages.hpp"
#include "diffusion/homogenization/solver_records.hpp"
#include "diffusion/interface/reference_states.hpp"
#include "ips/ips.hpp"
#include "rez/data/elements.hpp"
#include "rez/data/rez_workspace.hpp"
#include "rez/data/iterators.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/data/species.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

// Checks a diffusion problem, builds the records the homogenization solver works on, runs the
// solver and tidies up afterwards. mrxwsinit drives it all. The problem is first tested for what
// the model cannot handle, then elements, phase pairs and cells are laid out as linked records in
// iw, and mrxws1 does the run. The order matters: later steps read counts and chains that earlier
// ones stored. Refusals go through refuse, which writes the message and leaves an error state, so
// a caller sees the failure even when the error flag is unchanged.
constexpr i64 kNameWidth = 24;
constexpr i64 kLabyrinthFunction = hfunc::kLabyrinthFunction;
// The scan in spread_in_space divides by a literal 99.0, one less than this count, so that its
// last point falls exactly on the end of the range. Change the two together.
constexpr i64 kScanPoints = 100;
constexpr std::size_t kMostBranchesListed = 10;
constexpr std::string_view kUnfitModel = "FOR HOMOGENIZATION MODEL";

std::string element_name(i64 e, Ws rez) {
  std::string name(kNameWidth, ' ');
  gselb(name, e, rez);
  return std::string(trim_blanks(name));
}
// The comparison is exact, so the name must already be trimmed as element_name returns it; a
// blank-padded name would match none of these.
bool skipped_element(const std::string& name) { return name == "VA" || name == "ZE" || name == "\\-"; }

// The elements of the run in REZ order: all but the vacancy and electron.
std::vector<i64> run_elements(Ws rez) {
  std::vector<i64> elements;
  i64 e = 0;
  for (ffel(e, rez); e != kMissingInt; fnel(e, rez)) {
    if (!skipped_element(element_name(e, rez))) elements.push_back(e);
  }
  return elements;
}

std::string phase_name(i64 phase, Ws rez) {
  std::string name(kNameWidth, ' ');
  gsphb(name, phase, rez);
  return std::string(trim_blanks(name));
}

std::vector<i64> records_from(Ws iw, i64 first) {
  std::vector<i64> r;
  for (const i64 at : chain<DiffusionRecord>(iw, first)) r.push_back(at);
  return r;
}

// The phase-in-region records of a region, then its inactive phases.
std::vector<i64> region_phases(Ws iw, i64 link, bool inactive_first) {
  std::vector<i64> laps = records_from(iw, RegionView(iw, LinkView(iw, link)[linkrec::kRegion])[regrec::kFirstPhase]);
  const std::vector<i64> inactive = records_from(iw, LinkView(iw, link)[linkrec::kInterfacePhases]);
  // The order counts for build_pairs, which keeps the last occurrence of a pair: with the inactive
  // phases in front, a phase that is also active in the region takes its place from the active
  // list.
  laps.insert(inactive_first ? laps.begin() : laps.end(), inactive.begin(), inactive.end());
  return laps;
}

bool say_two(std::string_view first, std::string_view second) {
  hom_say(first);
  hom_say(second);
  return false;
}

// The error a run that cannot go on leaves for its caller, unless the
// routine that failed left one already: the text it wrote.
constexpr i64 kRunError = 1234;
void leave_error(std::string_view text) {
  // An error already pending is kept, since it tells more about the cause than the general text
  // given here.
  if (!error_pending()) st2err(kRunError, "WSINIT", text);
}

// A problem the run cannot go on with: its message of one or two lines,
// and the same text left in the error state, so that the caller sees the
// run fail whatever the error flag says.
bool refuse(std::string_view first, std::string_view second = {}) {
  hom_say(first);
  if (second.empty()) {
    leave_error(first);
  } else {
    hom_say(second);
    // The two message lines are joined by a blank into one error text, such as "SURFACE TENSION
    // NOT IMPLEMENTED FOR HOMOGENIZATION MODEL".
    leave_error(concat({first, " ", second}));
  }
  return false;
}

// 2. What the model cannot handle.
bool problem_fits(Ws iw, Ws rez, i64 step) {
  // A missing time step counts as a problem without cells, so both end in the same refusal. Later
  // steps rely on what this function establishes: a first cell, a first link with a region in each
  // cell, and phases with compositions.
  const i64 first = step > 0 ? i64(TimeStepView(iw, step)[tsrec::kFirstCell]) : 0;
  if (first <= 0) return refuse("NO REGION ENTERED");
  std::vector<std::pair<i64, i64>> seen;  // (phase, composition set) of the regions
  for (const i64 dcell : chain<DiffusionRecord>(iw, first)) {
    const CellView cell(iw, dcell);
    if (cell[cellrec::kInterfaceProperties] != 0)
      return refuse("SURFACE TENSION NOT IMPLEMENTED", kUnfitModel);
    const i64 link = cell[cellrec::kFirstLink];
    if (link <= 0 || LinkView(iw, link)[linkrec::kRegion] <= 0) return refuse("NO REGION ENTERED");
    for (const i64 l : hom_cell_links(iw, dcell)) {
      const RegionView region(iw, LinkView(iw, l)[linkrec::kRegion]);
      if (region[regrec::kFirstPhase] <= 0) return refuse("NO PHASE ENTERED");
      for (const i64 at : records_from(iw, region[regrec::kFirstPhase])) {
        const PhaseView lap(iw, at);
        if (lap[phrec::kType] != phrec::kMatrix && lap[phrec::kType] != phrec::kSpheroid)
          return refuse("ONLY MATRIX AND SPHEROID PHASES ALLOWED WITH", "HOMOGENIZATION MODEL");
        if (lap[phrec::kSiteFractions] == 0)
          return refuse(
              concat({"NO COMPOSITION ENTERED FOR ", phase_name(lap[phrec::kPhase], rez)}));
        // The equilibria hold a disordered part as its ordered phase: the
        // two in one composition set would be one phase there.
        const i64 phase = lap[phrec::kPhase];
        const i64 computed = equilibrium_phase(phase, rez);
        // The list spans the regions of all cells, not just this one. The same phase may come back
        // any number of times; only two different phases with one equilibrium phase and one set
        // clash. If phases 5 and 8 both map to 8 and both use set 1, the run is refused and 5 is
        // named as the disordered part.
        for (const auto& [other, set] : seen) {
          if (other != phase && set == lap[phrec::kSet] && equilibrium_phase(other, rez) == computed) {
            const i64 part = computed == phase ? other : phase;
            return refuse(concat({phase_name(part, rez), " IS THE DISORDERED PART OF ",
                                  phase_name(computed, rez)}),
                          "BOTH IN ONE COMPOSITION SET NOT POSSIBLE WITH HOMOGENIZATION MODEL");
          }
        }
        seen.emplace_back(phase, lap[phrec::kSet]);
      }
    }
  }
  return true;
}

// 8. Whether the temperature of the first cell varies with position.
bool spread_in_space(Ws iw, i64 step, bool& failed) {
  const double t0 = TimeStepView(iw, step)[tsrec::kTime];
  const double t_end = MainView(iw, iw[dws::kMainRecord])[mainrec::kEndTime];
  const i64 dcell = TimeStepView(iw, step)[tsrec::kFirstCell];
  // front() and back() need at least one link, which problem_fits has made sure of for the first
  // cell; call this only after that check.
  const std::vector<i64> links = records_from(iw, CellView(iw, dcell)[cellrec::kFirstLink]);
  const double x_lo = LinkView(iw, links.front())[linkrec::kPosition];
  const double x_hi = LinkView(iw, links.back())[linkrec::kPosition];
  failed = false;
  for (i64 i = 1; i <= kScanPoints; ++i) {
    // Times run from the time step's time to the end time with both ends included: i = 1 gives t0
    // and i = 100 gives t_end. Each time gets its own scan over position, so a temperature that
    // changes only with time is not taken for a spatial variation.
    const double t = t0 + (t_end - t0) * static_cast<double>(i - 1) / 99.0;
    i64 ierr = 0;
    double lo = dctemp(t, x_lo, ierr, iw), hi = lo;
    for (i64 j = 1; j <= kScanPoints; ++j) {
      const double value = dctemp(t, x_lo + (x_hi - x_lo) * static_cast<double>(j - 1) / 99.0, ierr, iw);
      if (error_pending()) {
        failed = true;
        return false;
      }
      lo = std::min(lo, value);
      hi = std::max(hi, value);
    }
    // The spread is measured against the sum of the extremes, about 0.2 percent of the temperature
    // itself. With lo = 1000 the limit is near 2: hi = 1002 still counts as uniform (2 against
    // 2.002), hi = 1003 does not (3 against 2.003). The first time that exceeds it ends the scan.
    if (std::fabs(hi - lo) > 0.001 * (std::fabs(lo) + std::fabs(hi))) return true;
  }
  return false;
}

// 14-18. The run's elements and their tables.
bool build_elements(Ws iw, Ws rez, const RecordView<HomSystemRecord>& system,
                    const RecordView<HomUtilitiesSettings>& options) {
  const std::vector<i64> elements = run_elements(rez);
  const i64 nel = static_cast<i64>(elements.size());
  if (nel == 0) return refuse("NO ELEMENTS ENTERED");
  system[hsys::kElements] = nel;
  // link points at the word that must receive the next record's address: first the head in the
  // system record, then the kNext word of the record just made. The chain thus keeps the order of
  // the elements without a special case for the first. The pointer is held across dtake, so the
  // workspace storage must not move.
  i64* link = &system[hsys::kFirstElement];
  std::vector<i64> records;
  for (i64 k = 0; k < nel; ++k) {
    i64 r = 0;
    dtake(r, helem::kWords, iw);
    *link = r;
    link = &RecordView<HomElementRecord>(iw, r)[helem::kNext];
    records.push_back(r);
  }
  if (rez_table_count(rezh::kPhaseTable, rez) <= 0) return refuse("NO PHASES ENTERED");
  if (!take_hom_array(system, hsys::kSubstitutional, nel)) return false;
  const i64 flags = system[hsys::kSubstitutional];
  bool all = true;
  for (i64 k = 0; k < nel; ++k) {
    i64 flag = 1;
    // Explicit flags replace the database's answer altogether. When they are switched on but no
    // flag array exists, the flag is 0 for every element; otherwise dczvcm decides, and an element
    // it reports gets 0.
    if (options[hutil::kExplicitSubstitutional] == 1) {
      flag = options[hutil::kSubstitutionalFlags] > 0 && iw[options[hutil::kSubstitutionalFlags] + k] == 1 ? 1 : 0;
    } else if (dczvcm(elements[k], rez)) {
      flag = 0;
    }
    // Clears any error left by the dczvcm query, so that it is not taken for a failure by the
    // error_pending tests further on.
    reserr();
    iw[flags + k] = flag;
    RecordView<HomElementRecord>(iw, records[k])[helem::kSubstitutional] = flag;
    all = all && flag == 1;
  }
  // One element with flag 0 is enough to turn the mole fraction basis off.
  system[hsys::kMoleFractionBasis] = all ? 1 : 0;
  const i64 header = lgwvok(rez);
  // With a fixed lattice every element counts as substitutional in the system's array, whatever
  // was found above, while the element records keep their own flags. The zero-volume species that
  // mrxwsinit set aside after an earlier run goes back into the REZ header here; clearing the
  // saved word keeps it from being restored twice.
  if (system[hsys::kLatticeFixed] != 0) {
    for (i64 k = 0; k < nel; ++k) iw[flags + k] = 1;
    system[hsys::kMoleFractionBasis] = 1;
    if (system[hsys::kSavedZeroVolume] != 0 && header > 0) {
      rez[header + ddr::kZeroVolumeSpecies] = system[hsys::kSavedZeroVolume];
      system[hsys::kSavedZeroVolume] = 0;
    }
  }
  if (!take_hom_array(system, hsys::kElementIndices, nel) || !take_hom_array(system, hsys::kElementNames, 3 * nel))
    return false;
  for (i64 k = 0; k < nel; ++k) {
    const RecordView<HomElementRecord> e(iw, records[k]);
    const std::string name = fixed_width(element_name(elements[k], rez), kNameWidth);
    iw[system[hsys::kElementIndices] + k] = elements[k];
    e[helem::kRezIndex] = elements[k];
    // A name of 24 characters fills three 8-byte words, hence the array of 3 * nel words and the
    // step of 3 * k: the second element's name starts at offset 3.
    storc(kNameWidth, iw.at(system[hsys::kElementNames] + 3 * k), name);
    e.set_text(helem::kName, name);
    i64 species = 0;
    gsspa(trim_blanks(name), species, rez);
    // An element without a species of its own name is no failure: the error is cleared and the
    // species stored as 0.
    if (error_pending()) {
      reserr();
      species = 0;
    }
    e[helem::kSpecies] = species;
  }
  // Marks the elements whose species appears in the list of reference states. This has to follow
  // the loop above, which fills in the species being compared.
  for (const i64 r : chain<LinkedThrough<refrec::kNext>>(iw, iw[dws::kReferenceStates])) {
    for (const i64 e : records) {
      if (RecordView<HomElementRecord>(iw, e)[helem::kSpecies] == iw[r + refrec::kSpecies])
        RecordView<HomElementRecord>(iw, e)[helem::kListedSpecies] = 1;
    }
  }
  return true;
}

// 16-17. One phase record per pair: at a pair's last occurrence in the
// walk of a cell, skipped in later cells when it has one already; the
// ghost phase last when some phase needs it.
void build_pairs(Ws iw, Ws rez, i64 step, const RecordView<HomSystemRecord>& system, i64 nel) {
  std::vector<std::pair<i64, i64>> pairs;
  for (const i64 dcell : chain<DiffusionRecord>(iw, TimeStepView(iw, step)[tsrec::kFirstCell])) {
    std::vector<std::pair<i64, i64>> walk;
    for (const i64 l : hom_cell_links(iw, dcell)) {
      for (const i64 at : region_phases(iw, l, true)) walk.emplace_back(PhaseView(iw, at)[phrec::kPhase], PhaseView(iw, at)[phrec::kSet]);
    }
    for (std::size_t k = 0; k < walk.size(); ++k) {
      // A pair that comes again later in the same walk is passed over here, so its last place
      // counts. The walk A B A C gives B, A, C; a next cell with C D B then adds only D, because
      // the other two are already listed. The resulting order is the pair numbering used by the
      // arrays over pairs.
      if (std::find(walk.begin() + static_cast<long>(k) + 1, walk.end(), walk[k]) != walk.end()) continue;
      if (std::find(pairs.begin(), pairs.end(), walk[k]) == pairs.end()) pairs.push_back(walk[k]);
    }
  }
  i64 ghost = 0;
  gspha(kGhostPhaseName, ghost, rez);
  if (error_pending()) {
    reserr();
    ghost = 0;
  }
  if (ghost > 0 && std::none_of(pairs.begin(), pairs.end(), [&](const auto& p) { return p.first == ghost; })) {
    const i64 list = system[hsys::kGhostPhaseList];
    bool needed = false;
    for (i64 k = 0; list > 0 && k < system[hsys::kGhostPhaseListLength]; ++k) {
      // List entries are compared with the negated phase number: phase 7 asks for the ghost phase
      // only if the list holds -7. The ghost then joins as composition set 1, at the end, so that
      // the numbers of the real pairs do not shift.
      for (const auto& p : pairs) needed = needed || iw[list + k] == -p.first;
    }
    if (needed) pairs.emplace_back(ghost, 1);
  }
  i64* link = &system[hsys::kFirstPhase];
  for (const auto& [phase, set] : pairs) {
    i64 r = 0;
    dtake(r, hphase::kWords, iw);
    const RecordView<HomPhaseRecord> pair(iw, r);
    pair[hphase::kRezPhase] = phase;
    pair[hphase::kSet] = set;
    // The class array has one word per element, so the element count must be final before the
    // pairs are built.
    take_hom_array(pair, hphase::kElementClasses, nel);
    *link = r;
    link = &pair[hphase::kNext];
  }
  system[hsys::kPairs] = static_cast<i64>(pairs.size());
}

// 19-21. Region numbers and equilibria, and the cells' records.
bool build_cells(Ws iw, Ws rova3, Ws rez, Ws scratch, i64 step, const RecordView<HomRootRecord>& root) {
  const RecordView<HomCellSetRecord> cell_set(iw, root[hroot::kCellSet]);
  i64 cells = 0;
  for (const i64 dcell : chain<DiffusionRecord>(iw, TimeStepView(iw, step)[tsrec::kFirstCell])) {
    ++cells;
    const CellView cell(iw, dcell);
    i64 number = 0;
    for (const i64 l : hom_cell_links(iw, dcell)) {
      // Links are numbered from 1 within each cell, and the number is stored before defint is
      // called for that link. The last number is kept in the cell record after the loop. An error
      // in any of these equilibria stops the set-up and stays pending for the caller.
      LinkView(iw, l)[linkrec::kBoundary] = ++number;
      i64 made = 0;
      defint(l, dcell, made, iw, rova3, scratch, rez);
      if (error_pending()) return false;
    }
    cell[cellrec::kLastBoundary] = number;
  }
  TimeStepView(iw, step)[tsrec::kCells] = cells;
  i64 total = 0;
  i64 hom_cell = cell_set[hcellset::kFirstCell];
  i64 previous = 0;
  for (const i64 dcell : chain<DiffusionRecord>(iw, TimeStepView(iw, step)[tsrec::kFirstCell])) {
    // Cell records from the existing chain are used again; only when the chain runs out are a new
    // cell, its geometry and its grid record taken and linked behind the previous one.
    if (hom_cell <= 0) {
      i64 geometry = 0, grid = 0;
      dtake(hom_cell, hcell::kWords, iw);
      dtake(geometry, hcellgeom::kWords, iw);
      dtake(grid, hcellgrid::kWords, iw);
      RecordView<HomCellRecord>(iw, hom_cell)[hcell::kGeometry] = geometry;
      RecordView<HomCellGeometryRecord>(iw, geometry)[hcellgeom::kGrid] = grid;
      RecordView<HomCellRecord>(iw, previous)[hcell::kNext] = hom_cell;
    }
    const RecordView<HomCellRecord> cell(iw, hom_cell);
    cell[hcell::kNumber] = CellView(iw, dcell)[cellrec::kNumber];
    cell[hcell::kWeight] = CellView(iw, dcell)[cellrec::kWeight];
    i64 volumes = 0;
    bool first = true;
    for (const i64 region : hom_cell_regions(iw, dcell)) {
      const i64 points = RegionView(iw, region)[regrec::kPoints];
      if (points <= 0) return refuse("NO GRID ENTERED");
      // Neighbouring regions share the grid point at their interface, so each region after the
      // first adds one point less. Regions of 50 and 30 points give 50 + 29 = 79 volumes, and
      // thereby 80 faces.
      volumes += first ? points : points - 1;
      first = false;
    }
    const RecordView<HomCellGridRecord> grid(iw, hom_cell_grid(iw, hom_cell));
    grid[hcellgrid::kVolumes] = volumes;
    grid[hcellgrid::kFaces] = volumes + 1;
    grid[hcellgrid::kBoundaryPoints] = volumes + 1;
    total += volumes;
    previous = hom_cell;
    hom_cell = cell[hcell::kNext];
  }
  cell_set[hcellset::kVolumes] = total;
  cell_set[hcellset::kCells] = cells;
  return true;
}

// 24. How much of its memory the interpolation scheme used.
void memory_report(Ws rova3, Ws rez) {
  double fraction = 0.0;
  i64 slots = 0, used = 0, lookups = 0, computations = 0, err = 0;
  memory_usage(rez, rova3, 0, fraction, slots, used, lookups, computations, err);
  // The report is only information: a failed query clears its error and ends the report, so that a
  // simulation that succeeded does not end with an error state.
  if (err != 0 || error_pending()) {
    reserr();
    return;
  }
  hom_say(std::string(48, '-'));
  hom_say("INTERPOLATION SCHEME USED THIS FRACTION OF");
  hom_say({"THE ALLOCATED MEMORY: ", fraction});
  // Lookups per computed value: 900 lookups with 300 computations print 3. Without any computation
  // it prints 0 instead of dividing by zero.
  hom_say({"EFFICIENCY FACTOR: ",
           computations != 0 ? static_cast<double>(lookups) / static_cast<double>(computations) : 0.0});
  i64 branches = 0;
  query_number_of_branches(branches);
  // A single branch would only repeat the total above, and more than ten are not listed.
  if (branches < 2 || branches > static_cast<i64>(kMostBranchesListed)) return;
  std::vector<i64> numbers(static_cast<std::size_t>(branches), 0);
  query_branch_numbers(numbers.data());
  hom_say("MEMORY FRACTION USAGE PER BRANCH: ");
  for (const i64 b : numbers) {
    double f = 0.0;
    memory_usage(rez, rova3, b, f, slots, used, lookups, computations, err);
    if (err != 0 || error_pending()) {
      reserr();
      return;
    }
    hom_say({f});
  }
}

}  // namespace

void mrxsuppressoutput(i64& saved) {
  saved = error_unit();
  set_error_unit(0);
}

void mrxresetoutput(i64 saved) { set_error_unit(saved); }

void mrxchk_if_int_and_sub(Ws iw, Ws rez, i64& error) {
  const i64 main = iw[dws::kMainRecord];
  const i64 step = main > 0 ? i64(MainView(iw, main)[mainrec::kCurrentTimeStep]) : 0;
  for (const i64 e : run_elements(rez)) {
    // Both marks are gathered over all phases, active and inactive, of all cells. A phase whose
    // query fails sets neither, so an element for which every query fails ends like one that no
    // phase holds: with the severe error. An element with both marks brings only a warning and the
    // loop goes on.
    bool interstitial = false, substitutional = false;
    for (const i64 dcell : chain<DiffusionRecord>(iw, step > 0 ? i64(TimeStepView(iw, step)[tsrec::kFirstCell]) : 0)) {
      for (const i64 l : hom_cell_links(iw, dcell)) {
        for (const i64 at : region_phases(iw, l, false)) {
          const bool zero_volume = dczvep(e, PhaseView(iw, at)[phrec::kPhase], rez);
          if (error_pending()) {
            reserr();
            continue;
          }
          (zero_volume ? interstitial : substitutional) = true;
        }
      }
    }
    if (interstitial && substitutional) {
      hom_say(concat({"WARNING: ELEMENT ", fixed_width(element_name(e, rez), 2)}));
      hom_say("IS BOTH INTERSTITIAL AND SUBSTITUTIONAL");
      hom_say("AND RESULTS MUST BE INTERPRETED WITH CARE");
    } else if (!interstitial && !substitutional) {
      hom_say("SEVERE ERROR");
      error = 1;
      return;
    }
  }
}

void mrxwsinit(Ws iw, Ws rova3, Ws rez, Ws scratch, double* work, i64 /*work_size*/, i64& error,
               i64 no_questions) {
  const HomSkeleton k = mrxini(false, iw);
  const RecordView<HomRootRecord> root(iw, k.root);
  const RecordView<HomSystemRecord> system(iw, k.system);
  const RecordView<HomGridSettings> grid(iw, k.grid);
  const RecordView<HomUtilitiesSettings> options(iw, k.utilities);
  const RecordView<HomInterpolationSettings> interpolation(iw, k.interpolation);
  grid[hgrid::kCacheInUse] = 0;
  i64 saved_unit = 0;
  mrxsuppressoutput(saved_unit);
  // Once the error unit is silenced, each way out has to pass through done(), or the caller's unit
  // would stay at 0. A new early return must do the same.
  const auto done = [&] { mrxresetoutput(saved_unit); };

  const MainView main(iw, iw[dws::kMainRecord]);
  const i64 step = main[mainrec::kCurrentTimeStep];
  if (!problem_fits(iw, rez, step)) return done();
  mrxchk_if_int_and_sub(iw, rez, error);
  // The check only ever sets error, it does not clear it; a caller that enters with a nonzero
  // error is therefore stopped here.
  if (error != 0) {
    leave_error("SEVERE ERROR");
    return done();
  }
  if (main[mainrec::kRegionFunctions] != 0) {
    say_two("INFO: LABYRINTH FUNCTION OVERRIDES", "HOMOGENIZATION FUNCTION");
    RecordView<HomFunctionRecord>(iw, k.function)[hfunc::kFunction] = kLabyrinthFunction;
  }
  i64 status = 0;
  mrxvolkenghost(false, iw, rova3, rez, scratch, status);
  if (status != 0) {
    error = status;
    refuse("INITIALIZATION ERROR");
    return done();
  }
  // These limits are written anew at each run, so values stored in the records before the call do
  // not survive it.
  grid[hgrid::kThinLimit] = 1.0e-4;
  grid[hgrid::kDeletedPhaseDrivingForce] = 1.0e-5;
  system[hsys::kSharingFloor] = 1.0e-12;
  if (hldevmodecommon.on == kFalse) grid[hgrid::kPerturbation] = 0.001;
  if (main[mainrec::kCoarsening] != 0) {
    refuse("COARSENING SIMULATION NOT IMPLEMENTED", kUnfitModel);
    return done();
  }
  root[hroot::kNonIsothermal] = iw[dws::kHeatTransfer] != 0 ? 1 : 0;
  bool failed = false;
  // Heat transfer or a temperature that varies in space each suffice for the non-isothermal flag.
  // It must be settled before the heat flux and T-solidus checks below, which refuse such a run.
  if (spread_in_space(iw, step, failed)) root[hroot::kNonIsothermal] = 1;
  if (failed) {
    reserr();
    refuse("INITIALIZATION ERROR");
    return done();
  }
  root[hroot::kParaequilibrium] = iw[dws::kParaequilibrium] != 0 ? 1 : 0;
  if (main[mainrec::kTemperatureSource] == 1) {
    root[hroot::kHeatFluxControl] = 1;
    if (root[hroot::kNonIsothermal] == 1) {
      refuse("HEAT FLUX CONTROL NOT COMPATIBLE", "WITH NON-ISOTHERMAL SIMULATION");
      return done();
    }
  } else if (options[hutil::kSolidusTailing] == 1) {
    if (root[hroot::kNonIsothermal] == 1) {
      refuse("SPATIALLY NON-ISOTHERMAL SIMULATION NOT",
             "COMPATIBLE WITH T-SOLIDUS TAILING UTILITY");
      return done();
    }
    root[hroot::kHeatFluxControl] = 0;
  }
  if (main[mainrec::kMobilityEstimates] != 0) options[hutil::kConstantMobility] = 1;
  hom_rova3_command(system[hsys::kGlobalMinimization] == 1 ? "ADVANCED_OPTIONS GLOBAL_MINIMIZATION Y,,,,,,,;!"
                                                           : "ADVANCED_OPTIONS GLOBAL_MINIMIZATION N,,,,,,,;!",
                    rova3, scratch, rez);
  // Clears anything the command left pending; build_cells would otherwise take it for a failed
  // equilibrium and stop.
  reserr();
  // The three builders depend on this order: build_elements stores the element count that sizes
  // the class arrays of build_pairs, and build_cells comes last.
  if (!build_elements(iw, rez, system, options)) return done();
  build_pairs(iw, rez, step, system, system[hsys::kElements]);
  if (!build_cells(iw, rova3, rez, scratch, step, root)) return done();

  mrxws1(iw, rova3, rez, scratch, no_questions, error, work);
  std::string failure;
  if (error != 0) {
    // The code from the set-up chain survives only in this text, since error itself is reduced to
    // 1: code 7 becomes "ERROR 7 IN WSINIT". The text is kept for the error state set at the end.
    failure = concat({"ERROR ", std::to_string(error), " IN WSINIT"});
    hom_say(failure);
    error = 1;
  }
  const i64 header = lgwvok(rez);
  // For a fixed lattice the zero-volume species is taken out of the REZ header after the run and
  // kept in the system record, from where build_elements restores it at the next run.
  if (system[hsys::kLatticeFixed] != 0 && header > 0 && rez[header + ddr::kZeroVolumeSpecies] != 0) {
    system[hsys::kSavedZeroVolume] = rez[header + ddr::kZeroVolumeSpecies];
    rez[header + ddr::kZeroVolumeSpecies] = 0;
    hom_say("INFO: PLOTS OF MOBILITIES WILL BE WRONG");
  }
  if (error == 0 && root[hroot::kUseInterpolation] == 1) memory_report(rova3, rez);
  if (interpolation[hinterp::kStoreDataFile] == 1 && error == 0) {
    hom_say("SAVING HOMOGENIZATION DATA TO FILE");
    i64 err = 0;
    write_ips_data_to_file(rez, rova3, fixed_width(hom_data_file_name(iw), 256), err);
    // A failed save is reported and its error cleared; the run still counts as successful.
    if (err != 0 || error_pending()) {
      reserr();
      hom_say("ERROR SAVING HOMOGENIZATION DATA TO FILE");
    }
  }
  // The outcome is remembered because error is reset before the release. After a failed run it
  // becomes 1 again, or 2 if the release reported a status too. leave_error then adds the text
  // only where the failing routine left no error of its own.
  const bool run_failed = error != 0;
  error = 0;
  status = 0;
  mrxrel_all(1, k.root, iw, rez, rova3, status);
  if (run_failed) {
    error = status != 0 ? 2 : 1;
    leave_error(failure);
  }
  done();
}

}  // namespace vn
