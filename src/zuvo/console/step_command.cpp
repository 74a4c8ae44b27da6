// STEP_WITH_OPTIONS at the ROVA-3 prompt: the option question, the store
// file prepared at the first step, the stepping itself, a start point made
// from the current equilibrium when none is stored, and the axis
// conditions put back to their values from before the step.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "rez/data/data.hpp"
#include "support/command_matching.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/help.hpp"
#include "support/questions.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/console/command_tables.hpp"
#include "zuvo/console/console_commands.hpp"
#include "zuvo/console/console_state.hpp"
#include "zuvo/console/paraequilibrium_command.hpp"
#include "zuvo/console/tzero_temperature.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/stepmap.hpp"

namespace vn {

namespace {

constexpr std::size_t kOptionWidth = 18;
// List 2 of the saved-equilibria head: the initial equilibria.
constexpr i64 kInitialList = 2;
// Start points made from the current equilibrium in one command.
constexpr i64 kMostStartsMade = 1;

enum StepOption : i64 {
  kNormal = 1,
  kInitialEquilibria,
  kEvaluate,
  kSeparatePhases,
  kTZero,
  kParaequilibrium,
  kMixedScheil,
  kOnePhaseAtTime
};

const std::array<std::string, 8>& option_table() {
  static const std::array<std::string, 8> table = [] {
    std::array<std::string, 8> t = {"NORMAL",          "INITIAL_EQUILIBRIA", "EVALUATE",
                                    "SEPARATE_PHASES", "T-ZERO",             "PARAEQUILIBRIUM",
                                    "MIXED_SCHEIL",    "ONE_PHASE_AT_TIME"};
    for (std::string& name : t) name.resize(kOptionWidth, ' ');
    return t;
  }();
  return table;
}

constexpr std::array<const char*, 8> kDescriptions = {
    " Stepping with given conditions",
    " An initial equilibrium stored at every step",
    " Specified variables evaluated after each step",
    " Each phase calculated separately",
    " T0 line calculation",
    " Paraequilibrium diagram",
    " Scheil with fast diffusing elements",
    " One phase at a time"};

// The answer "?" to the option question lists the options; the question
// is then asked again.
void list_options(std::string_view /*prompt*/, std::string& /*rest*/) {
  const i64 out = output_unit();
  unit_write_line(out, " The following options are available:");
  for (std::size_t k = 0; k < option_table().size(); ++k) {
    unit_write_line(out, concat({" ", option_table()[k], kDescriptions[k]}));
  }
}

class StepCommand {
 public:
  StepCommand(Rova3Call& c, i64& pos) : c_(c), pos_(pos), w_(c.rova3), g_(c.rez) {}

  CommandEnd run() {
    Rova3ConsoleState& st = rova3_console_state();
    st.leokey = 0;
    keep_axis_values();
    if (error_pending()) return CommandEnd::check;
    std::string answer(kOptionWidth, ' ');
    gparcd("Option?", st.line, pos_, 1, answer, "NORMAL", list_options);
    if (error_pending()) return CommandEnd::check;
    i64 last = 0;
    const i64 option =
        ncomp2(answer, option_table().data(), static_cast<i64>(option_table().size()), last);
    if (option <= 0) {
      st2err(1698, "QBQUIM", "NO SUCH OPTION");
      return CommandEnd::check;
    }
    if (!system_defined("QBQUIM", w_)) return CommandEnd::check;
    // A missing axis, or one that no step can follow, is refused before
    // the store file is written.
    if (qispax.count < 1) {
      st2err(kNoStepAxis, "QSTEPL", "NO STEP AXIS");
      return CommandEnd::check;
    }
    if (!step_axis_sound(w_, "QSTEPL")) return CommandEnd::check;
    clear_evaluations();
    switch (option) {
      case kNormal: return normal();
      case kInitialEquilibria: return initial_equilibria();
      case kEvaluate: return evaluate();
      case kTZero: return tzero();
      case kParaequilibrium: return paraequilibrium();
      case kSeparatePhases:
      case kOnePhaseAtTime: return one_phase_options(option);
      case kMixedScheil: return mixed_scheil();
      default: return command_not_available(c_, rova3_slot::kStepWithOptions);
    }
  }

 private:
  // The present value of every axis condition, put back after the step.
  void keep_axis_values() {
    qaxnum(w_, g_);
    if (error_pending()) return;
    const i64 axes = std::min<i64>(qispax.count, axl::kMaxAxes);
    for (i64 i = 1; i <= axes; ++i) {
      const i64 la = qispax.record(i);
      qcncal(before_[static_cast<std::size_t>(i - 1)], w_[la + axw::kCondition], w_, g_);
      if (error_pending()) return;
    }
    keep_typed_values();
  }

  // The typed value of every active condition, for restore_typed_values.
  void keep_typed_values() {
    typed_.clear();
    const i64 eq = w_[r3h::kCurrent];
    if (eq <= 0) return;
    for (const i64 c : chain(w_, w_[eq + eqw::kConditions])) {
      if (w_[c + cnw::kStatus] == 1 && w_[c + cnw::kValueWord] == c + cnw::kValue) {
        typed_.push_back({c, loadr(c + cnw::kValue, w_)});
      }
    }
  }

  // Loading the stored points sets every condition from the loaded state,
  // whose amounts and fractions carry round-off: a condition whose value
  // moved by round-off only gets back the value it had before the step (as
  // typed, N=1 rather than 1.0000000000000002).
  void restore_typed_values() {
    constexpr double kRoundOff = 1e-12;
    const i64 eq = w_[r3h::kCurrent];
    if (eq <= 0) return;
    for (const auto& [record, value] : typed_) {
      for (const i64 c : chain(w_, w_[eq + eqw::kConditions])) {
        if (c != record || w_[c + cnw::kValueWord] != c + cnw::kValue) continue;
        const double now = loadr(c + cnw::kValue, w_);
        if (std::fabs(now - value) <= kRoundOff * std::max(std::fabs(now), std::fabs(value))) {
          storr(c + cnw::kValue, w_, value);
        }
      }
    }
  }

  void clear_evaluations() {
    const i64 eq = w_[r3h::kCurrent];
    if (eq > 0) w_[eq + eqw::kEvaluations] = 0;
  }

  CommandEnd normal() {
    if (!start_store_file(c_, true)) return CommandEnd::check;
    if (!start_from_current_equilibrium("S")) return CommandEnd::check;
    for (;;) {
      clear_evaluations();
      qstepp(c_.store, w_, g_);
      const i64 code = fel1.code;
      if (code == kAxisMissing || code == kNoStepAxis) return CommandEnd::check;
      if (code != kNoInitialEquilibrium && code != kNoStartPoints) break;
      if (!may_start_again()) break;
      reserr();
      if (!make_start_point("S")) return CommandEnd::check;
    }
    qbfxc(w_, 0);
    restore_axes();
    return CommandEnd::check;
  }

  CommandEnd evaluate() {
    Rova3ConsoleState& st = rova3_console_state();
    std::string names(80, ' ');
    gparc("Variable name(s): ", st.line, pos_, 5, names, " ", filhlp);
    if (error_pending()) return CommandEnd::check;
    capson(names);
    const i64 eq = w_[r3h::kCurrent];
    for (const std::string& name : split_names(names)) {
      const i64 symbol = iqcons(name, w_);
      if (symbol == 0) {
        st2err(1664, "QCOMPM", "NO SUCH VARIABLE");
        return CommandEnd::check;
      }
      qeval(symbol, w_, g_);
      if (!error_pending()) qcrevl(symbol, w_);
      if (error_pending()) return CommandEnd::check;
    }
    if (eq <= 0 || w_[eq + eqw::kEvaluations] == 0) {
      console_message(" No values? Use option NORMAL instead.");
      return CommandEnd::loop;
    }
    if (!start_store_file(c_, false)) return CommandEnd::check;
    if (!start_from_current_equilibrium("E")) return CommandEnd::check;
    for (;;) {
      qstepp(c_.store, w_, g_);
      if (fel1.code != kNoInitialEquilibrium) break;
      if (!may_start_again()) break;
      reserr();
      if (!make_start_point("E")) return CommandEnd::check;
    }
    qbfxc(w_, 0);
    restore_axes();
    unit_close(istfil.unit);
    return CommandEnd::check;
  }

  // The T0 line of two phases along the axis; the calculation itself puts
  // the axis and its condition back as they were, and the other conditions
  // get back their typed values where the loaded state moved them by
  // round-off only.
  CommandEnd tzero() {
    if (!start_store_file(c_, false)) return CommandEnd::check;
    unit_close(istfil.unit);
    keep_typed_values();
    qbtz1(rova3_console_state().line, pos_, 1, c_.store, w_, g_);
    restore_typed_values();
    if (!error_pending()) c_.stored_results = 1;
    return CommandEnd::check;
  }

  // The paraequilibrium diagram along the axis; the axis conditions stay as
  // the calculation left them.
  CommandEnd paraequilibrium() {
    if (!start_store_file(c_, false)) return CommandEnd::check;
    unit_close(istfil.unit);
    qbpeq1(rova3_console_state().line, pos_, 1, c_.store, w_, g_);
    if (!error_pending()) c_.stored_results = 1;
    return CommandEnd::check;
  }

  CommandEnd initial_equilibria() {
    qststp(c_.store, w_, g_);
    if (error_pending()) return CommandEnd::check;
    qbfxc(w_, 0);
    restore_axes();
    return CommandEnd::check;
  }

  // SEPARATE_PHASES and ONE_PHASE_AT_TIME.
  CommandEnd one_phase_options(i64 option) {
    const i64 eq = w_[r3h::kCurrent];
    i64 phases = 0;
    for (const i64 loc : chain(w_, eq > 0 ? w_[eq + eqw::kPhases] : 0)) {
      if (w_[loc + zpw::kStatus] >= -1) ++phases;
    }
    if (phases > kSeparatePhasesMax) {
      st2err(1663, "QBQUIM", "TOO MANY PHASES");
      return CommandEnd::check;
    }
    if (!start_store_file(c_, false)) return CommandEnd::check;
    if (!start_from_current_equilibrium("Z")) return CommandEnd::check;
    for (;;) {
      clear_evaluations();
      if (option == kOnePhaseAtTime) {
        qstsphq(c_.store, w_, g_);
      } else {
        qstsph(c_.store, w_, g_);
      }
      if (fel1.code != kNoInitialEquilibrium) break;
      if (!may_start_again()) break;
      reserr();
      if (!make_start_point("Z")) return CommandEnd::check;
    }
    qbfxc(w_, 0);
    restore_axes();
    unit_close(istfil.unit);
    return CommandEnd::check;
  }

  CommandEnd mixed_scheil() {
    Rova3ConsoleState& st = rova3_console_state();
    // The store file is prepared as for NORMAL, so that the buffers of the
    // step have a file to go to even when this is the first step.
    if (!start_store_file(c_, false)) return CommandEnd::check;
    std::vector<std::string> names;
    for (;;) {
      const i64 before = pos_;
      std::string answer(80, ' ');
      gparc("Fast diffusing components:", st.line, pos_, 5, answer, " ", filhlp);
      if (error_pending()) return CommandEnd::check;
      const std::size_t amp = answer.find('&');
      if (amp != std::string::npos) {
        answer.resize(amp);
        pos_ = before + static_cast<i64>(amp) + 1;
      }
      capson(answer);
      names = split_names(answer);
      if (names.size() > kMixedScheilMaxFast) names.resize(kMixedScheilMaxFast);
      bool known = true;
      for (const std::string& name : names) {
        i64 element = 0;
        if (name.size() <= 2) gsela(name, element, g_);
        if (name.size() > 2 || error_pending() || element <= 0) {
          if (!error_pending()) st2err(1000, "QBQUIM", concat({"NO SUCH ELEMENT ", name}));
          i64 code = 0;
          sg1err(code);
          reserr();
          known = false;
          break;
        }
      }
      if (known) break;
    }
    i64 flag = 1;
    if (!names.empty()) {
      std::string yesno(1, ' ');
      gparcd("Allow BCC -> FCC ? ", st.line, pos_, 1, yesno, "Y", filhlp);
      if (error_pending()) return CommandEnd::check;
      capson(yesno);
      flag = yesno.front() == 'Y' ? 0 : 1;
    }
    i64 istep = -1;
    i64 nph = 0;
    std::array<std::string, kMixedScheilMaxEquilibria> phases;
    qbscq1(istep, static_cast<i64>(names.size()), names.data(), flag, nph, phases.data(), c_.store, w_,
           g_);
    restore_axes();
    unit_close(istfil.unit);
    return CommandEnd::check;
  }

  static std::vector<std::string> split_names(const std::string& text) {
    std::vector<std::string> names;
    std::string word;
    for (const char ch : text) {
      if (ch == ' ' || ch == ',') {
        if (!word.empty()) names.push_back(word);
        word.clear();
      } else {
        word += ch;
      }
    }
    if (!word.empty()) names.push_back(word);
    return names;
  }

  // When the step found no initial equilibrium it could use, one is made
  // from the current equilibrium and the step runs again. A step that
  // cannot use that one either would be sent round the same way without
  // end, so the start is made once per command; a second refusal ends the
  // option as any other error of the step does, with the step's error.
  bool may_start_again() const { return starts_made_ < kMostStartsMade; }

  // The start point from the current equilibrium, stored with direction
  // 0; the command line then holds the letter that continues this option.
  // False when the command ends here.
  bool make_start_point(const char* letter) {
    ++starts_made_;
    Rova3ConsoleState& st = rova3_console_state();
    double value = 0.0;
    if (qispax.count > 0) qcncal(value, w_[qispax.record(1) + axw::kCondition], w_, g_);
    if (error_pending()) return false;
    std::fill(st.line.begin(), st.line.end(), ' ');
    st.line.replace(0, 3, concat({" ,", letter}));
    pos_ = 1;
    unit_write_line(output_unit(),
                    concat({" Step will start from axis value ", fmt_g(value, 14, 6)}));
    if (!store_start_point(c_, 0)) return false;
    if (pos_ + 2 > static_cast<i64>(st.line.size())) return false;
    pos_ += 2;
    return st.line[static_cast<std::size_t>(pos_ - 1)] == *letter;
  }

  // Without an initial equilibrium of its own (none added, no default
  // asked for) the step starts from the current equilibrium at once, as it
  // would after the step's own complaint that it has none: a state just
  // computed is used without that complaint. False when the command ends.
  bool start_from_current_equilibrium(const char* letter) {
    const i64 eq = w_[r3h::kCurrent];
    if (eq <= 0 || testb(rova3_option::kDefaultStartPoints, &w_[r3h::kOptions])) return true;
    const i64 head = w_[eq + eqw::kStoreSlot];
    if (head > 0 && rword(w_, head, savedh::first(kInitialList)) > 0) return true;
    return make_start_point(letter);
  }

  // Each axis back at its value from before the step and active, its
  // condition set from it, T and P handed to the Gibbs energy system and
  // the temporary phase statuses reset.
  void restore_axes() {
    const i64 axes = std::min<i64>(qispax.count, axl::kMaxAxes);
    for (i64 i = 1; i <= axes; ++i) {
      const i64 la = qispax.record(i);
      storr(la + axw::kValue, w_, before_[static_cast<std::size_t>(i - 1)]);
      w_[la + axw::kDirection] = 1;
    }
    restore_typed_values();
    {
      // An error of the step stays for the loop to report.
      const KeepPendingError keep;
      qaxval(w_, g_);
      if (!error_pending()) qtpini(w_[r3h::kCurrent], w_, g_);
      if (!error_pending()) qbrps(w_);
    }
    c_.stored_results = 1;
  }

  Rova3Call& c_;
  i64& pos_;
  Ws w_;
  Ws g_;
  std::array<double, axl::kMaxAxes> before_{};
  std::vector<std::pair<i64, double>> typed_;
  i64 starts_made_ = 0;
};

}  // namespace

CommandEnd step_with_options(Rova3Call& c, i64& pos) { return StepCommand(c, pos).run(); }

}  // namespace vn
