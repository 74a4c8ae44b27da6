#include "modules/scheil/trapping/scheil_trap_bridge.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "zuvo/console/scheil_log.hpp"
#include "zuvo/equilibrium/run_mode_entries.hpp"
#include "modules/scheil/scheil_phase_sets.hpp"
#include "modules/scheil/trapping/scheil_trap_interface.hpp"
#include "modules/scheil/trapping/scheil_trap_step.hpp"
#include "modules/scheil/trapping/scheil_trap_step_store.hpp"
#include "modules/scheil/trapping/scheil_trap_stores.hpp"
#include "rez/data/outside_services.hpp"
#include "rez/data/rez_workspace.hpp"
#include "support/error_state.hpp"
#include "support/host_messages.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/console/outside_services.hpp"
#include "zuvo/console/scheil_step_equilibrium.hpp"
#include "zuvo/equilibrium/condition_command.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/equilibrium/phase_structure.hpp"
#include "rez/data/setter_entries.hpp"

namespace vn {

namespace scheil_solute_trapping_variables {

namespace {

constexpr double kPresentAmount = 1e-12;
constexpr double kPrimaryChoiceLiquidFraction = 0.95;
constexpr std::size_t kNameLength = 24;

Ws rova3() { return Ws(iwse.data()); }
Ws rez() { return Ws(iwsg.data()); }
Ws scratch() { return Ws(iwsw.data()); }

std::size_t n_of() { return static_cast<std::size_t>(std::clamp<i64>(numcomp, 0, kMaxComponents)); }

void log_exception(i64 unit, std::string&& line) {
  logtofileandfireexception(unit, std::move(line));
  unit_flush(unit);
}

// The private copies keep their full size from the start of a run; a step
// copies only the words in use, up to the last free area's two list words,
// since the words beyond them mean nothing.
void copy_in_use(Ws from, std::vector<i64>& to, std::size_t words) {
  if (to.size() != words) to.assign(words, 0);
  const i64 used = std::clamp<i64>(highest_used_word(from), 0, static_cast<i64>(words));
  std::copy(from.at(1), from.at(1) + used, to.begin());
}

// The model's calculations set the engine's current T and P, while each
// REZ workspace keeps its own Gibbs energies cached under its own change
// counter. Raising the caller's counter when the model hands back keeps
// the caller from taking its cached values as valid at a temperature the
// model last set.
class CallerCachesInvalidated {
 public:
  explicit CallerCachesInvalidated(Ws rez_ws) : rez_(rez_ws) {}
  ~CallerCachesInvalidated() { gsfc(rez_); }
  CallerCachesInvalidated(const CallerCachesInvalidated&) = delete;
  CallerCachesInvalidated& operator=(const CallerCachesInvalidated&) = delete;

 private:
  Ws rez_;
};

bool sizes_match(Ws zuvo, Ws rez_ws, Ws scratch_ws) {
  return zuvo[2] == static_cast<i64>(kRova3Words) && rez_ws[2] == static_cast<i64>(kRezWords) &&
         scratch_ws[2] == static_cast<i64>(kScratchWords);
}

// Phase records of the current equilibrium of a ROVA-3 workspace of the
// given size, in list order; every word read lies in the workspace.
std::vector<i64> phase_records(Ws w, i64 size) {
  std::vector<i64> out;
  if (size < r3h::kCurrent) return out;
  const i64 eq = w[r3h::kCurrent];
  if (eq <= 0 || eq + eqw::kPhases > size) return out;
  for (const i64 rec : chain_at_most(w, w[eq + eqw::kPhases], size)) {
    if (rec + zpw::kFirstFraction > size) break;
    out.push_back(rec);
  }
  return out;
}

// Amount of the first record of the pair in the private copy, 0 without one.
double model_amount(i64 phase, i64 set) {
  const Ws w = rova3();
  for (i64 rec : phase_records(w, static_cast<i64>(iwse.size()))) {
    if (w[rec + zpw::kPhase] == phase && w[rec + zpw::kSet] == set) return loadr(rec + zpw::kAmount, w);
  }
  return 0.0;
}

std::string phase_name(i64 phase, i64 set, std::size_t width) {
  std::string name(width, ' ');
  qbphn1(phase, set, name, rez());
  return name;
}

// T = systemp, P and N = 1 as the only conditions of the private copy;
// false (error reported and cleared) when one cannot be set.
bool set_step_conditions() {
  std::string line = "*=NONE";
  i64 pos = 0;
  qbsetc(line, pos, 0, rova3(), rez());
  reserr();
  for (const auto& [name, value] : {std::pair<const char*, double>{"T", systemp}, {"P", pressure}, {"N", 1.0}}) {
    pos = 0;
    qbstcr(name, pos, 1, value, rova3(), rez());
    if (error_pending()) {
      i64 code = 0;
      sg1err(code);
      reserr();
      return false;
    }
  }
  return true;
}

void every_phase_entered() {
  ssetst(-1, 1, kScheilEntered, 0.0, rova3(), scratch(), rez());
  scheil_suspend_gas_phase(rova3(), scratch(), rez());
}

// Undoes the points of a repeated step and the state it changed, so that
// the repetition starts where its first attempt did.
void start_repetition() {
  if (equilbrium_data_was_stored) {
    store_newset_iteration_results();
    clearstr();
  }
  if (!passed_dynamic_liquidus) firstprm = true;
  composition = comp_tmp;
  frac_gm = saved_frac_gm;
  if (!firstsol && !firstsol_iterated_once) {
    frac_gm = 1.0;
    firstsol = true;
    isscnsol_iterations = std::max<i64>(0, isscnsol_iterations - 1);
  }
}

// A repeated step whose trapped step failed goes on with the stores of its
// first attempt; the liquid composition is that attempt's too, so that the
// amounts handed back match the stores.
void keep_first_attempt() {
  reset_newset_iteration_results();
  fatal_solute_trap_error = false;
  const i64 l = liquidph.npoint;
  if (l < 1 || liquidph.points.size() < static_cast<std::size_t>(l)) return;
  const t_trap_point& p = liquidph.points[static_cast<std::size_t>(l - 1)];
  std::copy(p.x.begin(), p.x.begin() + static_cast<std::ptrdiff_t>(n_of()), composition.begin());
}

// The trapped part of a step: the first trapped step, the step above the
// dynamic liquidus, or a regular trapped step. False when the step ends
// with the fatal flag set.
bool trapped_step(double t, bool newset) {
  if (firstprm) {
    if (!dynamic_liquidus_calculated) {
      caldliq2();
      if (fatal_solute_trap_error) return false;
      dynamic_liquidus_calculated = true;
    }
    if (t_dyliq >= systemp) {
      calcst33();
      if (fatal_solute_trap_error) {
        if (!newset) {
          log_exception(ifp, "Can't find a working solution, ending simulation.");
          return false;
        }
        keep_first_attempt();
      }
      firstprm = false;
    } else {
      clearstr();
      bool nosolid = false;
      singpt33(t, nosolid);
      if (fatal_solute_trap_error) return false;
      isscnsol_iterations = std::max<i64>(0, isscnsol_iterations - 1);
      firstsol = true;
      every_phase_entered();
    }
    return true;
  }
  calcstp3(newset);
  if (fatal_solute_trap_error) {
    if (!newset) return false;
    keep_first_attempt();
  }
  passed_dynamic_liquidus = true;
  return true;
}

}  // namespace

void initialize_solute_trapping_variables(i64 n, i64 /*nel*/, std::span<const std::string> names, i64 idep,
                                          std::span<const double> x, i64 iliq, double t, double p,
                                          double dt, Ws zuvo, Ws rez_ws, Ws scratch_ws) {
  if (!sizes_match(zuvo, rez_ws, scratch_ws)) {
    fatal_solute_trap_error = true;
    log_exception(output_unit(),
                  "Solute trapping internal workspace sizes do not match this version of Vantrel.");
    return;
  }
  if (n < 2 || n > static_cast<i64>(kMaxComponents) || names.size() < static_cast<std::size_t>(n) ||
      x.size() < static_cast<std::size_t>(n) || idep < 1 || idep > n) {
    st1err(kTrapCapacityError, "STINIT", "Solute trapping needs 2 to 50 components and a dependent one among them");
    fatal_solute_trap_error = true;
    return;
  }
  fatal_solute_trap_error = false;
  if (!trap_velocity_usable()) return;
  const CallerCachesInvalidated handing_back(rez_ws);
  copy_in_use(zuvo, iwse, kRova3Words);
  copy_in_use(rez_ws, iwsg, kRezWords);
  copy_in_use(scratch_ws, iwsw, kScratchWords);
  ifp = output_unit();
  dtstep = dt;
  numcomp = n;
  pressure = p;

  primary_phase_has_never_appeared = true;
  no_solids_have_formed_yet = true;
  solute_trapping_shut_down = false;
  passed_dynamic_liquidus = false;
  dynamic_liquidus_calculated = false;
  equilbrium_data_was_stored = false;
  set_trap_equation_sizes();

  composition.fill(0.0);
  std::size_t next = 0;
  const std::size_t last = static_cast<std::size_t>(n - 1);
  for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
    const std::size_t at = static_cast<i64>(i) + 1 == idep ? last : next++;
    component[at] = fixed_width(names[i], kNameLength);
    composition[at] = x[i];
  }
  comp_org = composition;
  comp_tmp = composition;

  iliquid = iliq;
  set_solute_trapping_liquid_cs();
  inipart(t);

  firstprm = true;
  firstsol = true;
  firstsol_iterated_once = false;
  frac_gm = 1.0;
  saved_frac_gm = 1.0;
  valp = 1.0;
  isscnsol_iterations = 0;
}

void inipart(double t) {
  liquidph = t_trap_store{};
  liquidph.phase = iliquid;
  liquidph.compset = cs_liquid;
  liquidph.name = phase_name(iliquid, cs_liquid, kNameLength);
  liquidus = t;
  systemp = t;
  strliqin(t);
  for (t_trap_store& s : solids) s = t_trap_store{};
  numocc = 0;
  numsolid = 0;
}

void scheil_solute_trapping_calculation(i64& iprim, i64& csprim, std::span<double> amounts, bool& done,
                                        i64 /*nel*/, std::span<const std::string> names, double t,
                                        bool newset, double fliq, bool keep, Ws scratch_ws, Ws zuvo,
                                        Ws rez_ws) {
  done = false;
  if (fatal_solute_trap_error) return;
  const CallerCachesInvalidated handing_back(rez_ws);
  copy_in_use(zuvo, iwse, kRova3Words);
  copy_in_use(rez_ws, iwsg, kRezWords);
  copy_in_use(scratch_ws, iwsw, kScratchWords);
  systemp = t;
  valp = fliq;
  done = true;

  if (fliq > kPrimaryChoiceLiquidFraction && !keep) {
    solute_trap_check_primary_phase(iprim, csprim);
  } else {
    solute_trapping_step_has_primary_phase(iprim, csprim);
  }
  iprimary = iprim;
  cs_primary = csprim;
  if (iprim != -1) nameprim = phase_name(iprim, csprim, kNameLength);

  if (!set_step_conditions()) {
    done = false;
    return;
  }
  if (newset) {
    start_repetition();
  } else {
    // The liquid this step starts from, which a repetition of it starts
    // from again. Taken here and not only when the secondary solids are
    // taken out further on: a step that ends before that (no liquid left
    // at its temperature, as in the trial step that opens a bisection)
    // would otherwise leave the liquid from before the previous step.
    comp_tmp = composition;
    if (!firstsol) firstsol_iterated_once = true;
  }

  bool nosolid = false;
  solute_trap_store_eq_data(systemp, nosolid);
  saved_frac_gm = frac_gm;
  if (fatal_solute_trap_error || nosolid || liqamt <= 0.0) {
    done = false;
    return;
  }
  if (isscnsol()) {
    calhfus1();
    firstsol = false;
  }
  if (hasprimy) {
    prestp();
  } else {
    comp_tmp = composition;
  }
  if (!hasprimy || solute_trapping_shut_down) {
    done = false;
    composition = comp_tmp;
    const i64 l = liquidph.npoint;
    if (l >= 2 && liquidph.points.size() >= static_cast<std::size_t>(l)) {
      const double previous = liquidph.points[static_cast<std::size_t>(l - 2)].amount;
      if (previous != 0.0) liquidph.points[static_cast<std::size_t>(l - 1)].amount /= previous;
    }
    return;
  }
  if (!trapped_step(t, newset)) {
    done = false;
    return;
  }

  transfer_solute_trap_data_to_zuvo(rez_ws, zuvo);
  const i64 l = liquidph.npoint;
  const double a = l >= 1 ? liquidph.points[static_cast<std::size_t>(l - 1)].amount : 0.0;
  const std::size_t n = n_of();
  for (std::size_t i = 0; i < n; ++i) {
    const std::string_view model_name = trim_blanks(component[i]);
    for (std::size_t j = 0; j < names.size() && j < amounts.size(); ++j) {
      if (trim_blanks(names[j].substr(0, std::min(names[j].size(), kNameLength))) == model_name)
        amounts[j] = composition[i] * a;
    }
  }
}

bool solute_trap_loop_should_stop() { return fatal_solute_trap_error; }

void solute_trap_check_primary_phase_status() {
  if (hasprimy) {
    primary_phase_has_never_appeared = false;
  } else if (!primary_phase_has_never_appeared) {
    solute_trapping_shut_down = true;
  }
}

bool above_liquidus_in_solute_trap() {
  if (no_solids_have_formed_yet) no_solids_have_formed_yet = numsolid <= 0;
  return no_solids_have_formed_yet;
}

void solute_trap_check_primary_phase(i64& iprim, i64& csprim) {
  double best = model_amount(iprim, csprim);
  hasprimy = best > kPresentAmount;
  const Ws w = rova3();
  for (i64 rec : phase_records(w, static_cast<i64>(iwse.size()))) {
    const i64 phase = w[rec + zpw::kPhase];
    const i64 set = w[rec + zpw::kSet];
    const double amount = loadr(rec + zpw::kAmount, w);
    if (phase == iliquid || amount <= best || (phase == iprim && set == csprim)) continue;
    if (!primary_candidate_has_all_elements(phase, set, false, rez())) continue;
    iprim = phase;
    csprim = set;
    best = amount;
    hasprimy = true;
    dynamic_liquidus_calculated = false;
    scheil_log_line(
        ifp, "Primary phase changed to " + std::string(trim_blanks(phase_name(phase, set, 0))));
  }
}

void solute_trapping_step_has_primary_phase(i64 iprim, i64 csprim) {
  hasprimy = model_amount(iprim, csprim) > kPresentAmount;
}

void transfer_solute_trap_data_to_zuvo(Ws rez_ws, Ws zuvo) {
  for (i64 rec : phase_records(zuvo, zuvo[2])) {
    if (zuvo[rec + zpw::kStatus] == 0) continue;
    const i64 iph = zuvo[rec + zpw::kPhase];
    const i64 ics = zuvo[rec + zpw::kSet];
    const i64 ny = std::max<i64>(0, zuvo[rec + zpw::kFractions]);
    std::vector<double> y(static_cast<std::size_t>(ny), 0.0);
    double amount = 0.0;
    double dgm = 0.0;
    double gm = 0.0;
    if (iph == iliquid && ics == cs_liquid) {
      single_phase_eq_after_solute_trap(iph, ics, liquidph, y.data(), ny, amount, dgm, gm);
      solute_trap_set_zuvo_phase_data(rec, iph, ics, y.data(), ny, amount, dgm, gm, rez_ws, zuvo);
      continue;
    }
    storr(rec + zpw::kAmount, zuvo, 0.0);
    zuvo[rec + zpw::kStatus] = 0;
    for (std::size_t k = 0; k < static_cast<std::size_t>(std::min<i64>(numsolid, kMaxSolids)); ++k) {
      const i64 id = findstid(phstid[k][0], phstid[k][1]);
      if (id < 1) continue;
      const t_trap_store& store = solids[static_cast<std::size_t>(id - 1)];
      if (store.phase != iph || store.compset != ics) continue;
      single_phase_eq_after_solute_trap(iph, ics, store, y.data(), ny, amount, dgm, gm);
      solute_trap_set_zuvo_phase_data(rec, iph, ics, y.data(), ny, amount, dgm, gm, rez_ws, zuvo);
      zuvo[rec + zpw::kStatus] = 1;
      break;
    }
  }
}

void single_phase_eq_after_solute_trap(i64 iph, i64 ics, const t_trap_store& store, double* y, i64 ny,
                                       double& amount, double& dgm, double& gm) {
  ssetst(-1, 1, kScheilSuspend, 0.0, rova3(), scratch(), rez());
  ssetst(iph, ics, kScheilEntered, 1.0, rova3(), scratch(), rez());
  const std::size_t n = n_of();
  bool conditions_set = store.npoint >= 1 && store.points.size() >= static_cast<std::size_t>(store.npoint);
  if (conditions_set) {
    const t_trap_point& p = store.points[static_cast<std::size_t>(store.npoint - 1)];
    i64 pos = 0;
    qbstcr("N", pos, 1, p.amount, rova3(), rez());
    for (std::size_t i = 0; i + 1 < n && !error_pending(); ++i) {
      pos = 0;
      qbstcr("X(" + std::string(trim_blanks(component[i])) + ")", pos, 1, std::max(p.x[i], kSmallestFraction),
             rova3(), rez());
    }
    conditions_set = !error_pending();
    reserr();
  }
  if (conditions_set) {
    scheil_compute_eq(false, rova3(), scratch(), rez());
    if (error_pending()) {
      scheil_log_line(ifp, "Error in single phase equilbrium after solute trapping");
      reserr();
    }
    i64 loc = 0;
    qffind(loc, iph, ics, rova3());
    if (loc > 0 && !error_pending()) {
      const Ws w = rova3();
      amount = loadr(loc + zpw::kAmount, w);
      dgm = loadr(loc + zpw::kDrivingForce, w);
      gm = loadr(loc + zpw::kGibbsEnergy, w);
      const i64 have = std::min(ny, w[loc + zpw::kFractions]);
      for (i64 k = 0; k < have; ++k) y[k] = loadr(loc + zpw::kFirstFraction + k, w);
    }
    reserr();
  }
  every_phase_entered();
}

void solute_trap_set_zuvo_phase_data(i64 rec, i64 iph, i64 ics, const double* y, i64 /*ny*/, double amount,
                                     double dgm, double gm, Ws rez_ws, Ws zuvo) {
  storr(rec + zpw::kAmount, zuvo, amount);
  storr(rec + zpw::kDrivingForce, zuvo, dgm);
  storr(rec + zpw::kGibbsEnergy, zuvo, gm);
  i64 set = ics;
  gspyf(iph, set, y, rez_ws);
  qtrany(rec, zuvo, rez_ws);
}

}  // namespace scheil_solute_trapping_variables

}  // namespace vn
