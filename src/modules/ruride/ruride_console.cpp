// The RURIDE console: the interactive monitor ("RURIDE: ") and the entry
// that runs the commands of a command line handed in by its caller. One
// body serves both.
#include <array>
#include <cmath>
#include <string>

#include "modules/ruride/ruride.hpp"
#include "bridge/state_mirroring.hpp"
#include "post/post_monitor.hpp"
#include "rez/console/parameter_commands.hpp"
#include "rez/console/data_listing.hpp"
#include "rez/console/rez_commands.hpp"
#include "rez/console/rez_listers.hpp"
#include "rez/data/phase_queries.hpp"
#include "support/command_matching.hpp"
#include "support/engine_state.hpp"
#include "support/error_state.hpp"
#include "support/file_questions.hpp"
#include "support/files.hpp"
#include "support/fortran_format.hpp"
#include "support/help.hpp"
#include "support/macro_files.hpp"
#include "support/monitor_loop.hpp"
#include "support/number_reading.hpp"
#include "support/outside_services.hpp"
#include "support/packed_text.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/console/rova3_monitor.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/equilibrium/rova3_options.hpp"
#include "zuvo/equilibrium/species_table.hpp"

namespace vn {

namespace {

// The width of the command lines handled here and the default width of answer buffers. parmon pads
// each command to this width again before matching it, because trimming has shortened it.
constexpr std::size_t kLineWidth = 512;
// Exactly the length of the longest name, SET_OPTIMIZING_CONDITION with 24 characters. A longer
// new command needs a larger width here.
constexpr std::size_t kCommandWidth = 24;
// Must equal the last enumerator, the number of names in the table and the size of the handler
// array in qparrm. A new command changes all of these together.
constexpr i64 kCommandCount = 36;
// HELP lists all commands but the last.
constexpr i64 kShownCommands = 35;

// The values are the 1-based positions of the names in commands(), and nothing but the order ties
// the two together: kOptimizeVariables is 14 and names[13] is "OPTIMIZE_VARIABLES". Inserting a
// command in one place only would make every later name run its neighbour's code.
enum Command : i64 {
  kBack = 1, kExit, kHelp, kGotoModule, kInformation, kReinitiate, kSetStoreFile,
  kCreateNewStoreFile, kListStoreFile, kReadWorkspaces, kSaveWorkspaces, kCompileExperiments,
  kEditExperiments, kOptimizeVariables, kListAllVariables, kSetFixVariable,
  kSetOptimizingVariable, kRescaleVariables, kRecoverVariables, kAmendParameter, kListParameter,
  kEnterParameter, kListPhaseData, kListConditions, kSetOutputLevels, kSetOptimizingCondition,
  kListResult, kListSymbolInRez, kSetScaledVariable, kContinueOptimization, kMacroFileOpen,
  kSetInteractive, kSetAlternateMode, kSetExternalParameter, kAmendSymbol, kPatchWorkspace,
};

// Builds the table at the first call and returns the same array afterwards, so references and the
// data() pointer handed to the matcher and to HELP stay valid.
const std::array<std::string, kCommandCount>& commands() {
  static const std::array<std::string, kCommandCount> table = [] {
    const char* names[kCommandCount] = {
        "BACK", "EXIT", "HELP", "GOTO_MODULE", "INFORMATION", "REINITIATE", "SET_STORE_FILE",
        "CREATE_NEW_STORE_FILE", "LIST_STORE_FILE", "READ_RURIDE_WORKSPACES",
        "SAVE_RURIDE_WORKSPACES", "COMPILE_EXPERIMENTS", "EDIT_EXPERIMENTS",
        "OPTIMIZE_VARIABLES", "LIST_ALL_VARIABLES", "SET_FIX_VARIABLE",
        "SET_OPTIMIZING_VARIABLE", "RESCALE_VARIABLES", "RECOVER_VARIABLES", "AMEND_PARAMETER",
        "LIST_PARAMETER", "ENTER_PARAMETER", "LIST_PHASE_DATA", "LIST_CONDITIONS",
        "SET_OUTPUT_LEVELS", "SET_OPTIMIZING_CONDITION", "LIST_RESULT", "LIST_SYMBOL_IN_REZ",
        "SET_SCALED_VARIABLE", "CONTINUE_OPTIMIZATION", "MACRO_FILE_OPEN", "SET_INTERACTIVE",
        "SET_ALTERNATE_MODE", "SET_EXTERNAL_PARAMETER", "AMEND_SYMBOL",
        "PATCH_RURIDE_WORKSPACE"};
    return fixed_width_table(names, kCommandWidth);
  }();
  return table;
}

// Answers kept between commands.
struct ConsoleMemory {
  std::string phase = std::string(24, ' ');
  std::string list_file = "SCREEN";
  // Offered as the default file name by LIST_RESULT in graphical format, and replaced once a file
  // the user names there has been opened.
  std::string graphics_file = "CEXC";
};

// One object for the whole process, shared by qparrm and parmon: a phase or file named through one
// entry is the default offered in the other. Call, by contrast, starts afresh at each entry.
ConsoleMemory& memory() {
  static ConsoleMemory m;
  return m;
}

// The workspaces of one call of the monitor; the post-processor's are
// absent for the command-line entry.
struct Call {
  Ws rova3;
  Ws r;
  Ws rez;
  Ws post;
  Ws further;
  Ws store;
  // Set by parmon. It makes GOTO_MODULE, and SET_INTERACTIVE when more is to be done, end the line
  // instead of asking for a module, and it keeps LIST_RESULT from calling the post-processor.
  bool line_entry = false;
  // Tells whether a minimisation can be continued. 0 means start afresh, and commands that touch
  // variables, experiments or the store file put it back to 0; CONTINUE_OPTIMIZATION raises it to
  // at least 1, and accepts 2 without asking for confirmation.
  i64 resume = 0;
};

// Only the first six characters count and case is ignored, so "screen" and "SCREEN.LIS" both mean
// the terminal and never open a file.
bool is_screen(std::string_view name) { return to_upper(trim_blanks(name)).substr(0, 6) == "SCREEN"; }
bool is_null(std::string_view name) { return to_upper(trim_blanks(name)).substr(0, 4) == "NULL"; }

std::string answer_text(std::size_t width = kLineWidth) { return std::string(width, ' '); }

// After a variable changed: the values into REZ (the engine's own Gibbs
// energy system), the variable to the Java side and no statistics.
void variables_changed(i64 i, Ws r, Ws rez) {
  // The preferred run mode is borrowed for the one call of qpeval. It is put back before the error
  // test, so that a failed evaluation does not leave the user's mode changed.
  const i64 mode = get_preferred_run_mode();
  set_preferred_run_mode_no_compatibility_check(1);
  qpeval(r, rez);
  set_preferred_run_mode_no_compatibility_check(mode);
  if (error_pending()) return;
  double value = 0.0;
  qpvval(i, value, r);
  java_set_ruride_v_parameter(i, value);
  qpvold(2, r);
}

// A bound of SET_SCALED_VARIABLE: an empty answer is no bound (the
// marker). False on an error.
bool bound_question(std::string_view prompt, std::string& line, i64& pos, double& bound,
                    double none) {
  std::string answer = answer_text(80);
  gparcd(prompt, line, pos, 1, answer, " ", nohelp);
  if (error_pending()) return false;
  // Set before the early return, so an empty answer reports success with the marker in place. The
  // caller tells "no bound" from a number by comparing with that marker.
  bound = none;
  if (trim_blanks(answer).empty()) return true;
  i64 at = 1;
  getrel(answer, at, bound);
  return !error_pending();
}

// SET_FIX_VARIABLE, SET_OPTIMIZING_VARIABLE and SET_SCALED_VARIABLE.
void variable_command(i64 command, std::string& line, i64& pos, Call& c) {
  // Handles one variable or a range such as "3-7". A range takes present values and asks nothing
  // more; a single number leads on to questions for value, start, scale and bounds, depending on
  // the command.
  Ws r = c.r;
  i64 first = 0;
  gpari("VARIABLE NUMBER:", line, pos, first, kMissingInt, nohelp);
  if (error_pending()) return;
  const i64 range = variable_range(r);
  // A minus directly behind the first number marks a range. Reading goes on in a copy of the
  // position, one past the minus, and pos moves only when the second number was read without
  // error.
  if (char_at(line, pos) == '-') {
    i64 p = pos + 1;
    i64 last = 0;
    getint(line, p, last);
    if (error_pending()) return;
    pos = p;
    // The sign is dropped and the upper end is cut to the range of the workspace: with a range of
    // 50, "3-80" treats variables 3 to 50. If the end is below the start the loop does nothing.
    last = std::min(std::abs(last), range);
    for (i64 i = first; i <= last; ++i) {
      double value = 0.0;
      qpvval(i, value, r);
      if (error_pending()) return;
      if (command == kSetFixVariable) {
        qpvafx(i, value, r);
      } else {
        // A zero value gives no usable scaling factor, and over a range nobody is asked for one.
        // Such a variable is left as it was and the loop goes on with the next.
        if (value == 0.0) continue;
        // The present value serves as both start value and scaling factor, and the two markers
        // mean that there are no bounds.
        const double values[4] = {value, value, kNoMax, kNoMin};
        qpvava(i, values, r);
      }
      if (error_pending()) return;
      // Done after each variable, so when a later one fails the earlier ones have already reached
      // REZ and the Java side.
      variables_changed(i, r, c.rez);
      if (error_pending()) return;
    }
    return;
  }
  double current = 0.0;
  // The present value becomes the default of the question below, whether that asks for a fixed
  // value or a start value.
  qpvval(first, current, r);
  if (error_pending()) return;
  if (command == kSetFixVariable) {
    double value = current;
    gparrd("VALUE:", line, pos, value, current, nohelp);
    if (error_pending()) return;
    qpvafx(first, value, r);
  } else {
    double start = current;
    gparrd("START VALUE:", line, pos, start, current, nohelp);
    if (error_pending()) return;
    // The start value is its own scale, except that zero cannot be: start -25000 gives scale
    // -25000, start 0 gives 1000. SET_OPTIMIZING_VARIABLE uses this without asking,
    // SET_SCALED_VARIABLE offers it as the default.
    double scale = start == 0.0 ? 1000.0 : start;
    double hi = kNoMax;
    double lo = kNoMin;
    if (command == kSetScaledVariable) {
      const double def = scale;
      gparrd("SCALING FACTOR:", line, pos, scale, def, nohelp);
      if (error_pending()) return;
      // A typed zero is replaced too, so a zero scale never reaches qpvava from this command.
      if (scale == 0.0) scale = 1000.0;
      if (!bound_question("MIN VALUE:", line, pos, lo, kNoMin)) return;
      if (!bound_question("MAX VALUE:", line, pos, hi, kNoMax)) return;
      // Absent bounds stand for minus and plus infinity.
      const bool has_lo = lo != kNoMin;
      const bool has_hi = hi != kNoMax;
      const double min = has_lo ? lo : -HUGE_VAL;
      const double max = has_hi ? hi : HUGE_VAL;
      // Written as !(min < max) so that equal bounds are refused as well: 5 and 5 is an error, 5
      // and 6 passes. The other two terms refuse a lone bound lying at or beyond the marker of the
      // opposite side, which the infinities alone would let through.
      if (!(min < max) || (has_lo && !has_hi && lo >= kNoMax) || (has_hi && !has_lo && hi <= kNoMin)) {
        st2err(1695, "QPARRM", "VARIABLE MAX LESS THEN MIN");
        return;
      }
    }
    // The order is start, scale, maximum, minimum. The maximum comes before the minimum, although
    // the questions are asked the other way round.
    const double values[4] = {start, scale, hi, lo};
    qpvava(first, values, r);
  }
  if (error_pending()) return;
  variables_changed(first, r, c.rez);
}

// The file of a listing command: the unit, or 0 when nothing is to be
// listed; false on an error.
bool listing_unit(std::string& line, i64& pos, std::string_view def, std::string_view extension,
                  i64& unit) {
  std::string name = answer_text();
  gparsd("FILE NAME:", line, pos, 1, name, def, extension, 0, nohelp);
  if (error_pending()) return false;
  // An empty answer counts as the terminal. In that case the remembered file name is not touched.
  if (trim_blanks(name).empty() || is_screen(name)) {
    unit = output_unit();
    return true;
  }
  unit = next_file_unit();
  mlopen(unit, trim_blanks(name), extension, 0, 0, 0);
  if (error_pending()) return false;
  memory().list_file = std::string(trim_blanks(name));
  return true;
}

void close_listing(i64 unit) {
  // The terminal's unit must stay open for the monitor, and unit 0 stands for no listing, so only
  // a file opened for the command is closed.
  if (unit != output_unit() && unit > 0) unit_close(unit);
}

void list_to_file(i64 which, std::string& line, i64& pos, Ws r) {
  i64 unit = 0;
  if (!listing_unit(line, pos, "SCREEN", "", unit)) return;
  if (which == kListAllVariables) {
    // LIST_CONDITIONS takes the other branch and prints two sections, the optimizing conditions
    // and then the list status, into the same file.
    qplaov(unit, r);
  } else {
    qplocd(unit, r);
    qplprs(unit, r);
  }
  close_listing(unit);
}

// The one place where the result listing is plotted: the post-processor
// reads the EXP file and the user is left in its monitor.
void plot_result_file(std::string_view file, Call& c) {
  // A local number handed to the post-processor calls. Whatever they leave in it is not passed on,
  // so after the plot the RURIDE monitor carries on with its own module number unchanged.
  i64 module = 0;
  // Prologue 1 and dataset 1 of the file. A ";" between the two numbers
  // would be read as the answer to the dataset question and fail there,
  // leaving the page without its points.
  cpostp(concat({"QUICK-EXP-PLOT ", trim_blanks(file), " 1 1 "}), c.post, c.further, c.rova3,
         c.store, c.rez, module, 0);
  cpostp("PLOT ,,,,,,", c.post, c.further, c.rova3, c.store, c.rez, module, 0);
  i64 key = 0;
  lpostp(module, c.post, c.further, c.rova3, c.store, c.rez, key, 0);
}

void list_result(std::string& line, i64& pos, Call& c) {
  std::string format = answer_text(24);
  gparcd("FULL, CONDENSED OR GRAPHICAL FORMAT:", line, pos, 1, format, "C", nohelp);
  if (error_pending()) return;
  const std::string f = to_upper(trim_blanks(format));
  const char letter = f.empty() ? 'C' : f[0];
  // Only the first letter of the answer decides: G gives 3, D gives 4, and anything else, an empty
  // answer included, gives 2. qplres writes a plot file for 3 and the full listing header for the
  // others.
  const i64 mode = letter == 'G' ? 3 : (letter == 'D' ? 4 : 2);
  i64 unit = output_unit();
  std::string name = answer_text();
  if (mode == 3) {
    gparwd("FILE NAME:", line, pos, 1, name, memory().graphics_file, "exp", 0, nohelp);
    if (error_pending()) return;
    // Graphical output may also go to the terminal. The file name then stays empty, and the plot
    // at the end of the function is skipped.
    if (is_screen(name)) {
      unit = output_unit();
    } else {
      unit = next_file_unit();
      mlopen(unit, trim_blanks(name), "exp", 0, 0, 0);
      if (error_pending()) return;
      memory().graphics_file = std::string(trim_blanks(name));
    }
  } else if (!listing_unit(line, pos, "SCREEN", "", unit)) {
    return;
  }
  // The name the file was opened under, its extension added.
  std::string file = unit == output_unit() ? std::string() : mlopen_unit_info(unit).name;
  qplres(unit, qparr2.words(), mode, c.rova3, c.r, c.rez);
  // Closed before plotting, because the post-processor reads the same file by name and needs its
  // complete contents.
  close_listing(unit);
  // The command-line entry has no post-processor: the file is written only.
  if (mode == 3 && !error_pending() && !c.line_entry && !file.empty()) plot_result_file(file, c);
}

// COMPILE_EXPERIMENTS.
void compile_experiments(std::string& line, i64& pos, Call& c) {
  // Asks for input file, list file, store file and graphics file in turn, then runs the compiler
  // on the opened units. The answers may all stand on the command line, so the order of the
  // questions is part of the command's syntax.
  std::string input = answer_text();
  const std::string previous(trim_blanks(qparr1.field[1]));
  gparfd("INPUT FILE:", line, pos, 1, input, previous.empty() ? "NONE" : previous, "POP", 0, nohelp);
  if (error_pending()) return;
  // NONE is also the default while no input file has been used yet. Nothing has been opened or
  // changed at this point, so leaving needs no clean-up.
  if (same_text(trim_blanks(input), "NONE")) return;
  // Both compiler units are kept here and put back by close_units, so that the shared settings do
  // not go on naming units that have been closed.
  const i64 saved_input_unit = qparr2.compiler_input_unit;
  const i64 saved_list_unit = qparr2.compiler_list_unit;
  // With SCREEN as the answer the experiments are read from the normal input unit, which must not
  // be closed afterwards. The comparisons with sgteio.input() below guard against that.
  i64 in_unit = sgteio.input();
  if (!is_screen(input)) {
    in_unit = next_file_unit();
    mlopen(in_unit, trim_blanks(input), "POP", 0, 1, 0);
    if (error_pending()) return;
  }
  // Stored only after the file could be opened, so a mistyped name does not become the default of
  // the next compilation.
  qparr1.field[1] = fixed_width(trim_blanks(input), 512);
  std::string list = answer_text();
  gparsd("LIST-FILE:", line, pos, 1, list, "SCREEN", "", 0, nohelp);
  if (error_pending()) {
    if (in_unit != sgteio.input()) unit_close(in_unit);
    return;
  }
  i64 list_unit = output_unit();
  const i64 saved_error_unit = error_unit();
  // NULL suppresses the listing by unit 0, which close_units and the redirection of errors below
  // both leave alone. An empty answer or SCREEN keeps the output unit.
  if (is_null(list)) {
    list_unit = 0;
  } else if (!trim_blanks(list).empty() && !is_screen(list)) {
    list_unit = next_file_unit();
    mlopen(list_unit, trim_blanks(list), "", 0, 0, 0);
    if (error_pending()) {
      if (in_unit != sgteio.input()) unit_close(in_unit);
      return;
    }
    qparr1.field[2] = fixed_width(trim_blanks(list), 512);
  }
  // From here on each way out calls this; the earlier returns close the input file by hand. The
  // error unit is restored first, since it may be the list file that is closed two lines later.
  auto close_units = [&] {
    set_error_unit(saved_error_unit);
    if (in_unit != sgteio.input() && in_unit > 0) unit_close(in_unit);
    if (list_unit != output_unit() && list_unit > 0) unit_close(list_unit);
    qparr2.compiler_input_unit = saved_input_unit;
    qparr2.compiler_list_unit = saved_list_unit;
  };
  std::string yes = answer_text(24);
  gparcd("INITIATE STORE FILE:", line, pos, 1, yes, "Y", nohelp);
  if (error_pending()) {
    close_units();
    return;
  }
  // On yes the store file is created again under its present name. If that fails or none is set,
  // the error is replaced by a plain message and nothing is compiled.
  if (yeschk(trim_blanks(yes))) {
    create_store_file(qparr1.field[3], c.r, c.rez);
    if (error_pending() || qparr2.store_file_set == 0) {
      reserr();
      output_line("You must give a CREATE_NEW_STORE ora SET_STORE_FILE before compiling?");
      close_units();
      return;
    }
  }
  output_line("POP files may include graphics information using the");
  output_line("GRAPHICS_PLOT command. A file name for generating an \".exp\" file must be given.");
  std::string graphics = answer_text();
  gparwd("File for graphics data: ", line, pos, 1, graphics, "expfil", "exp", 0, nohelp);
  if (error_pending()) {
    close_units();
    return;
  }
  // The graphics file is opened whatever the POP file contains, so failing to open it stops the
  // compilation before any experiment is read.
  mlopen(kRurideGraphicsUnit, trim_blanks(graphics), "exp", 0, 0, 0);
  if (error_pending()) {
    i64 code = 0;
    sg1err(code);
    close_units();
    return;
  }
  const char* prolog[] = {
      "$ This file should be checked before use as experimental data file.",
      "$ Each dataset must be started with DATASET <number> <text>",
      "$ follwed by a BLOCK X=C2; Y=C3; GOC=C4,MAWS",
      "$ After all lines with coordinates a line BLOCKEND",
      "$ must follow.  More changes can be done, for example adding authors",
      "$ But that is up to the user.",
      "$ You may also modify the PROLOG below or add more.",
      " PROLOG 1", " XSCALE 0.0 1.0", " YSCALE 0.0 1.0", " XTYPE LINEAR", " YTYPE LINEAR",
      " XLENGTH 11.5 ", " YLENGTH 11.5", " TITLE ", " XTEXT  X-AXIS", " YTEXT Y-AXIS"};
  // Written before the compiler runs, so these lines stand at the head of the file, in front of
  // anything the compilation adds to it.
  for (const char* text : prolog) unit_write_line(kRurideGraphicsUnit, text);
  qspini(c.rova3, c.rez);
  // When the preparation fails the compiler is skipped, but control still falls through to
  // close_units and the error stays pending for the monitor to report.
  if (!error_pending()) {
    qparr2.compiler_input_unit = in_unit;
    qparr2.compiler_list_unit = list_unit;
    // Error messages go to the list file during compilation only. When the listing is on the
    // terminal or suppressed, the error unit is left as it was.
    if (list_unit > 0 && list_unit != output_unit()) set_error_unit(list_unit);
    qcompm(qparr2.words(), c.rova3, c.r, c.rez);
  }
  close_units();
}

void optimize(bool continued, std::string& line, i64& pos, Call& c) {
  Ws r = c.r;
  if (continued) {
    // Only the value 2 passes without a question. Otherwise the user is warned and must answer
    // yes, with N as the default, so an empty answer cancels.
    if (c.resume != 2) {
      output_line("");
      output_line(" It is safe to CONTINUE only after TOO MANY ITERATIONS");
      output_line(" and no change in variables and experiments ...");
      output_line(" Now anything can happen ... ");
      output_line("");
      std::string sure = answer_text(24);
      gparcd("Are you sure?", line, pos, 1, sure, "N", nohelp);
      if (error_pending() || !yeschk(trim_blanks(sure))) return;
    }
    // A continuation goes on from the minimiser's saved state.
    if (c.resume < 1) c.resume = 1;
  } else {
    c.resume = 0;
  }
  // The stored limit is the default, and the answer is written back to the workspace, so it
  // becomes the default of the next run.
  i64 maxfun = r[rph::kMaxfun];
  gparid("Number of iterations", line, pos, maxfun, r[rph::kMaxfun], nohelp);
  if (error_pending()) return;
  r[rph::kMaxfun] = maxfun;
  // Saves the state before the minimiser alters it. If the save or the preparation after it fails,
  // no optimisation is started.
  save_store_workspaces(r, c.rez);
  if (!error_pending()) qspini(c.rova3, c.rez);
  if (error_pending()) return;
  if (qbalt.alternate_mode == 1) output_line("Alternate calculation is on");
  qoptim(qparr2.words(), c.resume, c.rova3, r, c.rez);
}

// The question is turned round by the present state, so yes always means switch: with the mode on
// the prompt is "Off?" and Y gives 0. ON and OFF set the mode directly whatever the prompt was,
// and any other answer keeps it.
void set_alternate_mode(std::string& line, i64& pos, Ws r) {
  const bool on = qbalt.alternate_mode == 1;
  if (on) output_line("Alternate calculation is on");
  std::string answer = answer_text(24);
  gparcd(on ? "Off?" : "On?", line, pos, 1, answer, "Y", nohelp);
  if (error_pending()) return;
  // Padded to three characters so that the comparisons below work on a fixed length: "on" becomes
  // "ON " and "of" becomes "OF ".
  const std::string a = fixed_width(to_upper(trim_blanks(answer)), 3);
  if (yeschk(a)) {
    qbalt.alternate_mode = on ? 0 : 1;
  } else if (a == "ON ") {
    qbalt.alternate_mode = 1;
  } else if (a == "OF " || a == "OFF") {
    qbalt.alternate_mode = 0;
  }
  // The workspace gets a copy of the global switch, even when the answer changed nothing, so the
  // two agree after the command.
  r[rph::kAlternate] = qbalt.alternate_mode;
}

// Leaving the module: a current equilibrium in the ROVA-3 workspace.
void leave(Call& c) {
  c.resume = 0;
  // A pending error is left for the caller to see, and the workspace is then not touched.
  if (error_pending()) return;
  // A missing workspace is passed over. When iqpreq gives 0, any error it raised is cleared and
  // the first equilibrium record is made the current one.
  if (c.rova3 && iqpreq(c.rova3) == 0) {
    reserr();
    c.rova3[r3h::kCurrent] = c.rova3[r3h::kEquilibria];
  }
}

// Preparation shared by both monitors. The banner belongs to the interactive one only, while the
// warnings can appear in either.
void entry(Call& c, bool interactive) {
  reserr();
  hslmsg.unit = 6;
  ngstfi("ruride.hlp");
  if (interactive) {
    output_line("");
    output_line("RURIDE  VERSION 5.3");
    output_line("");
  }
  bool changed = false;
  // Compares the optimized variables of the two workspaces before any command can run. The result
  // only decides whether the user is warned.
  qentsl(changed, c.r, c.rez);
  if (changed) {
    output_line(" *** Warning, not the same set of optimized variables in REZ and RURIDE");
    output_line(" REZ variables changed to values set in RURIDE");
    output_line("");
  }
  // The bit is tested before it is set below. The message therefore appears only if global
  // minimization was still on at entry, and not again while the bit stays set.
  i64* options = c.rova3.at(r3h::kOptions);
  if (!testb(rova3_option::kGlobalOff, options))
    output_line(" Global minimization used as test only");
  roptim2.mode = -1;
  setb(rova3_option::kGlobalOff, options);
  setb(rova3_option::kGlobalOffByUser, options);
  setb(rova3_option::kGlobalTestOnly, options);
  qparr2.monitor_entries += 1;
}

enum class Outcome { go_on, leave };

// Runs one matched command; the module number is set for the leaving ones.
Outcome run(i64 command, std::string& line, i64& pos, Call& c, i64& module, const std::string* names,
            i64 count) {
  Ws r = c.r;
  switch (command) {
    case kBack:
      // The module number tells the caller where to go: 0 for BACK, -1 for EXIT, and a positive
      // number for a chosen module.
      module = 0;
      return Outcome::leave;
    case kExit:
      module = -1;
      return Outcome::leave;
    case kHelp:
      nghelp(line, pos, commands().data(), kShownCommands);
      break;
    case kGotoModule: {
      // Must come before nggoto, because parmon passes a null table of names and a count of 0.
      if (c.line_entry) return Outcome::leave;
      i64 next = 0;
      nggoto(line, pos, count, names, next);
      // Without a valid choice the monitor simply goes on; module is written only when there is
      // somewhere to go.
      if (next >= 1) {
        module = next;
        return Outcome::leave;
      }
      break;
    }
    case kInformation:
      filinf(line, pos);
      break;
    case kReinitiate:
      c.resume = 0;
      // The size is read from the workspace's own header and handed back to qpinit, so
      // reinitiating keeps the allocated size. The Java side is then given the new values, unless
      // that failed.
      qpinit(r[freelist::kWorkspaceSize], r, c.rez);
      if (!error_pending()) update_all_v_parameters_in_vez6(r);
      break;
    case kSetStoreFile:
    case kCreateNewStoreFile: {
      // Reset before the question is asked, so even an answer of NONE means that a later
      // CONTINUE_OPTIMIZATION asks for confirmation.
      c.resume = 0;
      std::string name = answer_text();
      const std::string current(trim_blanks(qparr1.field[3]));
      const std::string def = current.empty() ? std::string(kMissingText) : current;
      if (command == kSetStoreFile) {
        gparfd("STORE-FILE:", line, pos, 1, name, def, "PAR", 0, nohelp);
      } else {
        gparwd("STORE FILE:", line, pos, 1, name, def, "PAR", 0, nohelp);
      }
      if (error_pending() || same_text(trim_blanks(name), "NONE")) break;
      if (command == kSetStoreFile) {
        open_store_file(name, r, c.rez);
      } else {
        create_store_file(name, r, c.rez);
      }
      break;
    }
    case kListStoreFile:
      output_line(" STORE FILE IS :" + qparr1.field[3]);
      output_line("");
      break;
    case kReadWorkspaces:
      // Tested before reading: without a store file the chance to continue a minimisation is kept.
      if (qparr2.store_file_set != 0) c.resume = 0;
      read_store_workspaces(r, c.rez);
      break;
    case kSaveWorkspaces:
      save_store_workspaces(r, c.rez);
      break;
    case kCompileExperiments:
      c.resume = 0;
      compile_experiments(line, pos, c);
      break;
    case kEditExperiments:
      c.resume = 0;
      qeditm(qparr2.words(), c.rova3, r, c.rez);
      ngstfi(trim_blanks(qparr1.field[4]));
      break;
    case kOptimizeVariables:
    case kContinueOptimization:
      optimize(command == kContinueOptimization, line, pos, c);
      break;
    case kListAllVariables:
    case kListConditions:
      list_to_file(command, line, pos, r);
      break;
    case kSetFixVariable:
    case kSetOptimizingVariable:
    case kSetScaledVariable:
      c.resume = 0;
      variable_command(command, line, pos, c);
      break;
    case kRescaleVariables:
    case kRecoverVariables:
      c.resume = 0;
      // qpvold is called with 0 to recover and 1 to rescale. Recovering changes the values, so
      // they are then evaluated into REZ; rescaling has no such step.
      qpvold(command == kRecoverVariables ? 0 : 1, r);
      if (command == kRecoverVariables) qpeval(r, c.rez);
      break;
    case kAmendParameter:
    case kListParameter:
    case kEnterParameter: {
      i64 mode = command == kAmendParameter ? 1 : (command == kListParameter ? 0 : 2);
      gssapm(line, pos, mode, "", c.rez);
      break;
    }
    case kListPhaseData: {
      std::string name = answer_text(24);
      gparcd("Phase name: ", line, pos, 1, name, trim_blanks(memory().phase), nohelp);
      if (error_pending() || trim_blanks(name).empty()) break;
      // Remembered before the phase is looked up, so an unknown name is also offered as the next
      // default.
      memory().phase = fixed_width(to_upper(trim_blanks(name)), 24);
      i64 phase = 0;
      gspha(trim_blanks(memory().phase), phase, c.rez);
      if (error_pending()) break;
      i64 listing = -phase;
      gsppst(output_unit(), listing, c.rez);
      break;
    }
    case kSetOutputLevels:
      qsetpc(line, pos, r);
      break;
    case kSetOptimizingCondition:
      set_optimizing_condition(line, pos, r);
      break;
    case kListResult:
      list_result(line, pos, c);
      break;
    case kListSymbolInRez: {
      std::string name = answer_text(8);
      gparcd("Name: ", line, pos, 1, name, " ", nohelp);
      if (error_pending()) break;
      gzvrls(output_unit(), fixed_width(to_upper(trim_blanks(name)), 8), c.rez);
      break;
    }
    case kMacroFileOpen: {
      // Flushed first, so that output of earlier commands is out before the macro file takes over
      // the input.
      unit_flush(output_unit());
      i64 started = 0;
      macbeg(line, pos, started);
      break;
    }
    case kSetInteractive: {
      i64 more = 0;
      macend(line, pos, more);
      // A nonzero result makes SET_INTERACTIVE act like GOTO_MODULE, with the same treatment of
      // the line entry, where no table of modules exists.
      if (more != 0) {
        if (c.line_entry) return Outcome::leave;
        i64 next = 0;
        nggoto(line, pos, count, names, next);
        if (next >= 1) {
          module = next;
          return Outcome::leave;
        }
      }
      break;
    }
    case kSetAlternateMode:
      set_alternate_mode(line, pos, r);
      break;
    case kSetExternalParameter:
      set_external_parameter(line, pos, r);
      break;
    case kAmendSymbol:
      amend_symbol_command(line, pos, c.rez);
      break;
    case kPatchWorkspace:
      wpatch(line);
      wlist(r);
      break;
    default:
      break;
  }
  return Outcome::go_on;
}

// A pending error is reported once and cleared; true when the debug switch
// makes the monitor leave instead.
bool report_error() {
  // Used by parmon only; qparrm has its own handler in the loop. When it returns true the error is
  // still pending, so leave then changes nothing in the ROVA-3 workspace.
  i64 code = 0;
  if (!sg1err(code)) return false;
  if (gdebug.stop_on_error != 0) return true;
  reserr();
  return false;
}

}  // namespace

// Sets up a Call, binds one handler to each command and lets run_monitor read lines until a
// handler asks to leave. The caller finds its next step in module, which the leaving commands set.
void qparrm(i64& module, const std::string* names, i64 count, Ws rova3, Ws r, Ws rez, Ws post,
            Ws further, Ws store) {
  // Filled by position, so the values must follow the field order of Call: six workspaces, then
  // the line flag and the resume state.
  Call c{rova3, r, rez, post, further, store, false, 0};
  entry(c, true);
  const auto& table = commands();
  std::string line(kLineWidth, ' ');
  // Every command runs through the dispatch that the one-line entry shares.
  std::array<MonitorHandler, kCommandCount> handlers{};
  for (i64 k = 1; k <= kCommandCount; ++k) {
    // k is captured by value since it changes with the loop, while the rest is captured by
    // reference. Those locals outlive the handlers' use, because run_monitor returns before this
    // function does.
    handlers[static_cast<std::size_t>(k - 1)] = [&, k](std::string& command_line, i64& pos) {
      return run(k, command_line, pos, c, module, names, count) == Outcome::leave
                 ? MonitorStep::leave
                 : MonitorStep::next;
    };
  }
  MonitorLoop loop;
  loop.prompt = "RURIDE: ";
  loop.commands = table;
  loop.handlers = handlers;
  loop.help = tophlp;
  // The error has been reported; it is cleared without a further line, or
  // with the debug stop set it ends the session.
  loop.on_error = [&](i64) {
    if (gdebug.stop_on_error != 0) {
      module = -1;
      return MonitorStep::leave;
    }
    reserr();
    return MonitorStep::next;
  };
  loop.report_unknown = [](const std::string& command_line, i64) {
    // An empty line is not reported as an unknown command, so pressing return just brings back the
    // prompt.
    return !trim_blanks(command_line).empty();
  };
  run_monitor(loop, line);
  leave(c);
}

// Cuts the caller's line at the semicolons and sends each piece through the same run as the
// interactive monitor. pos moves along the whole line, while at counts inside the single command.
void parmon(std::string& line, i64& pos, Ws rova3, Ws r, Ws rez) {
  Call c{rova3, r, rez, Ws(), Ws(), Ws(), true, 0};
  entry(c, false);
  // Lives until the function returns, so it covers every command of the line and the final leave.
  AnswersFromLineOnly from_line;
  const auto& table = commands();
  for (;;) {
    // Checked at the top so that an error from entry or from the previous command is reported
    // before the next one starts. The remaining commands still run unless the debug switch is set.
    if (report_error()) break;
    std::string item(kLineWidth, ' ');
    // The default "!" comes back when nothing is left on the line, and the test for a leading "!"
    // below then ends the loop.
    getext(line, pos, 6, item, "!");
    if (error_pending()) break;
    const std::string_view text = trim_blanks(item);
    // The next command begins right after the ";" (the position is left
    // behind it).
    if (!text.empty() && text.back() == ';') pos -= 1;
    if (text.empty() || text.front() == '!') break;
    std::string command_line(text);
    // The semicolon is blanked so that it is not taken as part of the name or of an answer. back()
    // is valid here, as empty text has already left the loop.
    if (command_line.back() == ';') command_line.back() = ' ';
    command_line = fixed_width(command_line, kLineWidth);
    i64 last = 0;
    // A negative result means several names match and 0 means none. In both cases only this
    // command is dropped and the loop continues with the rest of the line.
    const i64 command = ncomp2(command_line, table.data(), kCommandCount, last);
    if (command < 0) {
      output_line("AMBIGUOUS COMMAND, USE HELP");
      continue;
    }
    if (command == 0) {
      output_line("NO SUCH COMMAND, USE HELP");
      continue;
    }
    // Arguments are read from where the matched name ended, within the padded copy of this one
    // command.
    i64 at = last;
    i64 module = 0;
    // BACK, EXIT and GOTO_MODULE end the line: this entry has no module
    // to go to.
    if (run(command, command_line, at, c, module, nullptr, 0) == Outcome::leave) break;
  }
  leave(c);
}

}  // namespace vn
