// The deprecated SPECIAL_OPTIONS and SET_MINIMIZATION_OPTIONS: the older
// names of the ADVANCED_OPTIONS dialogues, the global test interval and
// the older global-minimisation dialogues, which leave some bits alone
// that the newer ones change.
#include <array>
#include <string>

#include "rez/data/data.hpp"
#include "support/command_matching.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/help.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "zuvo/console/advanced_options.hpp"
#include "zuvo/console/console_commands.hpp"
#include "zuvo/console/console_state.hpp"
#include "zuvo/global/global.hpp"

namespace vn {

namespace {

constexpr std::size_t kOptionWidth = 24;
constexpr i64 kOptions = 19;
constexpr i64 kMostOptionAnswers = 100;
constexpr i64 kTooManyAnswers = 1099;
constexpr i64 kTestIntervalWord = 8;
constexpr i64 kDefaultTestInterval = 5;
constexpr i64 kModeDefault = 2;

namespace xopt_row {
// Row numbers count from 1, as ncomp2 gives them, so row 3 is element 2 of both tables.
constexpr i64 kTestInterval = 3;
constexpr i64 kForEquilibriumCalcul = 15;
}  // namespace xopt_row

// Rows of the older table that run an ADVANCED_OPTIONS dialogue.
constexpr std::array<i64, kOptions> kAdvancedRow = {
    aopt_row::kNewCompositionSet, aopt_row::kMajorConstituents, 0,
    aopt_row::kPhaseAddition,     aopt_row::kListPhaseAddition, aopt_row::kBreakCondition,
    aopt_row::kPresentPhase,      aopt_row::kVerbose,           aopt_row::kTZero,
    aopt_row::kParaequilibrium,   aopt_row::kStabilityCheck,    aopt_row::kSmallestFraction,
    aopt_row::kToggleAlternateMode, aopt_row::kOutputFileForShow, 0,
    aopt_row::kShowForT,          0,                            0,
    0};

// The order must match kAdvancedRow element by element. Rows 3 and 15 hold 0 there because
// special_options handles them itself, and the blank names of rows 17 to 19 are turned into "no
// match" before the lookup, so a 0 never reaches run_advanced_option.
const std::array<std::string, kOptions>& xopt() {
  static const std::array<std::string, kOptions> table = fixed_width_table(
      {"SET_MISCIBILITY_GAP", "SET_MAJOR_CONSTITUENTS", "MISC_GAP_TEST_INTERVAL",
       "SET_PHASE_ADDITION", "LIST_PHASE_ADDITION", "SET_BREAK_CONDITION", "SET_PRESENT_PHASE",
       "OUTPUT_AT_MAP_AND_STEP", "T-ZERO TEMPERATURE", "PARAEQUILIBRIUM", "STABILITY_CHECK",
       "NEVER_ADJUST_MINIMUM_Y", "TOGGLE_ALTERNATE_MODE", "SET_SHOW_OUTPUT_FILE",
       "FOR_EQUILIBRIUM_CALCUL", "SHOW_FOR_T=", "", "", ""},
      kOptionWidth);
  return table;
}

// The two safeguard questions that both older dialogues end with.
CommandEnd safeguards(const Rova3Call& c, i64& pos, std::string_view hessian_prompt,
                      std::string_view step_prompt) {
  // The present setting is offered as the default. An answer of 0 ends the command before its bit
  // is touched, but a failed second question leaves the first answer stored.
  const char hessian = ask_yes_no(hessian_prompt, pos, option_set(c, option_bit::kPositiveHessian));
  if (hessian == 0) return CommandEnd::check;
  set_option(c, option_bit::kPositiveHessian, is_yes(hessian));
  const char step = ask_yes_no(step_prompt, pos, option_set(c, option_bit::kStepControl));
  if (step == 0) return CommandEnd::check;
  set_option(c, option_bit::kStepControl, is_yes(step));
  return CommandEnd::loop;
}

// Global minimisation switched on: the warning when a user or the
// assessment's compiler had switched it off.
void switch_global_on(const Rova3Call& c) {
  // The mode word and the option bits have to change together. The user bit is tested for the
  // warning before it is cleared; the other way round the warning would never be written.
  roptim2.mode = 0;
  set_option(c, option_bit::kGlobalOff, false);
  if (option_set(c, option_bit::kGlobalOffByUser)) write_assessment_warning();
  set_option(c, option_bit::kGlobalOffByUser, false);
}

// Unlike set_minimization_options, this dialogue also clears kGlobalTestOnly on yes and sets
// kGlobalOffByUser on no, so a later switch_global_on warns after a refusal given here.
CommandEnd for_equilibrium_calcul(Rova3Call& c, i64& pos) {
  rova3_console_state().modec = kModeDefault;
  const bool on = global_minimisation_allowed(c.rova3);
  console_message(list_directed({"For global minimization give"}));
  const char use = ask_yes_no(" Use global minimization as much as possible", pos, on);
  if (use == 0) return CommandEnd::check;
  if (is_yes(use)) {
    switch_global_on(c);
    set_option(c, option_bit::kGlobalTestOnly, false);
    // Global minimisation is already on at this point, so a failed grid question ends the command
    // without switching it back.
    if (!ask_grid_size(" Maximum number of gridpoints per phase", pos)) return CommandEnd::check;
  } else {
    roptim2.mode = -2;
    set_option(c, option_bit::kGlobalOff, true);
    set_option(c, option_bit::kGlobalOffByUser, true);
  }
  console_message(list_directed({"For calculations in general give"}));
  return safeguards(c, pos, " Force positive definite Hessian", " Control minimization step");
}

}  // namespace

CommandEnd global_test_interval_option(Rova3Call& c, i64& pos) {
  // A stored value above 0 is offered again as the default; 0 or a negative one is replaced by 5.
  const i64 current = c.rova3[kTestIntervalWord];
  i64 interval = 0;
  gparid("Global test interval during map and step ", rova3_console_state().line, pos, interval,
         current > 0 ? current : kDefaultTestInterval, filhlp);
  if (error_pending()) return CommandEnd::check;
  // Every answer below 1 is stored as -1. An answer of 7 stores 7 and is offered next time, while
  // 0 stores -1 and the next question offers 5.
  c.rova3[kTestIntervalWord] = interval < 1 ? -1 : interval;
  return CommandEnd::loop;
}

// Finds the option by its older name and hands the same pos on, so the chosen dialogue reads its
// answers from the rest of the line. Listings, ambiguous names and unknown names ask again; a
// matched option returns the result of its dialogue directly.
CommandEnd special_options(Rova3Call& c, i64& pos) {
  Rova3ConsoleState& st = rova3_console_state();
  console_message(list_directed({"Please use ADVANCED_OPTIONS instead of SPECIAL_OPTIONS"}));
  const auto& table = xopt();
  // Each pass takes one answer, help requests included, so a line that never names an option ends
  // with error 1099 after 100 passes instead of looping on.
  for (i64 asked = 0; asked < kMostOptionAnswers; ++asked) {
    std::string answer(kOptionWidth, ' ');
    gparcd("Which option?", st.line, pos, 1, answer, trim_blanks(table[0]), tophlp);
    if (error_pending()) return CommandEnd::check;
    if (answer[0] == '?') {
      const i64 out = output_unit();
      unit_write_line(out, " No such option, use one of ");
      for (const std::string& name : table) unit_write_line(out, concat({"    ", name}));
      // Moving pos to the end of the line drops whatever followed the "?", so that it is not taken
      // as the answer to the repeated question.
      pos = static_cast<i64>(st.line.size());
      // A handed-in line has no further answer: the listing ends it.
      if (answers_from_line_only()) return CommandEnd::loop;
      continue;
    }
    i64 last = 0;
    i64 row = ncomp2(answer, table.data(), kOptions, last);
    // The table is padded to 19 rows with blank names. A match on one of these counts as no match,
    // since no dialogue stands behind it.
    if (row > 0 && trim_blanks(table[static_cast<std::size_t>(row - 1)]).empty()) row = 0;
    if (row < 0) {
      console_message(list_directed({"Ambiguous command, use ? for listing"}));
      continue;
    }
    // An unknown name gives no message of its own; the question is simply put again.
    if (row == 0) continue;
    switch (row) {
      case xopt_row::kTestInterval: return global_test_interval_option(c, pos);
      case xopt_row::kForEquilibriumCalcul: return for_equilibrium_calcul(c, pos);
      default:
        return run_advanced_option(c, kAdvancedRow[static_cast<std::size_t>(row - 1)], pos);
    }
  }
  st2err(kTooManyAnswers, "QBQUIM", "NO OPTION CHOSEN");
  return CommandEnd::check;
}

// Shares the switching and the safeguard questions with for_equilibrium_calcul, but leaves
// kGlobalTestOnly alone. The calculation mode is set to its default before the first question, so
// it stays changed even when that question fails.
CommandEnd set_minimization_options(Rova3Call& c, i64& pos) {
  rova3_console_state().modec = kModeDefault;
  const bool on = global_minimisation_allowed(c.rova3);
  option_header(c, "Settings for global minimization:");
  const char use = ask_yes_no(" Use global minimization", pos, on);
  if (use == 0) return CommandEnd::check;
  if (is_yes(use)) {
    switch_global_on(c);
    if (!ask_grid_size(" Maximum number of gridpoints per phase", pos)) return CommandEnd::check;
  } else {
    roptim2.mode = -2;
    // Only kGlobalOff is set here; kGlobalOffByUser keeps its earlier value, so this refusal alone
    // does not cause the warning at the next switch-on.
    set_option(c, option_bit::kGlobalOff, true);
  }
  option_header(c, "Settings for general calculations:");
  return safeguards(c, pos, " Force positive definite Phase Hessian",
                    " Control minimization step size");
}

}  // namespace vn
