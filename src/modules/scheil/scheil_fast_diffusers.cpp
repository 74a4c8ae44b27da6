// The partial equilibrium of the fast-diffusing components with the frozen
// solid of a Scheil step.
#include "modules/scheil/scheil_fast_diffusers.hpp"

#include <algorithm>
#include <cmath>

#include "bridge/bridge.hpp"
#include "modules/scheil/scheil_outside_services.hpp"
#include "modules/scheil/scheil_phase_sets.hpp"
#include "rez/data/outside_services.hpp"
#include "rez/data/phase_queries.hpp"
#include "support/error_state.hpp"
#include "support/questions.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/text_output.hpp"
#include "support/workspace.hpp"
#include "zuvo/console/composition_set_order.hpp"
#include "zuvo/console/rova3_monitor.hpp"
#include "zuvo/console/scheil_step_equilibrium.hpp"
#include "zuvo/equilibrium/component_names.hpp"
#include "zuvo/equilibrium/condition_command.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/equilibrium/start_values.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"
#include "zuvo/equilibrium/statuses.hpp"
#include "zuvo/equilibrium/text_writers.hpp"
#include "zuvo/console/phase_status_lines.hpp"

namespace vn {

namespace {

// Finds the chemical potentials at which the fast-diffusing components, held by the accumulated
// phases and the remaining liquid together, add up to given totals. A damped secant iteration
// supplies trial potentials, and each trial is evaluated phase by phase as a single-phase
// equilibrium with the other components' amounts held fixed. The converged potentials are then
// written into the phases' moles and site fractions, and a last pass recalculates the phase
// amounts and enters the phases with them. The calculations share the current equilibrium in the
// workspace, so each one replaces its conditions and phase statuses. Component arrays follow the
// order of scheil_components, and a pending error ends the work at the next check.
constexpr i64 kAllPhases = -1;
// One threshold serves for a phase's accumulated amount, the summed moles of a phase and the
// distance of the liquid fraction from 1.
constexpr double kSmallestAmount = 1e-12;
constexpr double kSecondTrial = 0.99;
constexpr double kConverged = 1e-8;
constexpr double kSmallestStep = 1e-8;
constexpr i64 kIterationsPerDiffuser = 1000;

void remove_all_conditions(Ws w, Ws g) {
  std::string line = " *=NONE ";
  i64 pos = 1;
  const AnswersFromLineOnly line_only;
  qbsetc(line, pos, 0, w, g);
}

void set_condition(const std::string& expression, double value, Ws w, Ws g) {
  i64 pos = 0;
  qbstcr(expression, pos, 1, value, w, g);
}

// Returns 0 when no record matches both the phase and the composition set, so callers test for a
// positive result before reading from it.
i64 find_record(i64 phase, i64 set, Ws w) {
  for (const i64 rec : chain(w, first_phase_record(w))) {
    if (w[rec + zpw::kPhase] == phase && w[rec + zpw::kSet] == set) return rec;
  }
  return 0;
}

// The position of the fast diffuser's element in the component list, -1
// when no component has it.
i64 component_of(i64 element, const ScheilComponents& c) {
  for (std::size_t k = 0; k < c.elements.size(); ++k) {
    if (c.elements[k] == element) return static_cast<i64>(k);
  }
  return -1;
}

bool is_fast(i64 element, i64 n_fast, const i64* fast) {
  return std::find(fast, fast + n_fast, element) != fast + n_fast;
}

double relative_misfit(i64 n, const double* f, const double* totals) {
  double sum = 0.0;
  for (i64 j = 0; j < n; ++j) sum += std::abs(f[j] - totals[j]) / totals[j];
  return sum;
}

// The totals are the fast diffusers' amounts in the whole system, so the
// remaining liquid shares in the balance beside the frozen solid: it holds
// the diffuser at the same potential, and leaving it out would put the
// liquid's share into the solid a second time.
bool is_remaining_liquid(const t_scheil_phase& p, i64 liquid) {
  if (p.phase != liquid) return false;
  double sum = 0.0;
  for (const double n : p.moles) sum += n;
  return sum > kSmallestAmount;
}

// The summing pass and the pass that applies the converged potentials both use this test, so the
// phases that are changed are those whose amounts were balanced.
bool takes_part(const t_scheil_phase& p, i64 liquid) {
  return p.accumulated_amount > kSmallestAmount || is_remaining_liquid(p, liquid);
}

// The amounts of the fast diffusers summed over the frozen phases and the
// remaining liquid at mu.
bool sum_over_phases(t_scheil_state& state, i64 liquid, i64 n_fast, const i64* fast,
                     const double* mu, std::vector<double>& f, Ws w, Ws g, Ws further,
                     Ws reorder) {
  std::fill(f.begin(), f.end(), 0.0);
  // A diffuser without a matching component never receives a non-zero value here, so its share
  // stays 0 for each phase.
  std::vector<double> part(static_cast<std::size_t>(n_fast), 0.0);
  for (t_scheil_phase* p = state.phases.get(); p != nullptr; p = p->next.get()) {
    if (!takes_part(*p, liquid)) continue;
    double total = 0.0;
    // Mode 0 leaves the phase's moles and site fractions alone, so each trial potential is
    // evaluated from the same amounts of the slow components.
    get_n_from_phase(0, p->phase, p->composition_set, p->accumulated_amount, p->moles, n_fast,
                     fast, mu, part.data(), total, p->site_fractions, state.state_pressure,
                     state.state_temperature, w, g, further, reorder);
    if (error_pending()) return false;
    for (i64 j = 0; j < n_fast; ++j) f[static_cast<std::size_t>(j)] += part[static_cast<std::size_t>(j)];
  }
  return true;
}

}  // namespace

// The position in this list is the index into a phase's moles and into the state's mu, so both
// must have been filled in the same order. The list is empty without a current equilibrium and may
// be partial after an error, which is why callers check for a pending error before using it.
ScheilComponents scheil_components(Ws w, Ws g) {
  ScheilComponents c;
  const i64 eq = w[r3h::kCurrent];
  if (eq <= 0) return c;
  for (const i64 rec : chain(w, w[eq + eqw::kComponents])) {
    if (w[rec + cmw::kStatus] < 1) continue;
    std::string name(24, ' ');
    qgscmb(name, w[rec + cmw::kElement], w, g);
    if (error_pending()) return c;
    const std::string shown(trim_blanks(name));
    // Skipping the name and the element together keeps the two vectors parallel: a chain of FE,
    // VA, C gives C the index 1.
    if (shown == "VA") continue;
    c.names.push_back(shown);
    c.elements.push_back(w[rec + cmw::kElement]);
  }
  return c;
}

// Computes what one phase holds when the fast diffusers sit at mu and the other components keep
// their amounts. Mode 0 reports the diffusers' amounts and the total; mode 1 also replaces amounts
// and fractions with the calculated ones. A completed calculation leaves the equilibrium without
// conditions, so a caller that needs some must set them afterwards.
void get_n_from_phase(i64 mode, i64 phase, i64 set, double /*accumulated*/,
                      std::vector<double>& amounts, i64 n_fast, const i64* fast, const double* mu,
                      double* fast_amounts, double& total, std::vector<double>& fractions,
                      double pressure, double temperature, Ws w, Ws g, Ws further, Ws reorder) {
  const ScheilComponents c = scheil_components(w, g);
  if (error_pending()) return;
  const auto amount_of = [&](i64 element) {
    const i64 k = component_of(element, c);
    return k >= 0 && static_cast<std::size_t>(k) < amounts.size() ? amounts[static_cast<std::size_t>(k)]
                                                                  : 0.0;
  };
  // A fast diffuser of fixed stoichiometry cannot be exchanged: when all
  // are, the phase keeps what it holds.
  i64 fixed = 0;
  for (i64 j = 0; j < n_fast; ++j) fixed += diffusion_data_services::ielsip(fast[j], phase, g) ? 1 : 0;
  // This return comes before total is written and before conditions or statuses are touched, so
  // the caller's initial total stands. If just some of the diffusers are fixed, the calculation
  // still runs with a potential for each.
  if (fixed == n_fast) {
    for (i64 j = 0; j < n_fast; ++j) fast_amounts[j] = amount_of(fast[j]);
    return;
  }

  // The statuses are saved before the suspension below overwrites them.
  std::vector<std::pair<i64, i64>> statuses;
  for (const i64 rec : chain(w, first_phase_record(w))) {
    statuses.emplace_back(rec, w[rec + zpw::kStatus]);
  }
  // Everything is suspended first and the one phase entered afterwards; in the opposite order the
  // suspension would take that phase out as well.
  dsetst(kAllPhases, 0, kScheilSuspend, w, further, g);
  if (error_pending()) return;
  remove_all_conditions(w, g);
  if (error_pending()) return;
  dsetst(phase, set, kScheilEntered, w, further, g);
  if (error_pending()) return;
  set_condition("T", temperature, w, g);
  if (error_pending()) return;
  set_condition("P", pressure, w, g);
  if (error_pending()) return;
  // Each component gets one condition, an amount if slow or a potential if fast, which together
  // with T and P fixes the equilibrium. With FE, CR and C, and C fast, these are T, P, N(FE),
  // N(CR) and MU(C): five conditions for three components.
  for (std::size_t k = 0; k < c.names.size(); ++k) {
    if (is_fast(c.elements[k], n_fast, fast)) continue;
    set_condition(concat({"N(", c.names[k], ")"}), k < amounts.size() ? amounts[k] : 0.0, w, g);
    if (error_pending()) return;
  }
  for (i64 j = 0; j < n_fast; ++j) {
    const i64 k = component_of(fast[j], c);
    if (k < 0) continue;
    set_condition(concat({"MU(", c.names[static_cast<std::size_t>(k)], ")"}), mu[j], w, g);
    if (error_pending()) return;
  }
  scheil_compute_eq(false, w, further, g);
  if (error_pending()) return;
  kzorder(reorder, g, w);
  if (error_pending()) return;

  // The total covers slow and fast components alike; the slow ones are held by their conditions,
  // so a change in it comes from the diffusers.
  total = 0.0;
  std::vector<double> read(c.names.size(), 0.0);
  for (std::size_t k = 0; k < c.names.size(); ++k) {
    read[k] = scheil_state_value(concat({"N(", c.names[k], ")"}), w, g);
    if (error_pending()) return;
    total += read[k];
    for (i64 j = 0; j < n_fast; ++j) {
      if (fast[j] == c.elements[k]) fast_amounts[j] = read[k];
    }
  }
  if (mode == 1) {
    if (amounts.size() < read.size()) amounts.resize(read.size(), 0.0);
    std::copy(read.begin(), read.end(), amounts.begin());
    i64 s = set;
    i64 nsub = 0;
    const std::size_t room = std::max<std::size_t>(fractions.size(), 200);
    std::vector<i64> counts(std::max<std::size_t>(room, 10), 0);
    std::vector<i64> species(room, 0);
    std::vector<double> y(room, 0.0);
    std::vector<double> sites(std::max<std::size_t>(room, 10), 0.0);
    double sums[3] = {};
    gsphs(phase, s, nsub, counts.data(), species.data(), y.data(), sites.data(), sums, g);
    if (error_pending()) return;
    i64 n = 0;
    // The leading values of y are kept, as many as the counts add up to: counts of 2 and 1 keep
    // three. The clamp holds the copy within the buffer.
    for (i64 l = 0; l < nsub; ++l) n += counts[static_cast<std::size_t>(l)];
    fractions.assign(y.begin(), y.begin() + std::clamp<i64>(n, 0, static_cast<i64>(room)));
  }
  remove_all_conditions(w, g);
  if (error_pending()) return;
  // The saved statuses go straight back into the records, so the next phase or trial starts from
  // the statuses the caller had.
  for (const auto& [rec, status] : statuses) w[rec + zpw::kStatus] = status;
}

// Takes a damped secant step for each diffuser separately, from its own two latest amounts and
// potentials. With one diffuser, total 1.0, f1 0.8, f2 0.9, mu1 -1000 and mu2 -990, the full step
// would be 10; damping of 0.5 makes it 5, below the limit of 99, and mu3 becomes -985.
void scheil_fast_diffuser_next_potentials(i64 n_fast, const double* totals, const double* f1,
                                          const double* f2, const double* mu1, const double* mu2,
                                          double* mu3) {
  const bool few = n_fast <= 2;
  const double damping = few ? 0.5 : 0.25;
  const double limit = few ? 0.1 : 0.025;
  for (i64 j = 0; j < n_fast; ++j) {
    // Equal amounts give no slope and would divide by zero, so the step becomes 0 here and the
    // minimum size below takes over.
    const double delta =
        f2[j] == f1[j] ? 0.0 : -(f2[j] - totals[j]) * damping * (mu2[j] - mu1[j]) / (f2[j] - f1[j]);
    // The minimum is applied last and so outranks the limit: at mu2 = 0 the limit is 0, yet the
    // potential still moves by 1e-8. A zero delta moves upward. Without this the two trial points
    // could coincide and the next secant would have no slope.
    const double size = std::max(kSmallestStep, std::min(std::abs(delta), limit * std::abs(mu2[j])));
    mu3[j] = mu2[j] + (delta < 0.0 ? -size : size);
  }
}

// Expects state.mu to hold the potentials at the present state, which serve as the first trial.
// Totals must be given in the order of fast. If the iteration fails, the phases keep their moles,
// fractions and amounts, because these are written after convergence.
void scheil_fast_diffuser_equilibrium(t_scheil_state& state, i64 n_fast, const i64* fast,
                                      const double* totals, const ScheilFastDiffuserStep& step,
                                      Ws w, Ws g, Ws further, Ws reorder) {
  if (n_fast <= 0) return;
  const ScheilComponents c = scheil_components(w, g);
  if (error_pending()) return;
  const auto n = static_cast<std::size_t>(n_fast);
  std::vector<double> mu1(n, 0.0);
  // The potentials at the state, kept with it.
  {
    // Each call appends one node per diffuser, in the order of fast, behind those of earlier
    // calls. This happens before the early return for a fully liquid system, so that state is
    // recorded too.
    t_scheil_potential* last = state.potentials2.get();
    while (last != nullptr && last->next) last = last->next.get();
    for (std::size_t j = 0; j < n; ++j) {
      const i64 k = component_of(fast[j], c);
      if (k >= 0 && static_cast<std::size_t>(k) < state.mu.size()) mu1[j] = state.mu[static_cast<std::size_t>(k)];
      auto node = std::make_unique<t_scheil_potential>();
      node->value = mu1[j];
      // The plain pointer is taken before ownership moves into the list, because node is empty
      // afterwards.
      t_scheil_potential* raw = node.get();
      if (last == nullptr) {
        state.potentials2 = std::move(node);
      } else {
        last->next = std::move(node);
      }
      last = raw;
    }
  }
  // With a liquid fraction of 1 nothing has frozen, so there is no solid to bring into balance.
  if (std::abs(step.liquid_fraction - 1.0) <= kSmallestAmount) return;

  std::vector<double> f1(n, 0.0);
  std::vector<double> f2(n, 0.0);
  std::vector<double> mu2(n, 0.0);
  std::vector<double> mu3(n, 0.0);
  // The secant needs a second point: -50000 gives -49500. A potential of 0 gives 0 again, and the
  // minimum step then separates the points.
  for (std::size_t j = 0; j < n; ++j) mu2[j] = kSecondTrial * mu1[j];
  if (!sum_over_phases(state, step.liquid, n_fast, fast, mu1.data(), f1, w, g, further, reorder)) return;
  // If the starting potentials already meet the totals, the loop is skipped and mu1 is applied
  // unchanged.
  if (relative_misfit(n_fast, f1.data(), totals) > kConverged) {
    for (i64 k = 0;;) {
      if (!sum_over_phases(state, step.liquid, n_fast, fast, mu2.data(), f2, w, g, further, reorder)) return;
      ++k;
      scheil_fast_diffuser_next_potentials(n_fast, totals, f1.data(), f2.data(), mu1.data(),
                                           mu2.data(), mu3.data());
      // The shift keeps mu1 paired with the amounts in f1. The test below therefore judges mu1,
      // and mu1 is what gets applied after the loop; mu2 is by then the next, untried guess.
      mu1 = mu2;
      f1 = f2;
      mu2 = mu3;
      // The limit grows with the number of diffusers: two allow 2000 rounds, and round 2001 ends
      // in the error even if it would have converged.
      if (k > kIterationsPerDiffuser * n_fast) {
        st1err(7855, "SCLT", "UNABLE TO FIND STABLE SOLUTION");
        return;
      }
      if (relative_misfit(n_fast, f1.data(), totals) <= kConverged) break;
    }
  }

  // The converged potentials applied to every frozen phase and to the
  // liquid, which holds no frozen solid and so keeps its accumulated
  // amount.
  std::vector<double> part(n, 0.0);
  for (t_scheil_phase* p = state.phases.get(); p != nullptr; p = p->next.get()) {
    if (!takes_part(*p, step.liquid)) continue;
    // Decided before the call, because mode 1 rewrites the moles this test sums.
    const bool liquid = is_remaining_liquid(*p, step.liquid);
    // The initial value matters when all diffusers are fixed in this phase: total then comes back
    // unwritten and the accumulated amount stays as it was.
    double total = p->accumulated_amount;
    get_n_from_phase(1, p->phase, p->composition_set, p->accumulated_amount, p->moles, n_fast,
                     fast, mu1.data(), part.data(), total, p->site_fractions, state.state_pressure,
                     state.state_temperature, w, g, further, reorder);
    if (error_pending()) return;
    if (!liquid) p->accumulated_amount = total;
  }
  // In this mode the new moles and fractions are kept, but the phase entries are not recalculated.
  if (step.backward_mode == 1) return;
  scheil_equilibrate_phase_entries(state, true, step, w, g, further, reorder);
}

// Equilibrates each phase alone at its own moles, this time with amounts as conditions for all
// components, and stores the resulting phase amount. Afterwards the listed phases are entered
// together with those amounts. When the liquid is left out of the calculation, it is still
// entered, with the amount it already had.
void scheil_equilibrate_phase_entries(t_scheil_state& state, bool include_liquid,
                                      const ScheilFastDiffuserStep& step, Ws w, Ws g, Ws further,
                                      Ws reorder) {
  const ScheilComponents c = scheil_components(w, g);
  if (error_pending()) return;
  const auto set_state_conditions = [&] {
    set_condition("T", state.state_temperature, w, g);
    if (!error_pending()) set_condition("P", state.state_pressure, w, g);
  };
  const auto statuses = [&](const t_scheil_phase& p) {
    dsetst(kAllPhases, 0, kScheilSuspend, w, further, g);
    if (!error_pending()) dsetst(p.phase, p.composition_set, kScheilEntered, w, further, g);
  };
  for (t_scheil_phase* p = state.phases.get(); p != nullptr; p = p->next.get()) {
    if (!include_liquid && p->phase == step.liquid) continue;
    remove_all_conditions(w, g);
    if (!error_pending()) set_state_conditions();
    if (!error_pending()) statuses(*p);
    double sum = 0.0;
    for (std::size_t k = 0; k < c.names.size() && !error_pending(); ++k) {
      const double amount = k < p->moles.size() ? p->moles[k] : 0.0;
      sum += amount;
      set_condition(concat({"N(", c.names[k], ")"}), amount, w, g);
    }
    if (error_pending()) return;
    // A phase with practically no moles is not calculated and keeps its previous amount, which is
    // still used when it is entered below.
    if (sum <= kSmallestAmount) continue;
    scheil_compute_eq(false, w, further, g);
    // For these codes the error is cleared first, since the following calls run only while none is
    // pending. After the second calculation the single-phase statuses are set again before the
    // final qequil. Other errors, or a failure in this sequence, end the method at the check
    // below.
    if (fel1.code >= 1609 && fel1.code <= 1612) {
      reserr();
      scheil_compute_eq(step.global, w, further, g, step.global_test);
      if (!error_pending()) statuses(*p);
      if (!error_pending()) qnewpb(w[r3h::kCurrent], w, g);
      if (!error_pending()) qbstrt(0, w, g);
      i64 result = 0;
      if (!error_pending()) qequil(0, result, w, g);
    }
    if (error_pending()) return;
    kzorder(reorder, g, w);
    if (error_pending()) return;
    const i64 rec = find_record(p->phase, p->composition_set, w);
    if (rec > 0) p->amount = loadr(rec + zpw::kAmount, w);
  }
  // Clears the amounts of the last phase, which would otherwise remain as conditions for the whole
  // system.
  remove_all_conditions(w, g);
  if (error_pending()) return;
  // The loop above suspends all phases but the one being calculated, so the listed phases have to
  // be entered again here. A phase X with the amount text 0.25 gives the line "change-stat phase
  // X=ENT 0.25".
  for (const t_scheil_phase* p = state.phases.get(); p != nullptr; p = p->next.get()) {
    std::string value(40, ' ');
    i64 at = 1;
    qrealw(0, p->amount, 8, value, at);
    const std::string name = scheil_phase_name(p->phase, p->composition_set, w, g);
    std::string line = concat({"change-stat phase ", name, "=ENT ", trim_blanks(value)});
    if (error_pending()) return;
    i64 pos = 0;
    qequic(line, pos, w, further, g, static_cast<i64>(line.size()));
    if (error_pending()) return;
  }
  // This follows the loop because a gas phase in the list would have been entered by it.
  scheil_suspend_gas_phase(w, further, g);
  // Temperature and pressure are the conditions left at the end; the caller has to supply the
  // composition before the next calculation.
  if (!error_pending()) set_state_conditions();
}

}  // namespace vn
