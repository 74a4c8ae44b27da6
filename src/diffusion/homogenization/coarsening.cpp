// Coarsening model at the cell boundary.
#include "diffusion/homogenization/coarsening.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "diffusion/data/mobility_evaluation.hpp"
#include "diffusion/data/time_functions.hpp"
#include "diffusion/homogenization/equilibrium_fallback.hpp"
#include "diffusion/homogenization/interface_flux.hpp"
#include "diffusion/homogenization/interface_velocity.hpp"
#include "diffusion/homogenization/grid_change_support.hpp"
#include "diffusion/homogenization/solver_records.hpp"
#include "support/support.hpp"
#include "zuvo/console/rova3_monitor.hpp"
#include "zuvo/console/symbol_entry.hpp"
#include "zuvo/equilibrium/command_texts.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/console/phase_status_lines.hpp"

namespace vn {

namespace {

// Computes the fluxes through the upper face of a cell from an equilibrium at the composition of
// its phase interface, in which the phases of the first subregion carry an energy addition. The
// work is done in ROVA-3's equilibrium 1, whose conditions and phase states are reset first; the
// state read back goes with the cell's last volume to mrxinterflux_proper. Functions named CM1,
// CM2 and so on are entered once and read by number in later calls, so both loops must keep the
// same order. The additions are temporary and come off again before the return.
constexpr i64 kLineLength = 512;
constexpr i64 kNameWidth = 24;
constexpr i64 kEnteredStatus = 3;
// Scales the cell's surface energy contribution: a contribution of 200 gives an addition of 300.
constexpr double kAdditionFactor = 1.5;

using Vec = std::vector<double>;

void say(std::string_view text) { logtofileandfirelogevent(output_unit(), list_directed({text})); }

// Looks for a pending error without clearing it; model_error does the clearing.
bool pending() {
  i64 code = 0;
  return sg2err(code);
}

// qequic is given the full line length, so the text is padded with blanks to 512 characters.
void command(std::string_view text, Ws rova3, Ws store, Ws rez) {
  std::string line(text);
  line.resize(kLineLength, ' ');
  i64 pos = 0;
  qequic(line, pos, rova3, store, rez, kLineLength);
}

// k counts from 0, and each name takes three words of eight characters.
std::string name_at(Ws iw, i64 names, i64 k) {
  return std::string(trim_blanks(loadc(kNameWidth, iw.at(names + 3 * k))));
}

// A real in a 24-character field, left-adjusted, with every digit that
// ROVA-3 needs to read it back whole.
std::string addition_field(double value) {
  std::string text(trim_blanks(fmt_g(value, 24, 17)));
  text.erase(0, text.find_first_not_of(' '));
  text.resize(kNameWidth, ' ');
  return text;
}

}  // namespace

// Passes everything on but the two work arrays, which are not used.
void mrxcoarsening(i64 settings, i64 cell, double time, Ws iw, Ws rova3, Ws companion, Ws rez,
                   double* fluxes, double* /*face_work*/, double* /*work*/, i64& error) {
  mrxcoarsening_1(settings, cell, time, iw, rova3, companion, rez, fluxes, error);
}

void mrxcoarsening_1(i64 settings, i64 cell, double time, Ws iw, Ws rova3, Ws companion, Ws rez,
                     double* fluxes, i64& error) {
  RecordView<HomRootRecord> root(iw, settings);
  RecordView<HomSystemRecord> system(iw, root[hroot::kSystemRecord]);
  RecordView<HomGridSettings> integration(iw, root[hroot::kGridSettings]);
  RecordView<HomFunctionRecord> function(iw, root[hroot::kFunctionRecord]);
  RecordView<HomCellRecord> c(iw, cell);
  const i64 n = system[hsys::kElements];
  const i64 nph = system[hsys::kPairs];
  const i64 o = n * nph;
  const i64 elements = system[hsys::kElementNames];
  const i64 phases = system[hsys::kPhaseNames];
  const i64* substitutional = iw.at(system[hsys::kSubstitutional]);
  const bool thermal = root[hroot::kNonIsothermal] == 1;
  const i64 geometry = c[hcell::kGeometry];
  const i64 grid = RecordView<HomCellGeometryRecord>(iw, geometry)[hcellgeom::kGrid];
  RecordView<HomCellGridRecord> g(iw, grid);

  i64 last = 0;
  // Ends as the volume at the upper end of the chain, or stays 0 for an empty one.
  for (const i64 v : chain<HomVolumeRecord>(iw, g[hcellgrid::kFirstVolume])) last = v;
  double t_b = system[hsys::kTemperature];
  // In an isothermal run the face and the volume share the system temperature. Otherwise t_b is
  // taken at the last grid point and t_v at the midpoint of the last volume.
  double t_v = t_b;
  if (thermal) {
    double z_end = 0.0;
    for (const i64 p : chain<HomGridPointRecord>(iw, g[hcellgrid::kFirstGridPoint])) {
      z_end = RecordView<HomGridPointRecord>(iw, p)[hgridpt::kCoordinate];
    }
    i64 ierr = 0;
    t_b = dctemp(time, z_end, ierr, iw);
    if (last > 0)
      t_v = dctemp(time, RecordView<HomVolumeRecord>(iw, last)[hvol::kMidpoint], ierr, iw);
  }

  // The derivative functions, once per run.
  if (root[hroot::kCoarseningFunctions] == 0) {
    // The flag sits in the root record, so later calls with the same settings skip the entry and
    // rely on the labels already being there.
    root[hroot::kCoarseningFunctions] = 1;
    qseleq(1, rova3);
    i64 number = 0;
    auto enter = [&](const std::string& text) {
      const std::string label = concat({"CM", std::to_string(++number)});
      std::string line = concat({"FUNCTION ", label, "=", text, ";!"});
      line.resize(kLineLength, ' ');
      i64 pos = 0;
      qbensy(line, pos, 3, rova3, rez);
    };
    // The function for phase p, element i and derivative element k, counted from 0, gets number
    // p*n*n + i*n + k + 1. With two elements and two phases, p=1, i=0, k=1 is CM6; the phase part
    // ends at CM8, and a thermal run adds CM9 and CM10.
    for (i64 p = 0; p < nph; ++p) {
      for (i64 i = 0; i < n; ++i) {
        for (i64 k = 0; k < n; ++k) {
          enter(concat({"N(", name_at(iw, phases, p), ",", name_at(iw, elements, i), ").N(",
                        name_at(iw, elements, k), ")"}));
        }
      }
    }
    if (thermal) {
      for (i64 k = 0; k < n; ++k) enter(concat({"MUR(", name_at(iw, elements, k), ").T"}));
    }
  }

  i64 interface = 0;
  for (const i64 v : chain<HomVolumeRecord>(iw, g[hcellgrid::kFirstVolume])) {
    // The phase interface is the first volume whose region number is not positive.
    if (RecordView<HomVolumeRecord>(iw, v)[hvol::kRegion] <= 0) {
      interface = v;
      break;
    }
  }
  // A cell without an interface or without volumes gets zero fluxes, and error is left as it was.
  if (interface <= 0 || last <= 0) {
    std::fill(fluxes, fluxes + n, 0.0);
    return;
  }
  // Holds the n u-fractions of one side of the interface, followed by the n of the other.
  const Vec sides = hom_load_reals(
      iw, RecordView<HomVolumeRecord>(iw, interface)[hvol::kInterfaceUFractions], 2 * n);

  auto model_error = [&] {
    reserr();
    error = 1;
    say("COARSENING MODEL ERROR");
  };
  // Equilibrium 1 keeps its state between calls, so old conditions and phases are cleared first.
  // Left in place, they could overdetermine the new equilibrium or let phases of neither subregion
  // take part.
  qseleq(1, rova3);
  command(concat({rova3_command::kSetCondition, " *=NONE;!"}), rova3, companion, rez);
  command(concat({rova3_command::kChangeStatus, " COMPONENTS *=ENTERED,,,,;!"}), rova3, companion,
          rez);
  command(concat({rova3_command::kChangeStatus, " PHASES *=SUSPENDED,,,,;!"}), rova3, companion,
          rez);
  if (pending()) return model_error();
  RecordView<HomSubregionRecord> r1(iw, g[hcellgrid::kFirstSubregion]);
  RecordView<HomSubregionRecord> r2(iw, r1 ? static_cast<i64>(r1[hsubregion::kNext]) : 0);
  // The model needs two subregions: the phases of the first get the addition, and the second
  // supplies the element classes.
  if (!r1 || !r2) return model_error();
  const i64* in1 = iw.at(r1[hsubregion::kPhasesPresent]);
  const i64* in2 = iw.at(r2[hsubregion::kPhasesPresent]);
  for (i64 p = 0; p < nph; ++p) {
    // Phases present in neither subregion stay suspended.
    if (in1[p] != 1 && in2[p] != 1) continue;
    dsetst(iw[system[hsys::kPhaseIndices] + p], iw[system[hsys::kPhaseSets] + p], kEnteredStatus,
           rova3, companion, rez);
  }
  dscond("T", t_b, rova3, rez);
  dscond("P", system[hsys::kPressure], rova3, rez);
  // Checked before an addition is set, so a plain return is enough here.
  if (c[hcell::kSurfaceEnergyExpression] == 0) {
    error = 1;
    say("ERROR. MISSING SURFACE TENSION FUNCTION");
    return;
  }

  // The additions of the first region's phases; every return from here
  // on takes them off again.
  const std::string addition =
      addition_field(kAdditionFactor * c[hcell::kSurfaceEnergyContribution]);
  i64 added = 0;
  auto remove_additions = [&] {
    // An error already pending is remembered, so that it is not reported as a failure of the
    // removal. The loop visits the phases in the order in which they were given additions and
    // stops after as many as were set.
    const bool was_pending = pending();
    i64 removed = 0;
    for (i64 p = 0; p < nph && removed < added; ++p) {
      if (in1[p] != 1) continue;
      command(concat({"ADVANCED_OPTIONS PHASE_ADDITION ", name_at(iw, phases, p), " 0.0,,,;"}),
              rova3, companion, rez);
      ++removed;
    }
    if (!was_pending && pending()) model_error();
  };
  for (i64 p = 0; p < nph; ++p) {
    if (in1[p] != 1) continue;
    command(
        concat({"ADVANCED_OPTIONS PHASE_ADDITION ", name_at(iw, phases, p), " ", addition, ",,,;"}),
        rova3, companion, rez);
    // Counted before the error check, so that the phase whose command failed is reset too. If the
    // second of three fails, added is 2 and two are taken off.
    ++added;
    if (pending()) {
      model_error();
      return remove_additions();
    }
  }

  // Dividing by the sum over both sides makes the amounts add up to one mole. Sides of 0.2, 0.8
  // and 0.4, 0.6 give s = 2 and amounts of 0.3 and 0.7. With T and P, these n amounts fix the
  // equilibrium completely.
  double s = 0.0;
  for (i64 i = 0; i < n; ++i)
    s += sides[static_cast<std::size_t>(i)] + sides[static_cast<std::size_t>(n + i)];
  for (i64 i = 0; i < n; ++i) {
    const double x =
        (sides[static_cast<std::size_t>(i)] + sides[static_cast<std::size_t>(n + i)]) / s;
    dscond(concat({"N(", name_at(iw, elements, i), ")"}), x, rova3, rez);
  }
  if (pending()) {
    model_error();
    return remove_additions();
  }
  i64 e = 0;
  mrxcomp_equil(settings, iw, rova3, rez, companion, e);
  if (e != 0) {
    error = e;
    say("COARSENING MODEL ERROR");
    reserr();
    return remove_additions();
  }

  // The interface state of the equilibrium.
  Vec f(static_cast<std::size_t>(nph)), block(static_cast<std::size_t>(n * o + nph));
  Vec x(static_cast<std::size_t>(o)), mob(static_cast<std::size_t>(o)),
      w(static_cast<std::size_t>(nph));
  Vec mu(static_cast<std::size_t>(n)), dmu(static_cast<std::size_t>(n)),
      heats(static_cast<std::size_t>(o));
  for (i64 p = 0; p < nph; ++p) {
    qgval(concat({"NPM(", name_at(iw, phases, p), ")"}), f[static_cast<std::size_t>(p)], rova3,
          rez);
  }
  // Counts from 1 again, in the order in which the functions were entered. The n*o derivatives
  // come first, then in a thermal run the n temperature slopes.
  i64 number = 0;
  for (i64 i = 0; i < n * o; ++i) {
    const std::string label = concat({"CM", std::to_string(++number)});
    qgvalf(label, block[static_cast<std::size_t>(i)], rova3, rez);
  }
  // The phase amounts go behind the n*o derivatives, which is why block has nph extra places.
  for (i64 p = 0; p < nph; ++p)
    block[static_cast<std::size_t>(n * o + p)] = f[static_cast<std::size_t>(p)];
  if (thermal) {
    for (i64 k = 0; k < n; ++k) {
      const std::string label = concat({"CM", std::to_string(++number)});
      qgvalf(label, dmu[static_cast<std::size_t>(k)], rova3, rez);
    }
  }
  for (i64 p = 0; p < nph; ++p) {
    for (i64 i = 0; i < n; ++i) {
      qgval(concat({"X(", name_at(iw, phases, p), ",", name_at(iw, elements, i), ")"}),
            x[static_cast<std::size_t>(p * n + i)], rova3, rez);
    }
  }
  Vec scratch(static_cast<std::size_t>((n + 4) * nph));
  mrxdfdn(n, nph, substitutional, block.data(), x.data(), scratch.data());
  double total = 0.0;
  // Converts to a basis of substitutional atoms. With NPM 0.5 and X of 0.6, 0.2 and an
  // interstitial 0.2, sx is 0.8, the phase weight 0.5*0.8 = 0.4 before scaling, and the
  // interstitial's mobility is multiplied by 0.2/0.8 = 0.25. A phase without substitutional atoms
  // gets mobility 0 instead of a division by zero.
  for (i64 p = 0; p < nph; ++p) {
    double sx = 0.0;
    for (i64 i = 0; i < n; ++i) {
      if (substitutional[i] == 1) sx += x[static_cast<std::size_t>(p * n + i)];
    }
    w[static_cast<std::size_t>(p)] = f[static_cast<std::size_t>(p)] * sx;
    total += w[static_cast<std::size_t>(p)];
    for (i64 i = 0; i < n; ++i) {
      double m = 0.0;
      qgval(concat({"M(", name_at(iw, phases, p), ",", name_at(iw, elements, i), ")"}), m, rova3,
            rez);
      mob[static_cast<std::size_t>(p * n + i)] =
          sx > 0.0 ? m * x[static_cast<std::size_t>(p * n + i)] / sx : 0.0;
    }
  }
  // The weights are scaled to a sum of 1. A zero total leaves them as they are, and weights that
  // are all zero are caught by the side sums below.
  if (total != 0.0) {
    for (double& v : w) v /= total;
  }
  for (i64 i = 0; i < n; ++i) {
    qgval(concat({"MUR(", name_at(iw, elements, i), ")"}), mu[static_cast<std::size_t>(i)], rova3,
          rez);
  }
  if (thermal) {
    for (i64 p = 0; p < nph; ++p) {
      for (i64 k = 0; k < n; ++k) {
        dgtqp(heats[static_cast<std::size_t>(p * n + k)], iw[system[hsys::kElementIndices] + k],
              iw[system[hsys::kPhaseIndices] + p], iw);
      }
    }
  }

  // Side weights: the lower side the second region's phases, the upper
  // the first region's, a phase of both counting half on each.
  double lower_sum = 0.0, upper_sum = 0.0;
  // The sums serve just as a test that both sides have some phase. Weights of 0.6 in the first
  // region, 0.3 in both and 0.1 in the second give lower 0.1 + 0.15 = 0.25 and upper 0.6 + 0.15 =
  // 0.75.
  for (i64 p = 0; p < nph; ++p) {
    const double h = in1[p] == 1 && in2[p] == 1 ? 0.5 : 1.0;
    lower_sum += (in2[p] == 1 ? 1.0 : 0.0) * w[static_cast<std::size_t>(p)] * h;
    upper_sum += (in1[p] == 1 ? 1.0 : 0.0) * w[static_cast<std::size_t>(p)] * h;
  }
  if (lower_sum == 0.0 || upper_sum == 0.0) {
    error = 1;
    say("ERROR. PHASE FRACTION ZERO AT PHASE INTERFACE");
    return remove_additions();
  }

  // The flux from the last volume into that state at the cell's upper face.
  RecordView<HomVolumeRecord> lv(iw, last);
  i64 first_face = lv[hvol::kFaces] > 0 ? iw[lv[hvol::kFaces]] : 0;
  // The second face in the volume's list is the upper one; a volume with a single face uses that.
  i64 outer = first_face > 0 && RecordView<HomFaceRecord>(iw, first_face)[hface::kNext] > 0
                  ? static_cast<i64>(RecordView<HomFaceRecord>(iw, first_face)[hface::kNext])
                  : first_face;
  if (outer <= 0) {
    model_error();
    return remove_additions();
  }
  const double z_f = hom_surface_position(iw, outer);
  // Despite its name this is a reciprocal length: a face 2e-8 from the midpoint gives 5e7.
  const double distance = 1.0 / std::fabs(z_f - static_cast<double>(lv[hvol::kMidpoint]));
  const double area = RecordView<HomFaceRecord>(iw, outer)[hface::kFactorB];
  const Vec v_mu = hom_load_reals(iw, lv[hvol::kPotentials], n);
  const Vec v_mob = hom_load_reals(iw, lv[hvol::kMobilities], n);
  const Vec v_u = hom_load_reals(iw, lv[hvol::kUFractions], n);
  const Vec v_dmu = thermal ? hom_load_reals(iw, lv[hvol::kPotentialSlopes], n) : Vec();
  const Vec v_heat = thermal ? hom_load_reals(iw, lv[hvol::kTransportHeats], n) : Vec();
  // Without a class list in the second subregion, class 0 stands in for each element.
  std::vector<i64> no_classes(static_cast<std::size_t>(n), 0);
  const i64* classes = r2[hsubregion::kElementClasses] > 0 ? iw.at(r2[hsubregion::kElementClasses])
                                                           : no_classes.data();

  // The state and the neighbours hold bare pointers into the local vectors, so these must not be
  // resized before mrxinterflux_proper returns. The slope and heat pointers are null in an
  // isothermal run.
  InterfaceState st;
  st.n = n;
  st.nph = nph;
  st.substitutional = substitutional;
  st.mu = mu.data();
  st.weights = block.data();
  st.phase_x = x.data();
  st.fractions = w.data();
  st.phase_mobility = mob.data();
  st.dmu_dt = thermal ? dmu.data() : nullptr;
  st.phase_heat = thermal ? heats.data() : nullptr;
  st.t = t_b;
  st.thermal = thermal ? 1 : 0;
  st.paraequilibrium = root[hroot::kParaequilibrium];
  st.function = function[hfunc::kFunction];
  st.parameter = function[hfunc::kMatrixPhase];
  st.included = function.words_from(hfunc::kMobilityFlags);
  st.ideal = integration[hgrid::kIdealFlux];
  st.epsilon = integration[hgrid::kIdealFraction];
  st.keep_frame = system[hsys::kLatticeFixed];
  InterfaceNeighbour side;
  side.mu = v_mu.data();
  side.mobility = v_mob.data();
  side.u = v_u.data();
  side.dmu_dt = thermal ? v_dmu.data() : nullptr;
  side.heat = thermal ? v_heat.data() : nullptr;
  side.area = area;
  side.distance = distance;
  side.t_face = t_b;
  side.t_mid = t_v;
  side.immobile = classes;
  // Both neighbours are the same last volume and differ only in the phases they may use: the
  // second subregion's below, the first's above.
  InterfaceNeighbour lower = side, upper = side;
  lower.present = in2;
  upper.present = in1;
  Vec j_lo(static_cast<std::size_t>(n)), j_up(static_cast<std::size_t>(n)),
      h(static_cast<std::size_t>(n)), ii(static_cast<std::size_t>(n)),
      copy_lo(static_cast<std::size_t>(n)), copy_up(static_cast<std::size_t>(n));
  InterfaceFluxResult out{j_lo.data(), j_up.data(),    h.data(),
                          ii.data(),   copy_lo.data(), copy_up.data()};
  i64 ferr = 0;
  mrxinterflux_proper(st, lower, upper, out, ferr);
  if (ferr != 0) {
    error = ferr;
  } else {
    // Only the lower flux is handed back. After a failure fluxes keeps what it held on entry, and
    // the additions are still taken off.
    std::copy(j_lo.begin(), j_lo.end(), fluxes);
  }
  remove_additions();
}

}  // namespace vn
