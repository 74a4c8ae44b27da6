// The grid update of a homogenization run after a time step.
#include "diffusion/homogenization/grid_update.hpp"

#include <string>
#include <vector>

#include "diffusion/homogenization/composition_grid.hpp"
#include "diffusion/homogenization/grid_change_support.hpp"
#include "diffusion/homogenization/grid_geometry.hpp"
#include "diffusion/homogenization/grid_point_cache.hpp"
#include "diffusion/homogenization/interface_correction.hpp"
#include "diffusion/homogenization/new_subregion.hpp"
#include "diffusion/homogenization/outer_merge.hpp"
#include "diffusion/homogenization/run_messages.hpp"
#include "diffusion/homogenization/run_stage_services.hpp"
#include "diffusion/homogenization/solver_arrays.hpp"
#include "diffusion/homogenization/solver_records.hpp"
#include "diffusion/homogenization/solver_walk.hpp"
#include "diffusion/homogenization/subregion_deletion.hpp"
#include "diffusion/homogenization/target_widths.hpp"
#include "diffusion/homogenization/volume_merge.hpp"
#include "diffusion/homogenization/volume_split.hpp"
#include "diffusion/data/diffusion_records.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

using VolumeView = RecordView<HomVolumeRecord>;
using SubregionView = RecordView<HomSubregionRecord>;
using GridView = RecordView<HomCellGridRecord>;
using BlockView = RecordView<HomRegionBlock>;

// A volume wider than kSplit times its target width is split, one
// narrower than kMerge times it merged; equality does neither.
constexpr double kSplit = 2.0;
constexpr double kMerge = 0.5;
// The interface correction acts on a side whose ideal share exceeds this
// factor times its actual one.
constexpr double kCorrectionFactor = 2.0;

bool too_wide(Ws iw, i64 v) {
  return hom_volume_span(iw, v).width() > kSplit * double(VolumeView(iw, v)[hvol::kTargetWidth]);
}
bool too_narrow(Ws iw, i64 v) {
  return hom_volume_span(iw, v).width() < kMerge * double(VolumeView(iw, v)[hvol::kTargetWidth]);
}

// The number of finite volumes that the cell's Jacobian arrays and region
// blocks were last taken for: the blocks' point counts, an interface volume
// counted in the blocks on both its sides. (The cell grid's count has been
// moved on by the splits, merges and deletions since.) The cell grid's
// count when there are no blocks.
i64 volumes_at_last_build(Ws iw, i64 cell, const GridView& grid) {
  i64 points = 0, blocks = 0;
  for (const i64 b : chain<HomRegionBlock>(iw, RecordView<HomCellRecord>(iw, cell)[hcell::kFirstRegionBlock])) {
    points += BlockView(iw, b)[hblock::kPoints];
    ++blocks;
  }
  return blocks > 0 ? points - (blocks - 1) : i64(grid[hcellgrid::kVolumes]);
}

// Releases the block chain of the cell, the last block first.
void release_blocks(Ws iw, const RecordView<HomCellRecord>& cell) {
  std::vector<i64> blocks;
  for (const i64 b : chain<HomRegionBlock>(iw, cell[hcell::kFirstRegionBlock])) blocks.push_back(b);
  for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) release_region_block(iw, *it);
  cell[hcell::kFirstRegionBlock] = 0;
}

// One block per subregion, of as many points as it has volumes.
bool take_blocks(Ws iw, const RecordView<HomCellRecord>& cell, const GridView& grid) {
  i64* link = &cell[hcell::kFirstRegionBlock];
  for (const i64 r : chain<HomSubregionRecord>(iw, grid[hcellgrid::kFirstSubregion])) {
    const i64 n = SubregionView(iw, r)[hsubregion::kVolumes];
    i64 at = 0;
    dtake(at, hblock::kWords, iw);
    if (at <= 0) return false;
    const BlockView block(iw, at);
    *link = at;
    link = &block[hblock::kNext];
    if (!take_region_block_arrays(block, n)) return false;
  }
  return true;
}

// The in-cell Jacobian's arrays released with the sizes they were taken
// with and taken again for the grid as it is now, with their pattern.
bool rebuild_jacobian(i64 root_at, i64 cell, const GridView& grid, i64 nel, i64 old_nnz, i64 old_volumes, Ws iw) {
  release_cell_system(grid, {old_nnz, nel * old_volumes});
  return take_cell_system(root_at, cell, nel, iw) &&
         take_cell_step_arrays(grid, nel * grid[hcellgrid::kVolumes]);
}

// The coupling arrays of several cells, again for the new volume counts.
bool rebuild_coupling(i64 root_at, const RecordView<HomCellSetRecord>& cells, i64 nel, i64 old_volumes, Ws iw) {
  release_coupled_system(cells, {cells[hcellset::kCoupledNonZeros], nel * old_volumes});
  return take_coupled_system(root_at, nel, iw);
}

// Whether volume u is squeezed: first of the cell with an interface
// volume next, last with one before, or between two of them.
bool squeezed(Ws iw, i64 u) {
  const VolumeView vol(iw, u);
  if (hom_is_interface(iw, u)) return false;
  const i64 prev = vol[hvol::kPrevious];
  const i64 next = vol[hvol::kNext];
  return (prev <= 0 && hom_is_interface_beside(iw, next)) || (next <= 0 && hom_is_interface_beside(iw, prev)) ||
         (hom_is_interface_beside(iw, prev) && hom_is_interface_beside(iw, next));
}

}  // namespace

void mrxgridupdate_newsubr(i64& new_phases, i64& new_subregion, i64 root_at, i64 cell, Ws iw,
                           Ws rova3, Ws rez, Ws scratch, double* work, i64& error) {
  const GridView grid(iw, hom_cell_grid(iw, cell));
  const i64 first_volume = grid[hcellgrid::kFirstVolume];
  i64 last_volume = first_volume;
  for (const i64 v : chain<HomVolumeRecord>(iw, first_volume)) last_volume = v;
  const i64 first_sub = grid[hcellgrid::kFirstSubregion];
  for (const i64 r : chain<HomSubregionRecord>(iw, first_sub)) {
    const SubregionView sub(iw, r);
    for (const bool lower : {true, false}) {
      const i64 head = lower ? sub[hsubregion::kLowerInactive] : sub[hsubregion::kUpperInactive];
      const i64 record = find_in_chain<HomInactivePhaseRecord>(
          iw, head, [&](i64 at) { return RecordView<HomInactivePhaseRecord>(iw, at)[hinact::kActivate] == 1; });
      if (record <= 0) continue;
      // The subregion's first and last volume, and the place of the new one.
      i64 own_first = 0, own_last = 0;
      for (const i64 v : chain<HomVolumeRecord>(iw, first_volume)) {
        if (VolumeView(iw, v)[hvol::kRegion] != sub[hsubregion::kNumber]) continue;
        if (own_first == 0) own_first = v;
        own_last = v;
      }
      const bool lower_boundary = lower && r == first_sub;
      const bool between = lower ? r != first_sub : sub[hsubregion::kNext] > 0;
      i64 place = last_volume;
      if (lower_boundary) place = first_volume;
      if (lower && between) place = own_first > 0 ? i64(VolumeView(iw, own_first)[hvol::kPrevious]) : 0;
      if (!lower && between) place = own_last > 0 ? i64(VolumeView(iw, own_last)[hvol::kNext]) : 0;
      mrxgridupdate_newsubr2(new_phases, new_subregion, lower_boundary, between, root_at, cell, place, r, record,
                             head, iw, rova3, scratch, rez, work, error);
      if (error != 0) {
        hom_say(lower ? "ERROR ACTIVATING PHASE 1" : "ERROR ACTIVATING PHASE 2");
        return;
      }
      const RecordView<HomRootRecord> root(iw, root_at);
      if (RecordView<HomGridSettings>(iw, root[hroot::kGridSettings])[hgrid::kCacheResize] == 1)
        mrxpreinit_data_cache(root_at, iw, 0);
      return;
    }
  }
}

void mrxgridupdate_cell(i64 root_at, i64 cell_at, Ws iw, Ws rova3, Ws rez, Ws scratch, double* work,
                        i64& error, bool& changed, bool skip_correction, i64& new_phases,
                        bool last_step) {
  const HomRunRecords run(iw, root_at);
  const RecordView<HomCellRecord> cell(iw, cell_at);
  const GridView grid(iw, hom_cell_grid(iw, cell_at));
  const i64 nel = run.n;
  const RecordView<HomGridSettings> settings = run.integration;
  changed = false;
  // The cell's coordinates depend only on the moles and the chain of
  // volumes and are the same however often they are worked out: they are
  // worked out again only after a step that may have moved matter or
  // volumes since the last time.
  bool placed = false;
  const auto place = [&] {
    if (!placed) mrxgridupdate_coord(root_at, cell_at, iw, work);
    placed = true;
  };

  // 1. Subregions that stayed thin longer than the critical-step count go.
  bool deleted_any = false;
  for (i64 r = grid[hcellgrid::kFirstSubregion]; r > 0;) {
    const SubregionView sub(iw, r);
    const i64 next = sub[hsubregion::kNext];
    if (sub[hsubregion::kCriticalSteps] <= settings[hgrid::kCriticalSteps]) {
      r = next;
      continue;
    }
    const i64 after_next = next > 0 ? i64(SubregionView(iw, next)[hsubregion::kNext]) : 0;
    bool deleted = false;
    mrxgridupdate_delsubr(r, root_at, cell_at, iw, rova3, rez, scratch, work, error, deleted);
    if (error != 0) {
      hom_say("ERROR ON CALL TO DELETE SUBREGION");
      return;
    }
    if (deleted) {
      if (settings[hgrid::kCacheResize] == 1) mrxpreinit_data_cache(root_at, iw, 0);
      deleted_any = true;
    }
    placed = false;
    place();
    // On with the subregion that now follows r's place: past a neighbour
    // that merged into the one before r.
    const bool next_kept = next > 0 && find_in_chain<HomSubregionRecord>(
                                           iw, grid[hcellgrid::kFirstSubregion], [&](i64 s) { return s == next; }) > 0;
    r = !deleted || next_kept ? next : after_next;
  }

  // 2. A phase that became stable gets its subregion.
  i64 new_subregion = 0;
  if (new_phases != 0) {
    if (run.root[hroot::kNonIsothermal] == 0) {
      mrxgridupdate_24(root_at, cell_at, iw, rova3, rez, scratch, work, error);
      if (error != 0) {
        hom_say("ERROR ENTERING INACTIVE PHASE");
        return;
      }
    }
    mrxgridupdate_newsubr(new_phases, new_subregion, root_at, cell_at, iw, rova3, rez, scratch, work, error);
    if (error != 0) {
      hom_say("ERROR ENTERING INACTIVE PHASE");
      return;
    }
    placed = false;
    place();
  }

  // 3. The interface correction.
  if (!skip_correction && run.system[hsys::kMovingInterfaces] == 1 && new_subregion == 0) {
    place();
    mrxgridupdate_corrintlfi(root_at, cell_at, kCorrectionFactor, iw, rova3, rez, scratch, work, error);
    placed = false;
    if (error != 0) {
      hom_say("ERROR ON CALL TO CORRECT INTERFACE");
      return;
    }
  }

  // 4.-7. Whether any ordinary volume left its width band.
  place();
  for (const i64 v : chain<HomVolumeRecord>(iw, grid[hcellgrid::kFirstVolume])) {
    if (hom_is_interface(iw, v)) continue;
    if (too_wide(iw, v) || too_narrow(iw, v)) {
      changed = true;
      break;
    }
  }
  if (deleted_any || new_phases != 0) changed = true;
  const bool composition_mode = hldevmodecommon.on != kFalse && settings[hgrid::kCompositionGrid] == 1;
  if (!changed && !composition_mode) return;

  // 8.-10. New target widths, then the split and merge of volumes.
  changed = false;
  mrxgridupdate_optwid(root_at, cell_at, iw, error);
  if (error != 0) {
    hom_say("ERROR UPDATING GRID. OPTIMUM WIDTH CALC 1.");
    return;
  }
  if (!composition_mode) {
    // Walked by hand: a split or merge changes the volumes that follow.
    for (i64 v = grid[hcellgrid::kFirstVolume]; v > 0;) {
      i64 u = VolumeView(iw, v)[hvol::kNext];
      if (!hom_is_interface(iw, v)) {
        if (too_wide(iw, v)) {
          placed = false;
          mrxgridupdate_splitlfi(root_at, cell_at, v, iw, work, error);
          if (error != 0) {
            hom_say("ERROR UPDATING GRID. CALL TO SPLIT.");
            return;
          }
          changed = true;
        } else if (too_narrow(iw, v)) {
          i64 merged = v;
          placed = false;
          mrxgridupdate_mergelfi(root_at, cell_at, merged, iw, work, error);
          if (error != 0) {
            hom_say("ERROR UPDATING GRID. CALL TO MERGE.");
            return;
          }
          changed = true;
        }
      }
      if (last_step && u > 0 && squeezed(iw, u)) {
        const i64 beyond = VolumeView(iw, u)[hvol::kNext];
        placed = false;
        mrxgridupdate_splitlfi(root_at, cell_at, u, iw, work, error);
        if (error != 0) {
          hom_say("ERROR UPDATING GRID. CALL TO SPLIT.");
          return;
        }
        changed = true;
        u = beyond;
      }
      v = u;
    }
  } else {
    i64 moved = changed ? 1 : 0;
    i64 ignored = 0;
    placed = false;
    mrxgridupdate_compbased(moved, root_at, cell_at, iw, work, ignored);
    changed = moved != 0;
  }
  if (deleted_any || new_phases != 0) changed = true;
  if (!changed) return;

  // 13.-14. Target widths for the new grid; indices and counts.
  place();
  mrxgridupdate_optwid(root_at, cell_at, iw, error);
  if (error != 0) {
    hom_say("ERROR UPDATING GRID. OPTIMUM WIDTH CALC 2.");
    return;
  }
  const i64 old_nnz = grid[hcellgrid::kNonZeros];
  const i64 old_volumes = volumes_at_last_build(iw, cell_at, grid);
  i64 index = 0;
  for (const i64 v : chain<HomVolumeRecord>(iw, grid[hcellgrid::kFirstVolume])) VolumeView(iw, v)[hvol::kNumber] = ++index;
  grid[hcellgrid::kVolumes] = index;
  grid[hcellgrid::kFaces] = chain<HomFaceRecord>(iw, grid[hcellgrid::kFirstFace]).count();
  grid[hcellgrid::kBoundaryPoints] = chain<HomGridPointRecord>(iw, grid[hcellgrid::kFirstGridPoint]).count();

  // 15.-16. The Jacobian's pattern and the region blocks for the new grid.
  if (!rebuild_jacobian(root_at, cell_at, grid, nel, old_nnz, old_volumes, iw)) {
    error = 1;
    return;
  }
  release_blocks(iw, cell);
  if (!take_blocks(iw, cell, grid)) {
    error = 1;
    return;
  }

  // 17. Every block holds as many points as the volumes of its run.
  i64 block = cell[hcell::kFirstRegionBlock];
  i64 count = 0;
  bool mismatch = false;
  for (const i64 v : chain<HomVolumeRecord>(iw, grid[hcellgrid::kFirstVolume])) {
    ++count;
    const bool closes = (hom_is_interface(iw, v) && count > 1) || VolumeView(iw, v)[hvol::kNext] <= 0;
    if (!closes) continue;
    if (block <= 0 || BlockView(iw, block)[hblock::kPoints] != count) mismatch = true;
    block = block > 0 ? i64(BlockView(iw, block)[hblock::kNext]) : 0;
    count = 1;
  }
  if (mismatch || block > 0) {
    hom_say("ERROR UPDATING GRID. GRID POINT NUMBER MISMATCH.");
    error = 1;
  }
}

void mrxgridupdate(i64 root_at, Ws iw, Ws rova3, Ws rez, Ws scratch, double* work, i64& error,
                   bool& grid_changed, i64& skip_correction, bool& new_phases, bool last_step) {
  grid_changed = false;
  const HomRunRecords run(iw, root_at);
  i64 flag = new_phases ? 1 : 0;
  const std::vector<i64> cells = hom_cells(iw, root_at);
  for (const i64 cell : cells) {
    bool changed = false;
    mrxgridupdate_cell(root_at, cell, iw, rova3, rez, scratch, work, error, changed, skip_correction != 0, flag,
                       last_step);
    new_phases = flag != 0;
    if (error != 0) {
      hom_say("ERROR IN GRIDUPDATE");
      return;
    }
    if (changed) grid_changed = true;
  }
  if (!grid_changed) return;
  const RecordView<HomCellSetRecord> cell_set = run.cells;
  const i64 old_volumes = cell_set[hcellset::kVolumes];
  i64 total = 0;
  for (const i64 cell : cells) total += GridView(iw, hom_cell_grid(iw, cell))[hcellgrid::kVolumes];
  cell_set[hcellset::kVolumes] = total;
  if (cells.size() >= 2 && cell_set[hcellset::kCoupledValues] != 0 &&
      !rebuild_coupling(root_at, cell_set, run.n, old_volumes, iw)) {
    error = 1;
    hom_say("ERROR IN GRIDUPDATE");
  }
}

}  // namespace vn
