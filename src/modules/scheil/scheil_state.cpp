/*
 * Copies the current equilibrium out of the ROVA-3 workspace into a state of linked lists, and
 * writes such a state back over the current equilibrium. Both directions follow the record chains
 * of the workspace: potentials are matched by their position in the chain, phases by phase and
 * composition set number, and conditions travel as text that is set again. A capture stops at the
 * first error and leaves it pending, while a restore, once started, clears the errors of its steps
 * and carries on. The release functions take the lists apart node by node, so the length of a run
 * does not deepen the call stack.
 */
#include "modules/scheil/scheil_state.hpp"

#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/questions.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

namespace {

constexpr std::size_t kConditionBuffer = 256;

// The names of the components in use, the vacancy left out.
bool component_names(std::vector<std::string>& names, i64 eq, Ws w, Ws g) {
  for (const i64 rec : chain(w, w[eq + eqw::kComponents])) {
    // Components with a status below 1 are left out. The order of the names kept here is the index
    // order of mu and of each phase's moles.
    if (w[rec + cmw::kStatus] < 1) continue;
    std::string name(24, ' ');
    qgscmb(name, w[rec + cmw::kElement], w, g);
    if (error_pending()) {
      i64 code = 0;
      sg1err(code);
      return false;
    }
    const std::string shown(trim_blanks(name));
    if (shown != "VA") names.push_back(shown);
  }
  return true;
}

// The caller holds the tail in `last`, so appending needs no walk through the list. A null tail
// makes the new node the head, which means that a capture into a filled record replaces the old
// list instead of extending it.
template <class Node>
Node* append_node(std::unique_ptr<Node>& head, Node*& last) {
  auto node = std::make_unique<Node>();
  Node* raw = node.get();
  if (last == nullptr) {
    head = std::move(node);
  } else {
    last->next = std::move(node);
  }
  last = raw;
  return raw;
}

// Frees a list from its head one node at a time, so that a long list never
// recurses through its destructors.
template <class Node>
void free_list(std::unique_ptr<Node>& head) {
  while (head) head = std::move(head->next);
}

// The status comes from the caller, since it may differ from the saved one. The fraction count is
// the smallest of the record's room, the saved count and the vector's size: room for 3 and 5 saved
// fractions copy 3.
void restore_phase_record(i64 rec, const t_scheil_phase& saved, i64 status,
                          bool use_second_fractions, Ws w) {
  w[rec + zpw::kStatus] = status;
  storr(rec + zpw::kAmount, w, saved.amount);
  storr(rec + zpw::kDrivingForce, w, saved.driving_force);
  storr(rec + zpw::kGibbsEnergy, w, saved.gibbs_energy);
  // The record of a phase and set has room for that set's fractions only.
  const i64 room = w[rec + zpw::kFractions];
  const std::vector<double>& y = use_second_fractions ? saved.site_fractions2 : saved.site_fractions;
  const i64 n = std::min<i64>({room, saved.n_constituents, static_cast<i64>(y.size())});
  for (i64 k = 0; k < n; ++k) storr(rec + zpw::kFirstFraction + k, w, y[static_cast<std::size_t>(k)]);
}

// With amount_rule, a phase saved with a positive amount gets status 1 whatever its saved status
// was. The result is false when no record has this phase and set, which tells
// scheil_set_rova3_state to create the composition set.
bool restore_into_matching(const t_scheil_phase& saved, bool amount_rule, bool use_second_fractions,
                           i64 eq, Ws w) {
  bool found = false;
  for (const i64 rec : chain(w, w[eq + eqw::kPhases])) {
    if (w[rec + zpw::kPhase] != saved.phase || w[rec + zpw::kSet] != saved.composition_set) {
      continue;
    }
    const i64 status = amount_rule && saved.amount > 0.0 ? 1 : saved.status;
    restore_phase_record(rec, saved, status, use_second_fractions, w);
    found = true;
  }
  return found;
}

}  // namespace

// An error of the look-up is not checked here; it stays pending for the caller to test.
double scheil_state_value(const std::string& name, Ws w, Ws g) {
  double v = 0.0;
  qgval(name, v, w, g);
  return v;
}

void scheil_get_rova3_state(std::unique_ptr<t_scheil_state>& slot, Ws w, Ws g) {
  // The record is made before the first check, so the slot is filled even when the capture stops
  // early. Callers have to look at the error state, not at the slot, to know whether the state is
  // complete.
  if (!slot) slot = std::make_unique<t_scheil_state>();
  t_scheil_state& s = *slot;
  const i64 eq = iqpreq(w);
  if (error_pending() || eq <= 0) return;

  std::vector<std::string> names;
  if (!component_names(names, eq, w, g)) return;
  s.mu.assign(names.size(), 0.0);
  for (std::size_t k = 0; k < names.size(); ++k)
    s.mu[k] = scheil_state_value(concat({"MU(", names[k], ")"}), w, g);

  t_scheil_potential* last_potential = nullptr;
  // The first word of a record links to the next one, and a value below 1 ends the chain.
  for (i64 rec = w[eq + eqw::kPotentials]; rec >= 1; rec = w[rec]) {
    append_node(s.potentials, last_potential)->value = loadr(rec + ptw::kValue, w);
  }
  s.state_temperature = scheil_state_value("T", w, g);
  s.state_pressure = scheil_state_value("P", w, g);

  t_scheil_phase* last_phase = nullptr;
  for (i64 rec = w[eq + eqw::kPhases]; rec >= 1; rec = w[rec]) {
    t_scheil_phase& p = *append_node(s.phases, last_phase);
    p.phase = w[rec + zpw::kPhase];
    p.composition_set = w[rec + zpw::kSet];
    p.status = w[rec + zpw::kStatus];
    p.amount = loadr(rec + zpw::kAmount, w);
    p.driving_force = loadr(rec + zpw::kDrivingForce, w);
    p.gibbs_energy = loadr(rec + zpw::kGibbsEnergy, w);
    p.n_constituents = std::max<i64>(0, w[rec + zpw::kFractions]);
    p.site_fractions.resize(static_cast<std::size_t>(p.n_constituents));
    for (i64 k = 0; k < p.n_constituents; ++k) {
      p.site_fractions[static_cast<std::size_t>(k)] = loadr(rec + zpw::kFirstFraction + k, w);
    }
    // The second fractions start as a copy, so a restore with either set gives the same result
    // until one of them is changed.
    p.site_fractions2 = p.site_fractions;
    const std::string name = scheil_phase_name(p.phase, p.composition_set, w, g);
    p.np = scheil_state_value(concat({"NP(", name, ")"}), w, g);
    p.moles.assign(names.size(), 0.0);
    // Moles are asked for only when the status is at least 1; other phases keep zeros, so the
    // vector has one entry for each component in either case.
    if (p.status >= 1) {
      for (std::size_t k = 0; k < names.size(); ++k) {
        p.moles[k] = scheil_state_value(concat({"N(", name, ",", names[k], ")"}), w, g);
      }
    }
    // Stability follows the amount and not the status: an entered phase with amount 0 is not
    // stable.
    p.stable = p.amount > 0.0;
    // A failing look-up of the phase's name or values ends the capture as
    // a failing component name does: reported, and left pending.
    if (error_pending()) {
      i64 code = 0;
      sg1err(code);
      return;
    }
  }

  t_scheil_condition* last_condition = nullptr;
  for (i64 rec = w[eq + eqw::kConditions]; rec >= 1; rec = w[rec]) {
    // Conditions with status 0 are not captured, so a restore does not set them.
    if (w[rec + cnw::kStatus] == 0) continue;
    std::string text(kConditionBuffer, ' ');
    i64 pos = 1;
    qwcond(1, pos, text, rec, w, g);
    if (error_pending()) return;
    const std::string kept(trim_blanks(text));
    t_scheil_condition& c = *append_node(s.conditions, last_condition);
    // The length leaves out the closing null character, and the restore reads just that many
    // characters.
    c.length = static_cast<i64>(kept.size());
    c.condition_text = kept + '\0';
  }
}

void scheil_set_rova3_state(bool use_second_fractions, const std::unique_ptr<t_scheil_state>& slot,
                            Ws w, Ws g) {
  const i64 eq = iqpreq(w);
  if (error_pending() || eq <= 0 || !slot) return;
  const t_scheil_state& s = *slot;

  // Saved potentials pairwise, until either list ends.
  const t_scheil_potential* p = s.potentials.get();
  for (i64 rec = w[eq + eqw::kPotentials]; rec >= 1 && p != nullptr; rec = w[rec], p = p->next.get()) {
    storr(rec + ptw::kValue, w, p->value);
  }

  // Each record is emptied first, so a phase that the saved state does not hold ends with amount
  // 0, driving force -1 and status 0 instead of keeping values of the equilibrium being replaced.
  for (i64 rec = w[eq + eqw::kPhases]; rec >= 1; rec = w[rec]) {
    storr(rec + zpw::kAmount, w, 0.0);
    storr(rec + zpw::kDrivingForce, w, -1.0);
    w[rec + zpw::kStatus] = 0;
    for (i64 k = 0; k < w[rec + zpw::kFractions]; ++k) storr(rec + zpw::kFirstFraction + k, w, 0.0);
  }
  qnewpb(eq, w, g);
  reserr();

  for (const t_scheil_phase* ph = s.phases.get(); ph != nullptr; ph = ph->next.get()) {
    if (restore_into_matching(*ph, true, use_second_fractions, eq, w)) continue;
    // No record matched, so the composition set is created and qnewpb is called again before the
    // second search. That search passes false for the amount rule, so the saved status is used as
    // it is. newcs gets a local copy of the number, because the saved state must not change.
    i64 set = ph->composition_set;
    newcs(ph->phase, set, g);
    reserr();
    qnewpb(eq, w, g);
    reserr();
    restore_into_matching(*ph, false, use_second_fractions, eq, w);
  }

  qtpini(eq, w, g);
  reserr();

  const AnswersFromLineOnly line_only;
  for (const t_scheil_condition* c = s.conditions.get(); c != nullptr; c = c->next.get()) {
    std::string line = concat({" ", std::string_view(c->condition_text).substr(0, static_cast<std::size_t>(c->length)), " "});
    i64 pos = 1;
    qbsetc(line, pos, 0, w, g);
    // Cleared after each condition, so one that cannot be set does not keep the following ones
    // from being tried.
    reserr();
  }
}

namespace scheil_state_t {

void deallocate_scheil_potentials(std::unique_ptr<t_scheil_potential>& head) { free_list(head); }

// Resetting next frees everything behind the node too. A caller that wants to keep the rest has to
// detach it first, as deallocate_scheil_phase_list does.
void deallocate_scheil_phase(std::unique_ptr<t_scheil_phase>& node) {
  if (node) node->next.reset();
  node.reset();
}

void deallocate_scheil_phase_list(std::unique_ptr<t_scheil_phase>& head) {
  while (head) {
    std::unique_ptr<t_scheil_phase> node = std::move(head);
    head = std::move(node->next);
    deallocate_scheil_phase(node);
  }
}

void deallocate_conditions(std::unique_ptr<t_scheil_condition>& head) { free_list(head); }

// The lists are emptied before the record goes, because its own destructor would run down each
// chain recursively. An empty slot is left as it is.
void deallocate_scheil_state_record(std::unique_ptr<t_scheil_state>& record) {
  if (!record) return;
  deallocate_scheil_potentials(record->potentials);
  deallocate_scheil_potentials(record->potentials2);
  deallocate_scheil_phase_list(record->phases);
  deallocate_conditions(record->conditions);
  record.reset();
}

// Only the nodes behind the root are freed; a state held by the root itself stays, and
// ScheilLoop::release resets it separately.
void deallocate_scheil_state_list(t_scheil_state_list& root) {
  while (root.next) {
    std::unique_ptr<t_scheil_state_list> node = std::move(root.next);
    root.next = std::move(node->next);
    deallocate_scheil_state_record(node->state);
  }
}

}  // namespace scheil_state_t

}  // namespace vn
