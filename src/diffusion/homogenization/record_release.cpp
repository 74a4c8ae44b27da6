// Release of a homogenization run's records.
#include "diffusion/homogenization/record_release.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/homogenization/grid_geometry.hpp"
#include "diffusion/homogenization/interface_state.hpp"
#include "diffusion/homogenization/record_arrays.hpp"
#include "diffusion/homogenization/run_messages.hpp"
#include "diffusion/homogenization/solver_arrays.hpp"
#include "diffusion/homogenization/grid_change_support.hpp"
#include "diffusion/homogenization/solver_records.hpp"
#include "ips/scheme_root.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

using RootView = RecordView<HomRootRecord>;
using SystemView = RecordView<HomSystemRecord>;
using CellRecView = RecordView<HomCellRecord>;
using GeometryView = RecordView<HomCellGeometryRecord>;
using GridView = RecordView<HomCellGridRecord>;
using SubregionView = RecordView<HomSubregionRecord>;

// Cap on the memory fraction that restore_memory_fraction gives back: 0.1 with 5 branches becomes
// 0.5, but 0.1 with 9 branches would be 0.9 and is held at 0.8.
constexpr double kLargestMemoryFraction = 0.8;

// Collects the cell record addresses in chain order before anything is released, so that later
// steps can still reach every cell after links have been cleared. The order matters, because the
// first entry is the cell whose records are kept. The result is empty when the root has no cell
// set.
std::vector<i64> cell_records(Ws iw, const RootView& root) {
  std::vector<i64> cells;
  const i64 set = root[hroot::kCellSet];
  if (set <= 0) return cells;
  for (const i64 c : chain<HomCellRecord>(iw, RecordView<HomCellSetRecord>(iw, set)[hcellset::kFirstCell]))
    cells.push_back(c);
  return cells;
}

// The function record back in the console's form: the prescribed matrix
// phase as REZ phase and composition set, the excluded phases as the
// (REZ phase, composition set) pairs of the excluded pair indices that
// the set-up keeps from word 6 + nph on.
void restore_function_record(Ws iw, i64 output, const SystemView& system, i64 function_at) {
  const RecordView<HomFunctionRecord> function(iw, function_at);
  const i64 nph = system[hsys::kPairs];
  const i64 phases = system[hsys::kPhaseIndices];
  const i64 sets = system[hsys::kPhaseSets];
  const auto pair_ok = [nph](i64 pair) { return pair >= 1 && pair <= nph; };
  // The matrix phase is translated only when output is non-zero; otherwise its word keeps the pair
  // index. The excluded list further down is converted in either case.
  if (output != 0) {
    if (function[hfunc::kFunction] == hfunc::kLabyrinthFunction) {
      function[hfunc::kMatrixPhase] = 0;
      function[hfunc::kMatrixSet] = 0;
    } else if (function[hfunc::kMatrixPhase] != 0 && function[hfunc::kFunction] != 15 &&
               pair_ok(function[hfunc::kMatrixPhase])) {
      // The pair index is copied first because the next assignment overwrites the word it was read
      // from, and the composition set must be looked up with the same index.
      const i64 pair = function[hfunc::kMatrixPhase];
      function[hfunc::kMatrixPhase] = iw[phases + pair - 1];
      function[hfunc::kMatrixSet] = iw[sets + pair - 1];
    }
  }
  const i64 count = function[hfunc::kExcludedCount];
  if (count == 0) return;
  const i64 first = hfunc::kExcludedPairs.word;
  const i64 last_word = hfunc::kWords - 1;
  std::vector<i64> excluded;
  // All indices are read into a vector before anything is written, because the converted list
  // starts at the front of the same area and can run into them. With nph = 4 and three exclusions
  // the indices sit at offsets 4 to 6 from the first word, while the three pairs will fill offsets
  // 0 to 5. Indices outside 1 to nph are dropped.
  for (i64 k = 0; k < count && first + nph + k <= last_word; ++k) {
    const i64 pair = iw[function_at + first + nph + k];
    if (pair_ok(pair)) excluded.push_back(pair);
  }
  // Clears the per-pair flags together with the indices behind them, never going beyond the
  // record's last word. In the example above these are offsets 0 to 6, so offset 6 stays zero
  // after the pairs are written.
  const i64 end = std::min(last_word, first + nph + count - 1);
  for (i64 w = first; w <= end; ++w) iw[function_at + w] = 0;
  i64 w = first;
  for (const i64 pair : excluded) {
    // A pair needs two words, so writing stops when only one is left and no phase is stored
    // without its composition set.
    if (w + 1 > last_word) break;
    iw[function_at + w++] = iw[phases + pair - 1];
    iw[function_at + w++] = iw[sets + pair - 1];
  }
  // The count now means pairs actually written, which is lower than before if an index was out of
  // range or the record was full.
  function[hfunc::kExcludedCount] = (w - first) / 2;
}

// Branches of the subregions: 2R - 1 per cell of R subregions.
i64 subregion_branches(Ws iw, const std::vector<i64>& cells) {
  // Sums over the leading cells that have a grid and subregions, and stops at the first one that
  // lacks either. Two cells with 3 and 1 subregions give 5 + 1 = 6.
  i64 branches = 0;
  for (const i64 c : cells) {
    const i64 grid = hom_cell_grid(iw, c);
    if (grid <= 0) break;
    const i64 r = chain<HomSubregionRecord>(iw, GridView(iw, grid)[hcellgrid::kFirstSubregion]).count();
    if (r == 0) break;
    branches += 2 * r - 1;
  }
  return branches;
}

// Undoes the division of the memory fraction among branches. It has to run before the grid lists
// are released, because the fallback count walks the subregion chains.
void restore_memory_fraction(Ws iw, const RootView& root, const std::vector<i64>& cells) {
  const i64 two_word = root[hroot::kTwoWordRecord];
  i64 branches = 0;
  if (two_word > 0) {
    const RecordView<HomTwoWordRecord> record(iw, two_word);
    branches = record[htwoword::kSetUpBranches];
    // The recorded count is used up here, so a later call cannot multiply the fraction by the same
    // number again.
    record[htwoword::kSetUpBranches] = 0;
  }
  if (branches <= 0) branches = subregion_branches(iw, cells);
  if (branches <= 0) return;
  const RecordView<HomInterpolationSettings> interpolation(iw, root[hroot::kInterpolationSettings]);
  interpolation[hinterp::kMemoryFraction] =
      std::min(kLargestMemoryFraction, double(interpolation[hinterp::kMemoryFraction]) * double(branches));
}

template <class Kind>
void release_chain(Ws iw, i64& head, i64 words) {
  // The head is zeroed before the walk, so the owning record never points at records already given
  // back. The loop body releases the record it stands on, which is why the walk uses
  // chain_for_release and not chain.
  const i64 first = std::exchange(head, 0);
  for (const i64 r : chain_for_release<Kind>(iw, first)) drels(r, words, iw);
}

// Empties the lists of all cells one kind at a time: grid points, faces, volumes, the inactive
// phases of the subregions, and finally the subregions. The grid records holding the list heads
// must still exist, so this comes before release_cell_grids.
void release_grid_lists(Ws iw, i64 root_at, const std::vector<i64>& cells) {
  for (const i64 c : cells) {
    const i64 grid = hom_cell_grid(iw, c);
    if (grid <= 0) continue;
    const i64 first = std::exchange(GridView(iw, grid)[hcellgrid::kFirstGridPoint], 0);
    for (const i64 r : chain_for_release<HomGridPointRecord>(iw, first)) {
      mrxgridupdate_rellve(r, root_at, iw);
    }
  }
  for (const i64 c : cells) {
    const i64 grid = hom_cell_grid(iw, c);
    if (grid <= 0) continue;
    const i64 first = std::exchange(GridView(iw, grid)[hcellgrid::kFirstFace], 0);
    for (const i64 r : chain_for_release<HomFaceRecord>(iw, first)) {
      mrxgridupdate_rellsu(r, root_at, iw);
    }
  }
  for (const i64 c : cells) {
    const i64 grid = hom_cell_grid(iw, c);
    if (grid <= 0) continue;
    const i64 first = std::exchange(GridView(iw, grid)[hcellgrid::kFirstVolume], 0);
    for (const i64 r : chain_for_release<HomVolumeRecord>(iw, first)) {
      mrxgridupdate_rellfi(r, root_at, iw);
    }
  }
  for (const i64 c : cells) {
    const i64 grid = hom_cell_grid(iw, c);
    if (grid <= 0) continue;
    for (const i64 s : chain<HomSubregionRecord>(iw, GridView(iw, grid)[hcellgrid::kFirstSubregion])) {
      // Both chains hang from the subregion record itself, so they must go while that record is
      // still there; the loop after this one releases the subregions.
      release_chain<HomInactivePhaseRecord>(iw, SubregionView(iw, s)[hsubregion::kLowerInactive],
                                            hinact::kWords);
      release_chain<HomInactivePhaseRecord>(iw, SubregionView(iw, s)[hsubregion::kUpperInactive],
                                            hinact::kWords);
    }
  }
  for (const i64 c : cells) {
    const i64 grid = hom_cell_grid(iw, c);
    if (grid <= 0) continue;
    const i64 first = std::exchange(GridView(iw, grid)[hcellgrid::kFirstSubregion], 0);
    for (const i64 r : chain_for_release<HomSubregionRecord>(iw, first)) {
      mrxgridupdate_rellr2(r, root_at, iw);
    }
  }
}

void release_phase_records(Ws iw, const SystemView& system, i64 nel) {
  const i64 first = std::exchange(system[hsys::kFirstPhase], 0);
  for (const i64 r : chain_for_release<HomPhaseRecord>(iw, first)) {
    const RecordView<HomPhaseRecord> phase(iw, r);
    release_hom_array(phase, hphase::kElementClasses, nel);
    // The length of this array is stored in the phase record, so both arrays are released before
    // the record.
    release_hom_array(phase, hphase::kSublatticeArray, phase[hphase::kSublattices]);
    drels(r, hphase::kWords, iw);
  }
}

void release_cell_grids(Ws iw, const std::vector<i64>& cells, i64 nel) {
  for (std::size_t k = 0; k < cells.size(); ++k) {
    const i64 geometry = CellRecView(iw, cells[k])[hcell::kGeometry];
    const i64 grid_at = hom_cell_grid(iw, cells[k]);
    if (geometry <= 0 || grid_at <= 0) break;
    const GridView grid(iw, grid_at);
    release_chain<HomCellChainRecord>(iw, grid[hcellgrid::kChain26], hcellchain::kWords);
    // The sizes come from the grid record, so this must precede the zeroing or release of that
    // record below. With 3 elements and 50 volumes the second size is 150.
    release_cell_system(grid, {grid[hcellgrid::kNonZeros], nel * grid[hcellgrid::kVolumes]});
    for (const IntWord<HomCellGridRecord> w :
         {hcellgrid::kLowerBoundaryValues, hcellgrid::kUpperBoundaryValues,
          hcellgrid::kLowerActivityFlags, hcellgrid::kUpperActivityFlags,
          hcellgrid::kLowerExchangeStart, hcellgrid::kLowerExchangeNew,
          hcellgrid::kUpperExchangeStart, hcellgrid::kUpperExchangeNew})
      release_hom_array(grid, w, nel);
    // The first cell's grid record belongs to the skeleton that stays: it is kept and zeroed from
    // word 1 on, word 0 being left as it is. Later cells lose the record, and the link in their
    // geometry record is cleared.
    if (k == 0) {
      for (i64 w = 1; w < hcellgrid::kWords; ++w) iw[grid_at + w] = 0;
    } else {
      drels(grid_at, hcellgrid::kWords, iw);
      GeometryView(iw, geometry)[hcellgeom::kGrid] = 0;
    }
  }
  // Geometry records go in a second pass starting at the second cell, because the first pass still
  // writes the grid link into them. The first cell keeps its geometry record.
  for (std::size_t k = 1; k < cells.size(); ++k) {
    i64& geometry = CellRecView(iw, cells[k])[hcell::kGeometry];
    if (geometry > 0) drels(geometry, hcellgeom::kWords, iw);
    geometry = 0;
  }
}

void release_region_blocks(Ws iw, const std::vector<i64>& cells) {
  for (const i64 c : cells) {
    // The blocks hang from the cell record, so this runs before mrxrel_all gives the cell records
    // back.
    const i64 first = std::exchange(CellRecView(iw, c)[hcell::kFirstRegionBlock], 0);
    for (const i64 r : chain_for_release<HomRegionBlock>(iw, first)) release_region_block(iw, r);
  }
}

void release_system_tables(const SystemView& system, i64 nel, i64 nph) {
  // Zeroing these heads releases nothing; the element and phase records must already have been
  // given back by the caller.
  system[hsys::kFirstElement] = 0;
  system[hsys::kFirstPhase] = 0;
  for (const IntWord<HomSystemRecord> w :
       {hsys::kLowerUBounds, hsys::kUpperUBounds, hsys::kSubstitutional, hsys::kElementIndices})
    release_hom_array(system, w, nel);
  for (const IntWord<HomSystemRecord> w :
       {hsys::kPhaseIndices, hsys::kDistinctPhases, hsys::kDistinctSetLimits, hsys::kPhaseSets})
    release_hom_array(system, w, nph);
  // The length depends on the distinct count in the system record, which must therefore still hold
  // its set-up value here.
  release_hom_array(system, hsys::kDistinctNames,
                    hsys::kDistinctNameWords * system[hsys::kDistinctCount]);
  release_hom_array(system, hsys::kElementNames, 3 * nel);
  release_hom_array(system, hsys::kPhaseNames, 3 * nph);
  for (const IntWord<HomSystemRecord> w :
       {hsys::kPhaseKinds, hsys::kGrainBoundaryFlags, hsys::kGrainBoundaryRecords})
    release_hom_array(system, w, nph);
}

}  // namespace

void mrxrel_all(i64 output, i64 root_at, Ws iw, Ws rez, Ws rova3, i64& status) {
  const RootView root(iw, root_at);
  const SystemView system(iw, root[hroot::kSystemRecord]);
  // Both counts serve as array lengths in nearly every release below, and must match the lengths
  // the arrays were taken with.
  const i64 nel = system[hsys::kElements];
  const i64 nph = system[hsys::kPairs];
  const std::vector<i64> cells = cell_records(iw, root);
  if (output != 0) {
    const std::string dashes(48, '-');
    hom_say(dashes);
    hom_say("DEALLOCATING");
    hom_say(dashes);
  }
  // Converting pair indices needs the phase and composition set tables, so the function record is
  // touched only when both exist. It must also happen before release_system_tables gives those
  // tables back.
  const bool run_present = nph > 0 && system[hsys::kPhaseIndices] > 0 && system[hsys::kPhaseSets] > 0;
  if (run_present) restore_function_record(iw, output, system, root[hroot::kFunctionRecord]);
  restore_memory_fraction(iw, root, cells);

  // The interpolation scheme goes first, so that a failure returns while the records released
  // below are still whole. The settings conversions above have been made by then.
  clear_top(rez, rova3, status);
  if (status != 0) {
    hom_say("ERROR RELEASING DATA STRUCTURE");
    return;
  }

  release_interface_states(iw, root[hroot::kNineWordChain], nel);

  release_grid_lists(iw, root_at, cells);
  release_chain<HomElementRecord>(iw, system[hsys::kFirstElement], helem::kWords);
  release_phase_records(iw, system, nel);

  const RecordView<HomInterpolationSettings> interpolation(iw, root[hroot::kInterpolationSettings]);
  release_hom_array(interpolation, hinterp::kIndependentElements, nel);
  release_hom_array(interpolation, hinterp::kLowerLimits, nel);
  release_hom_array(interpolation, hinterp::kUpperLimits, nel);
  release_hom_array(interpolation, hinterp::kPairValues, nph);

  release_cell_grids(iw, cells, nel);
  release_region_blocks(iw, cells);
  // The addresses come from the vector, so no link is read from a released record. The first cell
  // stays, and its next link is cleared because the cells it led to are gone.
  for (std::size_t k = 0; k < cells.size(); ++k) {
    if (k == 0) {
      CellRecView(iw, cells[k])[hcell::kNext] = 0;
    } else {
      drels(cells[k], hcell::kWords, iw);
    }
  }

  const RecordView<HomCellSetRecord> cell_set(iw, root[hroot::kCellSet]);
  // The coupled arrays are released only for runs of more than one cell, with sizes read from the
  // cell-set record, which itself stays.
  if (cell_set[hcellset::kCells] > 1)
    release_coupled_system(cell_set, {cell_set[hcellset::kCoupledNonZeros], nel * cell_set[hcellset::kVolumes]});

  release_system_tables(system, nel, nph);

  const RecordView<HomUtilitiesSettings> utilities(iw, root[hroot::kUtilitiesSettings]);
  // The value 1 also tells that the marks array is to be released; resetting it afterwards keeps a
  // repeated call from coming here again.
  if (utilities[hutil::kCheckActivities] == 1) {
    release_hom_array(utilities, hutil::kActivityMarks, nel);
    utilities[hutil::kCheckActivities] = 0;
  }
}

}  // namespace vn
