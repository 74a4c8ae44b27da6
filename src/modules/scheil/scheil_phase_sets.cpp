// Phase statuses, the liquid and gas phases, phase lists and their
// comparison, and the primary phase of a Scheil run.
#include "modules/scheil/scheil_phase_sets.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "bridge/bridge.hpp"
#include "zuvo/console/scheil_log.hpp"
#include "modules/scheil/scheil_outside_services.hpp"
#include "modules/scheil/scheil_support_modules.hpp"
#include "rez/data/data.hpp"
#include "rez/data/element_fractions.hpp"
#include "rez/data/iterators.hpp"
#include "rez/data/outside_services.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/data/phases.hpp"
#include "support/error_state.hpp"
#include "support/host_messages.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/console/rova3_monitor.hpp"
#include "zuvo/equilibrium/command_texts.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/equilibrium/phase_structure.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"
#include "zuvo/equilibrium/text_writers.hpp"

namespace vn {

namespace {

// A phase amount at or below this limit counts as absent.
constexpr double kPresentAmount = 1e-12;
// Indexed by status code minus 1, so the order of the words must follow the codes and the lowest
// code must be 1.
constexpr std::array<std::string_view, 4> kStatusWords = {"FIX    ", "DORMANT", "ENTERED",
                                                          "SUSPEND"};

// The phase name with its set as the equilibrium console writes it.
std::string phase_name(i64 phase, i64 set, Ws w, Ws g) {
  std::string text(40, ' ');
  i64 pos = 1;
  qphasw(phase, set, text, pos, w, g);
  return std::string(trim_blanks(text));
}

// The first phase of the data model for which the test holds, 0 when none.
template <typename Test>
i64 first_phase_where(Ws g, Test test) {
  i64 phase = 0;
  // The walk ends at the missing-value mark or at an index that is not positive, so 0 is free to
  // mean "none found".
  for (ffph(phase, g); phase != kMissingInt && phase > 0; fnph(phase, g)) {
    if (test(phase)) return phase;
  }
  return 0;
}

}  // namespace

// Changes a status by writing the equilibrium console's own command as text and handing it to
// qequic. A negative phase is written as "*" in place of a name, and `set` is then not used.
// Errors of the command are left for the caller to test.
void ssetst(i64 phase, i64 set, i64 status, double amount, Ws w, Ws scratch, Ws g) {
  // Guards the index into kStatusWords, so it must stay ahead of the line that reads the word.
  if (status < kScheilFix || status > kScheilSuspend) {
    st2err(1000, "SSETST", "Unknown phase status code");
    return;
  }
  const std::string name = phase < 0 ? std::string("*") : phase_name(phase, set, w, g);
  if (error_pending()) return;
  std::string line = concat({rova3_command::kChangeStatus, " PHASE ", name, "="});
  line += kStatusWords[static_cast<std::size_t>(status - 1)];
  // Only the fixed and entered statuses carry an amount in the command; for dormant and suspended
  // phases `amount` is ignored.
  if (status == kScheilFix || status == kScheilEntered) {
    std::string value(40, ' ');
    i64 pos = 1;
    qrealw(0, amount, 8, value, pos);
    line += concat({" ", trim_blanks(value), ",,,,,,,,;!"});
  } else {
    line += ",,,,;!";
  }
  i64 pos = 0;
  qequic(line, pos, w, scratch, g, static_cast<i64>(line.size()));
}

void scheil_suspend_gas_phase(Ws w, Ws scratch, Ws g) {
  // The guard matters beyond saving a call: without a gas phase the index is -1 after the reset,
  // and ssetst would write that as "*", so the command would not be aimed at a single phase. The
  // two routines that follow need it for the same reason.
  if (!scheil_gas::gas_in_system) return;
  ssetst(scheil_gas::get_gas_phase_index(), 1, kScheilSuspend, 0.0, w, scratch, g);
}

// Counterpart of scheil_suspend_gas_phase: it acts on the same composition set 1 and enters it
// with amount 0.
void scheil_enter_gas_phase(Ws w, Ws scratch, Ws g) {
  if (!scheil_gas::gas_in_system) return;
  ssetst(scheil_gas::get_gas_phase_index(), 1, kScheilEntered, 0.0, w, scratch, g);
}

void scheil_evaporation_property_settings(Ws w, Ws scratch, Ws g) {
  if (!scheil_gas::gas_in_system) return;
  ssetst(scheil_gas::get_gas_phase_index(), 1, kScheilDormant, 0.0, w, scratch, g);
  // The driving-force setting is changed only once the status command has succeeded. Nothing in
  // this routine sets it back.
  if (error_pending()) return;
  // No approximate driving forces for the metastable phases.
  w[r3h::kDrivingForces] = -1;
}

// On failure the name is left blank and `phase` 0, so a caller that needs the old text must
// restore it, as automatic_liquid does.
void gtliqn(std::string& name, i64& phase, Ws g) {
  name.assign(name.size(), ' ');
  phase = 0;
  i64 found = first_phase_where(g, [&](i64 p) { return gstsph(phase_bit::kLiquid, p, g); });
  if (found == 0) {
    // Used only when no phase carries the liquid mark: the first phase with "LIQ" anywhere in its
    // name, in either case, is taken.
    found = first_phase_where(g, [&](i64 p) {
      std::string n(24, ' ');
      gsphb(n, p, g);
      return to_upper(n).find("LIQ") != std::string::npos;
    });
  }
  // Also catches an error raised by a name read during the search, so a phase found after such an
  // error is not used.
  if (error_pending() || found == 0) return;
  std::string text(24, ' ');
  gsphb(text, found, g);
  if (error_pending()) return;
  const std::string trimmed(trim_blanks(text));
  phase = found;
  if (name.empty()) {
    name = trimmed;
  } else {
    // Replaces as many characters as it inserts, so the width stays: 24 blanks and "LIQUID" give
    // the name followed by 18 blanks. A longer phase name is cut at the width.
    name.replace(0, std::min(name.size(), trimmed.size()), trimmed, 0,
                 std::min(name.size(), trimmed.size()));
  }
  scheil_log_line(" LIQUID PHASE NAME: " + trimmed);
}

void identify_gas_phase(i64& phase, Ws g) {
  phase = first_phase_where(g, [&](i64 p) { return gstsph(phase_bit::kGas, p, g); });
  // "None" is -1 here, not 0, the same value that the reset of the gas settings stores.
  if (phase == 0) phase = -1;
}

void scheil_get_initial_phase_set(i64 /*unused*/, i64& count, std::vector<i64>& phases,
                                  std::vector<i64>& sets, Ws w) {
  // Sized for every phase to be present, so the loop needs no bounds test. The lists grow but do
  // not shrink; only the first `count` entries are valid, and later ones can hold values of an
  // earlier call.
  const auto room = static_cast<std::size_t>(number_of_phases(w));
  if (phases.size() < room) phases.resize(room, 0);
  if (sets.size() < room) sets.resize(room, 0);
  count = 0;
  for (const i64 rec : chain(w, first_phase_record(w))) {
    if (loadr(rec + zpw::kAmount, w) <= kPresentAmount) continue;
    phases[static_cast<std::size_t>(count)] = w[rec + zpw::kPhase];
    sets[static_cast<std::size_t>(count)] = w[rec + zpw::kSet];
    ++count;
  }
  // Phases and sets go to the sort together, since entry k of one list belongs to entry k of the
  // other.
  sort_phase_list(phases.data(), sets.data(), count);
}

// Can only turn `changed` off, so the caller passes in true when it has seen a difference. The
// flag goes off when the new entries are just other composition sets of phases already present.
// From (5,1), (7,1) to (5,1), (7,2) one entry is added and one pair found, so it becomes false;
// adding (9,1) finds no pair and leaves it.
void scheil_check_newset(bool& changed, i64 nold, const i64* old_phases, const i64* old_sets,
                         i64 nnew, const i64* new_phases, const i64* new_sets) {
  std::vector<i64> added;
  for (i64 k = 0; k < nnew; ++k) {
    bool present = false;
    for (i64 j = 0; j < nold && !present; ++j) {
      present = new_phases[k] == old_phases[j] && new_sets[k] == old_sets[j];
    }
    if (!present) added.push_back(k);
  }
  // Needed before the comparison at the end: with nothing added, 0 pairs would equal 0 entries and
  // the loss of a phase would be reported as no change.
  if (added.empty()) return;
  std::size_t pairs = 0;
  for (const i64 k : added) {
    for (i64 j = 0; j < nold; ++j) {
      if (new_phases[k] == old_phases[j] && new_sets[k] != old_sets[j]) ++pairs;
    }
  }
  if (pairs == added.size()) changed = false;
}

void scheil_check_for_actual_primary_phase(i64& primary, i64& primary_set, i64 liquid,
                                           const i64* new_phases, const i64* new_sets, i64 nnew,
                                           bool user_fixed, Ws g, Ws w) {
  if (user_fixed) return;
  // A primary phase picked in this branch is not compared by amount in the same call; that starts
  // with the next one.
  if (primary == -1) {
    // No early exit: of several candidates the last one stays.
    for (i64 k = 0; k < nnew; ++k) {
      if (new_phases[k] == liquid) continue;
      const bool none = diffusion_data_services::dcidn(new_phases[k], g);
      if (error_pending()) return;
      if (none) continue;
      primary = new_phases[k];
      primary_set = new_sets[k];
      scheil_log_line(phase_name(primary, primary_set, w, g) + " set as the primary phase");
    }
    return;
  }
  // Each candidate is compared with the primary phase as it stands at that moment, so the largest
  // amount wins. With 0.10 for the primary and 0.15 and 0.12 for the entries, the first takes over
  // and the second then loses against 0.15. An error ends the loop with the choice made so far.
  for (i64 k = 0; k < nnew; ++k) {
    if (new_phases[k] == liquid) continue;
    if (new_phases[k] == primary && new_sets[k] == primary_set) continue;
    const bool none = diffusion_data_services::dcidn(new_phases[k], g);
    if (error_pending()) return;
    if (none) continue;
    double np_primary = 0.0;
    double np_entry = 0.0;
    // Read again for each entry because an earlier pass may have changed the primary phase.
    qgval("NP(" + phase_name(primary, primary_set, w, g) + ")", np_primary, w, g);
    if (error_pending()) return;
    const std::string name = phase_name(new_phases[k], new_sets[k], w, g);
    qgval("NP(" + name + ")", np_entry, w, g);
    if (error_pending()) return;
    // The comparison is strict, so equal amounts keep the present primary phase.
    if (np_primary < np_entry) {
      primary = new_phases[k];
      primary_set = new_sets[k];
      scheil_log_line("Primary phase changed to " + name);
    }
  }
}

// Gives all four lists the length `size`, which has to be zero or more, and keeps the leading
// entries. With size 5 and nold 3 the old lists keep three entries followed by two zeros; with
// size 2 the third is dropped.
void scheil_reallocate_phase_arrays(i64 size, i64 nold, std::vector<i64>& old_phases,
                                    std::vector<i64>& old_sets, i64 nnew,
                                    std::vector<i64>& new_phases, std::vector<i64>& new_sets) {
  scheil_log_line(" Number of phases changed, reallocating");
  const auto keep = [size](std::vector<i64>& list, i64 count) {
    // The number kept is bounded by the new size and by the list's present length, so the copy
    // stays inside both vectors even when the count given is larger.
    const auto n = static_cast<std::size_t>(std::clamp<i64>(count, 0, std::min<i64>(size, static_cast<i64>(list.size()))));
    std::vector<i64> fresh(static_cast<std::size_t>(std::max<i64>(size, 0)), 0);
    std::copy_n(list.begin(), n, fresh.begin());
    list = std::move(fresh);
  };
  keep(old_phases, nold);
  keep(old_sets, nold);
  keep(new_phases, nnew);
  keep(new_sets, nnew);
}

}  // namespace vn
