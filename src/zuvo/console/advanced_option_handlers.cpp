// The settings dialogues of ADVANCED_OPTIONS: STEP and MAP settings, the
// break condition, verbose stepping, the T-zero and paraequilibrium rows,
// the stability check, the smallest fraction, the per-equilibrium toggles,
// the SHOW_VALUE file, global minimisation, values at another temperature,
// the minimiser's safeguards and the composition-set switches.
#include <array>
#include <string>

#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/file_questions.hpp"
#include "support/files.hpp"
#include "support/fortran_format.hpp"
#include "support/help.hpp"
#include "support/packed_text.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/text_output.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/console/advanced_options.hpp"
#include "zuvo/console/console_commands.hpp"
#include "zuvo/console/console_state.hpp"
#include "zuvo/console/show_value_step.hpp"
#include "zuvo/console/paraequilibrium_command.hpp"
#include "zuvo/console/tzero_temperature.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/stepmap.hpp"

namespace vn {

namespace {

// Header word 8: the global test interval of STEP and MAP.
constexpr i64 kTestIntervalWord = 8;
constexpr double kNeverAdjustedFraction = 1e-31;
constexpr i64 kModeDefault = 2;
constexpr i64 kTemperatureDigits = 12;
constexpr double kRoomTemperature = 298.15;
// The SHOW_VALUE file has a unit of its own: the list unit is opened anew
// by every listing command that writes a file.
constexpr i64 kShowFileUnit = 47;
constexpr std::size_t kAnswerLength = 80;
constexpr std::size_t kBreakTextWidth = 20;

// Shorthand for the console state, whose command line all the dialogues here read their answers
// from.
Rova3ConsoleState& state() { return rova3_console_state(); }

void message(std::string_view text) { console_message(list_directed({text})); }

// The two numeric questions and the yes/no questions end differently. A failed number is forgiven:
// its error is cleared, the old value stays and the dialogue goes on. A yes/no question that
// returns 0 stops the dialogue with check, and the settings already stored stay.
CommandEnd step_and_map(Rova3Call& c, i64& pos) {
  std::string& line = state().line;
  option_header(c, "Settings for MAP and STEP:");
  // The answer goes into a copy, so the workspace word changes only after the question has
  // succeeded.
  i64 interval = c.rova3[kTestIntervalWord];
  gparid("   Global Test Interval", line, pos, interval, c.rova3[kTestIntervalWord], filhlp);
  if (error_pending()) {
    reserr();
  } else {
    c.rova3[kTestIntervalWord] = interval;
  }
  option_header(c, "Settings for MAP:");
  // The question is put positively but the bit is negative, so the default is inverted: with
  // kNoAutoStart set the default is no, and answering no sets the bit again.
  const char add = ask_yes_no("   Automatically add initial equilibria", pos,
                              !option_set(c, option_bit::kNoAutoStart));
  if (add == 0) return CommandEnd::check;
  set_option(c, option_bit::kNoAutoStart, add == 'N' || add == 'n');
  // The mesh questions are put only when initial equilibria are added automatically.
  if (add == 'N' || add == 'n') return CommandEnd::loop;
  i64 mesh = iedens.interval;
  gparid("   Number of mesh along an axis", line, pos, mesh, iedens.interval, filhlp);
  if (error_pending()) {
    reserr();
  } else {
    iedens.interval = mesh;
  }
  const char inside =
      ask_yes_no("   Use inside meshing points", pos, option_set(c, option_bit::kInsideMesh));
  if (inside == 0) return CommandEnd::check;
  set_option(c, option_bit::kInsideMesh, is_yes(inside));
  return CommandEnd::loop;
}

// Offers the present break condition as the default and passes the answer to sbreak. It returns
// check on both paths, so an error raised by sbreak is treated like one from the question.
CommandEnd break_condition(Rova3Call& c, i64& pos) {
  std::string def = " ";
  // A stored text that starts with NONE, in upper or lower case, means that no condition is set,
  // and the default is then one blank.
  if (!to_upper(qbreak.text1).starts_with("NONE")) {
    def.clear();
    for (const std::string* t : {&qbreak.text1, &qbreak.text2, &qbreak.text3}) {
      // Each part is brought to 20 characters and trimmed before it is joined, so the parts meet
      // without blanks between them: "AB  " and "C " give "ABC".
      def += trim_blanks(fixed_width(*t, kBreakTextWidth));
    }
  }
  std::string answer(kAnswerLength, ' ');
  gparcd("Break condition", state().line, pos, 4, answer, def, filhlp);
  if (error_pending()) return CommandEnd::check;
  sbreak(answer, 0, c.rova3, c.rez);
  return CommandEnd::check;
}

// The default is "Y" whatever the present mode is, so accepting it turns verbose mode on.
CommandEnd verbose(i64& pos) {
  std::string answer(kAnswerLength, ' ');
  gparcd("Verbose mode ON?", state().line, pos, 1, answer, "Y", filhlp);
  if (error_pending()) return CommandEnd::check;
  // Cleared first and set again only on a yes, so that every other answer turns the mode off.
  clrb(SgteioBlock::kVerboseBit, sgteio.console_modes());
  if (yeschk(answer)) setb(SgteioBlock::kVerboseBit, sgteio.console_modes());
  return CommandEnd::loop;
}

// Both rows end with the note, also after a failure, whose error the top of
// the command loop reports.
CommandEnd single_point_row(Rova3Call& c, i64& pos, bool tzero) {
  // The two calculations take the same arguments and differ only in the routine called.
  if (tzero) {
    qbtz1(state().line, pos, 0, c.store, c.rova3, c.rez);
  } else {
    qbpeq1(state().line, pos, 0, c.store, c.rova3, c.rez);
  }
  message("Note: LIST-EQUILIBRIUM is not relevant");
  return CommandEnd::check;
}

// Answering no to the first question clears both bits, so the check for unstable phases cannot
// stay set while the stability check is off. On a yes the first bit is stored before the second
// question, and it stays set if that question is abandoned.
CommandEnd stability_check(Rova3Call& c, i64& pos) {
  const char on =
      ask_yes_no("Stability check on?", pos, option_set(c, option_bit::kStabilityCheck));
  if (on == 0) return CommandEnd::check;
  if (!is_yes(on)) {
    set_option(c, option_bit::kStabilityCheck, false);
    set_option(c, option_bit::kCheckUnstable, false);
    return CommandEnd::loop;
  }
  set_option(c, option_bit::kStabilityCheck, true);
  const char also = ask_yes_no("Check also for unstable phases?", pos, true);
  if (also == 0) return CommandEnd::check;
  if (is_yes(also)) set_option(c, option_bit::kCheckUnstable, true);
  return CommandEnd::loop;
}

// "A" always, "N" never, anything else the default, for one pair of bits.
bool toggle(i64& pos, std::string_view prompt, i64* word, i64 never, i64 always,
            std::string_view default_text, i64 number) {
  // Returns false only when the question failed, and then neither bit has been touched. Otherwise
  // at most one of the two bits is set afterwards, because each branch writes both.
  std::string answer(kAnswerLength, ' ');
  gparcd(prompt, state().line, pos, 1, answer, "DEFAULT", filhlp);
  if (error_pending()) return false;
  // Only the first letter counts and its case does not, so "always" and "A" choose the same.
  const char choice = to_upper(answer.substr(0, 1))[0];
  if (choice == 'A') {
    clrb(never, word);
    setb(always, word);
  } else if (choice == 'N') {
    setb(never, word);
    clrb(always, word);
  } else {
    // The default is stored as both bits clear. Only this choice writes a confirming line, which
    // ends with the equilibrium number in a field of five characters.
    clrb(never, word);
    clrb(always, word);
    unit_write_line(output_unit(), concat({default_text, fmt_i(number, 5)}));
  }
  return true;
}

// Asks for two independent toggles kept as two pairs of bits in one word of the current
// equilibrium's record. If the second question fails, the first choice is already stored and
// stays.
CommandEnd toggle_alternate_mode(Rova3Call& c, i64& pos) {
  const i64 eq = iqpreq(c.rova3);
  if (eq == 0) return CommandEnd::check;
  // Points straight into the workspace, so toggle changes the record itself and nothing is copied
  // back.
  i64* word = c.rova3.at(eq + eqw::kBits);
  const i64 number = c.rova3[eq + eqw::kNumber];
  if (!toggle(pos, "Set alternate toggle to DEFAULT, ALWAYS or NEVER?", word,
              eqw::kAlternateNeverBit, eqw::kAlternateAlwaysBit,
              "Default alternate equilibrium calculation for ", number)) {
    return CommandEnd::check;
  }
  if (!toggle(pos, "Set global toggle to DEFAULT, ALWAYS or NEVER?", word, eqw::kGlobalNeverBit,
              eqw::kGlobalAlwaysBit, "Default global equilibrium calculation for ", number)) {
    return CommandEnd::check;
  }
  return CommandEnd::loop;
}

// SHOW_VALUE goes to the file only once it is open: a failed open leaves
// the output where it was.
CommandEnd output_file_for_show(i64& pos) {
  Rova3ConsoleState& st = state();
  // There is no separate flag for the screen: noshf equal to the output unit means that SHOW_VALUE
  // writes there, and such a unit must not be closed here.
  const bool screen = st.noshf == output_unit();
  std::string answer(256, ' ');
  // The default is the opposite of the present state: a file name while the output goes to the
  // screen, and SCREEN while it goes to a file.
  gparwd("File for SHOW_VALUE output: ", st.line, pos, 1, answer,
         screen ? "vn_show.dat" : "SCREEN", "dat", 0, filhlp);
  if (error_pending()) return CommandEnd::check;
  // The upper-case copy serves only the comparison with the two reserved words; the file is opened
  // under the name as typed.
  const std::string name = to_upper(trim_blanks(answer));
  if (name == "SCREEN" || name == "NONE") {
    if (!screen) unit_close(st.noshf);
    st.noshf = output_unit();
    return CommandEnd::loop;
  }
  // The old and the new file use the same unit, so the old one is closed before the open. Until
  // the open has succeeded noshf names the output unit, not a closed one.
  if (!screen) {
    unit_close(st.noshf);
    st.noshf = output_unit();
  }
  mlopen(kShowFileUnit, trim_blanks(answer), "dat", 0, 0, 0);
  if (error_pending()) return CommandEnd::check;
  st.noshf = kShowFileUnit;
  return CommandEnd::loop;
}

// Keeps roptim2.mode and the option bits in step: yes gives mode 0 with the three bits cleared, no
// gives mode -2 with kGlobalOff and kGlobalOffByUser set. Change them together, since the mode and
// the bits are stored in different places.
CommandEnd global_minimization(Rova3Call& c, i64& pos) {
  // Reset before the first question, so it takes effect even when the dialogue is abandoned.
  state().modec = kModeDefault;
  // Read before anything is changed, since it is the default of the first question.
  const bool on = global_minimisation_allowed(c.rova3);
  option_header(c, "Settings for global minimization:");
  const char use = ask_yes_no("   Use global minimization as much as possible", pos, on);
  if (use == 0) return CommandEnd::check;
  if (is_yes(use)) {
    roptim2.mode = 0;
    set_option(c, option_bit::kGlobalOff, false);
    // The bit must be tested before the next line clears it; the warning is due only when the user
    // had turned global minimisation off.
    if (option_set(c, option_bit::kGlobalOffByUser)) write_assessment_warning();
    set_option(c, option_bit::kGlobalOffByUser, false);
    set_option(c, option_bit::kGlobalTestOnly, false);
  } else {
    roptim2.mode = -2;
    set_option(c, option_bit::kGlobalOff, true);
    set_option(c, option_bit::kGlobalOffByUser, true);
    const char test = ask_yes_no("   Use global minimization for test only?", pos,
                                 option_set(c, option_bit::kGlobalTestOnly));
    if (test == 0) return CommandEnd::check;
    set_option(c, option_bit::kGlobalTestOnly, is_yes(test));
    // With global minimisation refused for tests as well, the grid size is not asked for.
    if (!is_yes(test)) return CommandEnd::loop;
  }
  return ask_grid_size("   Maximum number of gridpoints per phase", pos) ? CommandEnd::loop
                                                                         : CommandEnd::check;
}

// T set as a condition through the line SET_CONDITION reads.
void set_temperature(Rova3Call& c, double t) {
  // The number starts at column 4, counted from 1, right behind " T=". The scan position then
  // starts at 0 because qbsetc takes it as the last character already read.
  std::string text = fixed_width(" T=", 40);
  i64 p = 4;
  wrinum_lettered(text, p, kTemperatureDigits, 0, t);
  i64 from = 0;
  qbsetc(text, from, static_cast<i64>(c.mode), c.rova3, c.rez);
}

// The temperature condition goes back to what it was on every way out
// once it was changed: after an error, "NONE" or a quoted text as well.
CommandEnd show_for_t(Rova3Call& c, i64& pos) {
  std::array<double, 2> tp{};
  gettp(tp.data(), c.rez);
  // Taken before the temperature is changed, because the value is needed to put the condition back
  // at the end.
  const double kept = tp[0];
  const i64 out = output_unit();
  for (const char* text :
       {" This command must be used with care!",
        " You must have calculated the equilibrium state at some temperature,",
        " normally the temperature for the last heat treatment.  This command can",
        " then be used to obtain the value of for example the volume at another",
        " temperature, normally at room temperature.  No equilibrium is calculated",
        " and thus the phase amounts and compositions are the same as at the last",
        " equilibrium calculation.", ""}) {
    unit_write_line(out, text);
  }
  std::string& line = state().line;
  double t = kRoomTemperature;
  gparrd("Temperature (K): ", line, pos, t, kRoomTemperature, filhlp);
  if (error_pending()) return CommandEnd::check;
  set_temperature(c, t);
  if (error_pending()) return CommandEnd::check;
  std::string answer(kAnswerLength, ' ');
  gparcd("State variable or symbol:", line, pos, 4, answer, "VM", filhlp);
  // Starts as check, so a failed question skips the value but still reaches the step that restores
  // the temperature.
  CommandEnd end = CommandEnd::check;
  if (!error_pending()) end = show_value_step(c, answer, nullptr);
  {
    // The guard lives only in this inner block. Its destructor has run before the return line
    // tests for an error, so that test sees the state the guard leaves behind.
    KeepPendingError keep;
    set_temperature(c, kept);
  }
  return error_pending() ? CommandEnd::check : end;
}

// Each answer is stored before the next question, so giving up at the second one keeps the first.
// The present bits are the defaults, and anything but a yes clears the bit.
CommandEnd equilibrium_calcul(Rova3Call& c, i64& pos) {
  option_header(c, "Settings for the minimization of an equilibra:");
  const char hessian = ask_yes_no("   Force positive definite phase Hessian", pos,
                                  option_set(c, option_bit::kPositiveHessian));
  if (hessian == 0) return CommandEnd::check;
  set_option(c, option_bit::kPositiveHessian, is_yes(hessian));
  const char step = ask_yes_no("   Control stepsize during minimization ", pos,
                               option_set(c, option_bit::kStepControl));
  if (step == 0) return CommandEnd::check;
  set_option(c, option_bit::kStepControl, is_yes(step));
  return CommandEnd::loop;
}

// Unlike keep_set_numbers, any answer that is not a yes clears the bit here.
CommandEnd ignore_set_order(Rova3Call& c, i64& pos) {
  const char answer = ask_yes_no(" IGNORE COMPOSITION SET ORDER", pos,
                                 option_set(c, option_bit::kIgnoreSetOrder));
  if (answer == 0) return CommandEnd::check;
  set_option(c, option_bit::kIgnoreSetOrder, is_yes(answer));
  return CommandEnd::loop;
}

// Only a clear yes or no changes the setting.
CommandEnd keep_set_numbers(Rova3Call& c, i64& pos) {
  const char answer = ask_yes_no(" Keep composition set numbers", pos,
                                 option_set(c, option_bit::kKeepSetNumbers));
  if (answer == 0) return CommandEnd::check;
  if (is_yes(answer)) set_option(c, option_bit::kKeepSetNumbers, true);
  if (answer == 'N' || answer == 'n') set_option(c, option_bit::kKeepSetNumbers, false);
  return CommandEnd::loop;
}

}  // namespace

// Runs the dialogue of one menu row and passes on its result. The dialogues return check where a
// question failed or an error may be pending, and mostly loop when they ran to their end. A row
// without a case does nothing and returns loop.
CommandEnd run_advanced_option(Rova3Call& c, i64 row, i64& pos) {
  switch (row) {
    case aopt_row::kStepAndMap: return step_and_map(c, pos);
    case aopt_row::kMajorConstituents: return major_constituents_option(c, pos);
    case aopt_row::kNewCompositionSet: return new_composition_set_option(c, pos);
    case aopt_row::kPhaseAddition: return phase_addition_option(c, pos);
    case aopt_row::kListPhaseAddition: return list_phase_addition_option(c);
    case aopt_row::kBreakCondition: return break_condition(c, pos);
    case aopt_row::kPresentPhase: return present_phase_option(c, pos);
    case aopt_row::kVerbose: return verbose(pos);
    case aopt_row::kTZero: return single_point_row(c, pos, true);
    case aopt_row::kParaequilibrium: return single_point_row(c, pos, false);
    case aopt_row::kStabilityCheck: return stability_check(c, pos);
    case aopt_row::kSmallestFraction:
      // The only row handled in place: it asks nothing and stores the real bit for bit in an
      // integer header word, so it has to be read back with loadr1 or loadr.
      storr1(c.rova3[r3h::kSmallestFraction], kNeverAdjustedFraction);
      return CommandEnd::loop;
    case aopt_row::kToggleAlternateMode: return toggle_alternate_mode(c, pos);
    case aopt_row::kOutputFileForShow: return output_file_for_show(pos);
    case aopt_row::kGlobalMinimization: return global_minimization(c, pos);
    case aopt_row::kShowForT: return show_for_t(c, pos);
    case aopt_row::kEquilibriumCalcul: return equilibrium_calcul(c, pos);
    case aopt_row::kIgnoreSetOrder: return ignore_set_order(c, pos);
    case aopt_row::kKeepSetNumbers: return keep_set_numbers(c, pos);
    default: break;
  }
  return CommandEnd::loop;
}

}  // namespace vn
