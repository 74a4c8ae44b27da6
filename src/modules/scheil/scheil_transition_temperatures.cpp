// Liquidus, solidus and gas transition temperatures of a Scheil run, and
// the cooling of the liquid down to the liquidus.
#include "modules/scheil/scheil_transition_temperatures.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "zuvo/console/scheil_log.hpp"
#include "modules/scheil/scheil_outside_services.hpp"
#include "modules/scheil/scheil_phase_sets.hpp"
#include "modules/scheil/scheil_result_store.hpp"
#include "modules/scheil/scheil_support_modules.hpp"
#include "modules/scheil/solute_trapping_variables.hpp"
#include "numerics/solver_status.hpp"
#include "rez/data/outside_services.hpp"
#include "rez/data/phase_queries.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/host_messages.hpp"
#include "support/outside_services.hpp"
#include "support/packed_text.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/text_output.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/console/composition_set_order.hpp"
#include "zuvo/console/rova3_monitor.hpp"
#include "zuvo/console/scheil_step_equilibrium.hpp"
#include "zuvo/equilibrium/command_texts.hpp"
#include "zuvo/equilibrium/condition_command.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"
#include "zuvo/stepmap/scheil_temperatures.hpp"
#include "zuvo/console/phase_status_lines.hpp"

namespace vn {

namespace {

constexpr i64 kLargestStep = 128;
constexpr double kSameTemperature = 0.01;
constexpr double kRestartDrop = 100.0;
constexpr double kFullyLiquid = 0.999;
constexpr double kNoLiquid = 1e-10;
constexpr double kRoomTemperature = 298.15;
constexpr double kHighest = 18000.0;
constexpr double kSmallestBracket = 0.01;
constexpr double kPresentAmount = 1e-12;
constexpr i64 kSolidusTries = 5;
constexpr i64 kGasTries = 5;
// The liquidus search restarts 100 K lower and raises T by 1 K while the
// alloy is not fully liquid; neither may go on for ever.
constexpr i64 kMostRestarts = 100;
constexpr i64 kMostRaises = 10000;

void log_exception(std::string&& line) {
  logtofileandfireexception(output_unit(), std::move(line));
  unit_flush(output_unit());
}

// A temperature as the messages show it: 8 significant digits.
std::string number(double value) {
  std::string text(40, ' ');
  i64 pos = 1;
  wrinum(text, pos, 8, 0, value);
  return std::string(trim_blanks(text));
}

// Runs the line through the equilibrium console; true when a command of it
// failed (its code in vokdbg.failure_code) or it left an error.
bool send(const std::string& text, Ws w, Ws scratch, Ws g) {
  std::string line = text;
  i64 pos = 0;
  vokdbg.failure_code = 0;
  qequic(line, pos, w, scratch, g, static_cast<i64>(line.size()));
  return vokdbg.failure_code != 0 || error_pending();
}

void set_t(double t, Ws w, Ws g) {
  i64 pos = 0;
  qbstcr("T", pos, 1, t, w, g);
}

double current_t(Ws w, Ws g) {
  double t = 0.0;
  qgval("T", t, w, g);
  return t;
}

// T set and the equilibrium computed; false when either left an error.
bool calculate_at(double t, bool global, Ws w, Ws scratch, Ws g) {
  set_t(t, w, g);
  if (error_pending()) return false;
  scheil_compute_eq(global, w, scratch, g);
  return !error_pending();
}

std::string phase_name(i64 phase, Ws g) {
  std::string text(24, ' ');
  gsphb(text, phase, g);
  return std::string(trim_blanks(text));
}

i64 first_record(Ws w) {
  const i64 eq = w[r3h::kCurrent];
  return eq > 0 ? w[eq + eqw::kPhases] : 0;
}

bool present(i64 rec, Ws w) { return w[rec + zpw::kStatus] > 0; }

template <typename Test>
bool any_present(Ws w, Test test) {
  for (const i64 rec : chain(w, first_record(w))) {
    if (present(rec, w) && test(w[rec + zpw::kPhase])) return true;
  }
  return false;
}

// The error that stands is kept while the line runs; what the line leaves
// is cleared.
void send_keeping_error(const std::string& text, Ws w, Ws scratch, Ws g) {
  const KeepPendingError keep;
  send(text, w, scratch, g);
  reserr();
}

std::string enter_line(const std::string& name) {
  return concat({rova3_command::kChangeStatus, " PHASE ", name, "=ENT 1  !"});
}

void enter_liquid(const std::string& name, Ws w, Ws scratch, Ws g) {
  if (send(enter_line(name), w, scratch, g) && error_pending()) {
    i64 code = 0;
    sg1err(code);
  }
  reserr();
}

// The liquidus search proper: steps 3 to 8, ending with an error or with
// the liquidus stored.
void liquidus_search(double& t, const std::string& liquid_name, i64 liquid, bool first_switch,
                     bool second_switch, i64& primary, i64& primary_set, bool global, Ws w,
                     Ws scratch, Ws g) {
  if (!calculate_at(t, global, w, scratch, g)) return;
  if (any_present(w, [&](i64 phase) { return phase != liquid; })) {
    st1err(7854, "SCLT", "NOT FULLY LIQUID");
    return;
  }
  const std::string new_start_values = "s-a-s-v F,,,,,,,,,!";
  double found = 0.0;
  for (i64 restarts = 0;; ++restarts) {
    if (restarts > kMostRestarts) {
      st1err(7855, "SCLT", "UNABLE TO FIND LIQUIDUS");
      return;
    }
    // Step 4: COMPUTE_TRANSITION with a growing temperature step.
    double before = 0.0;
    i64 s = 1;
    for (;; s *= 2) {
      if (s > kLargestStep) {
        st1err(7855, "SCLT", "UNABLE TO FIND LIQUIDUS");
        return;
      }
      t = current_t(w, g);
      if (error_pending()) return;
      before = t;
      if (!send("comp-trans any T -" + std::to_string(s) + ",,,,,,", w, scratch, g)) break;
      scheil_log_line("ERROR IN COMPUTE_TRANSITION, CHANGING TEMPERATURE STEP FROM " +
                      std::to_string(s) + " TO " + std::to_string(2 * s));
      reserr();
      set_t(before, w, g);
      if (error_pending()) return;
      send(new_start_values, w, scratch, g);
      reserr();
      dsetst(-1, 0, kScheilEntered, w, scratch, g);
      if (error_pending()) return;
    }
    // Step 5: a transition at the start of the search is none.
    found = current_t(w, g);
    if (error_pending() || std::abs(found - before) < kSameTemperature) {
      reserr();
      send(new_start_values, w, scratch, g);
      reserr();
      t -= kRestartDrop;
      if (t <= 0.0) {
        st1err(7855, "SCLT", "UNABLE TO FIND LIQUIDUS");
        return;
      }
      enter_liquid(liquid_name, w, scratch, g);
      if (!calculate_at(t, global, w, scratch, g)) return;
      scheil_log_line(" NO SOLID, RESTARTING AT " + number(t));
      set_t(t, w, g);
      if (error_pending()) return;
      continue;
    }
    // Step 6: just below the transition a solid must be present.
    if (!calculate_at(found - kSameTemperature, global, w, scratch, g)) return;
    bool solid = false;
    for (const i64 rec : chain(w, first_record(w))) {
      if (!present(rec, w) || w[rec + zpw::kPhase] == liquid) continue;
      solid = true;
      if (primary != -1) continue;
      const i64 phase = w[rec + zpw::kPhase];
      const i64 set = w[rec + zpw::kSet];
      bool passes = false;
      if (first_switch) {
        passes = !diffusion_data_services::dcidn(phase, g);
        if (error_pending()) return;
      } else if (second_switch) {
        passes = scheil_solute_trapping_variables::primary_candidate_has_all_elements(phase, set, false, g);
      }
      if (passes) {
        primary = phase;
        primary_set = set;
      }
    }
    if (solid) break;
    scheil_log_line(" NO SOLID, RESTARTING AT " + number(t));
    set_t(t, w, g);
    if (error_pending()) return;
  }

  // Step 7: fully liquid just above the transition, else 1 K higher.
  set_t(found - kSameTemperature + 0.1, w, g);
  if (error_pending()) return;
  t = current_t(w, g);
  if (error_pending()) return;
  double liquidus = found;
  for (i64 raises = 0;; ++raises) {
    if (raises > kMostRaises) {
      st1err(7855, "SCLT", "UNABLE TO FIND LIQUIDUS");
      return;
    }
    if (!calculate_at(t, global, w, scratch, g)) return;
    double total = 0.0;
    double in_liquid = 0.0;
    for (const i64 rec : chain(w, first_record(w))) {
      const double amount = loadr(rec + zpw::kAmount, w);
      total += amount;
      if (w[rec + zpw::kPhase] == liquid) in_liquid += amount;
    }
    if (in_liquid >= kFullyLiquid * total) break;
    t += 1.0;
    liquidus = t;
  }
  scheil_compute_eq(global, w, scratch, g);
  if (error_pending()) return;
  scheil_apply_global_choice(global, w);
  scheil_temperatures::add_liquidus_temperature(liquidus);
}

// The bracketing of scheil_estimate_solidus and the gas searches: from t,
// while the test on the fraction says "too much", step; else go back by
// the step and halve it, until the step is below 0.01.
double liquid_fraction_at(i64 liquid, double t, bool global, Ws w, Ws scratch, Ws g) {
  return phase_fraction(liquid, t, global, w, scratch, g);
}

}  // namespace

void scheil_apply_global_choice(bool global, Ws w) {
  i64* options = w.at(r3h::kOptions);
  if (global) {
    clrb(rova3_option::kGlobalOff, options);
    clrb(rova3_option::kGlobalOffByUser, options);
    roptim2.mode = 0;
  } else {
    setb(rova3_option::kGlobalOff, options);
    setb(rova3_option::kGlobalOffByUser, options);
    roptim2.mode = -2;
  }
  clrb(rova3_option::kGlobalTestOnly, options);
}

double phase_fraction(i64 phase, double t, bool global, Ws w, Ws scratch, Ws g) {
  if (phase <= 0) return 0.0;
  if (!calculate_at(t, global, w, scratch, g)) return 0.0;
  double sum = 0.0;
  const i64 sets = nocs(phase, g);
  if (error_pending()) return 0.0;
  for (i64 set = 1; set <= sets; ++set) {
    std::string name(27, ' ');
    qbphn1(phase, set, name, g);
    if (error_pending()) return 0.0;
    double npm = 0.0;
    qgval("NPM(" + std::string(trim_blanks(name)) + ")", npm, w, g);
    if (error_pending()) return 0.0;
    sum += npm;
  }
  return sum;
}

void scheil_calculate_liquidus_temperature(double& t, i64 liquid, bool first_switch,
                                           bool second_switch, i64& primary, i64& primary_set,
                                           bool global, Ws w, Ws scratch, Ws g) {
  const std::string liquid_name = phase_name(liquid, g);
  if (error_pending()) return;
  scheil_apply_global_choice(global, w);
  send(concat({rova3_command::kChangeStatus, " PHASE GAS=SUSPENDED  !"}), w, scratch, g);
  reserr();
  enter_liquid(liquid_name, w, scratch, g);
  liquidus_search(t, liquid_name, liquid, first_switch, second_switch, primary, primary_set, global,
                  w, scratch, g);
  send_keeping_error(concat({rova3_command::kChangeStatus, " PHASE GAS=ENT 1  !"}), w, scratch, g);
}

void scheil_calculate_above_liquidus(double liquidus, double start, t_scheil_state_list*& tail,
                                     bool global, i64& region, Ws g, Ws w, Ws scratch,
                                     Ws reorder) {
  if (start <= liquidus) {
    set_t(liquidus, w, g);
    return;
  }
  i64 room = number_of_phases(w);
  std::vector<i64> old_phases(static_cast<std::size_t>(room), 0);
  std::vector<i64> old_sets(static_cast<std::size_t>(room), 0);
  std::vector<i64> new_phases(static_cast<std::size_t>(room), 0);
  std::vector<i64> new_sets(static_cast<std::size_t>(room), 0);
  if (scheil_gas::is_evaporation_property_calculation_on()) {
    scheil_evaporation_property_settings(w, scratch, g);
    if (error_pending()) return;
  }
  double t = start;
  if (!calculate_at(t, global, w, scratch, g)) return;
  i64 nold = 0;
  scheil_get_initial_phase_set(0, nold, old_phases, old_sets, w);
  // One phase cools in 50 K steps, several (or none) in 5 K steps.
  const auto regular_step = [](i64 n, const std::vector<i64>& phases) {
    if (n <= 0) return 5.0;
    const auto [low, high] = std::minmax_element(phases.begin(), phases.begin() + n);
    return *low == *high ? 50.0 : 5.0;
  };
  double step = regular_step(nold, old_phases);
  scheil_get_rova3_state(tail->state, w, g);
  if (error_pending()) return;
  tail->state->region = region;

  while (t > liquidus) {
    if (!calculate_at(t, global, w, scratch, g)) return;
    kzorder(reorder, g, w);
    if (error_pending()) return;
    const i64 now = number_of_phases(w);
    if (now != room) {
      scheil_reallocate_phase_arrays(now, nold, old_phases, old_sets, 0, new_phases, new_sets);
      room = now;
    }
    bool changed = false;
    i64 nnew = 0;
    q_get_new_phase_set(changed, nold, old_phases.data(), old_sets.data(), nnew, new_phases.data(),
                        new_sets.data(), room, 1.0, kPresentAmount, w, g);
    if (error_pending()) return;
    if (changed && step > 0.1) {
      const double halved = 0.5 * step;
      t += step - halved;
      step = halved;
      if (t > liquidus) continue;
      break;
    }
    if (changed) ++region;
    auto node = std::make_unique<t_scheil_state_list>();
    scheil_get_rova3_state(node->state, w, g);
    if (error_pending()) return;
    node->state->region = region;
    tail->next = std::move(node);
    tail = tail->next.get();
    if (changed) {
      scheil_write_phase_region_header(1.0, g, w);
      if (error_pending()) return;
      old_phases = new_phases;
      old_sets = new_sets;
      nold = nnew;
      step = regular_step(nold, old_phases);
    }
    scheil_log_line(concat({" ", fmt_f(t - 273.15, 14, 7), " ", fmt_f(0.0, 14, 7)}));
    t -= step;
  }
  set_t(liquidus, w, g);
}

void scheil_calculate_solidus_transition(double& t, i64 liquid, bool global, Ws w, Ws g,
                                         Ws scratch, Ws reorder) {
  const std::string liquid_name = phase_name(liquid, g);
  if (error_pending()) return;
  const double f = phase_fraction(liquid, t, global, w, scratch, g);
  if (error_pending()) return;
  bool gone = false;
  double result = t;
  for (i64 k = 0; k < kSolidusTries && !gone; ++k) {
    const std::string line = 0.5 > f ? "comp-trans " + liquid_name + " T" : "comp-trans ANY T -1";
    if (send(line, w, scratch, g)) {
      reserr();
      vokdbg.failure_code = 0;
      scheil_estimate_solidus(t, liquid, global, w, scratch, g);
      if (error_pending()) return;
    }
    t = current_t(w, g);
    if (error_pending()) return;
    result = t - kSameTemperature;
    if (!calculate_at(result, global, w, scratch, g)) return;
    gone = !any_present(w, [&](i64 phase) { return phase == liquid; });
  }
  if (!gone) {
    scheil_estimate_solidus(t, liquid, global, w, scratch, g);
    if (error_pending()) return;
    result = t;
  }
  t = result;
  if (!calculate_at(t, global, w, scratch, g)) return;
  kzorder(reorder, g, w);
}

void scheil_estimate_solidus(double& t, i64 liquid, bool global, Ws w, Ws scratch, Ws g) {
  double step = 50.0;
  double f = liquid_fraction_at(liquid, t, global, w, scratch, g);
  if (error_pending()) return;
  for (;;) {
    if (f > kNoLiquid) {
      if (t <= kRoomTemperature) {
        log_exception("Can not find the solidus temperature.");
        st2err(6125, "scheil_estimate_solidus", "No solidus found");
        return;
      }
      t = std::max(t - step, kRoomTemperature);
    } else {
      if (step < kSmallestBracket) return;
      t += step;
      step *= 0.5;
    }
    f = liquid_fraction_at(liquid, t, global, w, scratch, g);
    if (error_pending()) return;
  }
}

bool solid_phases_present(i64 gas, i64 liquid, Ws w) {
  return any_present(w, [&](i64 phase) { return phase != gas && phase != liquid; });
}

void scheil_calculate_evaporation_temperature(double& t, i64 liquid, bool global, Ws w,
                                              Ws scratch, Ws g) {
  if (!scheil_gas::gas_in_system) return;
  const i64 gas = scheil_gas::get_gas_phase_index();
  const std::string gas_name = phase_name(gas, g);
  const std::string liquid_name = phase_name(liquid, g);
  if (error_pending()) return;
  ssetst(liquid, 1, kScheilEntered, 1.0, w, scratch, g);
  if (error_pending()) return;
  ssetst(gas, 1, kScheilEntered, 0.0, w, scratch, g);
  if (error_pending()) return;
  if (!calculate_at(t, global, w, scratch, g)) return;
  // Above the highest temperature searched the solids are taken as they
  // are.
  while (solid_phases_present(gas, liquid, w) && t <= kHighest) {
    t += 100.0;
    if (!calculate_at(t, global, w, scratch, g)) return;
  }
  const double reached = t;
  double gas_np = 0.0;
  double condensed = 0.0;
  for (const i64 rec : chain(w, first_record(w))) {
    if (!present(rec, w)) continue;
    std::string name(27, ' ');
    qbphn1(w[rec + zpw::kPhase], w[rec + zpw::kSet], name, g);
    if (error_pending()) return;
    double np = 0.0;
    qgval("NP(" + std::string(trim_blanks(name)) + ")", np, w, g);
    if (error_pending()) return;
    if (w[rec + zpw::kPhase] == gas) {
      gas_np = np;
    } else {
      condensed += np;
    }
  }
  bool found = false;
  for (i64 k = 0; k < kGasTries && !found; ++k) {
    const std::string line = condensed > gas_np ? "comp-trans " + gas_name + " T"
                                                : "comp-trans " + gas_name + " " + liquid_name + " T";
    if (send(line, w, scratch, g)) {
      reserr();
      vokdbg.failure_code = 0;
      gas_step(t, global, w, scratch, g);
      if (error_pending()) return;
    }
    t = current_t(w, g);
    if (error_pending()) return;
    if (!calculate_at(t + kSameTemperature, global, w, scratch, g)) return;
    if (any_present(w, [&](i64 phase) { return phase == gas; })) {
      found = true;
      break;
    }
    t += 500.0;
    if (!calculate_at(t, global, w, scratch, g)) return;
  }
  if (gas_np > 0.0 && t > reached) {
    gas_step(t, global, w, scratch, g);
    if (error_pending()) return;
    found = true;
  }
  if (found) {
    scheil_log_line("Liquid/gas transition temperature is: " + number(t) + " K");
    scheil_temperatures::add_liquid_gas_temperature(t);
  }
  scheil_calculate_gas_liquid_transition(t, liquid, global, w, scratch, g);
}

void scheil_calculate_gas_liquid_transition(double& t, i64 liquid, bool global, Ws w, Ws scratch,
                                            Ws g) {
  const i64 gas = scheil_gas::get_gas_phase_index();
  const std::string gas_name = phase_name(gas, g);
  const std::string liquid_name = phase_name(liquid, g);
  if (error_pending()) return;
  const double from = t + 0.1;
  double tw = from;
  if (!calculate_at(tw, global, w, scratch, g)) return;
  const std::string line = global ? "comp-trans any T 1"
                                  : "comp-trans " + liquid_name + " " + gas_name + " T";
  if (send(line, w, scratch, g)) {
    reserr();
    vokdbg.failure_code = 0;
    gas_liquid_transition(tw, liquid, global, w, scratch, g);
    if (error_pending()) return;
  }
  tw = current_t(w, g);
  if (error_pending()) return;
  if (!calculate_at(tw + kSameTemperature, global, w, scratch, g)) return;
  if (any_present(w, [&](i64 phase) { return phase != gas; }) || tw < from) {
    tw = from;
    gas_liquid_transition(tw, liquid, global, w, scratch, g);
    if (error_pending()) return;
  }
  scheil_log_line("Gas/liquid transition temperature is: " + number(tw) + " K");
  scheil_temperatures::add_gas_liquid_temperature(tw);
  t = std::max(tw, t);
}

void gas_liquid_transition(double& t, i64 liquid, bool global, Ws w, Ws scratch, Ws g) {
  double step = 100.0;
  bool too_hot = false;
  double f = liquid_fraction_at(liquid, t, global, w, scratch, g);
  if (error_pending()) return;
  for (;;) {
    if (f > kNoLiquid) {
      if (t > kHighest) {
        too_hot = true;
        break;
      }
      t += step;
    } else {
      if (step < kSmallestBracket || t > kHighest) {
        too_hot = t > kHighest;
        break;
      }
      t -= step;
      step *= 0.5;
    }
    f = liquid_fraction_at(liquid, t, global, w, scratch, g);
    if (error_pending()) return;
  }
  if (too_hot) {
    log_exception("Can not find any temperature where only the gas phase is stable.");
    st2err(6122, "gas_liquid_transition", "No gas found");
  }
}

void gas_step(double& t, bool global, Ws w, Ws scratch, Ws g) {
  const i64 gas = scheil_gas::get_gas_phase_index();
  double step = 200.0;
  double f = phase_fraction(gas, t, global, w, scratch, g);
  if (error_pending()) return;
  while (f <= 1e-4 && t <= kHighest) {
    t += 200.0;
    f = phase_fraction(gas, t, global, w, scratch, g);
    if (error_pending()) return;
  }
  if (t > kHighest) {
    log_exception("Can not find a temperature with a stable gas phase named: " + phase_name(gas, g));
    st2err(6121, "gas_step", "No gas found");
    return;
  }
  for (;;) {
    if (f > kNoLiquid) {
      t -= step;
    } else {
      if (step < kSmallestBracket) return;
      t += step;
      step *= 0.5;
    }
    f = phase_fraction(gas, t, global, w, scratch, g);
    if (error_pending()) return;
  }
}

}  // namespace vn
