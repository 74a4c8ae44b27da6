// The end stage of a Scheil run: the last liquid, the end and solidus
// temperatures, the final phases, the symbols, the averaged data, the
// states as one stepped line of the result store, the user's conditions
// given back and the segregation profile; and the release of the loop's
// data on every way out.
#include <algorithm>
#include <utility>

#include "bridge/bridge.hpp"
#include "modules/scheil/scheil_outside_services.hpp"
#include "modules/scheil/scheil_phase_sets.hpp"
#include "modules/scheil/scheil_property_averaging.hpp"
#include "modules/scheil/scheil_result_store.hpp"
#include "modules/scheil/scheil_run_loop.hpp"
#include "modules/scheil/scheil_support_modules.hpp"
#include "modules/scheil/scheil_symbols.hpp"
#include "modules/scheil/scheil_transition_temperatures.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/host_messages.hpp"
#include "support/questions.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/console/composition_set_order.hpp"
#include "zuvo/console/scheil_step_equilibrium.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/equilibrium/equilibrium_functions.hpp"
#include "zuvo/stepmap/scheil_average_plot_data.hpp"
#include "zuvo/stepmap/scheil_temperatures.hpp"
#include "zuvo/stepmap/store_lines.hpp"
#include "zuvo/console/phase_status_lines.hpp"

namespace vn {

namespace {

constexpr double kSmallest = 1e-12;
// Floor for the liquid: below this fraction the last solidified state is not stored as a point of
// its own, and the amount handed to the phase-set comparison there is never smaller.
constexpr double kLeastLiquid = 1e-8;
constexpr i64 kAllPhases = -1;

using PhaseSet = std::vector<std::pair<i64, i64>>;

// The entries of a state with a positive amount, sorted.
PhaseSet present_set(const t_scheil_state& state) {
  // The stable flag decides, not the amount itself. Phases and sets are split into two arrays
  // because sort_phase_list orders them together; the sorted result lets store_states compare two
  // sets as plain vectors, whatever the order of the records.
  PhaseSet set;
  for (const t_scheil_phase* e = state.phases.get(); e != nullptr; e = e->next.get()) {
    if (e->stable) set.emplace_back(e->phase, e->composition_set);
  }
  std::vector<i64> phases;
  std::vector<i64> sets;
  for (const auto& [p, s] : set) {
    phases.push_back(p);
    sets.push_back(s);
  }
  sort_phase_list(phases.data(), sets.data(), static_cast<i64>(phases.size()));
  for (std::size_t k = 0; k < set.size(); ++k) set[k] = {phases[k], sets[k]};
  return set;
}

bool member(const PhaseSet& set, i64 phase, i64 composition_set) {
  return std::find(set.begin(), set.end(), std::make_pair(phase, composition_set)) != set.end();
}

}  // namespace

// The order is fixed: the last liquid is frozen, the temperatures are recorded, the symbols and
// averages are made from the state list, and only then are the states stored and the list
// released. From the symbols on, a pending error leaves through release(), which still gives the
// conditions back. A failed last equilibrium or solidus search is cleared instead, and the stage
// goes on with the last state it has.
void ScheilLoop::end_stage(bool from_step_2) {
  const bool freeze_in = scheil_freeze_in::is_freeze_in_calculation();
  // With a max_remaining_liquid of 0.01, the liquid counts as nearly gone at 0.001 or less. An
  // entry from step 2 never takes this route.
  const bool nearly_gone = !from_step_2 && fl_ <= s_.max_remaining_liquid / 10.0;
  if (nearly_gone && !in_stable_set(s_.liquid)) last_point_ = true;

  // The last liquid solidifies in full equilibrium for the profile.
  if (s_.fast.empty() && s_.segregation && profile_current_ != nullptr) {
    // Read before a new node can replace current_node_, because these moles serve twice: as the
    // conditions of the last equilibrium and as the last record of the profile.
    std::vector<double> remaining = liquid_moles_of(*current_node_->state);
    if (nearly_gone && !freeze_in) {
      // Entering all phases takes in the gas as well, so the gas has to be suspended after this
      // and not before.
      dsetst(kAllPhases, 0, kScheilEntered, w_, further_, g_);
      if (!error_pending()) scheil_suspend_gas_phase(w_, further_, g_);
      for (std::size_t k = 0; k < names_.size() && !error_pending(); ++k)
        set_condition(concat({"N(", names_[k], ")"}), remaining[k]);
      if (!error_pending()) scheil_compute_eq(s_.use_global, w_, further_, g_);
      if (!error_pending()) kzorder(iwsr(), g_, w_);
      // A failed last equilibrium is dropped: no node is added, and the profile still books the
      // remaining liquid as solid.
      if (error_pending()) {
        reserr();
      } else {
        // A liquid fraction of 5e-4 keeps this state as a point of its own. One of 1e-9 does not,
        // and store_states then uses the last node only for the phase set of the node before it.
        last_point_ = fl_ >= kLeastLiquid;
        double total = 0.0;
        for (const i64 rec : chain(w_, w_[w_[r3h::kCurrent] + eqw::kPhases]))
          total += loadr(rec + zpw::kAmount, w_);
        bool changed = false;
        q_get_new_phase_set(changed, nold_, old_phases_.data(), old_sets_.data(), nnew_,
                            new_phases_.data(), new_sets_.data(), room_,
                            std::max(kLeastLiquid, total), kSmallest, w_, g_);
        if (changed) ++region_;
        nold_ = nnew_;
        std::copy(new_phases_.begin(), new_phases_.end(), old_phases_.begin());
        std::copy(new_sets_.begin(), new_sets_.end(), old_sets_.begin());
        const t_scheil_state* before = current_node_->state.get();
        auto node = std::make_unique<t_scheil_state_list>();
        scheil_get_rova3_state(node->state, w_, g_);
        if (!error_pending()) {
          node->state->region = region_;
          // The equilibrium held the remaining liquid only, so its phases lack the solid frozen
          // earlier. The moles of the same phase and set in the previous state are added: 0.300
          // mol before and 0.002 mol now give 0.302. A phase without an earlier entry keeps its
          // own moles, and the liquid is not accumulated.
          for (t_scheil_phase* e = node->state->phases.get(); e != nullptr; e = e->next.get()) {
            if (e->phase == s_.liquid) continue;
            const t_scheil_phase* old = before->phases.get();
            while (old != nullptr && (old->phase != e->phase || old->composition_set != e->composition_set))
              old = old->next.get();
            double sum = 0.0;
            for (std::size_t k = 0; k < e->moles.size(); ++k) {
              if (old != nullptr && k < old->moles.size()) e->moles[k] += old->moles[k];
              sum += e->moles[k];
            }
            e->accumulated_amount = sum;
          }
          previous_node_ = current_node_;
          current_node_->next = std::move(node);
          current_node_ = current_node_->next.get();
        }
        reserr();
      }
    }
    // The remaining liquid is booked as the last solid even when no equilibrium was made, so the
    // profile does not lose it. The temperature is still the one before the step is added back.
    t_scheil_segregation_record& r = *profile_current_->record;
    r.temperature = t_;
    r.pressure = p_;
    r.amounts = remaining;
  }

  // Everything below reads the shifted temperature: the end temperature, the solidus search and
  // the freeze-in comparison. With t_ at 799 and step_ at 1, they start from 800.
  t_ += step_;
  scheil_temperatures::add_scheil_end_temperature(t_);

  bool solidus_state = false;
  // The freeze-in status is asked again at each use from here on, because a failed search or a
  // final temperature above t_ switches it off; the copy taken on entry could be out of date.
  if (scheil_freeze_in::is_freeze_in_calculation() && in_stable_set(s_.liquid)) {
    log(" Calculating solidus temperature...");
    scheil_freeze_in::set_final_liquid_as_condition(*current_node_->state, s_.liquid,
                                                    static_cast<i64>(names_.size()), names_, w_, g_);
    if (!error_pending())
      scheil_calculate_solidus_transition(t_, s_.liquid, s_.use_global, w_, g_, further_, iwsr());
    if (error_pending()) {
      scheil_freeze_in::set_freeze_in_calculation_status(false);
      reserr();
    } else {
      bool changed = false;
      q_get_new_phase_set(changed, nold_, old_phases_.data(), old_sets_.data(), nnew_,
                          new_phases_.data(), new_sets_.data(), room_, 1.0, kSmallest, w_, g_);
      nold_ = nnew_;
      std::copy(new_phases_.begin(), new_phases_.end(), old_phases_.begin());
      std::copy(new_sets_.begin(), new_sets_.end(), old_sets_.begin());
      // The solidus state stands in for the last state while the symbols and averages are made;
      // the last state is set aside and put back before store_states. Moving it out also empties
      // the slot, so the capture starts on a new record.
      stored_last_state_ = std::move(current_node_->state);
      scheil_get_rova3_state(current_node_->state, w_, g_);
      if (current_node_->state) current_node_->state->region = region_;
      solidus_state = true;
      // The last node is then not stored as a point, and the point count below adds one in its
      // place while freeze-in stays on.
      last_point_ = false;
      reserr();
    }
  }
  if (scheil_freeze_in::is_freeze_in_calculation() &&
      scheil_freeze_in::get_freeze_in_end_temperature() > t_) {
    scheil_freeze_in::set_freeze_in_calculation_status(false);
    log(" No calculation below solidus: Freeze-in final temperature above solidus");
  }
  if (scheil_freeze_in::is_freeze_in_calculation() || !in_stable_set(s_.liquid)) {
    scheil_temperatures::add_solidus_temperature(t_);
  }
  // Settled here but logged only once the states are stored. A fraction of 0.03 against a limit of
  // 0.01 is reported; a solidus state suppresses the message.
  const bool liquid_left = !solidus_state && in_stable_set(s_.liquid) && fl_ > s_.max_remaining_liquid;
  scheil_final_phases::set_final_stable_phases(nold_, old_phases_.data(), old_sets_.data());

  // The phase records present in any state, in order of first appearance.
  std::vector<i64> phases;
  // The two lists run in parallel: entry k of both together names one record, so they must grow in
  // step.
  std::vector<i64> sets;
  i64 nodes = 0;
  for (const t_scheil_state_list* node = root_.next.get(); node != nullptr; node = node->next.get()) {
    ++nodes;
    if (!node->state) continue;
    for (const t_scheil_phase* e = node->state->phases.get(); e != nullptr; e = e->next.get()) {
      if (e->amount <= 0.0) continue;
      bool known = false;
      for (std::size_t k = 0; k < phases.size(); ++k)
        known = known || (phases[k] == e->phase && sets[k] == e->composition_set);
      if (!known) {
        phases.push_back(e->phase);
        sets.push_back(e->composition_set);
      }
    }
  }
  // With fast diffusers the distribution is always left out; without them only back diffusion
  // leaves it out.
  const bool omit_distribution = s_.fast.empty() ? s_.back_diffusion : true;
  scheil_define_symbols(s_.liquid, phases, sets, names_, hm0_, hw0_, tm0_, b0_, n0_,
                        omit_distribution, w_, g_);
  if (error_pending()) return release();

  // store_states saves one point for each node and one more at each later change of the phase set,
  // and skips the last node unless last_point_ is set. Ten nodes in three regions thus give 12
  // points with the last one and 11 without.
  i64 points = nodes + region_ - (last_point_ ? 1 : 2);
  if (scheil_freeze_in::is_freeze_in_calculation())
    points += scheil_freeze_in::get_number_of_freeze_in_steps() + (last_point_ ? 0 : 1);
  scheil_average_plot_data::set_number_of_scheil_data_points(points);
  scheil_average_plot_data::set_number_of_scheil_avg_variables(static_cast<i64>(phases.size()),
                                                               static_cast<i64>(names_.size()));
  scheil_average_plot_data::calculate_avg_phase_composition_variables(
      root_, s_.liquid, last_point_, nodes, phases, sets, names_, w_, g_);
  // An error of the averaging is cleared here, so it does not keep the states from being stored.
  reserr();

  scheil_init_store_file(w_, g_, further_);
  if (error_pending()) return release();
  if (solidus_state && stored_last_state_) current_node_->state = std::move(stored_last_state_);
  store_states();
  if (error_pending()) return release();

  scheil_save_stepping_workspace(further_);
  if (error_pending()) return release();
  scheil_temperatures::log_scheil_temperatures();
  // A liquid that is still there at the lowest temperature of the run
  // (and that no solidus search froze in) is said to be left.
  if (liquid_left) {
    log(concat({" Solidification incomplete, fraction of liquid left: ",
                trim_blanks(fmt_f(fl_, 14, 7))}));
  }
  release();
}

// Every state as a point of one stepped line, a new block at every change
// of the set of present phases.
void ScheilLoop::store_states() {
  PhaseSet previous;
  bool first = true;
  for (t_scheil_state_list* node = root_.next.get(); node != nullptr; node = node->next.get()) {
    if (!node->state) continue;
    qaeval(w_, g_);
    if (error_pending()) return;
    // A point is filed under the phases of the state that follows, the last one under its own.
    // When state 3 holds liquid and state 4 holds liquid and bcc, the new block starts at state 3,
    // which is saved twice: as the end of the old block and as the start of the new one.
    const t_scheil_state_list* next = node->next ? node->next.get() : node;
    const PhaseSet set = next->state ? present_set(*next->state) : PhaseSet{};
    const bool differs = set != previous;
    if (differs) {
      // These flags can be rewritten now because present_set has already read them wherever this
      // node's own set was needed.
      for (t_scheil_phase* e = node->state->phases.get(); e != nullptr; e = e->next.get())
        e->stable = member(set, e->phase, e->composition_set);
    }
    scheil_set_rova3_state(s_.backward_mode == 1, node->state, w_, g_);
    if (error_pending()) return;
    if (differs) {
      // The old block gets its closing point with the statuses the restore gave; only afterwards
      // are they changed for the new block. The first node has no block to close.
      if (!first) qssave(0, 1, w_, g_, further_);
      if (error_pending()) return;
      const bool liquid_in_set =
          std::any_of(set.begin(), set.end(), [&](const auto& m) { return m.first == s_.liquid; });
      const i64 eq = w_[r3h::kCurrent];
      for (const i64 rec : chain(w_, eq > 0 ? w_[eq + eqw::kPhases] : 0)) {
        bool in = member(set, w_[rec + zpw::kPhase], w_[rec + zpw::kSet]);
        // Liquid that this state still holds stays marked although the next state has none, so it
        // is not dropped from the first point of the new block.
        if (!liquid_in_set && w_[rec + zpw::kPhase] == s_.liquid && loadr(rec + zpw::kAmount, w_) > 0.0)
          in = true;
        w_[rec + zpw::kStatus] = in ? 1 : 0;
      }
      previous = set;
      qssave(0, 0, w_, g_, further_);
      if (error_pending()) return;
    }
    if (node->next || last_point_) qssave(0, 1, w_, g_, further_);
    if (error_pending()) return;
    first = false;
  }
}

// The user's conditions as they were found on entry, in their order.
void ScheilLoop::restore_conditions() {
  // Cleared first, so that release() does not restore the conditions a second time.
  conditions_replaced_ = false;
  scheil_set_conditions(conditions_, w_, g_);
}

// Every way out: the conditions given back (an error of the run stays the
// error), the state list and work data released, and the profile written.
void ScheilLoop::release() {
  if (conditions_replaced_) {
    const KeepPendingError keep;
    restore_conditions();
  }
  scheil_state_t::deallocate_scheil_state_list(root_);
  root_.state.reset();
  stored_last_state_.reset();
  // Both pointed into the list just freed and own nothing.
  current_node_ = previous_node_ = nullptr;
  // The profile is also written on the error exits, from the steps recorded so far, and a non-zero
  // status is only logged. The writing has to come before the profile list is freed below.
  if (s_.fast.empty() && s_.segregation) {
    log(" WRITING SEGREGATION PROFILE TO FILE");
    i64 status = 0;
    {
      const KeepPendingError keep;
      scheil_store_segregation_profile(profile_root_.get(), s_.segregation_slices, s_.xfname, w_,
                                       g_, status);
    }
    if (status != 0) log(" ERROR WRITING SEGREGATION PROFILE TO FILE");
  }
  deallocate_scheil_segregation_list(profile_root_);
  profile_current_ = nullptr;
}

}  // namespace vn
