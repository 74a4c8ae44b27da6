// Site fractions and volume fractions at the grid points of a stored
// region.
#include "diffusion/homogenization/stored_site_fractions.hpp"

#include <string>
#include <vector>

#include "database/database.hpp"
#include "diffusion/data/diffusion_data_lookup.hpp"
#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/site_fraction_profiles.hpp"
#include "diffusion/data/time_functions.hpp"
#include "diffusion/homogenization/grid_change_support.hpp"
#include "diffusion/homogenization/grid_equilibria.hpp"
#include "diffusion/homogenization/run_messages.hpp"
#include "diffusion/homogenization/solver_records.hpp"
#include "ips/grid_point_equilibrium.hpp"
#include "rez/data/phase_queries.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"

namespace vn {

namespace {

constexpr i64 kNameWidth = 24;
// Room for the sublattices and constituents of one phase.
constexpr std::size_t kSublatticeRoom = 10;
constexpr std::size_t kConstituentRoom = 200;

// Phases of any other type get site fractions only; the volume-fraction array is created, reset
// and filled just for these two types.
bool dispersed(const PhaseView& lap) {
  return lap[phrec::kType] == phrec::kLamellar || lap[phrec::kType] == phrec::kSpheroid;
}

// Builds the name used in messages and state-variable texts: a phase FCC with set number 2 gives
// "FCC#2". The buffer goes in filled with blanks, which are trimmed from the result.
std::string phase_label(const PhaseView& lap, Ws rez) {
  std::string name(kNameWidth, ' ');
  gsphb(name, lap[phrec::kPhase], rez);
  return concat({trim_blanks(name), "#", std::to_string(lap[phrec::kSet])});
}

}  // namespace

void dav2yf(const double* composition, i64 nel, i64 n, Ws iw, Ws rez, Ws rova3, Ws /*third*/,
            i64& error, i64 region_at, i64 cell, i64 volume, double* scratch) {
  reserr();
  const RecordView<HomRootRecord> root(iw, iw[dws::kHomogenization]);
  const RecordView<HomSystemRecord> system(iw, root[hroot::kSystemRecord]);
  const RegionView region(iw, region_at);
  const RecordView<HomVolumeRecord> own(iw, volume);
  const i64 start = own[hvol::kPrevious];
  // An interface volume has a negative region number; in that case the number is taken from the
  // volume before it.
  const i64 number = own[hvol::kRegion] >= 1 ? i64(own[hvol::kRegion])
                                             : i64(RecordView<HomVolumeRecord>(iw, start)[hvol::kRegion]);
  const i64 grid = hom_cell_grid(iw, cell);
  const i64 sub = hom_subregion_numbered(iw, RecordView<HomCellGridRecord>(iw, grid)[hcellgrid::kFirstSubregion], number);
  double lower_end = 0.0;
  if (start > 0 && sub > 0) {
    const HomVolumeSpan span = hom_volume_span(iw, start);
    // The region owns only the upper part of the volume in which it starts. With lo = 0, width 2
    // and a lower share of 0.25 it begins at 1.5. The offset turns the region's own grid
    // coordinates into cell coordinates for the temperature lookup.
    lower_end = span.lo + span.width() * (1.0 - RecordView<HomSubregionRecord>(iw, sub)[hsubregion::kLowerShare]);
  }

  if (region[regrec::kFirstPhase] <= 0) {
    st1err(1234, "DAV2YF", "LAP0=0");
    error = 1;
    return;
  }
  // The phase records are gathered once, since the list is walked again for every grid point.
  std::vector<i64> laps;
  for (const i64 lap : chain<DiffusionRecord>(iw, region[regrec::kFirstPhase])) laps.push_back(lap);
  for (const i64 at : laps) {
    const PhaseView lap(iw, at);
    if (!dispersed(lap)) continue;
    if (lap[phrec::kVolumeFractions] <= 0) {
      const std::string name = phase_label(lap, rez);
      if (error_pending()) {
        error = 1;
        return;
      }
      hom_say(concat({" WARNING: ", name, " HAS NO VOLUME FRACTION", ", CREATING ONE"}));
      i64 array = 0;
      // Points are numbered from 1, so n + 1 words are taken and word 0 stays unused here.
      dtake(array, n + 1, iw);
      lap[phrec::kVolumeFractions] = array;
    }
    // Every point is marked missing before the first equilibrium, so after a failure the points
    // not reached read as missing and not as amounts of an earlier state.
    for (i64 j = 1; j <= n; ++j) storr(lap[phrec::kVolumeFractions] + j, iw, kMissingReal);
  }

  // The branch and grid-point number of the region's first own volume.
  const i64 source = own[hvol::kRegion] < 0 && start > 0 ? start : volume;
  const i64 branch = RecordView<HomVolumeRecord>(iw, source)[hvol::kBranch];
  const i64 hint = RecordView<HomVolumeRecord>(iw, source)[hvol::kGridPoint];
  const bool thermal = root[hroot::kNonIsothermal] == 1;
  const double time = RecordView<HomCellSetRecord>(iw, root[hroot::kCellSet])[hcellset::kTime];
  const i64* substitutional = iw.at(system[hsys::kSubstitutional]);
  const i64 header = lgwvok(rez);
  // Without a header the vacancy element becomes kMissingInt. That value also ends the element
  // loop below, so no element is then skipped as the vacancy.
  const i64 vacancy = header > 0 ? rez[header + ddr::kVacancyElement] : kMissingInt;

  // gsphs receives bare pointers without their lengths, so these buffers must be large enough for
  // the largest phase of the region.
  std::vector<i64> counts(kSublatticeRoom), species(kConstituentRoom);
  std::vector<double> fractions(kConstituentRoom), sites(kSublatticeRoom), sums(3);
  for (i64 j = 1; j <= n; ++j) {
    double t = system[hsys::kTemperature];
    if (thermal) {
      i64 ierr = 0;
      t = dctemp(time, loadr(region[regrec::kGrid] + j, iw) + lower_end, ierr, iw);
    }
    // The layout sc_ce receives is the nel fractions, then temperature, then pressure: with nel =
    // 3 they fill words 0 to 2, 3 and 4. It is refilled for every point.
    for (i64 i = 0; i < nel; ++i) scratch[i] = composition[(j - 1) * nel + i];
    scratch[nel] = t;
    scratch[nel + 1] = system[hsys::kPressure];
    i64 err = 0;
    sc_ce(rez, rova3, branch, hint, err, scratch);
    if (err != 0) {
      hom_say("FAILED TO SAVE RESULTS");
      error = err;
      return;
    }
    for (const i64 at : laps) {
      const PhaseView lap(iw, at);
      i64 set = lap[phrec::kSet], nsub = 0;
      // Reads the phase's state from the equilibrium just computed for point j, so it has to come
      // after sc_ce and before the next point.
      gsphs(lap[phrec::kPhase], set, nsub, counts.data(), species.data(), fractions.data(),
            sites.data(), sums.data(), rez);
      if (!error_pending()) dsyfw(region_at, at, j, fractions.data(), iw);
      if (error_pending()) {
        error = 1;
        return;
      }
      if (!dispersed(lap)) continue;
      const std::string label = phase_label(lap, rez);
      double amount = 0.0;
      // k counts the elements without the vacancy and so indexes the system's element arrays. For
      // the sequence VA, C, FE, C gets 0 and FE gets 1; raising k for the vacancy would shift
      // every later element.
      i64 k = 0;
      for (i64 e = dffc(rez); e != kMissingInt && !error_pending(); e = dfnc(e, rez)) {
        if (e == vacancy) continue;
        // Only substitutional elements add to the phase's amount; interstitial ones are passed
        // over but still raise k.
        if (k < nel && substitutional[k] == 1) {
          double value = 0.0;
          qgval(concat({"N(", label, ",", hom_element_name(iw, system.address(), k), ")"}), value,
                rova3, rez);
          amount += value;
        }
        ++k;
      }
      if (error_pending()) {
        error = 1;
        return;
      }
      // Reached only when every element was read without error, so a partial sum is never stored.
      storr(lap[phrec::kVolumeFractions] + j, iw, amount);
    }
  }
  error = 0;
}

}  // namespace vn
