// Text dumps of a homogenization run's state.
#include "diffusion/homogenization/state_dump.hpp"

#include <string>
#include <string_view>
#include <vector>

#include "diffusion/homogenization/flux_evaluation.hpp"
#include "diffusion/homogenization/grid_change_support.hpp"
#include "diffusion/homogenization/grid_equilibria.hpp"
#include "diffusion/homogenization/grid_point_cache.hpp"
#include "diffusion/homogenization/grid_point_properties.hpp"
#include "diffusion/homogenization/initial_mesh.hpp"
#include "diffusion/homogenization/run_messages.hpp"
#include "diffusion/homogenization/solver_records.hpp"
#include "diffusion/homogenization/solver_walk.hpp"
#include "diffusion/homogenization/volume_phase_amounts.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

using VolumeView = RecordView<HomVolumeRecord>;
using SubregionView = RecordView<HomSubregionRecord>;

// The lines of one dump file on unit 20.
class DumpFile {
 public:
  // replace: a new file; otherwise appended to (made when missing).
  DumpFile(const char* name, bool replace)
      : open_(unit_open(kHomTextUnit, name, replace ? UnitAccess::write : UnitAccess::append)) {}
  // Closing happens when file() returns, which frees the shared unit before the next dump file is
  // opened on it.
  ~DumpFile() {
    if (open_) unit_close(kHomTextUnit);
  }
  // A copy would close the unit a second time, so the object stays with the scope that opened it.
  DumpFile(const DumpFile&) = delete;
  DumpFile& operator=(const DumpFile&) = delete;
  bool ok() const { return open_; }
  void integer(i64 v) const { unit_write_line(kHomTextUnit, fmt_i(v, 12)); }
  void real(double v) const { unit_write_line(kHomTextUnit, fmt_e(v, 28, 16)); }
  void name(std::string_view text) const { unit_write_line(kHomTextUnit, trim_controls(text)); }

 private:
  bool open_;
};

// Writes one dump of the run: the fixed system description on the first call only, then the state.
// The cell list is gathered once at construction, so every file lists the cells in the same order
// and their lines can be matched by position.
class StateDump {
 public:
  StateDump(bool first, i64 time_step, i64 settings, Ws iw, Ws rova3, Ws rez, Ws scratch,
            double* work)
      : first_(first), time_step_(time_step), settings_(settings), iw_(iw), rova3_(rova3),
        rez_(rez), scratch_(scratch), work_(work), run_(iw, settings), cells_(hom_cells(iw, settings)) {}

  // False after a failure (error set).
  bool write(i64& error);

 private:
  // Writes one file through `body`; false when it cannot be opened or the
  // body fails.
  template <class Body>
  bool file(const char* name, bool replace, i64& error, Body body) {
    const DumpFile out(name, replace);
    if (!out.ok()) {
      error = 1;
      return false;
    }
    // A body that returns false has to set error itself; only a failed opening is given its code
    // here.
    return body(out);
  }
  bool system_files(i64& error);
  bool state_files(i64& error);
  // Gathers the requests of a cell's volumes and evaluates them, so that
  // the evaluation after it reads the cache; nothing without the cache.
  bool fill_cache(i64 cell, i64& error);
  // Called after each cell's evaluation, so that the next cell starts neither in gathering mode
  // nor with the previous cell's results marked valid.
  void clear_cache_switches() {
    run_.integration[hgrid::kCacheFilling] = 0;
    run_.integration[hgrid::kCacheValid] = 0;
  }
  bool cache() const { return run_.integration[hgrid::kCacheInUse] == 1; }

  bool first_;
  i64 time_step_, settings_;
  Ws iw_, rova3_, rez_, scratch_;
  double* work_;
  HomRunRecords run_;
  std::vector<i64> cells_;
};

bool StateDump::write(i64& error) {
  error = 0;
  // The first dump replaces the files and later dumps append to the state files, so each of those
  // grows by one block per dump while the system files stay as first written.
  if (first_ && !system_files(error)) return false;
  return state_files(error);
}

bool StateDump::system_files(i64& error) {
  Ws iw = iw_;
  const i64 nel = run_.n, nph = run_.nph;
  // A fresh walk for each file. The names and indices of the elements come from the same chain, so
  // line k of each refers to the same element; the pair files line up in the same way.
  const auto elements = [&] { return chain<HomElementRecord>(iw, run_.system[hsys::kFirstElement]); };
  const auto pairs = [&] { return chain<HomPhaseRecord>(iw, run_.system[hsys::kFirstPhase]); };
  const i64* substitutional = iw.at(run_.system[hsys::kSubstitutional]);
  // The chain of && writes the files in this order and stops at the first one that fails, leaving
  // the earlier files in place.
  return file("GEOMETRY.TXT", true, error, [&](const DumpFile& f) {
           f.integer(run_.root[hroot::kGeometry]);
           return true;
         }) &&
         file("NR_OF_EL.TXT", true, error, [&](const DumpFile& f) {
           f.integer(nel);
           return true;
         }) &&
         file("NR_OF_PH.TXT", true, error, [&](const DumpFile& f) {
           f.integer(nph);
           return true;
         }) &&
         file("NR_OF_CELLS.TXT", true, error, [&](const DumpFile& f) {
           f.integer(static_cast<i64>(cells_.size()));
           return true;
         }) &&
         file("SUBSTITUTIONAL.TXT", true, error, [&](const DumpFile& f) {
           // Any flag other than 1 is written as 0, so the file holds just these two values.
           for (i64 k = 0; k < nel; ++k) f.integer(substitutional[k] == 1 ? 1 : 0);
           return true;
         }) &&
         file("EL_NAMES.TXT", true, error, [&](const DumpFile& f) {
           for (const i64 e : elements()) f.name(RecordView<HomElementRecord>(iw, e).text(helem::kName));
           return true;
         }) &&
         file("PH_NAMES.TXT", true, error, [&](const DumpFile& f) {
           for (const i64 p : pairs()) f.name(RecordView<HomPhaseRecord>(iw, p).text(hphase::kPairName));
           return true;
         }) &&
         file("EL_INDEX.TXT", true, error, [&](const DumpFile& f) {
           for (const i64 e : elements()) f.integer(RecordView<HomElementRecord>(iw, e)[helem::kRezIndex]);
           return true;
         }) &&
         file("PH_INDEX.TXT", true, error, [&](const DumpFile& f) {
           for (const i64 p : pairs()) f.integer(RecordView<HomPhaseRecord>(iw, p)[hphase::kRezPhase]);
           return true;
         }) &&
         file("PH_COMP_SET.TXT", true, error, [&](const DumpFile& f) {
           for (const i64 p : pairs()) f.integer(RecordView<HomPhaseRecord>(iw, p)[hphase::kSet]);
           return true;
         });
}

bool StateDump::fill_cache(i64 cell, i64& error) {
  if (!cache()) return true;
  // Requests gathered for an earlier cell are dropped first, so the batch below belongs to this
  // cell alone.
  mrxreset_gather_variable_data();
  run_.integration[hgrid::kCacheFilling] = 1;
  for (const i64 v : hom_volumes(iw_, cell)) {
    i64 status = 0;
    // With the filling switch on, this pass serves to gather what each volume needs; the results
    // are read in a later pass over the same volumes.
    mrxismurmob(error, status, work_, settings_, cell, v, rova3_, scratch_, rez_, iw_);
    // Returns with the filling switch still on; mrxfiledump switches it off on the failure path.
    if (error != 0) return false;
  }
  mrxcompute_cache_data(hom_cache_mode(run_.root), rez_, rova3_, error);
  if (error != 0) return false;
  // Filling goes off and valid goes on only after the batch has succeeded, so a failed computation
  // never leaves the cache marked as usable.
  run_.integration[hgrid::kCacheFilling] = 0;
  run_.integration[hgrid::kCacheValid] = 1;
  return true;
}

bool StateDump::state_files(i64& error) {
  Ws iw = iw_;
  const i64 nel = run_.n, nph = run_.nph;
  const bool replace = first_;
  const double time = run_.cells[hcellset::kTime];
  const auto subregions = [&](i64 cell) {
    return chain<HomSubregionRecord>(
        iw, RecordView<HomCellGridRecord>(iw, hom_cell_grid(iw, cell))[hcellgrid::kFirstSubregion]);
  };
  const auto interface = [&](i64 v) { return VolumeView(iw, v)[hvol::kRegion] < 0; };
  if (!file("TIME.TXT", replace, error, [&](const DumpFile& f) {
        f.real(time);
        return true;
      }))
    return false;
  if (!file("REGIONS_PER_CELL.TXT", replace, error, [&](const DumpFile& f) {
        for (const i64 cell : cells_) {
          i64 count = 0;
          // Counts the subregions of each cell, one line per cell. The region names and phase
          // flags follow the same chain without cell separators, so these counts are what lets a
          // reader split them by cell.
          for (const i64 r : subregions(cell)) count += r > 0 ? 1 : 0;
          f.integer(count);
        }
        return true;
      }))
    return false;
  if (!file("MOLE_FRACTIONS.TXT", replace, error, [&](const DumpFile& f) {
        for (const i64 cell : cells_)
          for (const i64 v : hom_volumes(iw, cell)) {
            // Gives nel lines per volume, interface records included, in cell, volume and element
            // order, with no separator between volumes.
            const double* x = hom_volume_reals(iw, v, hvol::kMoleFractions);
            for (i64 k = 0; k < nel; ++k) f.real(x[k]);
          }
        return true;
      }))
    return false;
  // Runs of volumes on one interpolation-scheme branch; each count holds
  // the volume where the branch changes, which the next run starts after.
  if (!file("VOLUMES_PER_REGION.TXT", replace, error, [&](const DumpFile& f) {
        for (const i64 cell : cells_) {
          i64 v =
              RecordView<HomCellGridRecord>(iw, hom_cell_grid(iw, cell))[hcellgrid::kFirstVolume];
          // A cell without volumes writes no count at all.
          if (v <= 0) continue;
          i64 count = 1;
          for (;;) {
            const i64 next = VolumeView(iw, v)[hvol::kNext];
            if (next <= 0) {
              f.integer(count);
              break;
            }
            if (VolumeView(iw, next)[hvol::kBranch] == VolumeView(iw, v)[hvol::kBranch]) {
              v = next;
              ++count;
              continue;
            }
            f.integer(count + 1);
            v = VolumeView(iw, next)[hvol::kNext];
            // When the volume where the branch changes is the last of the cell, it has been
            // counted already and no further run is opened.
            if (v <= 0) break;
            // Two, because the new run includes the volume where the branch changed as well as the
            // one now in v.
            count = 2;
          }
        }
        return true;
      }))
    return false;
  if (!file("REGION_NAMES.TXT", replace, error, [&](const DumpFile& f) {
        for (const i64 cell : cells_)
          for (const i64 r : subregions(cell)) f.name(SubregionView(iw, r).text(hsubregion::kRegionName));
        return true;
      }))
    return false;
  if (!file("PHASES_IN_REGION.TXT", replace, error, [&](const DumpFile& f) {
        for (const i64 cell : cells_)
          for (const i64 r : subregions(cell)) {
            // One line per pair, nph lines for each subregion, so the block's length is nph times
            // the number of subregions.
            const i64* flags = iw.at(SubregionView(iw, r)[hsubregion::kPhasesPresent]);
            for (i64 k = 0; k < nph; ++k) f.integer(flags[k]);
          }
        return true;
      }))
    return false;
  // Every cell's lower end, its interfaces at the share of the interface
  // volume that belongs to the subregion below, and its upper end.
  if (!file("BOUNDARIES.TXT", replace, error, [&](const DumpFile& f) {
        for (const i64 cell : cells_) {
          i64 first = 0, last = 0;
          for (const i64 v : hom_volumes(iw, cell)) {
            // A single walk finds both ends of the cell; with one volume, first and last are the
            // same record.
            if (first == 0) first = v;
            last = v;
          }
          if (first == 0) continue;
          f.real(hom_volume_span(iw, first).lo);
          // Moves on by one subregion at each interface written, which pairs the first interface
          // with the first subregion, the second with the second, and so on. This relies on both
          // chains running in the same direction.
          i64 below = RecordView<HomCellGridRecord>(
              iw, hom_cell_grid(iw, cell))[hcellgrid::kFirstSubregion];
          for (const i64 v : hom_volumes(iw, cell)) {
            // An interface record that ends the chain is skipped here, since the cell's upper end
            // is written after the loop.
            if (!interface(v) || VolumeView(iw, v)[hvol::kNext] <= 0) continue;
            const HomVolumeSpan span = hom_volume_span(iw, v);
            // Once the subregions run out the share is 0, which puts the boundary at the lower end
            // of the interface volume.
            const double share = below > 0 ? double(SubregionView(iw, below)[hsubregion::kUpperShare]) : 0.0;
            // With a lower end of 2.0, a width of 0.4 and a share of 0.25 the boundary is written
            // as 2.1.
            f.real(span.lo + span.width() * share);
            if (below > 0) below = SubregionView(iw, below)[hsubregion::kNext];
          }
          f.real(hom_volume_span(iw, last).hi);
        }
        return true;
      }))
    return false;
  if (!file("VOLUME_MIDPOINTS.TXT", replace, error, [&](const DumpFile& f) {
        for (const i64 cell : cells_)
          for (const i64 v : hom_volumes(iw, cell)) f.real(VolumeView(iw, v)[hvol::kMidpoint]);
        return true;
      }))
    return false;
  if (!file("INTERFACE_U_FRACTIONS.TXT", replace, error, [&](const DumpFile& f) {
        bool any = false;
        for (const i64 cell : cells_)
          for (const i64 v : hom_volumes(iw, cell)) {
            if (!interface(v)) continue;
            any = true;
            const double* u = hom_volume_reals(iw, v, hvol::kInterfaceUFractions);
            // Each interface record holds two sets of nel values, so it gives 2 nel lines;
            // ordinary volumes give none.
            for (i64 k = 0; k < 2 * nel; ++k) f.real(u[k]);
          }
        // Without interfaces a single zero is written, so the dump still leaves an entry in this
        // file.
        if (!any) f.real(0.0);
        return true;
      }))
    return false;
  // The phase fractions of every volume at its mole fractions; its
  // chemical potentials are kept for the next file.
  std::vector<double> potentials;
  // Both buffers are reused for every volume, which is why the potentials are copied out before
  // the next evaluation overwrites them.
  std::vector<double> amounts(static_cast<std::size_t>(nph));
  std::vector<double> mu(static_cast<std::size_t>(nel));
  if (!file("PHASE_FRACTIONS.TXT", replace, error, [&](const DumpFile& f) {
        for (const i64 cell : cells_) {
          // The cache is filled, read and cleared one cell at a time. Clearing only after the last
          // cell would let one cell's valid switch stay on while the next one is gathered.
          if (!fill_cache(cell, error)) return false;
          for (const i64 v : hom_volumes(iw, cell)) {
            const double t = hom_volume_temperature(iw, settings_, v, time);
            hom_volume_phase_amounts(settings_, v, t, rova3_, scratch_, rez_, iw, amounts.data(),
                                     mu.data(), error);
            // Leaves without clearing the cache switches, which mrxfiledump then does for every
            // failure.
            if (error != 0) return false;
            for (const double a : amounts) f.real(a);
            // Appended in cell, volume and element order, nel values per volume. The next file
            // writes this list as it stands, so it has to come after this one.
            potentials.insert(potentials.end(), mu.begin(), mu.end());
          }
          clear_cache_switches();
        }
        return true;
      }))
    return false;
  if (!file("CHEMICAL_POTENTIALS.TXT", replace, error, [&](const DumpFile& f) {
        for (const double value : potentials) f.real(value);
        return true;
      }))
    return false;
  // Every volume's data again, the molar volume among them, for the last
  // two files.
  for (const i64 cell : cells_) {
    if (!fill_cache(cell, error)) return false;
    for (const i64 v : hom_volumes(iw, cell)) {
      i64 status = 0;
      // Without the cache this is the only evaluation of the volume in this loop; with it, the
      // second pass after the gathering one. Either way it has to precede the reading of the phase
      // data below.
      mrxismurmob(error, status, work_, settings_, cell, v, rova3_, scratch_, rez_, iw);
      if (error != 0) return false;
    }
    clear_cache_switches();
  }
  // The test comes first in the &&, so outside the lattice-fixed frame the file is not opened and
  // its absence is no failure.
  if (run_.system[hsys::kLatticeFixed] != 0 &&
      !file("MOLAR_VOLUME.TXT", replace, error, [&](const DumpFile& f) {
        for (const i64 cell : cells_)
          for (const i64 v : hom_volumes(iw, cell)) {
            const i64 data = VolumeView(iw, v)[hvol::kPhaseData];
            // The molar volume is the first real of the volume's phase data; a volume without such
            // data gets a zero, which keeps one line per volume.
            f.real(data > 0 ? loadr(data, iw) : 0.0);
          }
        return true;
      }))
    return false;
  // A local copy, so whatever the flux routine does with its argument, the temperature in the
  // system record stays as it is.
  double t = run_.system[hsys::kTemperature];
  // The fluxes are computed anew for the current state before they are dumped, and a failure here
  // leaves the flux file without a block for this dump.
  mrxcalc_all_fluxes(true, settings_, time_step_, iw, rova3_, rez_, scratch_, work_, error, t);
  if (error != 0) return false;
  return file("FLUXES.TXT", replace, error, [&](const DumpFile& f) {
    for (const i64 cell : cells_) {
      const i64 first =
          RecordView<HomCellGridRecord>(iw, hom_cell_grid(iw, cell))[hcellgrid::kFirstFace];
      for (const i64 s : chain<HomFaceRecord>(iw, first)) {
        const i64 fluxes = RecordView<HomFaceRecord>(iw, s)[hface::kFluxStart];
        // Writes nel lines per face, with zeros for a face that has no flux array, so the position
        // of a line still identifies its face and element.
        for (i64 k = 0; k < nel; ++k) f.real(fluxes > 0 ? loadr(fluxes + k, iw) : 0.0);
      }
    }
    return true;
  });
}

}  // namespace

void mrxfiledump(bool first, i64 time_step, i64 settings, i64& error, Ws iw, Ws rova3, Ws rez,
                 Ws scratch, double* work) {
  StateDump dump(first, time_step, settings, iw, rova3, rez, scratch, work);
  if (dump.write(error)) return;
  // Ensures that a failed dump is reported with a nonzero code even if the step that failed set
  // none; a code already set is kept.
  if (error == 0) error = 1;
  RecordView<HomGridSettings> grid(iw, RecordView<HomRootRecord>(iw, settings)[hroot::kGridSettings]);
  // A failure can strike while a cell's requests are being gathered or its cache is in use. Both
  // switches are turned off so that later evaluations in the run do not gather requests or read
  // that cell's values.
  grid[hgrid::kCacheFilling] = 0;
  grid[hgrid::kCacheValid] = 0;
  hom_say("ERROR DUMPING RESULTS TO FILE");
}

}  // namespace vn
