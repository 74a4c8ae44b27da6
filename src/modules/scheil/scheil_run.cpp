// The Scheil run driver and its stepping loop.
#include "modules/scheil/scheil_run.hpp"

#include <algorithm>
#include <filesystem>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>

#include "bridge/bridge.hpp"
#include "modules/scheil/scheil_backdiffusion.hpp"
#include "modules/scheil/scheil_fast_diffusers.hpp"
#include "zuvo/console/scheil_log.hpp"
#include "modules/scheil/scheil_outside_services.hpp"
#include "modules/scheil/scheil_phase_sets.hpp"
#include "modules/scheil/scheil_result_store.hpp"
#include "modules/scheil/scheil_run_loop.hpp"
#include "modules/scheil/scheil_support_modules.hpp"
#include "modules/scheil/scheil_transition_temperatures.hpp"
#include "rez/data/composition_sets.hpp"
#include "rez/data/data.hpp"
#include "rez/data/index_tables.hpp"
#include "rez/data/outside_services.hpp"
#include "rez/data/phases.hpp"
#include "rez/data/rez_workspace.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/host_messages.hpp"
#include "support/packed_text.hpp"
#include "support/process_services.hpp"
#include "support/questions.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/console/composition_set_order.hpp"
#include "zuvo/console/console_state.hpp"
#include "zuvo/console/rova3_monitor.hpp"
#include "zuvo/console/scheil_step_equilibrium.hpp"
#include "zuvo/equilibrium/condition_command.hpp"
#include "zuvo/equilibrium/conditions.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/phase_structure.hpp"
#include "zuvo/equilibrium/start_values.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"
#include "zuvo/equilibrium/statuses.hpp"
#include "zuvo/equilibrium/text_writers.hpp"
#include "zuvo/equilibrium/work_records.hpp"
#include "zuvo/stepmap/scheil_temperatures.hpp"
#include "zuvo/console/phase_status_lines.hpp"

namespace vn {

namespace {

// Shared threshold: an amount at or below it counts as absent, a solid fraction smaller than it is
// shown as 0, and the cooling rate and arm spacing are raised to it so that neither is 0 or
// negative in the back-diffusion model.
constexpr double kSmallest = 1e-12;
// Floor for the summed phase amounts of a step (total_). The phase-region header divides by that
// sum, so it must not reach 0.
constexpr double kLeastLiquid = 1e-8;
constexpr double kCelsius = 273.15;
// As a fraction of TSTEP: how far below the temperature where a change of the phase set was seen
// the lower end of the bracket is put.
constexpr double kLowerOffset = 0.02;
// Bracket width at which a bisection stops, as a fraction of TSTEP, capped by the next constant: a
// step of 0.5 closes at 0.05 degrees, a step of 5 at 0.1 and not 0.5.
constexpr double kBracket = 0.1;
// The widest bracket a phase boundary is left in, whatever the step: with
// a large step 0.1 TSTEP alone would leave a boundary tens of degrees wide.
constexpr double kFinestBracket = 0.1;
// The lowest temperature a run steps down to when no end temperature is
// set (the equilibrium model has no meaning at 0 K).
constexpr double kLowestTemperature = 1.0;
// Steps made beyond what the temperature range asks for (boundaries,
// retries) before the loop counts the run as stuck, and the most steps of
// any run, whatever its range and step.
constexpr double kSpareSteps = 1000.0;
constexpr double kMostSteps = 1.0e6;
// The highest temperature a run is taken to start from (the upper limit of
// the databases' data): a step must lower it.
constexpr double kHighestStartTemperature = 1.0e4;
// Solid fraction below which a new phase region may still change which phase the back-diffusion
// model takes as primary.
constexpr double kPrimaryCheckLimit = 0.05;
// Factor on the smallest fraction for the one retry of a failed equilibrium.
constexpr double kRetryFactor = 100.0;
// With less liquid than this a failed step ends the run with what it has; with more, the step is
// tried again at a higher temperature.
constexpr double kGiveUpLiquid = 0.1;
constexpr i64 kReorderWords = 5000;
// Grid settings above this are left alone, so the adjustment in set_up gives at most 6 * 2000 =
// 12000 points.
constexpr i64 kGridLimit = 2000;
constexpr i64 kGridFactor = 6;
constexpr i64 kAllPhases = -1;
constexpr std::size_t kConditionSlot = 256;
// Status bits of a REZ phase record that ask for more grid points: the F
// and B ordering types and the ordered phase of a two-part pair.
constexpr i64 kOrderingBits[] = {phase_bit::kFccOrderLabel, phase_bit::kBccOrderLabel,
                                 phase_bit::kOrdered};

// Gives 0 when there is no current equilibrium; without the test a word near the start of the
// workspace would be read as a record link.
i64 first_record(Ws w) {
  const i64 eq = w[r3h::kCurrent];
  return eq > 0 ? w[eq + eqw::kPhases] : 0;
}

std::string record_name(i64 rec, Ws w, Ws g) {
  return scheil_phase_name(w[rec + zpw::kPhase], w[rec + zpw::kSet], w, g);
}

// One calculation and, if it fails, one more with the smallest fraction 100 times larger (1E-12
// becomes 1E-10) and the driving forces switched off. Both settings are put back whether or not
// the second attempt succeeds, so the looser values do not leak into later steps. An error of the
// second attempt stays pending and the caller must test for it.
void compute_retrying(bool global, bool test, Ws w, Ws further, Ws g) {
  scheil_compute_eq(global, w, further, g, test);
  if (!error_pending()) return;
  reserr();
  const double y = loadr(r3h::kSmallestFraction, w);
  const i64 forces = w[r3h::kDrivingForces];
  storr(r3h::kSmallestFraction, w, kRetryFactor * y);
  w[r3h::kDrivingForces] = 0;
  scheil_compute_eq(global, w, further, g, test);
  storr(r3h::kSmallestFraction, w, y);
  w[r3h::kDrivingForces] = forces;
}

// Errors 1609 to 1612 lead to one retry from fresh phase records and start values; another error
// is left pending at once. before_retry may be null. Each stage runs only if the one before left
// no error, so what is pending on return is the first failure of the retry.
void qequil_recovering(Ws w, Ws g, const std::function<void()>& before_retry) {
  i64 result = 0;
  qequil(0, result, w, g);
  if (fel1.code >= 1609 && fel1.code <= 1612) {
    reserr();
    if (before_retry) before_retry();
    if (!error_pending()) qnewpb(w[r3h::kCurrent], w, g);
    if (!error_pending()) qbstrt(0, w, g);
    if (!error_pending()) qequil(0, result, w, g);
  }
}

}  // namespace

// For a caller that read the conditions and counted the composition sets itself, before it
// computed the equilibrium. Sets which that calculation created therefore count as the run's own
// and are candidates for removal at the end.
ScheilUserEquilibrium::ScheilUserEquilibrium(std::vector<std::string> conditions,
                                             CompositionSetCounts sets_before, Ws w, Ws g)
    : conditions_(std::move(conditions)), taken_(true), sets_before_(std::move(sets_before)), w_(w), g_(g) {
  scheil_get_rova3_state(state_, w_, g_);
  take_calculation_marks();
}

// Reads the conditions and counts the sets itself, as they stand now. If the conditions cannot be
// read, taken_ is false and the destructor leaves the workspace alone. Errors met here are
// cleared, and one that was pending before is kept by the guard.
ScheilUserEquilibrium::ScheilUserEquilibrium(Ws w, Ws g) : w_(w), g_(g) {
  const KeepPendingError keep;
  taken_ = scheil_condition_texts(w_, g_, conditions_);
  if (taken_) scheil_get_rova3_state(state_, w_, g_);
  if (taken_) take_calculation_marks();
  if (taken_) sets_before_ = composition_set_counts(g_);
  reserr();
}

// Pairs of phase index and number of composition sets, taken as the baseline that
// remove_composition_sets_of_the_run compares with. The walk ends at the missing-value mark or at
// a phase index of 0 or below.
CompositionSetCounts composition_set_counts(Ws g) {
  const KeepPendingError keep;
  CompositionSetCounts counts;
  i64 phase = 0;
  for (ffph(phase, g); phase != kMissingInt && phase > 0; fnph(phase, g)) {
    counts.emplace_back(phase, nocs(phase, g));
  }
  reserr();
  return counts;
}

namespace {

// Unlinks and releases the phase records of the equilibrium whose
// composition set no longer exists.
void drop_records_of_deleted_sets(i64 eq, Ws w, Ws g) {
  // link is the index of the word that points to the record under test: first the list head of the
  // equilibrium, later the first word of the preceding record. Unlinking is then a single write,
  // also for the first record. With A, B, C and B deleted, w[A] becomes C while link stays at A,
  // so that C is tested next.
  i64 link = eq + eqw::kPhases;
  while (w[link] > 0) {
    const i64 r = w[link];
    if (w[r + zpw::kSet] > nocs(w[r + zpw::kPhase], g)) {
      w[link] = w[r];
      // The record's link was copied out the line before; after the release its words may no
      // longer be read.
      wrels(r, w[r + zpw::kSize], w);
      if (error_pending()) return;
      --w[eq + eqw::kPhaseCount];
    } else {
      link = r;
    }
  }
}

// True when the set may go: no equilibrium but the current one has a
// record of it, and the current one has it neither stable nor fixed.
bool set_free_to_delete(i64 phase, i64 set, Ws w) {
  // In the current equilibrium a record with a status below entered does not block the deletion.
  // In another equilibrium a record of the set blocks it whatever its status, since stored
  // equilibria still refer to it.
  const i64 current = w[r3h::kCurrent];
  for (const i64 eq : chain(w, w[r3h::kEquilibria])) {
    for (const i64 r : chain(w, w[eq + eqw::kPhases])) {
      if (w[r + zpw::kPhase] != phase || w[r + zpw::kSet] != set) continue;
      if (eq != current || w[r + zpw::kStatus] >= kStatusEntered) return false;
    }
  }
  return true;
}

}  // namespace

// Deletes the sets added since the baseline, highest number first, and stops at the first one
// still in use. With 1 set before and 3 now, set 3 goes and then set 2; if set 3 is stable, set 2
// stays too, because the numbering must have no gaps. Phases that did not exist at the baseline
// are not looked at.
void ScheilUserEquilibrium::remove_composition_sets_of_the_run() {
  bool deleted = false;
  for (const auto& [phase, before] : sets_before_) {
    // A disordered part loses its sets with its ordered phase.
    if (before < 1 || gstsph(phase_bit::kDisorderedPart, phase, g_)) continue;
    reserr();
    for (i64 n = nocs(phase, g_); n > before && set_free_to_delete(phase, n, w_); n = nocs(phase, g_)) {
      if (!deleted) qdwrek1(w_);
      deleted = true;
      delcs(phase, g_);
      // The count must have fallen by exactly one. Without this test a deletion that did nothing
      // would repeat without end.
      if (error_pending() || nocs(phase, g_) != n - 1) break;
    }
    reserr();
  }
  // The phase records are cleaned in each equilibrium of the workspace, not just the current one,
  // because a record whose set number exceeds the number of sets of its phase refers to nothing in
  // REZ.
  if (!deleted) return;
  for (const i64 eq : chain(w_, w_[r3h::kEquilibria])) {
    drop_records_of_deleted_sets(eq, w_, g_);
    reserr();
  }
}

// The failure mark is kept in two places, as a bit of the current equilibrium and in the console's
// state. Both are taken, so that a run does not change what the console reports about the user's
// last calculation.
void ScheilUserEquilibrium::take_calculation_marks() {
  const i64 eq = w_[r3h::kCurrent];
  failed_before_ = eq > 0 && testb(eqw::kFailedBit, w_.at(eq + eqw::kBits));
  const Rova3ConsoleState& st = rova3_console_state();
  console_failed_equilibrium_ = st.failed_equilibrium;
  console_failed_workspace_ = st.failed_workspace;
}

void ScheilUserEquilibrium::give_back_calculation_marks() {
  mark_calculation_failed(failed_before_, w_);
  Rova3ConsoleState& st = rova3_console_state();
  st.failed_equilibrium = console_failed_equilibrium_;
  st.failed_workspace = console_failed_workspace_;
}

// Order matters: the conditions first, then the stored state, then the calculation marks, so that
// whatever the first two calls did to the marks is overwritten. The run's composition sets go
// before the loop below, which then meets only records that are left. Each stage clears its own
// error so that the next one still runs, and the guard keeps the error of the run itself for the
// caller.
ScheilUserEquilibrium::~ScheilUserEquilibrium() {
  if (!taken_) return;
  const KeepPendingError keep;
  scheil_set_conditions(conditions_, w_, g_);
  reserr();
  scheil_set_rova3_state(false, state_, w_, g_);
  reserr();
  give_back_calculation_marks();
  remove_composition_sets_of_the_run();
  // The constitutions go to REZ too, where the values of the phases are
  // read.
  for (const i64 rec : chain(w_, first_record(w_))) {
    const i64 n = w_[rec + zpw::kFractions];
    if (n <= 0) continue;
    std::vector<double> y(static_cast<std::size_t>(n), 0.0);
    for (i64 k = 0; k < n; ++k) y[static_cast<std::size_t>(k)] = loadr(rec + zpw::kFirstFraction + k, w_);
    i64 set = w_[rec + zpw::kSet];
    // The fractions must reach REZ before qtrany works on the record.
    gspyf(w_[rec + zpw::kPhase], set, y.data(), g_);
    if (!error_pending()) qtrany(rec, w_, g_);
    reserr();
  }
}

// Refuses a step with the error set: 0, negative or NaN, or too small to change 10000 K. Around
// 10000 neighbouring doubles lie about 1.8E-12 apart, so a step of 1E-13 is lost in the
// subtraction and refused, while 1E-6 passes. Both newsch and new_scheil_calc call it before any
// calculation.
bool scheil_step_is_usable(double tstep) {
  if (tstep == 0.0) {
    // The number reader takes a value below 1E-300 as 0: a step typed
    // as 1E-320 is positive, but too small.
    st2err(kScheilStepNotPositive, "SCHEIL",
           "Temperature step must be positive (a step below 1E-300 is too small and reads as 0)");
    return false;
  }
  // Written as a negation so that NaN, for which each comparison is false, is refused as well.
  if (!(tstep > 0.0)) {
    st2err(kScheilStepNotPositive, "SCHEIL", "Temperature step must be positive");
    return false;
  }
  if (!(kHighestStartTemperature - tstep < kHighestStartTemperature)) {
    st2err(kScheilStepTooSmall, "SCHEIL", "Temperature step too small to change the temperature");
    return false;
  }
  return true;
}

// The active conditions of the current equilibrium as command texts, in list order, in a form
// scheil_set_conditions can enter again. Conditions with status 0 are left out. False means an
// error is pending, and texts may then hold only the first part of the list.
bool scheil_condition_texts(Ws w, Ws g, std::vector<std::string>& texts) {
  texts.clear();
  const i64 eq = iqpreq(w);
  if (error_pending()) return false;
  for (i64 rec = w[eq + eqw::kConditions]; rec >= 1; rec = w[rec]) {
    if (w[rec + cnw::kStatus] == 0) continue;
    std::string text(kConditionSlot, ' ');
    i64 pos = 1;
    qwcond(1, pos, text, rec, w, g);
    if (error_pending()) return false;
    texts.emplace_back(trim_blanks(text));
  }
  return true;
}

// Replaces the whole condition list: everything is removed first, so that no condition of the run
// is left beside the given ones. Entry stops at the first error, with the texts before it already
// in force and the error pending.
void scheil_set_conditions(const std::vector<std::string>& texts, Ws w, Ws g) {
  const AnswersFromLineOnly line_only;
  std::string none = " *=NONE ";
  i64 pos = 1;
  qbsetc(none, pos, 0, w, g);
  for (const std::string& text : texts) {
    if (error_pending()) return;
    std::string line = concat({" ", text, " "});
    pos = 1;
    qbsetc(line, pos, 0, w, g);
  }
}

// ---------------------------------------------------------------------------
// Helpers.

void ScheilLoop::log(std::string&& line) const { scheil_log_line(std::move(line)); }

// The value is handed over as a double and not as text, so the amounts carried from step to step
// are not rounded to printed digits.
void ScheilLoop::set_condition(const std::string& expression, double v) {
  i64 pos = 0;
  qbstcr(expression, pos, 1, v, w_, g_);
}

void ScheilLoop::remove_conditions() {
  std::string line = " *=NONE ";
  i64 pos = 1;
  const AnswersFromLineOnly line_only;
  qbsetc(line, pos, 0, w_, g_);
}

// Gives 0 or a partial result when the evaluation fails; callers must test error_pending() before
// they use the number.
double ScheilLoop::value(const std::string& name) {
  double v = 0.0;
  qgval(name, v, w_, g_);
  return v;
}

// Sums NP over all composition sets of the liquid, since the liquid may have split into several.
// Each step's system holds just the liquid left by the one before, so the sum falls from step to
// step and is read as the share of the alloy still liquid. After an error the sum is incomplete.
double ScheilLoop::liquid_amount() {
  double sum = 0.0;
  for (const i64 rec : chain(w_, first_record(w_))) {
    if (error_pending()) break;
    if (w_[rec + zpw::kPhase] != s_.liquid) continue;
    sum += value(concat({"NP(", record_name(rec, w_, g_), ")"}));
  }
  return sum;
}

// Moles of each component in the liquid of a stored state, in the order of names_. An entry with
// fewer values than there are components adds only those it has.
std::vector<double> ScheilLoop::liquid_moles_of(const t_scheil_state& state) const {
  std::vector<double> sum(names_.size(), 0.0);
  for (const t_scheil_phase* p = state.phases.get(); p != nullptr; p = p->next.get()) {
    if (p->phase != s_.liquid) continue;
    for (std::size_t k = 0; k < sum.size() && k < p->moles.size(); ++k) sum[k] += p->moles[k];
  }
  return sum;
}

// Only the first nold_ entries are valid; the array is kept longer, with room for each phase
// record.
bool ScheilLoop::in_stable_set(i64 phase) const {
  for (i64 k = 0; k < nold_; ++k) {
    if (old_phases_[static_cast<std::size_t>(k)] == phase) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Set-up.

bool ScheilLoop::set_up(Exit& exit) {
  // A false return with exit still at done makes run() release the loop without an end stage. The
  // places that want the end stage in spite of a false return set exit first.
  exit = Exit::done;
  step_ = s_.tstep;
  if (s_.back_diffusion) {
    // Raised before the division below. The time of one step is the step over the rate: 1 degree
    // at 0.5 degrees per second takes 2 seconds.
    s_.cooling_rate = std::max(s_.cooling_rate, kSmallest);
    s_.arm_spacing = std::max(s_.arm_spacing, kSmallest);
    step_time_ = s_.tstep / s_.cooling_rate;
  }
  if ((s_.back_diffusion || s_.solute_trapping) && s_.primary != -1 && !s_.primary_given) {
    std::string text(24, ' ');
    qbphn1(s_.primary, s_.primary_set, text, g_);
    log(concat({" ", trim_blanks(text), " set as the primary phase"}));
  }

  // More grid points for the global minimisation of ordered phases with
  // many composition sets.
  if (s_.use_global) {
    // Keeps the last record with set number 3 or higher; the phase of that record alone decides
    // whether the grid is refined.
    i64 last = 0;
    for (const i64 rec : chain(w_, first_record(w_))) {
      if (w_[rec + zpw::kSet] >= 3) last = rec;
    }
    if (last > 0) {
      i64 prec = 0;
      ixind(w_[last + zpw::kPhase], rezh::kPhaseTable, prec, g_);
      bool ordered = false;
      if (!error_pending() && prec > 0) {
        for (const i64 bit : kOrderingBits) ordered = ordered || testb(bit, &g_[prec + phw::kBits]);
      }
      reserr();
      // With 2000 points or fewer the number is multiplied by 6, so 2000 becomes 12000; a setting
      // of 2001 stays as it is.
      const i64 n = roptim1.grid_points;
      if (ordered && n <= kGridLimit) {
        log(concat({" Adjusting number of gridpoints in minimization from ", fmt_i(n, 6), " to ",
                    fmt_i(kGridFactor * n, 6)}));
        roptim1.grid_points = kGridFactor * n;
      }
    }
  }

  // Room for each phase record of the equilibrium, and at least one entry, because the arrays are
  // later handed on as plain pointers.
  room_ = number_of_phases(w_);
  for (auto* v : {&old_phases_, &old_sets_, &new_phases_, &new_sets_})
    v->assign(static_cast<std::size_t>(std::max<i64>(room_, 1)), 0);
  // The segregation profile is recorded only without fast diffusers. The list begins with an empty
  // record, which the first recorded step fills.
  if (s_.fast.empty() && s_.segregation) {
    profile_root_ = std::make_unique<t_scheil_segregation_list>();
    profile_root_->record = std::make_unique<t_scheil_segregation_record>();
    profile_current_ = profile_root_.get();
  }

  // The user's conditions as found on entry.
  if (!scheil_condition_texts(w_, g_, conditions_)) return false;
  p_ = value("P");
  if (error_pending()) return false;

  // Second and higher composition sets get the constitution supplied by gsdyf, first in REZ and
  // then in the equilibrium's own record. This comes before the set numbering is initialised
  // below, which then starts from these constitutions.
  for (const i64 rec : chain(w_, first_record(w_))) {
    if (w_[rec + zpw::kSet] < 2) continue;
    i64 set = w_[rec + zpw::kSet];
    std::vector<double> y(static_cast<std::size_t>(std::max<i64>(w_[rec + zpw::kFractions], 1)) + 200, 0.0);
    gsdyf(w_[rec + zpw::kPhase], set, y.data(), g_);
    if (!error_pending()) gspyf(w_[rec + zpw::kPhase], set, y.data(), g_);
    if (!error_pending()) qtrany_normalize(rec, w_, g_);
    if (error_pending()) return false;
  }
  reorder_.assign(kReorderWords, 0);
  kzroinit(kReorderWords, iwsr(), g_, w_);
  if (!error_pending()) q_set_kz_order(w_, g_, iwsr());
  if (error_pending()) return false;

  // The components, the fast diffusers among them.
  const ScheilComponents c = scheil_components(w_, g_);
  if (error_pending()) return false;
  names_ = c.names;
  elements_ = c.elements;
  const std::size_t n = names_.size();
  n0_.assign(n, 0.0);
  bd_flags_.assign(n, true);
  for (std::size_t k = 0; k < n; ++k) {
    n0_[k] = value(concat({"N(", names_[k], ")"}));
    if (error_pending()) return false;
  }
  // fast_totals_ is filled in the order of s_.fast because the fast-diffuser equilibrium takes
  // both arrays side by side. The totals are those of the whole alloy. A fast diffuser is taken
  // out of the back-diffusion correction, having its own treatment.
  for (const i64 element : s_.fast) {
    for (std::size_t k = 0; k < n; ++k) {
      if (elements_[k] != element) continue;
      fast_totals_.push_back(n0_[k]);
      if (s_.back_diffusion) bd_flags_[k] = false;
    }
  }
  // Before any solid forms the liquid is the whole alloy.
  liquid_prev_ = n0_;
  liquid_now_ = n0_;

  scheil_suspend_gas_phase(w_, further_, g_);
  if (!error_pending()) scheil_compute_eq(s_.use_global, w_, further_, g_);
  if (!error_pending()) kzorder(iwsr(), g_, w_);
  if (error_pending()) return false;

  if (s_.back_diffusion || s_.solute_trapping) {
    // The solvent is the component with the largest amount, the first one on a tie: amounts of
    // 0.2, 0.7 and 0.1 give index 1. It takes no back-diffusion correction of its own.
    solvent_ = static_cast<i64>(std::max_element(n0_.begin(), n0_.end()) - n0_.begin());
    if (s_.back_diffusion && n > 0) bd_flags_[static_cast<std::size_t>(solvent_)] = false;
  }
  // The back-diffusion correction measures each step's rise of the liquid
  // and of the primary phase from the step before: before the first step
  // these are the alloy and the primary phase at the liquidus, the first
  // solid that forms.
  bd_liquid_fractions_.assign(n, 0.0);
  bd_primary_fractions_.assign(n, 0.0);
  if (s_.back_diffusion) {
    double total = 0.0;
    for (const double v : n0_) total += v;
    // Amounts to mole fractions; an empty alloy leaves zeros instead of dividing by 0.
    for (std::size_t k = 0; k < n && total > 0.0; ++k) bd_liquid_fractions_[k] = n0_[k] / total;
    if (s_.primary != -1) {
      std::string text(26, ' ');
      qbphn1(s_.primary, s_.primary_set, text, g_);
      const std::string primary(trim_blanks(text));
      for (std::size_t k = 0; k < n; ++k) {
        bd_primary_fractions_[k] = value(concat({"X(", primary, ",", names_[k], ")"}));
        // A composition that cannot be evaluated is no reason to end the run: the error is cleared
        // and the start value is 0.
        if (error_pending()) {
          reserr();
          bd_primary_fractions_[k] = 0.0;
        }
      }
    }
  }

  // From here on the run's conditions stand in for the user's.
  conditions_replaced_ = true;
  // The new list is T, P and one amount per component. For n components these n + 2 conditions
  // leave no degree of freedom, and each step needs to change only T and the amounts.
  remove_conditions();
  if (!error_pending()) set_condition("T", s_.liquidus);
  if (!error_pending()) set_condition("P", p_);
  for (std::size_t k = 0; k < n && !error_pending(); ++k)
    set_condition(concat({"N(", names_[k], ")"}), n0_[k]);
  if (error_pending()) return false;

  fl_ = liquid_amount();
  if (error_pending()) return false;
  // No error is set here: the message goes to the log and the false return makes run() release the
  // loop.
  if (fl_ < kSmallest) {
    log(" Error calculating initial equilibrium in Scheil: no liquid");
    return false;
  }
  std::unique_ptr<t_scheil_state> liquidus_state;
  // The liquidus state is copied now, because the calculation above the liquidus that may follow
  // moves the current equilibrium away from it. It joins the list only after the states from
  // above, which keeps the list in order of falling temperature.
  scheil_get_rova3_state(liquidus_state, w_, g_);
  if (error_pending()) return false;
  unit_write_line(output_unit(), " ");
  log(concat({" ", fmt_a("T(C)      ", 14), fmt_a("fraction solid", 14)}));
  unit_write_line(output_unit(), " ");
  unit_flush(output_unit());

  current_node_ = &root_;
  if (s_.above_liquidus && s_.tstart > s_.liquidus) {
    // The gas phase takes part only in the stretch above the liquidus and is suspended again
    // straight after it. The driving-force setting is likewise put back before the error test, so
    // that it is restored on failure too.
    scheil_enter_gas_phase(w_, further_, g_);
    if (error_pending()) return false;
    current_node_->next = std::make_unique<t_scheil_state_list>();
    current_node_ = current_node_->next.get();
    const i64 forces = w_[r3h::kDrivingForces];
    scheil_calculate_above_liquidus(s_.liquidus, s_.tstart, current_node_, s_.use_global, region_,
                                    g_, w_, further_, iwsr());
    w_[r3h::kDrivingForces] = forces;
    if (error_pending()) return false;
    // Tells accept_state that the first accepted step replaces the state in the liquidus node
    // instead of adding a node after it.
    fill_liquidus_node_ = true;
    scheil_suspend_gas_phase(w_, further_, g_);
    if (error_pending()) return false;
  }
  // From here on current_node_ holds a state; steps() dereferences it without a test to get the
  // start values of each step.
  current_node_->next = std::make_unique<t_scheil_state_list>();
  previous_node_ = current_node_;
  current_node_ = current_node_->next.get();
  liquidus_state->state_temperature = s_.liquidus;
  liquidus_state->state_pressure = p_;
  liquidus_state->region = region_;
  current_node_->state = std::move(liquidus_state);
  {
    // One chemical potential per fast diffuser, in the order of s_.fast. The list owns its nodes
    // and last is only a view of the tail, so the raw pointer is taken before the node is moved
    // in.
    t_scheil_potential* last = nullptr;
    for (const i64 element : s_.fast) {
      std::string name(24, ' ');
      qgscmb(name, element, w_, g_);
      auto node = std::make_unique<t_scheil_potential>();
      node->value = value(concat({"MU(", trim_blanks(name), ")"}));
      t_scheil_potential* raw = node.get();
      if (last == nullptr) {
        current_node_->state->potentials2 = std::move(node);
      } else {
        last->next = std::move(node);
      }
      last = raw;
    }
    if (error_pending()) return false;
  }

  // The call may have enlarged the old arrays. The new ones must match them, because
  // q_get_new_phase_set is given a single length for both pairs.
  scheil_get_initial_phase_set(0, nold_, old_phases_, old_sets_, w_);
  room_ = std::max<i64>(room_, static_cast<i64>(old_phases_.size()));
  for (auto* v : {&new_phases_, &new_sets_})
    if (static_cast<i64>(v->size()) < room_) v->resize(static_cast<std::size_t>(room_), 0);
  // Values at the liquidus, read while the system is still the whole alloy; after the first
  // accepted step the amounts cover the remaining liquid alone.
  hm0_ = value("HM");
  hw0_ = value("HW");
  tm0_ = value("T");
  b0_ = value("B");
  if (error_pending()) return false;

  t_ = s_.liquidus;
  if (s_.solute_trapping) {
    // The trapping model starts at the liquidus.
    std::vector<double> x0 = n0_;
    // The model wants mole fractions: amounts of 2 and 6 become 0.25 and 0.75. It also takes the
    // solvent as a number counted from 1, hence solvent_ + 1 in the call.
    double sum = 0.0;
    for (const double v : n0_) sum += v;
    for (double& v : x0) v = sum > 0.0 ? v / sum : 0.0;
    scheil_solute_trapping_variables::initialize_solute_trapping_variables(
        static_cast<i64>(n), nel(g_), names_, solvent_ + 1, x0, s_.liquid, t_, p_, s_.tstep, w_, g_,
        further_);
    if (error_pending()) return false;
    if (scheil_solute_trapping_variables::solute_trap_loop_should_stop()) {
      exit = Exit::end_stage;
      return false;
    }
  }
  if (fl_ <= 0.0) {
    exit = Exit::end_stage;
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// The steps.

bool ScheilLoop::step_equilibrium(bool global_now, bool test) {
  // The gas is suspended anew for each step, before the calculation. A false return leaves the
  // error pending, and steps() decides whether to go back up or to end the run.
  scheil_suspend_gas_phase(w_, further_, g_);
  if (error_pending()) return false;
  compute_retrying(global_now, test, w_, further_, g_);
  // A failed step is reordered after its second calculation.
  if (!error_pending()) kzorder(iwsr(), g_, w_);
  return !error_pending();
}

ScheilLoop::Exit ScheilLoop::steps() {
  // The bracket width uses the full step of the settings and not step_, which may be shorter near
  // the end temperature.
  const double tstep = std::abs(s_.tstep);
  const double bracket = std::min(kBracket * tstep, kFinestBracket);
  // The temperature never goes below the end temperature, nor below the
  // lowest one without it: a step that would go further is made there,
  // and the loop ends once a step there is accepted. A liquidus at or below
  // the end temperature makes no step.
  const double lowest = std::max(s_.tend, kLowestTemperature);
  bool at_lowest = t_ <= lowest;
  // Twice the steps of the range at the finest bracket, and some spare.
  const double most_steps =
      std::min(2.0 * std::ceil(std::max(0.0, t_ - lowest) / bracket) + kSpareSteps, kMostSteps);
  // Counts each pass of the loop, the trials of a bisection included. From 1700 down to 700 with a
  // step of 1 the bracket is 0.1, so the limit is about 2 * 10000 + 1000 = 21000 passes.
  double made = 0.0;
  bool go_on = true;
  while (go_on && !at_lowest) {
    made += 1.0;
    if (made > most_steps) {
      st2err(kScheilTooManySteps, "SCHEIL", "Too many steps, the Scheil calculation is stopped");
      return Exit::done;
    }
    bool test = false;
    // The test flag is set for each trial of a bisection. Otherwise it is set on each Nth step:
    // with an interval of 10, on the 10th and 20th step after the last bisection. An interval
    // below 1 turns it off outside bisections.
    if (bisecting_) {
      counter_ = 0;
      test = true;
    } else {
      ++counter_;
      test = s_.global_test_interval >= 1 && counter_ % s_.global_test_interval == 0;
    }
    // Once the liquid is down to the limit, a plain run still completes the pass it is in, and the
    // loop ends after it. With back diffusion or solute trapping it ends here, before another step
    // is calculated.
    go_on = fl_ > s_.max_remaining_liquid;
    if (!go_on && (s_.back_diffusion || s_.solute_trapping)) break;
    // One-time skip, set when a new phase region was accepted: the first calculation after it runs
    // without global minimisation.
    const bool global_now = skip_global_ ? false : s_.use_global;
    skip_global_ = false;
    // A stop request goes to the end stage like a run that has finished, not to release().
    if (kabort("SCHEIL") == 1) return Exit::end_stage_from_2;

    // The first line enters all phases, the gas included, so the gas must be suspended again after
    // it. The stable phases of the last accepted step follow one by one.
    if (!s_.fast.empty()) {
      dsetst(kAllPhases, 0, kScheilEntered, w_, further_, g_);
      if (!error_pending()) scheil_suspend_gas_phase(w_, further_, g_);
      for (i64 k = 0; k < nold_ && !error_pending(); ++k) {
        dsetst(old_phases_[static_cast<std::size_t>(k)], old_sets_[static_cast<std::size_t>(k)],
               kScheilEntered, w_, further_, g_);
      }
      if (error_pending()) return Exit::done;
    }

    // Start values from the last accepted state. They come first, so that
    // the back-diffusion correction below reads the primary phase as the
    // last step left it, also when the frozen solid was equilibrated alone
    // after that step.
    const t_scheil_state& current = *current_node_->state;
    for (const i64 rec : chain(w_, first_record(w_))) {
      if (error_pending()) break;
      // The stored entry is found by phase and set number, since the order of the records may have
      // changed. A record without an entry keeps the values it has.
      const t_scheil_phase* e = current.phases.get();
      while (e != nullptr && (e->phase != w_[rec + zpw::kPhase] ||
                              e->composition_set != w_[rec + zpw::kSet])) {
        e = e->next.get();
      }
      if (e == nullptr) continue;
      ssetst(e->phase, e->composition_set, kScheilEntered, e->amount, w_, further_, g_);
      if (error_pending()) break;
      // The smaller of the two lengths, so that neither the record nor the stored vector is
      // overrun.
      const i64 room = std::min<i64>(w_[rec + zpw::kFractions], static_cast<i64>(e->site_fractions.size()));
      for (i64 k = 0; k < room; ++k)
        storr(rec + zpw::kFirstFraction + k, w_, e->site_fractions[static_cast<std::size_t>(k)]);
      i64 set = e->composition_set;
      if (room > 0) gspyf(e->phase, set, e->site_fractions.data(), g_);
      storr(rec + zpw::kAmount, w_, e->amount);
      storr(rec + zpw::kDrivingForce, w_, e->driving_force);
      if (!error_pending()) qtrany(rec, w_, g_);
    }
    if (error_pending()) return Exit::done;

    // The system of this step: the liquid of the last accepted one.
    std::vector<double> amounts = liquid_moles_of(current);
    bool trapped = false;
    if (s_.solute_trapping && !first_step_) {
      // The trapping model's liquid of the last step. Every step of a
      // bisection repeats the step that opened it, so it starts from the
      // liquid that step started from, not from the liquid of a rejected
      // trial.
      if (!bisecting_) trap_liquid_ = trap_model_liquid_;
      if (!trap_liquid_.empty()) {
        amounts = trap_liquid_;
        trapped = true;
      }
    }
    // Left out in the first step, which has no earlier step to measure growth from, and in the
    // trials of a bisection, which use the stored liquid amounts as they are. It changes amounts
    // in place, so it must come before they are set as conditions.
    if (!trapped && s_.back_diffusion && !first_step_ && !bisecting_) {
      double total = 0.0;
      for (const double v : amounts) total += v;
      const auto n = static_cast<i64>(names_.size());
      scheil_backdiffusion_correction(amounts, bd_liquid_fractions_, bd_primary_fractions_, n, n,
                                      s_.primary, s_.primary_set, names_, bd_flags_, fs_, fs_prev_,
                                      primary_np_, solvent_, step_time_, s_.arm_spacing, total, g_,
                                      w_);
    }
    for (std::size_t k = 0; k < names_.size() && !error_pending(); ++k)
      set_condition(concat({"N(", names_[k], ")"}), amounts[k]);
    if (error_pending()) return Exit::done;

    // On failure the error stays pending as far as the recovery branch below, which clears it.
    const bool failed = !step_equilibrium(global_now, test);

    if (s_.solute_trapping && !failed) {
      std::vector<double> liquid(names_.size(), 0.0);
      bool active = false;
      // Runs after the equilibrium because it works from the result at this temperature. When the
      // model reports itself inactive its liquid is cleared, and the next step falls back on the
      // liquid of the stored state.
      scheil_solute_trapping_variables::scheil_solute_trapping_calculation(
          s_.primary, s_.primary_set, liquid, active, nel(g_), names_, t_, bisecting_, fl_,
          s_.primary_given, further_, w_, g_);
      if (error_pending()) return Exit::done;
      if (active) {
        trap_model_liquid_ = liquid;
      } else {
        trap_model_liquid_.clear();
      }
      if (scheil_solute_trapping_variables::solute_trap_loop_should_stop()) return Exit::end_stage;
    }

    double total = 0.0;
    for (const i64 rec : chain(w_, first_record(w_))) total += loadr(rec + zpw::kAmount, w_);
    // The floor keeps the sum usable as a divisor when next to nothing is left.
    total_ = std::max(kLeastLiquid, total);

    // With 0.1 or more liquid the step is repeated half a step higher: a failure at 1000 with a
    // step of 1 is tried at 1000.5. Phases with a negative driving force get status 0 first. There
    // is one such attempt per pass; if it fails too, the loop ends with the error pending.
    if (failed) {
      if (fl_ < kGiveUpLiquid) {
        reserr();
        scheil_log_line(" Sorry cannot continue");
        return Exit::end_stage_from_2;
      }
      for (const i64 rec : chain(w_, first_record(w_))) {
        if (loadr(rec + zpw::kDrivingForce, w_) < 0.0) w_[rec + zpw::kStatus] = 0;
      }
      t_ += 0.5 * step_;
      reserr();
      set_condition("T", t_);
      if (!error_pending()) scheil_compute_eq(s_.use_global, w_, further_, g_, test);
      if (!error_pending()) kzorder(iwsr(), g_, w_);
      if (error_pending()) return Exit::done;
    }

    const i64 now = number_of_phases(w_);
    // Global minimisation can create composition sets, which changes the number of phase records.
    // The arrays are resized before the next call, which gets room_ as their length.
    if (s_.use_global && now != room_) {
      scheil_reallocate_phase_arrays(now, nold_, old_phases_, old_sets_, nnew_, new_phases_,
                                     new_sets_);
      room_ = now;
    }
    q_get_new_phase_set(changed_, nold_, old_phases_.data(), old_sets_.data(), nnew_,
                        new_phases_.data(), new_sets_.data(), room_, total_, kSmallest, w_, g_);
    if (error_pending()) return Exit::done;

    // Brackets a change of the phase set.
    bool trial = false;
    // The change lies between the temperature last accepted and this one. Accepted at 1001,
    // changed at 1000 with a step of 1: the bracket runs from 1001 down to 999.98 and the first
    // trial is at 1000.49.
    if (!bisecting_ && changed_) {
      bisecting_ = true;
      upper_ = t_ + step_;
      lower_ = std::max(t_ - kLowerOffset * tstep, lowest);
      t_ = 0.5 * (upper_ + lower_);
      trial = true;
    } else if (bisecting_ && upper_ - lower_ > bracket) {
      // A trial that shows the new phase set lies below the boundary and becomes the lower end;
      // one with the old set becomes the upper end. Continuing from 1001 and 999.98: a change at
      // 1000.49 gives 1000.745 as the next trial, no change gives 1000.235.
      if (changed_) {
        lower_ = t_;
      } else {
        upper_ = t_;
      }
      const double d = 0.5 * (upper_ + lower_) - t_;
      const double next = t_ + (d > 0.0 ? 1.0 : -1.0) * std::min(tstep, std::abs(d));
      // A bracket narrower than the temperature can resolve is closed.
      trial = next != t_;
      t_ = next;
    }
    if (trial) {
      // A trial only moves the temperature. Nothing is stored and the old phase set stays, so the
      // next pass starts from the same accepted state and compares with the same phases.
      set_condition("T", t_);
      if (error_pending()) return Exit::done;
    } else {
      // When the bracket is closed the last trial is accepted on whichever side of the boundary it
      // lies. Only with the new phase set does a new region begin; otherwise it is an ordinary
      // step and the change is found again further down.
      if (changed_) {
        scheil_write_phase_region_header(total_, g_, w_);
        if (error_pending()) return Exit::done;
        skip_global_ = true;
        if (s_.back_diffusion && fs_ < kPrimaryCheckLimit) {
          scheil_check_for_actual_primary_phase(s_.primary, s_.primary_set, s_.liquid,
                                                new_phases_.data(), new_sets_.data(), nnew_,
                                                s_.primary_given, g_, w_);
          if (error_pending()) return Exit::done;
        }
        ++region_;
      }
      // Cleared before the next temperature is set, so that the next pass counts as a normal step
      // again.
      bisecting_ = false;
      accept_state();
      if (error_pending()) return Exit::done;
      first_step_ = false;
      // Next temperature; the step is what was actually gone down, so that
      // T + step is the last temperature reached.
      at_lowest = t_ <= lowest;
      const double next = std::max(t_ - std::min(step_, s_.tstep), lowest);
      // A step that leaves the temperature where it was would repeat the
      // same state for ever.
      if (!(next < t_) && !at_lowest) {
        st2err(kScheilStepTooSmall, "SCHEIL", "Temperature step too small to change the temperature");
        return Exit::done;
      }
      step_ = t_ - next;
      t_ = next;
      set_condition("T", t_);
      if (!error_pending()) set_condition("P", p_);
      if (error_pending()) return Exit::done;
      // The phase set becomes the reference for comparison only on acceptance. If trials updated
      // it, a bisection would lose the set above the boundary.
      for (i64 k = 0; k < nnew_; ++k) {
        old_phases_[static_cast<std::size_t>(k)] = new_phases_[static_cast<std::size_t>(k)];
        old_sets_[static_cast<std::size_t>(k)] = new_sets_[static_cast<std::size_t>(k)];
      }
      nold_ = nnew_;
      changed_ = false;
    }
    // Done after trials and accepted steps alike, since the next pass finds its start values by
    // set number.
    kzorder(iwsr(), g_, w_);
    if (!error_pending()) register_composition_sets();
    if (error_pending()) return Exit::done;
    if (fl_ <= 0.0) break;
  }
  return Exit::end_stage;
}

// An accepted step: the segregation record, the liquid fraction and the
// log line, the new state with its frozen solid, and the models that act
// on the solid.
void ScheilLoop::accept_state() {
  // A step that opens a new region writes no record and leaves liquid_prev_ alone, so what
  // solidified in it is contained in the next record.
  const bool profile = s_.fast.empty() && s_.segregation && profile_current_ != nullptr;
  if (profile && !changed_) {
    std::vector<double> now(names_.size(), 0.0);
    for (const i64 rec : chain(w_, first_record(w_))) {
      if (error_pending()) break;
      if (w_[rec + zpw::kPhase] != s_.liquid || w_[rec + zpw::kStatus] < 1) continue;
      const std::string name = record_name(rec, w_, g_);
      for (std::size_t k = 0; k < names_.size(); ++k)
        now[k] += value(concat({"N(", name, ",", names_[k], ")"}));
    }
    if (error_pending()) return;
    // The first step only sets the liquid to measure from. After that a record holds the loss of
    // each component from the liquid: 0.30 mole before and 0.28 now gives 0.02. A new empty record
    // follows each filled one, so the last record of the list holds no step.
    if (!first_step_) {
      t_scheil_segregation_record& r = *profile_current_->record;
      r.temperature = t_;
      r.pressure = p_;
      r.amounts.assign(names_.size(), 0.0);
      for (std::size_t k = 0; k < names_.size(); ++k) r.amounts[k] = liquid_prev_[k] - now[k];
      profile_current_->next = std::make_unique<t_scheil_segregation_list>();
      profile_current_ = profile_current_->next.get();
      profile_current_->record = std::make_unique<t_scheil_segregation_record>();
      profile_current_->record->amounts.assign(names_.size(), 0.0);
    }
    liquid_prev_ = now;
  }

  // Back to the full step, in case the last one was cut short.
  step_ = s_.tstep;
  fl_ = liquid_amount();
  if (error_pending()) return;
  // The amount of the primary phase and the solid fraction before and after this step are inputs
  // of the next back-diffusion correction. fs_prev_ must be taken before fs_ is overwritten below.
  if (s_.back_diffusion) {
    primary_np_ = 0.0;
    for (const i64 rec : chain(w_, first_record(w_))) {
      if (w_[rec + zpw::kPhase] == s_.primary && w_[rec + zpw::kSet] == s_.primary_set) {
        primary_np_ = value(concat({"NP(", record_name(rec, w_, g_), ")"}));
      }
    }
    if (error_pending()) return;
    fs_prev_ = fs_;
  }
  // One minus the liquid share, with rounding noise around 0 removed and negative values cut off:
  // 0.75 liquid gives 0.25, and a liquid share slightly above 1 gives 0.
  fs_ = std::abs(1.0 - fl_) < kSmallest ? 0.0 : std::max(0.0, 1.0 - fl_);
  log(concat({" ", fmt_f(t_ - kCelsius, 14, 7), " ", fmt_f(fs_, 14, 7)}));
  if (s_.solute_trapping) {
    scheil_solute_trapping_variables::solute_trap_check_primary_phase_status();
    if (scheil_solute_trapping_variables::above_liquidus_in_solute_trap()) {
      scheil_temperatures::conditionally_modify_liquidus_record(t_);
    }
  }

  // The state of this step; its solid takes up the frozen solid of the
  // same phase and set of the state before.
  const bool into_liquidus_node = fill_liquidus_node_;
  // Read once and cleared, so only the first accepted step replaces the liquidus state. The copy
  // above is still needed further down, where that step has no predecessor to take solid from.
  fill_liquidus_node_ = false;
  if (into_liquidus_node) {
    current_node_->state.reset();
  } else {
    // previous_node_ must move first: the accumulation below reads the frozen solid from it.
    current_node_->next = std::make_unique<t_scheil_state_list>();
    previous_node_ = current_node_;
    current_node_ = current_node_->next.get();
  }
  scheil_get_rova3_state(current_node_->state, w_, g_);
  if (error_pending()) return;
  t_scheil_state& state = *current_node_->state;
  state.region = region_;
  if (!into_liquidus_node) {
    const t_scheil_state* before = previous_node_->state.get();
    // The new state holds only the solid formed from this step's liquid, so the solid frozen
    // earlier is added component by component: 0.02 mole now and 0.10 before give 0.12. The liquid
    // is left out, because its moles are the system of the next step and must not grow.
    for (t_scheil_phase* e = state.phases.get(); e != nullptr; e = e->next.get()) {
      if (e->phase == s_.liquid) continue;
      const t_scheil_phase* old = before != nullptr ? before->phases.get() : nullptr;
      while (old != nullptr && (old->phase != e->phase || old->composition_set != e->composition_set))
        old = old->next.get();
      if (old == nullptr) continue;
      double sum = 0.0;
      for (std::size_t k = 0; k < e->moles.size(); ++k) {
        if (k < old->moles.size()) e->moles[k] += old->moles[k];
        sum += e->moles[k];
      }
      e->accumulated_amount = sum;
    }
    if (s_.backward_mode != 1) equilibrate_solid_entries(state);
    if (error_pending()) return;
  }
  // Comes after the accumulation, since the fast diffusers are redistributed over the frozen solid
  // as well as the liquid.
  if (!s_.fast.empty()) {
    ScheilFastDiffuserStep fast;
    fast.liquid = s_.liquid;
    fast.liquid_fraction = fl_;
    fast.backward_mode = s_.backward_mode;
    fast.global = s_.use_global;
    fast.global_test = false;
    scheil_fast_diffuser_equilibrium(state, static_cast<i64>(s_.fast.size()), s_.fast.data(),
                                     fast_totals_.data(), fast, w_, g_, further_, iwsr());
    if (error_pending()) return;
  }
  bcc_to_fcc(state);
}

// Each frozen solid alone at the state's T and P with its accumulated
// amounts, its amount read back; then every entry is entered again with
// its amount for the next step.
void ScheilLoop::equilibrate_solid_entries(t_scheil_state& state) {
  // Suspends everything and enters one phase. It is used again before a retry, because the
  // calculation in between may leave other phases entered.
  const auto statuses = [&](const t_scheil_phase& e) {
    dsetst(kAllPhases, 0, kScheilSuspend, w_, further_, g_);
    if (!error_pending()) dsetst(e.phase, e.composition_set, kScheilEntered, w_, further_, g_);
  };
  for (t_scheil_phase* e = state.phases.get(); e != nullptr; e = e->next.get()) {
    if (e->phase == s_.liquid) continue;
    // The conditions of the previous solid must go first, so that its amounts are not carried into
    // this one.
    remove_conditions();
    if (!error_pending()) set_condition("T", state.state_temperature);
    if (!error_pending()) set_condition("P", state.state_pressure);
    if (!error_pending()) statuses(*e);
    double sum = 0.0;
    for (std::size_t k = 0; k < names_.size() && !error_pending(); ++k) {
      const double amount = k < e->moles.size() ? e->moles[k] : 0.0;
      sum += amount;
      set_condition(concat({"N(", names_[k], ")"}), amount);
    }
    if (error_pending()) return;
    // An entry without material has no equilibrium to calculate and keeps its amount.
    if (sum <= kSmallest) continue;
    qequil_recovering(w_, g_, [&] {
      scheil_compute_eq(s_.use_global, w_, further_, g_);
      if (!error_pending()) statuses(*e);
    });
    // A solid that cannot be equilibrated does not end the run; the loop goes on to the next
    // entry.
    reserr();
    kzorder(iwsr(), g_, w_);
    if (error_pending()) return;
    // Stays 0 if no record matches, and the amount of the entry is then unchanged.
    i64 rec = 0;
    qffind(rec, e->phase, e->composition_set, w_);
    if (rec > 0) e->amount = loadr(rec + zpw::kAmount, w_);
  }
  // Removes the amounts of the last solid. T and P are set again at the end, and steps() sets the
  // amounts of all components before its next calculation.
  remove_conditions();
  for (const t_scheil_phase* e = state.phases.get(); e != nullptr && !error_pending(); e = e->next.get()) {
    std::string amount(40, ' ');
    i64 at = 1;
    qrealw(0, e->amount, 8, amount, at);
    std::string line = concat({"change-stat phase ", scheil_phase_name(e->phase, e->composition_set, w_, g_),
                               "=ENT ", trim_blanks(amount)});
    if (error_pending()) return;
    i64 pos = 0;
    qequic(line, pos, w_, further_, g_, static_cast<i64>(line.size()));
  }
  if (!error_pending()) scheil_suspend_gas_phase(w_, further_, g_);
  if (!error_pending()) set_condition("T", state.state_temperature);
  if (!error_pending()) set_condition("P", state.state_pressure);
}

// The frozen BCC transformed to FCC; nothing of that equilibrium goes into
// the state. Then the entries of the state are entered with their amounts.
void ScheilLoop::bcc_to_fcc(t_scheil_state& state) {
  // Takes place only when both phase indices are at least 1. The second half of the method also
  // runs without it, unless the backward mode is 1.
  const bool transform = s_.bcc >= 1 && s_.fcc >= 1;
  if (transform) {
    dsetst(kAllPhases, 0, kScheilSuspend, w_, further_, g_);
    if (!error_pending()) dsetst(s_.bcc, 1, kScheilEntered, w_, further_, g_);
    if (!error_pending()) dsetst(s_.fcc, 1, kScheilEntered, w_, further_, g_);
    if (!error_pending()) set_condition("T", state.state_temperature);
    if (!error_pending()) set_condition("P", state.state_pressure);
    std::vector<double> sum(names_.size(), 0.0);
    bool any = false;
    // Collects the frozen solid of the first composition set only, with a positive amount. Without
    // any, the calculation below is skipped, as the system would be empty.
    for (const t_scheil_phase* e = state.phases.get(); e != nullptr; e = e->next.get()) {
      if (e->phase != s_.bcc || e->composition_set != 1 || e->amount <= 0.0) continue;
      any = true;
      for (std::size_t k = 0; k < sum.size() && k < e->moles.size(); ++k) sum[k] += e->moles[k];
    }
    for (std::size_t k = 0; k < names_.size() && !error_pending(); ++k)
      set_condition(concat({"N(", names_[k], ")"}), sum[k]);
    if (error_pending()) return;
    if (any) qequil_recovering(w_, g_, nullptr);
    reserr();
  }
  // In this case neither this method nor equilibrate_solid_entries has touched conditions or
  // statuses, so there is nothing to set up again.
  if (s_.backward_mode == 1 && !transform) return;
  remove_conditions();
  // All phases are entered with amount 0 first and the entries of the state get their amounts
  // afterwards; the other order would wipe the amounts out.
  if (!error_pending()) ssetst(kAllPhases, 0, kScheilEntered, 0.0, w_, further_, g_);
  if (!error_pending()) scheil_suspend_gas_phase(w_, further_, g_);
  for (const t_scheil_phase* e = state.phases.get(); e != nullptr && !error_pending(); e = e->next.get())
    ssetst(e->phase, e->composition_set, kScheilEntered, e->amount, w_, further_, g_);
  if (!error_pending()) set_condition("T", state.state_temperature);
  if (!error_pending()) set_condition("P", state.state_pressure);
}

// The constitutions of the phases with a second composition set kept as
// the references of the set numbering.
void ScheilLoop::register_composition_sets() {
  // First the phases that have a second set are collected, then all their records are handled, set
  // 1 included, because each set of such a phase needs a reference.
  std::vector<i64> phases;
  for (const i64 rec : chain(w_, first_record(w_))) {
    if (w_[rec + zpw::kSet] == 2) phases.push_back(w_[rec + zpw::kPhase]);
  }
  for (const i64 phase : phases) {
    for (const i64 rec : chain(w_, first_record(w_))) {
      if (error_pending()) break;
      if (w_[rec + zpw::kPhase] != phase) continue;
      i64 set = w_[rec + zpw::kSet];
      const i64 ny = std::max<i64>(w_[rec + zpw::kFractions], 0);
      std::vector<double> y(static_cast<std::size_t>(ny) + 200, 0.0);
      // A second or higher set without any amount gets the constitution from gsdyf, so that
      // fractions left in its record by the calculation do not become its reference. Other sets
      // register the fractions they have now.
      if (loadr(rec + zpw::kAmount, w_) <= kSmallest && set >= 2) {
        gsdyf(phase, set, y.data(), g_);
      } else {
        for (i64 k = 0; k < ny; ++k) y[static_cast<std::size_t>(k)] = loadr(rec + zpw::kFirstFraction + k, w_);
      }
      if (!error_pending()) gspyf(phase, set, y.data(), g_);
      // The reference is stored as a composition, which REZ works out from the fractions just
      // handed to it. The order of gspyf, gsgxf and kzsetrx therefore matters.
      std::vector<double> x(static_cast<std::size_t>(std::max<i64>(nel(g_), 1)) + 1, 0.0);
      if (!error_pending()) gsgxf(phase, set, x.data(), g_);
      if (!error_pending()) kzsetrx(record_name(rec, w_, g_), x.data(), iwsr(), g_, w_);
    }
  }
}

// ---------------------------------------------------------------------------
// The run.

void ScheilLoop::run() {
  // Steps are made only if the set-up succeeded. The end stage needs both an exit that asks for it
  // and no pending error; every other way out goes through release().
  Exit exit = Exit::done;
  if (set_up(exit)) exit = steps();
  if (exit == Exit::end_stage || exit == Exit::end_stage_from_2) {
    if (error_pending()) {
      release();
    } else {
      end_stage(exit == Exit::end_stage_from_2);
    }
  } else {
    release();
  }
}

// The segregation profile is written when the run ends, and the run
// changes the working folder on its way (its buffer and curve files live
// in a folder of their own): a relative name is taken in the folder the
// run starts in.
namespace {
std::string segregation_profile_path(std::string_view name) {
  std::string path(trim_blanks(name));
  // An empty name stays empty and is not turned into the path of the folder. If the path cannot be
  // resolved, the name is used as given. An absolute path comes back as it is, so new_scheil_calc
  // can apply this again to what newsch already resolved.
  if (path.empty()) return path;
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(path, ec);
  return ec ? path : full.string();
}
}  // namespace

void new_scheil_calc(i64& restart, double liquidus, double tstep, bool use_global, i64 liquid,
                     i64 bcc, i64 fcc, double max_remaining_liquid, double tend,
                     i64 n_backdiffusers, const i64* backdiffusers, bool use_back_diffusion,
                     i64& primary, i64& primary_set, double& cooling_rate, double& arm_spacing,
                     bool primary_given, bool use_solute_trapping, i64 global_test_interval,
                     bool calc_above_liquidus, double tstart, bool eval_segr_prof,
                     i64 nr_segr_gp, i64 backward_mode, std::string_view xfname, Ws g, Ws w,
                     Ws further) {
  // Set before the first check, so that a refused step does not ask newsch for another pass.
  restart = 0;
  if (!scheil_step_is_usable(tstep)) return;
  // A step that cannot take the run from the liquidus to its lowest
  // temperature within the most steps of a run is refused before the
  // first step, not after a million identical ones.
  const double range = liquidus - std::max(tend, kLowestTemperature);
  // A range of 1000 with a step of 0.0001 would need 10 million steps and is refused; a step of
  // 0.01 needs 100000 and passes. A liquidus at or below the lowest temperature has no range and
  // is let through, as the loop then makes no step.
  if (range > 0.0 && range / std::abs(tstep) > kMostSteps) {
    st2err(kScheilTooManySteps, "SCHEIL", "Too many steps, the Scheil calculation is stopped");
    return;
  }
  ScheilLoopSettings s;
  s.liquidus = liquidus;
  s.tstep = tstep;
  s.use_global = use_global;
  s.liquid = liquid;
  s.bcc = bcc;
  s.fcc = fcc;
  s.max_remaining_liquid = max_remaining_liquid;
  s.tend = tend;
  // A null pointer or a count of 0 leaves the list empty, which switches off the fast-diffuser
  // treatment and permits the segregation profile.
  if (backdiffusers != nullptr && n_backdiffusers > 0)
    s.fast.assign(backdiffusers, backdiffusers + n_backdiffusers);
  s.back_diffusion = use_back_diffusion;
  s.primary = primary;
  s.primary_set = primary_set;
  s.cooling_rate = cooling_rate;
  s.arm_spacing = arm_spacing;
  s.primary_given = primary_given;
  s.solute_trapping = use_solute_trapping;
  s.global_test_interval = global_test_interval;
  s.above_liquidus = calc_above_liquidus;
  s.tstart = tstart;
  s.segregation = eval_segr_prof;
  s.segregation_slices = nr_segr_gp;
  s.backward_mode = backward_mode;
  s.xfname = segregation_profile_path(xfname);
  {
    // The inner block destroys the loop before the settings are copied back to the caller's
    // variables below.
    ScheilLoop loop(s, g, w, further);
    loop.run();
  }
  primary = s.primary;
  primary_set = s.primary_set;
  cooling_rate = s.cooling_rate;
  arm_spacing = s.arm_spacing;
}

// Runs the whole sequence: check the step, compute the equilibrium at the user's conditions, find
// the liquidus, save the workspace or draw the equilibrium curve, then make the Scheil run from
// the liquidus down. calc_above_liquidus, the primary phase, the cooling rate and the arm spacing
// are also outputs.
void newsch(bool use_global, double tstep, double tend, double max_remaining_liquid, i64 liquid,
            i64 bcc, i64 fcc, i64 n_backdiffusers, const i64* backdiffusers,
            bool use_back_diffusion, double& cooling_rate, double& arm_spacing, i64& primary,
            i64& primary_set, bool use_solute_trapping, i64 global_test_interval,
            bool& calc_above_liquidus, bool calc_eq_curve, std::string_view finame,
            bool eval_segr_prof, i64 nr_segr_gp, i64 backward_mode, std::string_view xfname,
            Ws post, Ws console, Ws w, Ws g, Ws further) {
  const auto report = [] {
    i64 code = 0;
    sg1err(code);
  };
  if (!scheil_step_is_usable(tstep)) return report();
  scheil_temperatures::initialize_scheil_temperatures_module();
  // Resolved here, before the curve or the run can change the working folder.
  const std::string profile = segregation_profile_path(xfname);
  // Decided before the liquidus calculation, which receives primary by name and may fill it in;
  // afterwards a phase given by the user could not be told from one that was found.
  const bool primary_given = (use_back_diffusion || use_solute_trapping) && primary != -1;
  // The run starts from the conditions in force. The post-processor may
  // have loaded stored steps into the current equilibrium, temperature
  // included, while the condition list holds the user's conditions; they
  // are set once more and the equilibrium computed at them, so that T
  // below is the temperature they give.
  CompositionSetCounts sets_before = composition_set_counts(g);
  std::vector<std::string> conditions;
  if (scheil_condition_texts(w, g, conditions)) scheil_set_conditions(conditions, w, g);
  if (!error_pending()) scheil_compute_eq(use_global, w, further, g);
  if (error_pending()) return report();
  // However the run ends, the user's conditions and the equilibrium at
  // them are the current ones again afterwards.
  const ScheilUserEquilibrium user(std::move(conditions), std::move(sets_before), w, g);
  // The object above has to remain a named local: it gives the user's equilibrium back when newsch
  // returns, by whichever return below. A temporary would do so at once, before the run.
  if (error_pending()) return report();
  double t0 = 0.0;
  qgval("T", t0, w, g);
  if (error_pending()) return report();
  // Without a gas transition the run starts from the temperature of the user's conditions; with
  // one, the evaporation temperature replaces it.
  double tstart = t0;
  if (scheil_gas::is_gas_transition_calculation_on()) {
    scheil_calculate_evaporation_temperature(tstart, liquid, use_global, w, further, g);
    if (error_pending()) return;
    calc_above_liquidus = true;
  }
  // Goes in as the user's temperature and comes out as the liquidus, from which both the curve and
  // the run start.
  double tl = t0;
  scheil_calculate_liquidus_temperature(tl, liquid, use_back_diffusion, use_solute_trapping,
                                        primary, primary_set, use_global, w, further, g);
  if (error_pending()) return report();
  // Either branch leaves the workspace saved in finame: the curve saves it with an initial
  // equilibrium added and reads it back, the other branch just saves it. The curve uses global
  // minimisation throughout, so the user's own choice is applied again after the branches.
  if (calc_eq_curve) {
    scheil_log_line(" CALCULATING USING NORMAL EQUILIBRIUM CONDITIONS");
    scheil_apply_global_choice(true, w);
    scheil_calculate_eq_curve(tl, tstep, finame, use_global, liquid, w, further, g, post,
                              console);
    scheil_temperatures::conditionally_reenter_scheil_temperatures();
  } else {
    scheil_prepare_zuvo_file(finame, false, g, w, further);
  }
  if (error_pending()) return report();
  scheil_apply_global_choice(use_global, w);
  scheil_log_line(" CALCULATING SCHEIL SOLIDFICATION");
  // Set after the branches because the curve is drawn with this mark cleared.
  setb(rova3_option::kScheilResult, w.at(r3h::kOptions));
  // Each pass recomputes the equilibrium at the liquidus, since new_scheil_calc reads the pressure
  // and the amounts of the alloy from the current equilibrium. Another pass follows only if
  // restart comes back as 1.
  for (;;) {
    i64 pos = 0;
    qbstcr("T", pos, 1, tl, w, g);
    if (!error_pending()) iqpreq(w);
    if (!error_pending()) scheil_compute_eq(use_global, w, further, g);
    if (error_pending()) return report();
    i64 restart = 0;
    new_scheil_calc(restart, tl, tstep, use_global, liquid, bcc, fcc, max_remaining_liquid, tend,
                    n_backdiffusers, backdiffusers, use_back_diffusion, primary, primary_set,
                    cooling_rate, arm_spacing, primary_given, use_solute_trapping,
                    global_test_interval, calc_above_liquidus, tstart, eval_segr_prof, nr_segr_gp,
                    backward_mode, profile, g, w, further);
    if (error_pending()) return report();
    if (restart != 1) break;
    scheil_log_line(" Restarting ");
  }
}

}  // namespace vn
