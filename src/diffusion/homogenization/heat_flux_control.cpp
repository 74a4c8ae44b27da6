// Heat-flux control of the temperature.
#include "diffusion/homogenization/heat_flux_control.hpp"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/molar_volumes.hpp"
#include "diffusion/data/phase_status_commands.hpp"
#include "diffusion/data/time_functions.hpp"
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

// A volume's size times this is its volume in a cylindrical and in a
// spherical cell.
constexpr double kCylindricalFactor = 6.283185307;
constexpr double kSphericalFactor = 12.566370614;
constexpr double kHeatFlowFactor = 10.0;
constexpr double kToleranceFactor = 100.0;

constexpr std::string_view kNoHeatFlow = "ERROR. MISSING GLOBAL CONDITION Q";
constexpr std::string_view kNoEnthalpy = "ERROR COMPUTING SYSTEM ENTHALPY";

// Reports a pending engine error and clears it: error := 1.
bool engine_failed(i64& error) {
  i64 code = 0;
  if (!sg1err(code)) return false;
  reserr();
  error = 1;
  return true;
}

double geometry_factor(i64 geometry) {
  if (geometry == 0) return 1.0;
  return geometry == 1 ? kCylindricalFactor : kSphericalFactor;
}

// The names and REZ phases the walk asks ROVA-3 about, read once a call.
struct EnthalpySystem {
  std::vector<std::string> elements, phases;
  std::vector<i64> rez_phases;
  const i64* substitutional = nullptr;
  bool per_substitutional_mole = false;
};

EnthalpySystem read_system(Ws iw, i64 system_at) {
  const RecordView<HomSystemRecord> system(iw, system_at);
  EnthalpySystem s;
  for (const i64 e : chain<HomElementRecord>(iw, system[hsys::kFirstElement])) {
    s.elements.emplace_back(trim_blanks(RecordView<HomElementRecord>(iw, e).text(helem::kName)));
  }
  for (const i64 p : chain<HomPhaseRecord>(iw, system[hsys::kFirstPhase])) {
    const RecordView<HomPhaseRecord> pair(iw, p);
    s.phases.emplace_back(trim_blanks(pair.text(hphase::kPairName)));
    s.rez_phases.push_back(pair[hphase::kRezPhase]);
  }
  s.substitutional = iw.at(system[hsys::kSubstitutional]);
  s.per_substitutional_mole = system[hsys::kMoleFractionBasis] == 0;
  return s;
}

// Enters the pairs that region `region` holds (amount 1), after suspending
// every phase when `suspend_others`.
bool enter_region_phases(Ws iw, i64 system, i64 region, bool suspend_others, Ws rova3, Ws scratch,
                         Ws rez, i64& error) {
  if (suspend_others) {
    hom_rova3_command(concat({rova3_command::kChangeStatus, " PHASES *=SUSPENDED,,,,;!"}), rova3,
                      scratch, rez);
    if (engine_failed(error)) return false;
  }
  if (region <= 0) return true;
  const i64 nph = RecordView<HomSystemRecord>(iw, system)[hsys::kPairs];
  const i64 flags = RecordView<HomSubregionRecord>(iw, region)[hsubregion::kPhasesPresent];
  for (i64 j = 0; j < nph; ++j) {
    if (iw[flags + j] != 1) continue;
    dsetst(hom_pair_phase(iw, system, j), hom_pair_set(iw, system, j), phstatus::kEntered, rova3,
           scratch, rez);
    if (engine_failed(error)) return false;
  }
  return true;
}

// The value of a state variable; false (error 1) when ROVA-3 refuses it.
bool value_of(const std::string& name, double& value, Ws rova3, Ws rez, i64& error) {
  qgval(name, value, rova3, rez);
  return !engine_failed(error);
}

}  // namespace

void mrxheatfluxcontrol(i64 settings, bool initialising, double t0, double pressure, double time0,
                        double h0, double time1, double& t_new, double& h_new, double* work,
                        Ws iw, Ws rova3, Ws rez, Ws scratch, i64& error) {
  if (initialising) {
    dcvldt(iw, rez);
    mrxheatfluxcontrol_1(t0, pressure, time0, h_new, settings, iw, rova3, rez, scratch, work,
                         error);
    return;
  }
  const RecordView<HomRootRecord> root(iw, settings);
  const RecordView<HomGridSettings> integration(iw, root[hroot::kGridSettings]);
  const double tolerance = kToleranceFactor * integration[hgrid::kAccuracyFactor];

  const i64 q = global_function('Q', iw);
  if (q == 0) {
    error = 1;
    hom_say(kNoHeatFlow);
    return;
  }
  double heat_flow = 0.0;
  i64 lpos = q + funcrec::kFirstRange;
  const std::array<double, 4> at_start{t0, pressure, time0, 0.0};
  drtmpt(lpos, at_start, heat_flow, iw);
  if (engine_failed(error)) return;
  const double target = h0 - (time1 - time0) * kHeatFlowFactor * heat_flow;

  const HomEnthalpyAt enthalpy = [&](double t, double& h, i64& e) {
    mrxheatfluxcontrol_1(t, pressure, time1, h, settings, iw, rova3, rez, scratch, work, e);
  };
  heat_flux_temperature_search(t0, target, tolerance, enthalpy, t_new, h_new, error);
}

void mrxheatfluxcontrol_1(double t, double pressure, double time, double& h, i64 settings, Ws iw,
                          Ws rova3, Ws rez, Ws scratch, double* work, i64& error) {
  const RecordView<HomRootRecord> root(iw, settings);
  const i64 system = root[hroot::kSystemRecord];
  const EnthalpySystem s = read_system(iw, system);
  const std::size_t nph = s.phases.size();

  qseleq(1, rova3);
  if (engine_failed(error)) return;
  hom_rova3_command(concat({rova3_command::kChangeStatus, " COMPONENTS *=ENTERED,,,,;!"}), rova3,
                    scratch, rez);
  if (engine_failed(error)) return;
  hom_rova3_command(concat({rova3_command::kSetCondition, " *=NONE,,,,;!"}), rova3, scratch, rez);
  if (engine_failed(error)) return;
  dscond("T", t, rova3, rez);
  if (engine_failed(error)) return;
  dscond("P", pressure, rova3, rez);
  if (engine_failed(error)) return;

  // Molar enthalpies, phase fractions, molar volumes and phase amounts.
  double* hm = work;
  double* fraction = work + nph;
  double* vm = work + 2 * nph;
  double* amount = work + 3 * nph;
  const double factor = geometry_factor(root[hroot::kGeometry]);
  const std::array<double, 3> tpt{t, pressure, time};

  h = 0.0;
  const i64 first_cell = RecordView<HomCellSetRecord>(iw, root[hroot::kCellSet])[hcellset::kFirstCell];
  for (const i64 cell : chain<HomCellRecord>(iw, first_cell)) {
    const i64 geometry = RecordView<HomCellRecord>(iw, cell)[hcell::kGeometry];
    const RecordView<HomCellGridRecord> grid(
        iw, RecordView<HomCellGeometryRecord>(iw, geometry)[hcellgeom::kGrid]);
    i64 region = grid[hcellgrid::kFirstSubregion];
    if (!enter_region_phases(iw, system, region, true, rova3, scratch, rez, error)) return;
    bool after_interface = false;
    for (const i64 v : chain<HomVolumeRecord>(iw, grid[hcellgrid::kFirstVolume])) {
      const RecordView<HomVolumeRecord> volume(iw, v);
      const bool interface = volume[hvol::kRegion] < 0;
      // An interface volume sees the phases of both regions, the next
      // volume those of its own region only.
      if (interface) {
        const i64 next = region > 0 ? RecordView<HomSubregionRecord>(iw, region).next() : 0;
        if (next > 0) region = next;
        if (!enter_region_phases(iw, system, next, false, rova3, scratch, rez, error)) return;
      } else if (after_interface) {
        if (!enter_region_phases(iw, system, region, true, rova3, scratch, rez, error)) return;
      }
      after_interface = interface;

      const i64 composition = volume[hvol::kMoleFractions];
      for (std::size_t i = 0; i < s.elements.size(); ++i) {
        dscond(concat({"N(", s.elements[i], ")"}), loadr(composition + static_cast<i64>(i), iw),
               rova3, rez);
        if (engine_failed(error)) return;
      }
      mrxcomp_equil(settings, iw, rova3, rez, scratch, error);
      if (error != 0) {
        hom_say(kNoEnthalpy);
        return;
      }
      for (std::size_t p = 0; p < nph; ++p) {
        if (!value_of(concat({"HM(", s.phases[p], ")"}), hm[p], rova3, rez, error)) return;
        if (!value_of(concat({"NPM(", s.phases[p], ")"}), fraction[p], rova3, rez, error)) return;
      }
      for (std::size_t p = 0; p < nph; ++p) {
        dgtvol(s.rez_phases[p], vm[p], tpt, rez);
        if (engine_failed(error)) return;
      }
      // Molar volumes per mole of substitutional atoms.
      if (s.per_substitutional_mole) {
        for (std::size_t p = 0; p < nph; ++p) {
          double share = 1.0;
          for (std::size_t k = 0; k < s.elements.size(); ++k) {
            if (s.substitutional[k] != 0) continue;
            double x = 0.0;
            if (!value_of(concat({"X(", s.phases[p], ",", s.elements[k], ")"}), x, rova3, rez,
                          error)) {
              return;
            }
            share -= x;
          }
          if (share > 0.0) vm[p] /= share;
        }
      }
      double phase_volume = 0.0;
      for (std::size_t p = 0; p < nph; ++p) phase_volume += fraction[p] * vm[p];
      // No phase with a volume: the volume's moles are unknown.
      if (!(phase_volume > 0.0) || !std::isfinite(phase_volume)) {
        error = 1;
        hom_say(kNoEnthalpy);
        return;
      }
      const double moles = volume[hvol::kSize] * factor / phase_volume;
      for (std::size_t p = 0; p < nph; ++p) {
        amount[p] = fraction[p] * moles;
        h += hm[p] * amount[p];
      }
    }
  }
}

}  // namespace vn
