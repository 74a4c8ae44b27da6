/*
 * Computes the boundary velocity of a pearlite region for one time step. panda makes the pearlite
 * record current and then runs a fixed chain: peaico fills the shared phase, tension and volume
 * blocks, cax and caj read composition and interface values from the neighbouring region, peain1
 * readies equilibria 201 to 204, and pearlt turns all this into a growth rate. The order matters,
 * because later steps read blocks and record words set by earlier ones. An error from cax onwards
 * skips the rest of the chain and marks the velocities of both regions as missing.
 */
#include "diffusion/pearlite/pearlite_update.hpp"

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "database/component_queries.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/grid_point_equilibria.hpp"
#include "diffusion/data/molar_volumes.hpp"
#include "database/record_kinds.hpp"
#include "diffusion/pearlite/pearlite_colony.hpp"
#include "diffusion/pearlite/pearlite_data.hpp"
#include "diffusion/pearlite/pearlite_growth_rate.hpp"
#include "diffusion/pearlite/pearlite_setup.hpp"
#include "diffusion/pearlite/pearlite_spacing.hpp"
#include "diffusion/data/rova3_lines.hpp"
#include "diffusion/data/time_functions.hpp"
#include "diffusion/data/u_fraction_conversions.hpp"
#include "numerics/solver_status.hpp"
#include "rez/data/element_fractions.hpp"
#include "rez/data/outside_services.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/data/rez_workspace.hpp"
#include "support/engine_workspaces.hpp"
#include "support/error_state.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/condition_command.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "rez/data/setter_entries.hpp"

namespace vn {

namespace {

i64 element_count(Ws iw) { return pearlite_element_count(current_pearlite_record(), iw); }

// The first phase record of region-definition record lrg that is a
// matrix phase; 0 for none.
i64 matrix_phase(i64 lrg, Ws iw) {
  for (const i64 lap : chain<DiffusionRecord>(iw, lrg > 0 ? iw[lrg + regrec::kFirstPhase] : 0)) {
    if (iw[lap + phrec::kType] == phrec::kMatrix) return lap;
  }
  return 0;
}

double current_time(Ws iw) {
  const i64 main = iw[dws::kMainRecord];
  const i64 lts = main > 0 ? iw[main + mainrec::kCurrentTimeStep] : 0;
  return lts > 0 ? loadr(lts + tsrec::kTime, iw) : 0.0;
}

bool condition(std::string_view expression, double value, Ws p3, Ws rez) {
  i64 pos = 0;
  qbstcr(expression, pos, 1, value, p3, rez);
  return !error_pending();
}

bool temperature_and_pressure(Ws p3, Ws rez) {
  double tp[2] = {0.0, 0.0};
  gettp(tp, rez);
  return condition("T", tp[0], p3, rez) && condition("P", tp[1], p3, rez);
}

// A command line of the equilibrium creation; a failure flagged only in
// vokdbg.failure_code becomes an error.
bool creation_line(std::string_view text, Ws p3, Ws rez) {
  if (run_rova3_line(text, p3, vokstp(), rez)) return true;
  if (!error_pending()) st1err(1000, "PEAIN1", concat({"ERROR IN: ", text}));
  return false;
}

void set_velocity(i64 lr, i64 word, double v, Ws iw) {
  const i64 lrg = iw[lr + linkrec::kRegion];
  if (lrg > 0) storr(lrg + word, iw, v);
}

}  // namespace

void panda(double dt, i64 lr_pearlite, i64 lr_neighbour, i64 side, Ws p3, Ws rez, Ws iw) {
  mklpe(lr_pearlite, iw);
  if (error_pending()) return;
  peaico(iw, p3, rez);
  if (error_pending()) return;
  const i64 lpe = current_pearlite_record();
  // cax and caj read this word to choose the neighbour's end, so it has to be set before them.
  iw[lpe + pearlite::kRightOfNeighbour] = side;

  double v = 0.0;
  cax(iw[lr_neighbour + linkrec::kRegion], iw, rez);
  if (!error_pending()) caj(iw[lr_neighbour + linkrec::kRegion], iw, rez);
  if (!error_pending()) peain1(p3, rez, iw);
  if (!error_pending()) pearlt(v, p3, rez, iw);
  if (error_pending()) {
    // The cause is written once here: the timestep solve replaces it by
    // its own message.
    i64 code = 0;
    sg1err(code);
    // Both ends of both regions are marked missing, so no velocity of an earlier step can be taken
    // for a result of this one.
    for (const i64 lr : {lr_neighbour, lr_pearlite}) {
      set_velocity(lr, regvel::kLeft, kMissingReal, iw);
      set_velocity(lr, regvel::kRight, kMissingReal, iw);
    }
    return;
  }
  // With side 1 the pearlite lies right of its neighbour. The common boundary is then the
  // neighbour's right end and the pearlite's left, and a rate of 2e-6 is stored at both as -2e-6.
  if (side == 1) v = -v;
  peaupg(dt, v, lr_pearlite, iw, rez);
  i64 code = 0;
  sg1err(code);
  if (side == 1) {
    set_velocity(lr_neighbour, regvel::kRight, v, iw);
    set_velocity(lr_pearlite, regvel::kLeft, v, iw);
  } else {
    set_velocity(lr_neighbour, regvel::kLeft, v, iw);
    set_velocity(lr_pearlite, regvel::kRight, v, iw);
  }
}

void peaico(Ws iw, Ws p3, Ws rez) {
  (void)p3;
  const i64 lpe = current_pearlite_record();
  pea21.volume_elements = iw[lpe + pearlite::kVolumeElements];
  pea21.boundary_elements = iw[lpe + pearlite::kBoundaryElements];

  double tp[2] = {0.0, 0.0};
  gettp(tp, rez);
  const double time = current_time(iw);
  const std::array<double, 4> vars = {tp[0], tp[1], time, 0.0};
  const std::array<std::pair<i64, double*>, 3> tensions = {{
      {pearlite::kAlphaBetaTension, &pea22.alpha_beta},
      {pearlite::kAlphaGammaTension, &pea22.alpha_gamma},
      {pearlite::kBetaGammaTension, &pea22.beta_gamma},
  }};
  for (const auto& [word, value] : tensions) {
    i64 lpos = lpe + word;
    drtmpt(lpos, vars, *value, iw);
    i64 code = 0;
    if (sg1err(code)) return;
  }
  // Needs all three tensions, so it follows the loop; the capillary terms of the solve later
  // divide by alpha_beta.
  chksur(pea22.alpha_beta, pea22.alpha_gamma, pea22.beta_gamma);
  if (error_pending()) return;

  const i64 n_el = element_count(iw);
  for (i64 i = 1; i <= n_el; ++i) peanam.weights[i] = loadr(lpe + pearlite::kWeights + i, iw);

  // This order must match that of the phase words from kAlphaPhase on, which the loop steps
  // through by k; the volumes below rely on the same order.
  PearlitePhaseName* const names[3] = {&pea21.alpha, &pea21.beta, &pea21.gamma};
  for (i64 k = 0; k < 3; ++k) {
    std::string name(names[k]->name.size(), ' ');
    gsphb(name, iw[lpe + pearlite::kAlphaPhase + k], rez);
    if (error_pending()) return;
    name.copy(names[k]->name.data(), names[k]->name.size());
    names[k]->length = lens(name);
  }

  for (i64 i = 0; i <= n_el; ++i) {
    std::string name(24, ' ');
    // The sign of an element word is a flag that peain0 tests, so only its magnitude identifies
    // the element. Slot 0 is the dependent element.
    if (dcmb(name, std::abs(iw[lpe + pearlite::kDependentElement + i]), rez)) return;
    peanam.names[static_cast<std::size_t>(i)] = {name[0], name[1]};
  }

  const double tpt[3] = {tp[0], tp[1], time};
  double* const volumes[3] = {&pea21.alpha_volume, &pea21.beta_volume, &pea21.gamma_volume};
  for (i64 k = 0; k < 3; ++k) {
    double v = 0.0;
    dgtvol(iw[lpe + pearlite::kAlphaPhase + k], v, tpt, rez);
    if (error_pending()) return;
    *volumes[k] = v;
    storr(lpe + pearlite::kAlphaVolume + k, iw, v);
  }
}

void cax(i64 lrg, Ws iw, Ws rez) {
  const i64 lpe = current_pearlite_record();
  const i64 lap = matrix_phase(lrg, iw);
  if (lap <= 0) {
    st1err(1000, "CAX   ", "CAX: NO MATRIX PHASE");
    return;
  }
  // The grid point next to the pearlite: the last one when the pearlite lies on the right,
  // otherwise the first.
  const i64 point = iw[lpe + pearlite::kRightOfNeighbour] == 1 ? iw[lrg + regrec::kPoints] : 1;
  std::vector<double> yf(static_cast<std::size_t>(kConversionSpecies), 0.0);
  dlyfw(lrg, lap, point, yf.data(), iw);
  if (error_pending()) return;
  const i64 gamma = iw[lpe + pearlite::kGammaPhase];
  i64 set = 1;
  gspyf(gamma, set, yf.data(), rez);
  if (error_pending()) return;
  std::array<double, kMaxElementIndex + 1> x{};
  gsgxf(gamma, 1, x.data(), rez);
  if (error_pending()) return;

  const i64 n_el = element_count(iw);
  std::array<double, pearlite::kMaxElements + 1> xs{};
  for (i64 i = 0; i <= n_el; ++i) {
    const i64 e = std::abs(iw[lpe + pearlite::kDependentElement + i]);
    // An element number outside the table counts as fraction 0. Slots 1 to N also go to peaxg0,
    // from which peain0 sets the conditions of equilibrium 210.
    xs[static_cast<std::size_t>(i)] = e >= 1 && e <= kMaxElementIndex ? x[static_cast<std::size_t>(e - 1)] : 0.0;
    if (i > 0) peaxg0.mole_fraction[i] = xs[static_cast<std::size_t>(i)];
  }
  alx2iu(xs.data(), n_el + 1, iw);
  // alx2iu has moved the results down by one slot, hence i - 1; far_field reads these words back
  // as u0.
  for (i64 i = 1; i <= n_el; ++i) {
    const i64 lmx = pearlite_solve::element_model(i, iw);
    if (lmx <= 0) return;
    storr(lmx + pearlmx::kFarField, iw, xs[static_cast<std::size_t>(i - 1)]);
  }
}

void caj(i64 lrg, Ws iw, Ws rez) {
  const i64 lpe = current_pearlite_record();
  const i64 lap = matrix_phase(lrg, iw);
  if (lap <= 0) {
    st1err(1000, "CAJ   ", "CAJ: NO MATRIX PHASE");
    return;
  }
  const i64 n_el = element_count(iw);
  const bool right = iw[lpe + pearlite::kRightOfNeighbour] == 1;
  for (const i64 c : chain<DiffusionRecord>(iw, iw[lap + phrec::kSites])) {
    const i64 isp = iw[c + siterec::kSpecies];
    if (dcisva(isp, rez)) continue;
    // -1 means no match, since 0 is a valid hit: the dependent species, which is recognised but
    // stores nothing.
    i64 found = -1;
    for (i64 i = 0; i <= n_el && found < 0; ++i) {
      if (std::abs(iw[lpe + pearlite::kDependentSpecies + i]) == isp) found = i;
    }
    if (found < 0) {
      st1err(1000, "CAJ   ", "FATAL ERROR IN CAJ: SPECIE MISSING");
      return;
    }
    if (found == 0) continue;
    const i64 lmx = pearlite_solve::element_model(found, iw);
    if (lmx <= 0) return;
    // The sign is turned at the right end, so the stored value has the same sense whichever side
    // the pearlite is on.
    const double value = right ? -loadr(c + siterec::kRightInterfaceValue, iw)
                               : loadr(c + siterec::kLeftInterfaceValue, iw);
    storr(lmx + pearlmx::kNeighbourConstituent, iw, value);
  }
}

// Works on N + 1 fractions with the dependent one first, unlike ix2iu. Fractions 0.95, 0.04 and
// 0.01 with weights 0 and 1 give a denominator of 0.96 and leave 0.0417 and 0.0104 in x[0] and
// x[1]; the last slot keeps its old 0.01. The loop must run upwards, because x[i] has to be read
// before the next pass overwrites it.
void alx2iu(double* x, i64 count, Ws iw) {
  (void)iw;
  double denominator = x[0];
  for (i64 i = 1; i < count; ++i) denominator += peanam.weights[i] * x[i];
  for (i64 i = 1; i < count; ++i) x[i - 1] = x[i] / denominator;
}

void peain1(Ws p3, Ws rez, Ws iw) {
  (void)iw;
  const PearlitePhaseName* const phases[4] = {&pea21.alpha, &pea21.gamma, &pea21.beta, &pea21.gamma};
  for (i64 k = 0; k < 4; ++k) {
    const i64 number = 201 + k;
    vokdbg.failure_code = 0;
    qseleq(number, p3);
    // An equilibrium from an earlier step is reused and only takes the new temperature and
    // pressure. An error on selection is taken as not yet created and is cleared before the
    // commands below run.
    if (!error_pending()) {
      if (!temperature_and_pressure(p3, rez)) return;
      continue;
    }
    reserr();
    const std::string phase(
        trim_blanks(std::string_view(phases[k]->name.data(), static_cast<std::size_t>(phases[k]->length))));
    if (!one_command_item(phase, "PEAIN1")) return;
    if (!creation_line(concat({"CREAT-NEW-EQ ", std::to_string(number), ",1;!"}), p3, rez)) return;
    if (!creation_line(concat({"C-S PH ", phase, "=FIX 1;!"}), p3, rez)) return;
    if (!temperature_and_pressure(p3, rez)) return;
    if (!creation_line(concat({"S-S-C ", phase, " *,,,,,,,!"}), p3, rez)) return;
  }
}

void pearlt(double& v, Ws p3, Ws rez, Ws iw) {
  double s0 = 0.0, phi0 = 0.0;
  gets0(s0, phi0, p3, rez, iw);
  if (error_pending()) return;
  const i64 lpe = current_pearlite_record();
  // The front runs at a multiple of the critical spacing: a factor of 2 and s0 of 1e-7 give 2e-7.
  const double s = loadr(lpe + pearlite::kGrowthFactor, iw) * s0;
  double phi = phi0;
  geteuv(v, s, phi, p3, rez, iw);
  if (error_pending()) {
    // After a failed growth-rate solve the record no longer vouches for its start values. A
    // failure in gets0 returns earlier and leaves this status untouched.
    const i64 l = iw[lpe + pearlite::kSecond];
    if (l > 0) iw[l + pearlsv::kStatus] = pearlsv::kNoValues;
  }
}

}  // namespace vn
