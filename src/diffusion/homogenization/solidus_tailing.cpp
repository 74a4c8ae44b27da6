// T-solidus tailing.
#include "diffusion/homogenization/solidus_tailing.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "diffusion/data/phase_status_commands.hpp"
#include "diffusion/homogenization/equilibrium_fallback.hpp"
#include "diffusion/homogenization/grid_equilibria.hpp"
#include "diffusion/homogenization/run_messages.hpp"
#include "diffusion/homogenization/solver_records.hpp"
#include "diffusion/homogenization/temperature_search.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/command_texts.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"

namespace vn {

namespace {

// Finds the lowest melting temperature over the finite volumes and turns it into a temperature
// rate for the time step. mrxtsol prepares equilibrium 1 and walks the cells and their volumes;
// mrxtsol_01 picks the active phases whenever the region changes, and melting_scan_volume tests
// each volume's composition. One scan object carries the minimum across the cells. The rate and
// the stored start temperature are written only after the whole walk has succeeded.
constexpr i64 kNameWords = 3;
constexpr std::size_t kRuleWidth = 48;

// Reports a pending engine error and clears it; true when there was one.
bool engine_failed() {
  // Asking consumes the error: a second call straight after a true result finds nothing, so the
  // caller must act on the first answer.
  i64 code = 0;
  if (!sg1err(code)) return false;
  reserr();
  return true;
}

// A name takes 3 words of 8 characters, so name k starts at word at + 3k (k = 2 at at + 6). Blanks
// are trimmed because the names go into condition texts such as N(name).
std::vector<std::string> element_names(Ws iw, const RecordView<HomSystemRecord>& system) {
  std::vector<std::string> names;
  const i64 at = system[hsys::kElementNames];
  for (i64 k = 0; k < system[hsys::kElements]; ++k) {
    names.emplace_back(trim_blanks(loadc(8 * kNameWords, iw.at(at + kNameWords * k))));
  }
  return names;
}

}  // namespace

void mrxtsol_01(i64 flags_a, i64 flags_b, i64 phases, i64 sets, i64 nph, i64& error, Ws iw,
                Ws rova3, Ws scratch, Ws rez) {
  // Run after each engine call, so that a failure stops the sequence at that call. It sets error
  // only on failure and nothing here sets it to 0, so the caller must pass it in as 0.
  const auto refused = [&] {
    if (!engine_failed()) return false;
    error = 1;
    hom_say("ERROR SETTING PHASE STATUS");
    return true;
  };
  hom_rova3_command(concat({rova3_command::kChangeStatus, " PHASES *=SUSPENDED,,,,;!"}), rova3,
                    scratch, rez);
  if (refused()) return;
  for (i64 j = 0; j < nph; ++j) {
    // Inside a region both arrays are the same one. At an interface with flags 1 0 0 and 0 0 1,
    // pairs 0 and 2 are entered.
    if (iw[flags_a + j] != 1 && iw[flags_b + j] != 1) continue;
    dsphst(iw[phases + j], iw[sets + j], phstatus::kEntered, 0.0, rova3, scratch, rez);
    if (refused()) return;
  }
  hom_rova3_command(concat({rova3_command::kChangeStatus, " PHASES LIQUID=ENTERED,,,,;!"}), rova3,
                    scratch, rez);
  refused();
}

void mrxtsol(i64 settings, i64& error, Ws iw, Ws rova3, Ws rez, Ws scratch, double timestep,
             double& rate, double* work) {
  const RecordView<HomRootRecord> root(iw, settings);
  const RecordView<HomSystemRecord> system(iw, root[hroot::kSystemRecord]);
  const RecordView<HomUtilitiesSettings> options(iw, root[hroot::kUtilitiesSettings]);
  const double below = options[hutil::kBelowSolidus];
  const double largest = options[hutil::kLargestGradient];
  const i64 nph = system[hsys::kPairs];
  const i64 phases = system[hsys::kPhaseIndices];
  const i64 sets = system[hsys::kPhaseSets];

  // Must come first: the conditions and status changes that follow act on the selected
  // equilibrium.
  qseleq(1, rova3);
  if (engine_failed()) {
    error = 1;
    hom_say("ERROR SELECTING EQUILIBRIUM");
    return;
  }
  // Old conditions are removed because those set below, P, T and one N per element, would
  // otherwise be added to them.
  for (const std::string& line :
       {concat({rova3_command::kSetCondition, " *=NONE,,,,;!"}),
        concat({rova3_command::kChangeStatus, " COMPONENTS *=ENTERED,,,,;!"})}) {
    hom_rova3_command(line, rova3, scratch, rez);
    if (engine_failed()) {
      error = 1;
      hom_say("ERROR INITIATING EQUILIBRIUM");
      return;
    }
  }
  dscond("P", system[hsys::kPressure], rova3, rez);

  const std::vector<std::string> elements = element_names(iw, system);
  // Solves at temperature t with whatever N conditions are set at that moment, so a volume's
  // composition must be in place before the scan calls this. On failure e holds the equilibrium's
  // own code, or 1 when only reading the liquid amount failed.
  const HomLiquidAt liquid = [&](double t, double& f, i64& e) {
    dscond("T", t, rova3, rez);
    mrxcomp_equil(settings, iw, rova3, rez, scratch, e);
    if (e != 0) return;
    qgval("NPM(LIQUID)", f, rova3, rez);
    if (engine_failed()) e = 1;
  };

  const double start = options[hutil::kStartTemperature];
  MeltingScan scan{start, start, true};
  const i64 first_cell = RecordView<HomCellSetRecord>(iw, root[hroot::kCellSet])[hcellset::kFirstCell];
  for (const i64 cell : chain<HomCellRecord>(iw, first_cell)) {
    const i64 geometry = RecordView<HomCellRecord>(iw, cell)[hcell::kGeometry];
    const RecordView<HomCellGridRecord> grid(
        iw, RecordView<HomCellGeometryRecord>(iw, geometry)[hcellgeom::kGrid]);
    RecordView<HomSubregionRecord> region(iw, grid[hcellgrid::kFirstSubregion]);
    // A cell without subregions adds nothing to the minimum.
    if (!region) continue;
    i64 flags_a = region[hsubregion::kPhasesPresent];
    i64 flags_b = flags_a;
    i64 previous = 0;
    for (const i64 v : chain<HomVolumeRecord>(iw, grid[hcellgrid::kFirstVolume])) {
      const RecordView<HomVolumeRecord> volume(iw, v);
      const i64 number = volume[hvol::kRegion];
      // A new region's phases at its first volume; an interface volume
      // sees those of both regions beside it.
      if (previous == 0 || number != RecordView<HomVolumeRecord>(iw, previous)[hvol::kRegion]) {
        // A negative number marks an interface volume. For volumes numbered 1, 1, -1, 2 the phases
        // are set at the first, third and fourth: region 1, both regions, then region 2.
        if (previous != 0 && number < 0) {
          flags_b = region[hsubregion::kPhasesPresent];
          // The only place where the region advances, so the walk relies on an interface volume
          // between neighbouring regions. After the last region it stays put and both flag arrays
          // are the same.
          if (region.next() > 0) region = RecordView<HomSubregionRecord>(iw, region.next());
          flags_a = region[hsubregion::kPhasesPresent];
        } else {
          flags_a = flags_b = region[hsubregion::kPhasesPresent];
        }
        mrxtsol_01(flags_a, flags_b, phases, sets, nph, error, iw, rova3, scratch, rez);
        if (error != 0) return;
      }
      previous = v;

      const i64 composition = volume[hvol::kMoleFractions];
      for (std::size_t i = 0; i < elements.size(); ++i) {
        work[i] = loadr(composition + static_cast<i64>(i), iw);
        dscond(concat({"N(", elements[i], ")"}), work[i], rova3, rez);
      }
      // Comes after the N conditions, which the liquid function uses at every temperature tried.
      melting_scan_volume(scan, liquid, error);
      if (error != 0) return;
    }
  }

  // For example, with t_min 1500, distance 10, current temperature 1400 and a timestep of 100 the
  // rate is (1490 - 1400) / 100 = 0.9, cut to 0.5 if that is the largest allowed.
  rate = melting_tailing_rate(scan.t_min, below, system[hsys::kTemperature], timestep, largest);
  options[hutil::kStartTemperature] = scan.t_min;
  // Only the message drops the decimals: 1523.7 is logged as 1523, while the next scan starts from
  // 1523.7.
  hom_say({"Incipient melting temperature: ", static_cast<i64>(std::trunc(scan.t_min))});
  hom_say(std::string(kRuleWidth, '-'));
}

}  // namespace vn
