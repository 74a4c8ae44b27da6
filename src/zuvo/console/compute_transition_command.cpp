// COMPUTE_TRANSITION: from a calculated equilibrium, the value of one
// condition at which a chosen phase starts to form. The phase is fixed at
// zero amount, the chosen condition released, the equilibrium calculated
// and the condition set again at the value it took. With the phase name
// ANY the transition search of the equilibrium console looks along the
// released condition for the first change of the phase set.
//
// Once the condition is released, every way out of the command either
// sets it again (at the found value, or at its old value) or leaves an
// error after putting the condition and the phase's status back, so that
// no failure leaves a released condition and a phase fixed at zero.
#include <array>
#include <string>

#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"
#include "numerics/numerics.hpp"
#include "support/error_state.hpp"
#include "support/help.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/text_output.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/console/console_commands.hpp"
#include "zuvo/console/console_state.hpp"
#include "zuvo/console/transition_search.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"

namespace vn {

namespace {

constexpr i64 kDigits = 12;
constexpr std::size_t kNameWidth = 24;
constexpr std::size_t kVariableWidth = 80;
constexpr std::size_t kConditionWidth = 400;

std::string trimmed(const std::string& text) { return text.substr(0, static_cast<std::size_t>(lens(text))); }

// The default answer to the state-variable question: T when a condition
// on T is set, else the first condition's variable, blank for N and P.
std::string default_variable(const std::string& conditions) {
  if (conditions.find("T=") != std::string::npos) return "T";
  const std::size_t eq = conditions.find('=');
  if (eq == std::string::npos) return " ";
  std::string first = conditions.substr(0, eq);
  const std::size_t start = first.find_first_not_of(' ');
  first = start == std::string::npos ? std::string() : first.substr(start);
  first.resize(static_cast<std::size_t>(lens(first)));
  if (first.empty() || first == "N" || first == "P") return " ";
  return first;
}

class TransitionCommand {
 public:
  TransitionCommand(Rova3Call& c, i64& pos) : c_(c), pos_(pos), w_(c.rova3), g_(c.rez) {}

  CommandEnd run() {
    const i64 out = output_unit();
    i64 request = 0;
    qequil(0, request, w_, g_);
    if (error_pending()) {
      unit_write_line(out, "You can use this command only after you first calculated");
      unit_write_line(out, "successfully at least one equilibrium");
      return CommandEnd::check;
    }
    if (!quiet()) {
      unit_write_line(out, " This command is a combination of CHANGE_STATUS and SET_CONDITION");
      unit_write_line(out, " to calculate directly when a phase may form by releasing one condition.");
    }
    if (!ask_phase()) return CommandEnd::check;
    if (lokph_ > 0) {
      bool go_on = true;
      if (!check_major_phase(go_on)) return CommandEnd::check;
      if (!go_on) return CommandEnd::loop;
    }
    if (!ask_variable()) return CommandEnd::check;
    return release_and_calculate();
  }

 private:
  bool quiet() const { return rova3_option_set(w_, rova3_option::kQuietTransition); }

  bool ask_phase() {
    Rova3ConsoleState& st = rova3_console_state();
    phase_name_.assign(kNameWidth, ' ');
    gparc("Phase to form: ", st.line, pos_, 1, phase_name_, "NONE", filhlp);
    if (error_pending()) return false;
    const std::string name = trimmed(phase_name_);
    i64 phase = 0;
    i64 set = 0;
    qpname(name, phase, set, w_, g_);
    if (error_pending()) {
      // ANY in any case, as command words are.
      if (to_upper(phase_name_).compare(0, 4, "ANY ") != 0) return false;
      reserr();
      lokph_ = 0;
      any_ = true;
      return true;
    }
    qffind(lokph_, phase, set, w_);
    if (error_pending()) return false;
    saved_status_ = w_[lokph_ + zpw::kStatus];
    return true;
  }

  // A phase that is already the major one (more than half the mass): the
  // user names the phase that takes its place, or NONE to stop.
  bool check_major_phase(bool& go_on) {
    Rova3ConsoleState& st = rova3_console_state();
    double fraction = 0.0;
    qgval(concat({"BPW(", trimmed(phase_name_), ")"}), fraction, w_, g_);
    if (error_pending()) return false;
    if (fraction <= 0.5) return true;
    unit_write_line(output_unit(),
                    "You want to find when the current major phase is formed, please give");
    std::string major(kNameWidth, ' ');
    gparc("New major phase: ", st.line, pos_, 1, major, "NONE", filhlp);
    if (error_pending()) return false;
    if (trimmed(major) == "NONE") {
      go_on = false;
      return true;
    }
    i64 phase = 0;
    i64 set = 0;
    qpname(trimmed(major), phase, set, w_, g_);
    if (error_pending()) return false;
    qphsts(phase, set, qstus2.codes[1], 1.0, w_, g_);
    return !error_pending();
  }

  bool ask_variable() {
    Rova3ConsoleState& st = rova3_console_state();
    const i64 out = output_unit();
    if (!quiet()) unit_write_line(out, " You must release one of these conditions");
    std::string conditions(kConditionWidth, ' ');
    qsacnd(conditions, w_, g_);
    if (error_pending()) return false;
    const std::string def = default_variable(conditions);
    if (!quiet()) {
      std::string copy = conditions;
      bwrice(out, 0, 0, 79, '@', copy);
      if (error_pending()) return false;
      unit_flush(out);
    }
    std::string answer(kVariableWidth, ' ');
    gparcd("Give the state variable to be removed", st.line, pos_, 1, answer, def, filhlp);
    if (error_pending()) return false;
    capson(answer);
    variable_ = trimmed(answer);
    qgval(variable_, old_value_, w_, g_);
    return !error_pending();
  }

  CommandEnd release_and_calculate() {
    if (any_) {
      Rova3ConsoleState& st = rova3_console_state();
      double change = 1.0;
      gparrd("Estimated change (with sign)", st.line, pos_, change, 1.0, filhlp);
      if (error_pending()) return CommandEnd::check;
      std::string text = variable_;
      qbfnp7(text, change, lokph_, w_, g_);
      if (error_pending()) return CommandEnd::check;
      if (lokph_ <= 0) return global_test_and_finish();
      std::string name(27, ' ');
      qbphn1(w_[lokph_ + zpw::kPhase], w_[lokph_ + zpw::kSet], name, g_);
      phase_name_ = trimmed(name);
      saved_status_ = 0;
    } else {
      std::string text = concat({variable_, "=NONE"});
      i64 at = 0;
      qbsetc(text, at, static_cast<i64>(c_.mode), w_, g_);
      if (error_pending()) return CommandEnd::check;
    }
    released_ = true;
    if (!calculate_fixed()) return reset_after_failure();
    const CommandEnd tested = global_test_and_finish();
    return tested;
  }

  bool calculate_fixed() {
    w_[lokph_ + zpw::kStatus] = kStatusFixed;
    storr(lokph_ + zpw::kAmount, w_, 0.0);
    i64 request = 0;
    qequil(0, request, w_, g_);
    if (!error_pending()) return true;
    reserr();
    qequil(0, request, w_, g_);
    return !error_pending();
  }

  // Both calculations at the transition failed: the error told, the
  // condition set back to its old value and the phase's status restored;
  // the command ends without an error.
  CommandEnd reset_after_failure() {
    const i64 out = output_unit();
    const i64 code = fel1.code;
    i64 reported = 0;
    sg1err(reported);
    unit_write_line(out, "The calculation failed but it might be due to the fact that there is no");
    unit_write_line(out, "equilibrium with the phase stable by varying the condition you selected.");
    vokdbg.failure_code = code;
    reserr();
    std::string text = condition_text(old_value_);
    if (error_pending()) return CommandEnd::check;
    unit_write_line(out, concat({" Condition reset to ", text}));
    set_condition_again(text);
    return CommandEnd::check;
  }

  // The state variable, "=" and the value with 12 significant digits.
  std::string condition_text(double value) {
    std::string text = concat({variable_, "="});
    i64 n = static_cast<i64>(text.size()) + 1;
    text.resize(text.size() + 40, ' ');
    wrinum(text, n, kDigits, 0, value);
    text.resize(static_cast<std::size_t>(n - 1));
    return text;
  }

  // The condition set from the text; the phase gets its saved status back
  // (a saved 0 becomes ENTERED unless `exact`).
  void set_condition_again(std::string text, bool exact = false) {
    i64 at = 0;
    qbsetc(text, at, static_cast<i64>(c_.mode), w_, g_);
    if (error_pending()) return;
    if (lokph_ > 0) {
      w_[lokph_ + zpw::kStatus] = saved_status_ != 0 || exact ? saved_status_ : kStatusEntered;
    }
    released_ = false;
  }

  // An error after the condition was released: the condition back at its
  // old value, the phase's status back, then the error again.
  CommandEnd restore_and_fail() {
    if (released_) {
      const KeepPendingError keep;
      reserr();
      set_condition_again(condition_text(old_value_), true);
    }
    return CommandEnd::check;
  }

  CommandEnd global_test_and_finish() {
    if (global_minimisation_allowed(w_)) {
      NewPhaseList new_phases;
      qbscae(1, new_phases.words(), w_, g_);
      if (error_pending()) return restore_and_fail();
    }
    if (lokph_ > 0) {
      double found = 0.0;
      qgval(variable_, found, w_, g_);
      if (error_pending()) return restore_and_fail();
      const std::string text = condition_text(found);
      if (error_pending()) return restore_and_fail();
      if (!quiet()) {
        unit_write_line(output_unit(), concat({"To form ", trimmed(phase_name_),
                                               " the condition is set to ", text}));
      }
      set_condition_again(text);
      if (error_pending()) return restore_and_fail();
    }
    i64 unused = 0;
    qbstbw(1, unused, w_, g_);
    return CommandEnd::check;
  }

  Rova3Call& c_;
  i64& pos_;
  Ws w_;
  Ws g_;
  std::string phase_name_;
  std::string variable_;
  double old_value_ = 0.0;
  i64 lokph_ = 0;
  i64 saved_status_ = 0;
  bool any_ = false;
  bool released_ = false;
};

}  // namespace

CommandEnd compute_transition(Rova3Call& c, i64& pos) { return TransitionCommand(c, pos).run(); }

}  // namespace vn
