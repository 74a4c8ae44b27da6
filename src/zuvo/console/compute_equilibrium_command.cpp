// COMPUTE_EQUILIBRIUM: the global minimisation when it is on, else (or
// when it declines) the equilibrium iteration; a failed iteration retried
// with new start values and, in small systems at the console, with one of
// the three recovery procedures; the result tested by global minimisation
// and for phases inside their spinodal; the iterations and CPU time told.
// With option bit 14 the words in use of both workspaces are copied first
// and put back whenever the command ends in a failure, so that a failed
// command leaves the state it found.
#include <algorithm>
#include <array>
#include <string>

#include "bridge/bridge.hpp"
#include "rez/gibbs/models.hpp"
#include "zuvo/console/outside_services.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "numerics/numerics.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/help.hpp"
#include "support/host_messages.hpp"
#include "support/outside_services.hpp"
#include "support/packed_text.hpp"
#include "support/process_services.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/equilibrium/result_acceptance.hpp"
#include "zuvo/console/console_call.hpp"
#include "zuvo/console/console_commands.hpp"
#include "zuvo/console/console_state.hpp"
#include "zuvo/console/equilibrium_listing.hpp"

namespace vn {

namespace {

constexpr i64 kMostElementsForRecovery = 3;
constexpr i64 kMostRecalculations = 2;
constexpr i64 kTestResult = 30;
// A minimiser that may not create the composition sets it needs.
constexpr i64 kNewSetsForbidden = 2007;

// The new-phase list handed to the global minimiser and its test.
NewPhaseList& new_phase_list() {
  static NewPhaseList list;
  return list;
}

void hint() { console_message(list_directed({"Give the command INFO TROUBLE for help"})); }

void trouble_text() {
  const i64 out = output_unit();
  for (const char* line :
       {"", " Check carefully your conditions are OK, then try a few more C-E.",
        " If still problems try to use only mass balance conditions and T and P and",
        " the global equilibrium method.  If it does not work ask some expert for help",
        " like support@vn-engine.org"}) {
    unit_write_line(out, line);
  }
}

class ComputeSequence {
 public:
  ComputeSequence(Rova3Call& c, i64& pos) : c_(c), pos_(pos), w_(c.rova3), g_(c.rez) {}

  // Whether the command ended on a calculated equilibrium, whether it
  // failed after it had started calculating, and whether it then put the
  // workspaces back as it found them.
  bool calculated() const { return calculated_; }
  bool failed_calculation() const { return attempted_ && !calculated_; }
  bool kept() const { return keep_; }
  i64 equilibrium() const { return eq_; }

  CommandEnd run() {
    // The CPU seconds serve only the iteration line, which a handed-in
    // line does not write.
    if (!line_mode()) syscpu(0, start_);
    last_phase_failure() = PhaseFailure{};
    eq_ = iqpreq(w_);
    if (eq_ == 0) return CommandEnd::check;
    if (!system_defined("QEQUIM", w_)) return CommandEnd::check;
    keep_ = testb(rova3_option::kKeepSetNumbers, w_.at(r3h::kOptions));
    if (keep_) take_copies();
    const bool alternate =
        c_.mode == MonitorMode::edit &&
        (qbalt.alternate_mode == 1 || testb(eqw::kAlternateAlwaysBit, w_.at(eq_ + eqw::kBits)));
    if (alternate) return alternate_mode();
    read_option();
    if (error_pending()) return CommandEnd::check;
    if (option_ == '-' || !global_minimisation_allowed(w_)) {
      Rova3ConsoleState& st = rova3_console_state();
      if (c_.mode == MonitorMode::console && option_ != '-' && st.note_shown == 0) {
        unit_write_line(output_unit(),
                        " Global equilibrium calculation turned off, you can turn it on with");
        unit_write_line(output_unit(), " ADVANCED_OPTIONS GLOBAL_MINIMIZATION Y,,,,,,,,");
        st.note_shown = 1;
      }
      return iterate();
    }
    if (option_ != ' ') {
      if (error_unit() > 0) write_list(error_unit(), {"Trying harder"});
      recovery_ = true;
      return recover();
    }
    return global();
  }

 private:
  bool option(i64 bit) const { return testb(bit, w_.at(r3h::kOptions)); }
  bool line_mode() const { return c_.mode == MonitorMode::line; }

  void read_option() {
    Rova3ConsoleState& st = rova3_console_state();
    std::string answer(1, ' ');
    gparc(" ", st.line, pos_, 1, answer, " ", tophlp);
    option_ = answer.empty() ? ' ' : answer[0];
  }

  // Only the words up to each workspace's last word in use: the free list
  // makes the rest meaningless, and a record that the calculation takes
  // behind them is free again once the list is put back. The copies keep
  // their storage from command to command of the call.
  void take_copies() {
    c_.rova3_copy.assign(w_.at(1), w_.at(1) + highest_used_word(w_));
    c_.rez_copy.assign(g_.at(1), g_.at(1) + highest_used_word(g_));
  }
  void restore_copies() {
    if (!keep_) return;
    std::copy(c_.rova3_copy.begin(), c_.rova3_copy.end(), w_.at(1));
    std::copy(c_.rez_copy.begin(), c_.rez_copy.end(), g_.at(1));
  }
  // A failure that ends the command with its error set.
  CommandEnd fail() {
    blame_failing_phase();
    restore_copies();
    return CommandEnd::check;
  }
  // When a phase could not be calculated during the command (the global
  // minimiser and the start values pass over such a phase) and the command
  // found no equilibrium, the phase is the likely cause: its model's error
  // replaces the solver's, and the phase is named. Returns the code that
  // stands.
  i64 blame_failing_phase() {
    const i64 e = fel1.code;
    const bool no_equilibrium =
        (e >= kNoVariableAmount && e <= kTooManyPhases) || e == kNoStablePhaseSet;
    if (no_equilibrium && last_phase_failure().code == 0) probe_phases();
    const PhaseFailure f = last_phase_failure();
    if (f.code == 0 || (!no_equilibrium && e != f.code)) return e;
    reserr();
    st2err(f.code, f.routine, f.message);
    if (!line_mode()) console_message(concat({" The phase ", f.phase, " cannot be calculated"}));
    return f.code;
  }
  // No phase failed during the command, yet no equilibrium was found: an
  // earlier failed command can leave every phase at amount 0, so that the
  // iteration stops before it calculates any. Each phase that takes part is
  // calculated once; one that fails is noted as the cause. The command's
  // error stands otherwise.
  void probe_phases() {
    const i64 code = fel1.code;
    const std::string routine(trim_blanks(fel2.name));
    const std::string message(trim_blanks(fel2.message));
    reserr();
    for (const i64 rec : chain(w_, w_[eq_ + eqw::kPhases])) {
      if (last_phase_failure().code != 0) break;
      if (w_[rec + zpw::kStatus] < kStatusDormant) continue;
      double g = 0.0;
      gmc(w_[rec + zpw::kPhase], w_[rec + zpw::kSet], g, g_);
      reserr();
    }
    st2err(code, routine, message);
  }
  void order_sets(i64 creation) {
    if (!keep_) return;
    order_by_major_constituents(Ws(c_.rova3_copy.data()), Ws(c_.rez_copy.data()), w_, g_,
                                creation);
  }

  // ED_EXP with the equilibrium in the alternate mode: the assessment's
  // calculation, or the global path when it declines. The option counts
  // as blank.
  CommandEnd alternate_mode() {
    console_message(list_directed({"Calculated in ALTERNATE mode"}));
    attempted_ = true;
    i64 done = 1;
    std::array<double, 10> vals{};
    if (assessment_hooks.eqalt) {
      assessment_hooks.eqalt(eq_, done, vals.data(), w_, g_);
    } else {
      done = 0;
    }
    if (done != 0) {
      if (error_pending()) {
        restore_copies();
      } else {
        calculated_ = true;
      }
      return CommandEnd::loop;
    }
    return global();
  }

  CommandEnd global() {
    attempted_ = true;
    Rova3ConsoleState& st = rova3_console_state();
    const i64 unit = line_mode() ? 0 : output_unit();
    st.last_global_error = 0;
    reserr();
    NewPhaseList& list = new_phase_list();
    qmjbsv1(0, unit, list.words(), w_, g_);
    i64 code = 0;
    std::string name(6, ' ');
    std::string text(72, ' ');
    sg3err(code, name, text);
    switch (code) {
      case 0:
        order_sets(option(rova3_option::kGlobalOffByUser) ? 0 : 1);
        return finish();
      case kFreedomNotZero:
        return fail();
      case kGlobalNotPossible:
        if (output_unit() != 0)
          console_message(list_directed({"Normal ZUVO minimization, not global"}));
        break;
      case kGlobalTurnedOff:
        console_message(list_directed({"Using normal ZUVO calculation"}));
        break;
      case kFractionsExceedUnity:
      case kConditionMissing: {
        restore_copies();
        i64 reported = 0;
        sg1err(reported);
        return CommandEnd::check;
      }
      case kNewSetsForbidden:
        console_message(" Global minimization failed as it is not allowed to create new composition sets.");
        console_message(" Using normal ZUVO minimization.");
        fell_back_ = true;
        break;
      default:
        st.last_global_error = code;
        fell_back_ = true;
        if (last_phase_failure().code != 0) {
          // The minimiser failed for want of a phase it could not
          // calculate: its model's error stands for the minimiser's.
          const PhaseFailure& f = last_phase_failure();
          code = f.code;
          text = concat({f.routine, ": ", f.message});
        }
        if (!line_mode()) {
          // The message follows the code after one blank.
          const std::string message = concat({" ", text});
          console_message(list_directed({"Global minimization failed, error code ", code, message,
                             ". Using normal ZUVO minimization."}));
        }
        break;
    }
    reserr();
    return iterate();
  }

  // The equilibrium iteration with its retries.
  CommandEnd iterate() {
    Rova3ConsoleState& st = rova3_console_state();
    for (;;) {
      if (!calculate()) {
        const i64 e = fel1.code;
        if (e == st.last_global_error) return fail();
        if (c_.mode == MonitorMode::edit) return give_up(e);
        if (stage_ == 0) {
          if (e < 1609 || e > 1612) return give_up(e);
          reserr();
          qbstrt(static_cast<i64>(c_.mode), w_, g_);
          if (error_pending()) return give_up(fel1.code);
          stage_ = 1;
          continue;
        }
        if (stage_ == 1 && c_.mode == MonitorMode::console && option_ != '-' &&
            nel(g_) <= kMostElementsForRecovery) {
          reserr();
          return recover();
        }
        return give_up(e);
      }
      // The result tested by global minimisation, then calculated again.
      if (option_ != '-' && global_minimisation_allowed(w_) &&
          st.last_global_error != kNoValidSolution) {
        NewPhaseList& list = new_phase_list();
        list.clear();
        qbscae(line_mode() ? 0 : 1, list.words(), w_, g_);
        if (fel1.code == kNoValidSolution) reserr();
        if (error_pending()) return fail();
      }
      // A failure of the second calculation ends as one out of retries: a
      // handed-in line returns with it, as for any other failure.
      if (!calculate()) return give_up(fel1.code);
      // A result the global minimisation could not give is held to the
      // plane of its potentials as one asked to be tested: a phase found
      // below that plane is brought in and the equilibrium calculated
      // again, twice at most; one still found there ends the command with
      // the test's error instead of a result that is no equilibrium.
      const bool test_only = option(rova3_option::kGlobalTestOnly);
      if (test_only || (fell_back_ && global_minimisation_allowed(w_))) {
        if (test_only) write_list(output_unit(), {"Testing result with global minimization"});
        qmjbsv1(kTestResult, 0, new_phase_list().words(), w_, g_);
        if (fel1.code == kNotGlobal && recalculations_ <= kMostRecalculations) {
          reserr();
          ++recalculations_;
          continue;
        }
        if (error_pending()) return fail();
      }
      return after_success();
    }
  }

  // Out of retries: the workspaces back; a handed-in line returns with the
  // error, elsewhere it is reported and the user advised.
  CommandEnd give_up(i64 e) {
    e = blame_failing_phase();
    restore_copies();
    if (line_mode()) {
      vokdbg.failure_code = e;
      return CommandEnd::check;
    }
    i64 reported = 0;
    sg1err(reported);
    reserr();
    recovery_ ? trouble_text() : hint();
    return CommandEnd::loop;
  }

  CommandEnd recover() {
    if (option_ == '+') {
      i64 its = 0;
      qbce1(1, its, w_, g_);
      iterations_ += its;
      if (error_pending()) return give_up(fel1.code);
      // The procedure clears the errors of its calculations, so whether it
      // ended on an equilibrium is seen only by calculating once more from
      // where it left off: a failure here is the command's failure.
      if (!calculate()) return give_up(fel1.code);
      return after_success();
    }
    if (option_ == 'S') {
      i64 kph = 0;
      qbquil(0, kph, w_, g_);
      iterations_ += w_[eq_ + eqw::kIterations];
      if (!error_pending()) return after_success();
      const i64 e = blame_failing_phase();
      restore_copies();
      i64 reported = 0;
      sg1err(reported);
      reserr();
      trouble_text();
      if (line_mode()) vokdbg.failure_code = e;
      return CommandEnd::loop;
    }
    qbce2(1, w_, g_);
    // The procedure ends on a converged equilibrium and its summary line:
    // that result is judged and marked as any other, so that it is either
    // the current equilibrium or the command's reported failure.
    if (!error_pending()) {
      order_sets(0);
      return finish();
    }
    if (fel1.code == kFallbacksFailed) {
      reserr();
      qbstrt(static_cast<i64>(c_.mode), w_, g_);
      if (error_pending()) return give_up(fel1.code);
      stage_ = 2;
      return iterate();
    }
    blame_failing_phase();
    restore_copies();
    trouble_text();
    return CommandEnd::check;
  }

  bool calculate() {
    attempted_ = true;
    i64 kph = 0;
    qequil(0, kph, w_, g_);
    iterations_ += w_[eq_ + eqw::kIterations];
    return !error_pending();
  }

  // The stability check, the composition sets in order, the iteration line.
  CommandEnd after_success() {
    i64 unused = 0;
    qbstbw(1, unused, w_, g_);
    if (error_pending()) {
      i64 reported = 0;
      sg1err(reported);
      reserr();
    }
    order_sets(0);
    if (!line_mode()) {
      i64 now = 0;
      syscpu(0, now);
      write_formatted(output_unit(), "(1X,I5,' ITS,  CPU TIME USED ',I3,' SECONDS')",
                      {iterations_, now - start_});
    }
    return finish();
  }

  // ED_EXP: the functions of the equilibrium, then its experiments
  // evaluated for the assessment.
  CommandEnd finish() {
    // At the console, values that fail the equilibrium conditions are no
    // result. A handed-in line is the caller's to judge: the modules that
    // send one compute constrained states (Gibbs-energy additions, trial
    // potentials) and reject what they cannot use; the host entries check
    // the result themselves.
    if (!line_mode() && !equilibrium_result_holds(w_, g_)) return give_up(fel1.code);
    calculated_ = true;
    // A result at a temperature that the data do not reach is an
    // extrapolation: the user is told which phases it rests on.
    if (!line_mode()) warn_outside_data_range(output_unit(), w_, g_);
    if (c_.mode != MonitorMode::edit) return CommandEnd::loop;
    qaeval(w_, g_);
    if (error_pending()) return CommandEnd::check;
    if (assessment_hooks.qexter) assessment_hooks.qexter(w_, c_.store);
    std::array<i64, 3> counters{};
    std::array<double, 2> sums{};
    if (assessment_hooks.qexpcl) {
      assessment_hooks.qexpcl(1, 0.0, 0.0, counters.data(), sums.data(), nullptr, w_, g_);
    }
    return CommandEnd::check;
  }

  Rova3Call& c_;
  i64& pos_;
  Ws w_;
  Ws g_;
  i64 eq_ = 0;
  i64 start_ = 0;
  bool keep_ = false;
  char option_ = ' ';
  i64 stage_ = 0;
  bool recovery_ = false;
  // The global minimisation failed and the iteration stands in for it.
  bool fell_back_ = false;
  i64 iterations_ = 0;
  i64 recalculations_ = 1;
  bool calculated_ = false;
  bool attempted_ = false;
};

// The command's outcome marks the current equilibrium: its values are a
// result or, after a failure, none. A command that put the workspaces back
// as it found them changes no word of them: the console keeps the mark.
void mark_outcome(const ComputeSequence& sequence, Rova3Call& c) {
  Rova3ConsoleState& st = rova3_console_state();
  if (sequence.calculated()) {
    mark_calculation_failed(false, c.rova3);
    st.failed_equilibrium = 0;
    st.failed_workspace = nullptr;
  } else if (sequence.failed_calculation()) {
    if (sequence.kept()) {
      st.failed_equilibrium = sequence.equilibrium();
      st.failed_workspace = c.rova3.at(1);
    } else {
      mark_calculation_failed(true, c.rova3);
    }
  }
}

}  // namespace

CommandEnd compute_equilibrium(Rova3Call& c, i64& pos) {
  rova3_console_state().leokey = 1;
  ComputeSequence sequence(c, pos);
  const CommandEnd end = sequence.run();
  mark_outcome(sequence, c);
  return end;
}

bool current_results_calculated(std::string_view routine, Ws w) {
  if (!calculated_results(routine, w)) return false;
  const Rova3ConsoleState& st = rova3_console_state();
  // A failed calculation that put the workspace back leaves its mark with
  // the console only.
  if (st.failed_equilibrium != 0 && st.failed_workspace == w.at(1) &&
      st.failed_equilibrium == w[r3h::kCurrent]) {
    st2err(1692, routine, "No equilibrium calculated");
    return false;
  }
  return true;
}

CommandEnd compute_for_diagram(Rova3Call& c, i64& pos) {
  ComputeSequence sequence(c, pos);
  const CommandEnd end = sequence.run();
  mark_outcome(sequence, c);
  return end;
}

}  // namespace vn
