// The SCHEIL monitor: its two command tables, the settings it keeps, its
// commands and the START_WIZARD run.
#include "modules/scheil/scheil_console.hpp"

#include <array>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "modules/scheil/scheil_liquid_name.hpp"
#include "modules/scheil/scheil_phase_choice.hpp"
#include "modules/scheil/scheil_rate_dialogues.hpp"
#include "modules/scheil/scheil_result_store.hpp"
#include "modules/scheil/scheil_run.hpp"
#include "modules/scheil/solute_trapping_variables.hpp"
#include "post/post_monitor.hpp"
#include "post/post_records.hpp"
#include "post/scheil_plot_variables.hpp"
#include "rez/data/elements.hpp"
#include "support/command_matching.hpp"
#include "support/console_units.hpp"
#include "support/engine_state.hpp"
#include "support/error_state.hpp"
#include "support/file_questions.hpp"
#include "support/files.hpp"
#include "support/help.hpp"
#include "support/host_messages.hpp"
#include "support/inert_entries.hpp"
#include "support/macro_files.hpp"
#include "support/monitor_loop.hpp"
#include "support/packed_text.hpp"
#include "support/questions.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "zuvo/equilibrium/condition_command.hpp"
#include "zuvo/equilibrium/numerical_limits.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/equilibrium/rova3_options.hpp"
#include "zuvo/equilibrium/rova3_setup.hpp"
#include "zuvo/equilibrium/scheil_mode.hpp"

namespace vn {

namespace {

constexpr std::size_t kLineWidth = 256;
constexpr std::size_t kCommandWidth = 35;
constexpr std::size_t kFileWidth = 512;
constexpr i64 kCommandCount = 21;
constexpr i64 kHiddenCount = 2;
constexpr i64 kMaxFastDiffusers = 5;
// The key with which a module hands over to the interactive DIRI monitor.
constexpr i64 kCallFromModule = 4711;
constexpr i64 kEndOfInput = 1040;
// Questions that are asked again until readable give up after this many
// unreadable answers.
constexpr i64 kMaxAttempts = 100;
constexpr double kCelsius = 273.15;
constexpr std::string_view kHelpFile = "scheil.hlp";

enum Command : i64 {
  kHelp = 1,
  kExit,
  kBack,
  kGotoModule,
  kLiquidPhaseName,
  kTemperatureStep,
  kTerminationCriteria,
  kEvaluateSegregationProfile,
  kSaveFileName,
  kGlobalMinimization,
  kStartWizard,
  kSetInteractive,
  kSetNumericalLimits,
  kUseBackDiffusion,
  kSoluteTrapping,
  kTestIntervalForGlobal,
  kCalculateFromStartTemperature,
  kSkipStepCalculation,
  kCalculateFromGas,
  kCalculateBelowSolidus,
  kCalculateEvaporationProperties,
};

enum Hidden : i64 { kStoredCompositionType = 1, kAllowGas };

std::vector<std::string> table_of(std::initializer_list<const char*> names) {
  std::vector<std::string> t;
  for (const char* n : names) t.push_back(fixed_width(n, kCommandWidth));
  return t;
}

// Settings kept for the life of the loaded library.
struct SavedSettings {
  double tstep = 1.0;
  double tend = 0.0;
  double max_remaining_liquid = 0.01;
  bool eval_segr_prof = false;
  i64 nr_segr_gp = 100;
  std::string xfname = fixed_width("XF.TXT", kFileWidth);
  std::string finame = fixed_width("SCHEIL", kFileWidth);
  bool use_global = true;
  i64 backward_compatibility_mode = 1;
  std::array<i64, kMaxFastDiffusers> backdiffusers{};
  bool allow_gas = false;
  std::string saved_scheil_command = std::string(40, ' ');
  // The default store and curve names made by the first run, so that later
  // runs with the default store reuse both.
  std::string default_store;
  std::string default_curve;
};

// Settings reset at every entry of the monitor.
struct EntrySettings {
  std::string gas_name = fixed_width("GAS", kScheilLiquidNameLength);
  double pressure = 100000.0;
  bool back_diffusion_on = false;
  bool solute_trapping_on = false;
  i64 global_test_interval = 10;
  bool from_start_temperature = false;
  bool step_calculation_on = true;
  bool from_gas_on = false;
  bool below_solidus_on = false;
  double final_temperature = 298.15;
  i64 freeze_in_points = 50;
  bool evaporation_on = false;
};

SavedSettings& saved() {
  static SavedSettings s;
  return s;
}

struct Call {
  std::string& line;
  i64& pos;
  EntrySettings& e;
  Ws b, rova3, rez, c, d;
};

void say(std::string message) {
  logtofileandfirelogevent(output_unit(), message);
  unit_flush(output_unit());
}

// True when the reader met the end of the input: the command is abandoned
// with its error left pending.
bool input_ended() { return fel1.code == kEndOfInput; }

bool yes(std::string_view answer) {
  const std::string_view a = trim_blanks(answer);
  return !a.empty() && (a.front() == 'Y' || a.front() == 'y');
}

// True when the (upper-case) answer abbreviates the keyword; an empty
// answer counts, as it stands for the keyword given as the default.
bool abbreviates(std::string_view answer, std::string_view keyword) {
  const std::string a = to_upper(trim_blanks(answer));
  if (a.empty()) return true;
  bool exact = false;
  return labbr(a, keyword, exact);
}

std::string yn(bool v) { return v ? "Y" : "N"; }

// A yes/no question with the current value as default; false when it
// failed (the error is left pending).
bool ask_yes(std::string_view prompt, Call& c, bool current, bool& answer) {
  std::string text(kLineWidth, ' ');
  gparcd(prompt, c.line, c.pos, 1, text, yn(current), nohelp);
  if (error_pending()) return false;
  answer = yes(text);
  return true;
}

void drop_rest(Call& c) { c.pos = static_cast<i64>(c.line.size()); }

// A real asked again after an unreadable answer; false at the end of the
// input or after too many unreadable answers.
bool ask_real_until_readable(std::string_view prompt, Call& c, double def, double& value) {
  for (i64 attempt = 0; attempt < kMaxAttempts; ++attempt) {
    double v = def;
    gparrd(prompt, c.line, c.pos, v, def, nohelp);
    if (!error_pending()) {
      value = v;
      return true;
    }
    if (input_ended()) return false;
    i64 code = 0;
    sg1err(code);
    reserr();
  }
  st2err(1000, "SCHEIL", "TOO MANY UNREADABLE ANSWERS");
  return false;
}

// A text question whose answer is used without testing the reader's
// error, except at the end of the input, which abandons the command.
bool ask_text_untested(std::string_view prompt, Call& c, std::string_view def, std::string& answer,
                       i64 option = 1) {
  gparcd(prompt, c.line, c.pos, option, answer, def, nohelp);
  return !input_ended();
}

// A file name: at a terminal the output-file question, from a macro file a
// plain text question.
bool ask_file_name(std::string_view prompt, Call& c, std::string_view current,
                   std::string_view extension, std::string& answer) {
  if (vnmacro.level > 0) return ask_text_untested(prompt, c, current, answer);
  gparwd(prompt, c.line, c.pos, 1, answer, current, extension, 0, filhlp);
  return !input_ended();
}

void liquid_phase_name(Call& c) {
  std::string answer(kLineWidth, ' ');
  if (!ask_text_untested("Liquid phase name", c, trim_blanks(cfshlq.name), answer)) return;
  cfshlq.name = fixed_width(to_upper(trim_blanks(answer)), kScheilLiquidNameLength);
}

void temperature_step(Call& c) {
  double v = 1.0;
  if (!ask_real_until_readable("Temperature step (C)", c, 1.0, v)) return;
  drop_rest(c);
  // The run lowers T by the step: zero or less, or a step too small to
  // change the temperature, would never end.
  if (scheil_step_is_usable(v)) saved().tstep = v;
}

void termination_criteria(Call& c) {
  SavedSettings& s = saved();
  std::string answer(kLineWidth, ' ');
  if (!ask_text_untested("Fraction of liquid or Temperature (F or T)", c, "F", answer)) return;
  const std::string_view a = trim_blanks(answer);
  if (!a.empty() && (a.front() == 'T' || a.front() == 't')) {
    double t = 0.0;
    if (!ask_real_until_readable("End temperature (C)", c, kMissingReal, t)) return;
    s.tend = t < 1.0 ? 0.0 : t + kCelsius;
    s.max_remaining_liquid = 0.0;
    return;
  }
  double f = 0.01;
  if (!ask_real_until_readable("Fraction of liquid", c, 0.01, f)) return;
  s.max_remaining_liquid = f;
  s.tend = 0.0;
}

void evaluate_segregation_profile(Call& c) {
  SavedSettings& s = saved();
  bool on = false;
  if (!ask_yes("Evaluate segregation profile?", c, false, on)) return;
  if (!on) {
    s.eval_segr_prof = false;
    return;
  }
  const std::string dashes(55, '-');
  say(dashes);
  say("INFO: This feature is not supported with fast diffusers.");
  say("You will not be able to select fast diffusers if");
  say("evaluation of the segregation profile is enabled.");
  say(dashes);
  i64 points = s.nr_segr_gp;
  gparid("Number of grid points", c.line, c.pos, points, s.nr_segr_gp, nohelp);
  if (error_pending()) return;
  s.eval_segr_prof = true;
  s.nr_segr_gp = points;
  if (points < 2) {
    say("Too few grid points");
    s.eval_segr_prof = false;
  }
  std::string name(kFileWidth, ' ');
  if (!ask_file_name("Segregation profile file name", c, trim_blanks(s.xfname), "TXT", name)) return;
  s.xfname = fixed_width(trim_blanks(name), kFileWidth);
}

void save_file_name(Call& c) {
  SavedSettings& s = saved();
  std::string name(kFileWidth, ' ');
  if (!ask_file_name("Buffer-saving file name", c, trim_blanks(s.finame), "ROVA3", name)) return;
  // The name goes between double quotes into command lines of DIRI and of
  // the workspace commands: it must stay one item there.
  if (scheil_refuse_file_name(trim_blanks(name), "SCHEIL")) return;
  // The file is written at the end of a run: a folder that is not there is
  // told now.
  const std::string folder = missing_folder_of(trim_blanks(name), "ROVA3");
  if (!folder.empty()) {
    st2err(1000, "SCHEIL", concat({"NO SUCH FOLDER: ", folder}));
    return;
  }
  s.finame = fixed_width(trim_blanks(name), kFileWidth);
}

void set_interactive() {
  if (sgteio.input() != allbl2.default_input) {
    if (unit_is_open(sgteio.input())) unit_close(sgteio.input());
    sgteio.input() = allbl2.default_input;
  }
  if (output_unit() != allbl2.default_output) {
    if (unit_is_open(output_unit())) unit_close(output_unit());
    set_output_unit(allbl2.default_output);
  }
  say("--OK---");
}

void use_back_diffusion(Call& c) {
  bool on = false;
  if (!ask_yes("Use back diffusion?", c, c.e.back_diffusion_on, on)) return;
  const bool turned_on = on && !c.e.back_diffusion_on;
  c.e.back_diffusion_on = on;
  if (turned_on && c.e.solute_trapping_on) {
    c.e.solute_trapping_on = false;
    say("Solute trapping turned off, it can not be used together with back diffusion");
  }
}

void solute_trapping(Call& c) {
  bool on = false;
  if (!ask_yes("Consider solute trapping in primary phase?", c, c.e.solute_trapping_on, on)) return;
  const bool turned_on = on && !c.e.solute_trapping_on;
  c.e.solute_trapping_on = on;
  if (turned_on && c.e.back_diffusion_on) {
    c.e.back_diffusion_on = false;
    say("Back diffusion turned off, it can not be used together with solute trapping");
  }
}

// An integer read as a real and truncated, asked again until it is at
// least 1.
bool ask_count(std::string_view prompt, Call& c, i64 current, i64& value) {
  for (i64 attempt = 0; attempt < kMaxAttempts; ++attempt) {
    double v = static_cast<double>(current);
    if (!ask_real_until_readable(prompt, c, static_cast<double>(current), v)) return false;
    if (v >= 1.0) {
      value = static_cast<i64>(v);
      return true;
    }
  }
  st2err(1000, "SCHEIL", "TOO MANY UNREADABLE ANSWERS");
  return false;
}

void test_interval_for_global(Call& c) {
  i64 n = c.e.global_test_interval;
  if (!ask_count("Global test interval", c, c.e.global_test_interval, n)) return;
  c.e.global_test_interval = n;
  drop_rest(c);
}

void calculate_from_start_temperature(Call& c) {
  bool on = false;
  if (!ask_yes("Perform equilibrium calculations between start and liquidus temperatures?", c,
               c.e.from_start_temperature, on)) {
    return;
  }
  c.e.from_start_temperature = on;
  if (on) c.e.from_gas_on = false;
}

void skip_step_calculation(Call& c) {
  bool skip = false;
  if (!ask_yes("Skip the step calculation before Scheil (equilibrium curve)?", c,
               !c.e.step_calculation_on, skip)) {
    return;
  }
  c.e.step_calculation_on = !skip;
}

void calculate_from_gas(Call& c) {
  std::string answer(kLineWidth, ' ');
  if (!ask_text_untested("Calculate from gas/liquid temperature?", c, yn(c.e.from_gas_on), answer)) {
    return;
  }
  const bool on = yes(answer);
  if (!on) {
    c.e.from_gas_on = false;
    return;
  }
  std::string name(kLineWidth, ' ');
  if (!ask_text_untested("Gas phase name", c, trim_blanks(c.e.gas_name), name)) return;
  c.e.from_gas_on = true;
  saved().allow_gas = true;
  c.e.gas_name = fixed_width(to_upper(trim_blanks(name)), kScheilLiquidNameLength);
}

void calculate_below_solidus(Call& c) {
  std::string answer(kLineWidth, ' ');
  if (!ask_text_untested("Calculate properties below solidus?", c, yn(c.e.below_solidus_on), answer)) {
    return;
  }
  if (!yes(answer)) {
    c.e.below_solidus_on = false;
    return;
  }
  double t = c.e.final_temperature - kCelsius;
  for (i64 attempt = 0;; ++attempt) {
    if (attempt == kMaxAttempts) {
      st2err(1000, "SCHEIL", "TOO MANY UNREADABLE ANSWERS");
      return;
    }
    const double current = c.e.final_temperature - kCelsius;
    if (!ask_real_until_readable("Final temperature (C)", c, current, t)) return;
    if (t >= 25.0) break;
  }
  i64 points = c.e.freeze_in_points;
  if (!ask_count("Number of points", c, c.e.freeze_in_points, points)) return;
  c.e.below_solidus_on = true;
  c.e.final_temperature = t + kCelsius;
  c.e.freeze_in_points = points;
}

void calculate_evaporation_properties(Call& c) {
  bool on = false;
  if (!ask_yes("Calculate evaporation properties?", c, c.e.evaporation_on, on)) return;
  c.e.evaporation_on = on;
}

void stored_composition_type(Call& c) {
  SavedSettings& s = saved();
  std::string answer(kLineWidth, ' ');
  gparcd("Type of composition stored for post processing: Segregated or Average (S or A)", c.line,
         c.pos, 1, answer, s.backward_compatibility_mode == 0 ? "A" : "S", nohelp);
  if (error_pending()) return;
  const std::string_view a = trim_blanks(answer);
  s.backward_compatibility_mode = !a.empty() && (a.front() == 'A' || a.front() == 'a') ? 0 : 1;
}

void allow_gas(Call& c) {
  std::string answer(kLineWidth, ' ');
  if (!ask_text_untested("Allow GAS in system?", c, "N", answer)) return;
  saved().allow_gas = yes(answer);
}

// --- START_WIZARD -------------------------------------------------------

void restore_command_and_help() {
  doc2.text = saved().saved_scheil_command;
  ngstfi(kHelpFile);
}

// Step 1: the store file and the equilibrium-curve file of the run.
void name_run_files() {
  SavedSettings& s = saved();
  cscheil_text.exp_name = std::string(256, ' ');
  std::string finame(trim_blanks(s.finame));
  std::string curve;
  const std::string pid = std::to_string(static_cast<long long>(::getpid()));
  if (finame == "SCHEIL") {
    std::string name = fixed_width(private_temp_folder() + "SCHEIL", kFileWidth);
    fxdflt(name, "ROVA3");
    finame = std::string(trim_blanks(name));
    const std::size_t p = finame.rfind(".ROVA3");
    const std::string stem = p == std::string::npos ? finame : finame.substr(0, p);
    curve = stem + "_EQ_" + pid;
    finame = stem + "_" + pid;
  } else {
    std::string name = fixed_width(finame, kFileWidth);
    fxdflt(name, "ROVA3");
    finame = std::string(trim_blanks(name));
    const std::size_t p = finame.rfind(".ROVA3");
    curve = (p == std::string::npos ? finame : finame.substr(0, p)) + "_EQ";
  }
  std::string store = fixed_width(finame, kFileWidth);
  fxdflt(store, "ROVA3");
  std::string exp = fixed_width(curve, kFileWidth);
  fxdflt(exp, "EXP");
  std::string store_name(trim_blanks(store));
  std::string curve_name(trim_blanks(exp));
  // The default store names both files after the process; a later run
  // that still uses that store keeps its curve file too.
  if (trim_blanks(s.finame) == "SCHEIL") {
    s.default_store = store_name;
    s.default_curve = curve_name;
  } else if (!s.default_store.empty() && store_name == s.default_store) {
    curve_name = s.default_curve;
  }
  s.finame = fixed_width(store_name, kFileWidth);
  cscheil_text.exp_name = fixed_width(curve_name, 256);
}

// Step 6: the fast-diffusing components, asked on a line of their own.
// False when the question failed.
bool ask_fast_diffusers(Ws rez, i64& count) {
  SavedSettings& s = saved();
  for (i64 attempt = 0; attempt < kMaxAttempts; ++attempt) {
    std::string line(kLineWidth, ' ');
    i64 pos = static_cast<i64>(line.size());
    std::string answer(kLineWidth, ' ');
    gparcd("Fast diffusing components:", line, pos, 5, answer, "NONE", nohelp);
    if (error_pending()) return false;
    const std::string text = to_upper(trim_blanks(answer));
    count = 0;
    s.backdiffusers.fill(0);
    if (text.substr(0, 4) == "NONE") return true;
    std::size_t k = 0;
    while (k < text.size() && count < kMaxFastDiffusers) {
      while (k < text.size() && (text[k] == ' ' || text[k] == ',')) ++k;
      std::size_t end = k;
      while (end < text.size() && text[end] != ' ' && text[end] != ',') ++end;
      if (end == k) break;
      const std::string name = text.substr(k, end - k);
      k = end;
      i64 index = 0;
      gsela(name, index, rez);
      i64 code = 0;
      if (sg1err(code)) {
        reserr();
        continue;
      }
      s.backdiffusers[static_cast<std::size_t>(count++)] = index;
    }
    if (count > 0) return true;
  }
  st2err(1000, "SCHEIL", "TOO MANY UNREADABLE ANSWERS");
  return false;
}

struct RunValues {
  i64 liquid = 0;
  i64 fast_count = 0;
  double cooling_rate = 1.0;
  double arm_spacing = 5e-5;
  double speed = 1.0;
  i64 primary = -1;
  i64 primary_set = -1;
};

// Step 7, on lines of its own. False when the input ended.
bool ask_back_diffusion(RunValues& r) {
  r.cooling_rate = 1.0;
  r.arm_spacing = 5e-5;
  std::string line(kLineWidth, ' ');
  i64 pos = static_cast<i64>(line.size());
  std::string answer(kLineWidth, ' ');
  gparcd("Temperature time dependence", line, pos, 1, answer, "LINEAR", nohelp);
  if (input_ended()) return false;
  if (!abbreviates(answer, "LINEAR")) say("Only linear dependence currently available");
  reserr();
  line.assign(kLineWidth, ' ');
  pos = static_cast<i64>(line.size());
  double rate = 1.0;
  gparrd("Cooling rate (K/s)", line, pos, rate, 1.0, nohelp);
  if (input_ended()) return false;
  if (error_pending()) {
    say("Using default value");
    reserr();
    rate = 1.0;
  }
  r.cooling_rate = rate;
  choose_secondary_dendrite_arm_spacing(r.arm_spacing, r.cooling_rate);
  return !error_pending();
}

// Step 9, on a line of its own. False when the question failed.
bool ask_primary_phase(RunValues& r, const EntrySettings& e, Ws rova3, Ws rez) {
  r.primary = -1;
  r.primary_set = -1;
  std::string line(kLineWidth, ' ');
  i64 pos = static_cast<i64>(line.size());
  std::string answer(kLineWidth, ' ');
  gparcd("Primary phase", line, pos, 1, answer, "AUTOMATIC", nohelp);
  if (error_pending()) return false;
  capson(answer);
  if (abbreviates(answer, "AUTOMATIC")) return true;
  scheil_interpret_user_given_phasename(answer, r.primary, r.primary_set, r.liquid,
                                        e.solute_trapping_on, rova3, rez);
  return !error_pending();
}

// Runs one DIRI command line; false when it left an error.
bool diri_line(std::string_view text, const Call& c) {
  i64 module = 0;
  cpostp(text, c.c, c.d, c.rova3, c.b, c.rez, module, 0);
  return !error_pending();
}

// Step 12: the result drawn through DIRI, then the interactive monitor.
void plot_result(Call& c, i64& next_module) {
  shcmod.scheil = 0;
  if (!diri_line("SET_DIAGRAM_AXIS X NS", c)) return;
  if (p3dtl.flag == 0) return;
  if (!diri_line("SET_DIAGRAM_AXIS Y T", c)) return;
  if (!diri_line("SET_LABEL E", c)) return;
  cscheil.scheil_on = kTrue;
  const std::string curve(trim_blanks(cscheil_text.exp_name));
  std::error_code ec;
  if (!curve.empty() && std::filesystem::is_regular_file(curve, ec)) {
    std::string folder(kFileWidth, ' ');
    getwd(folder);
    const EngineOwnTempFiles own;
    const bool ok = diri_line(concat({"APPEND Y \"", curve, "\" 0; 1; "}), c);
    setwd(trim_blanks(folder));
    if (!ok) return;
  }
  if (!diri_line("PLOT_DIAGRAM,,,,,,,,", c)) return;
  std::string rest(kLineWidth, ' ');
  scheil_plot_info("", rest);
  i64 key = kCallFromModule;
  lpostp(next_module, c.c, c.d, c.rova3, c.b, c.rez, key, 0);
}

void start_wizard(Call& c, i64& next_module) {
  SavedSettings& s = saved();
  EntrySettings& e = c.e;
  RunValues r;
  // 1. The run's files; a store name that cannot stay one item of a
  // command line stops the run before anything is done.
  if (scheil_refuse_file_name(trim_blanks(s.finame), "SCHEIL")) return restore_command_and_help();
  name_run_files();
  if (scheil_refuse_file_name(trim_blanks(s.finame), "SCHEIL") ||
      scheil_refuse_file_name(trim_blanks(cscheil_text.exp_name), "SCHEIL")) {
    return restore_command_and_help();
  }
  // 2.
  setb(rova3_option::kScheilResult, c.rova3.at(r3h::kOptions));
  cscheil.scheil_on = kFalse;
  defsys(0, " ", c.b, c.rova3, c.rez, Ws(), 0);
  // 3.
  i64 at = 0;
  qbstcr("P", at, 1, e.pressure, c.rova3, c.rez);
  cscheil.scheil_on = kFalse;
  restore_command_and_help();
  if (error_pending()) return;
  // 4.
  find_scheil_liquid_phase(cfshlq.name, r.liquid, c.rez);
  if (error_pending() || r.liquid <= 0) return restore_command_and_help();
  // 5.
  initialize_scheil_gas_variables(e.from_gas_on);
  find_scheil_gas_phase(trim_blanks(e.gas_name), e.evaporation_on, r.liquid, c.rez);
  if (error_pending()) return restore_command_and_help();
  if (e.from_gas_on) {
    scheil_prepare_calculate_from_gas(c.rez);
    if (error_pending()) return restore_command_and_help();
    scheil_check_gas_phase_elements(c.rez, c.rova3);
    if (error_pending()) return restore_command_and_help();
  }
  // 6.
  r.fast_count = 0;
  if (!s.eval_segr_prof && !e.solute_trapping_on) {
    if (!ask_fast_diffusers(c.rez, r.fast_count)) return restore_command_and_help();
  }
  // 7.
  if (e.back_diffusion_on) {
    if (!ask_back_diffusion(r)) return restore_command_and_help();
  } else {
    r.cooling_rate = 1.0;
    r.arm_spacing = 5e-5;
  }
  // 8.
  if (e.solute_trapping_on) {
    choose_solidification_speed(r.speed);
    if (error_pending()) return restore_command_and_help();
    scheil_solute_trapping_variables::set_solidification_speed(r.speed);
  } else {
    scheil_solute_trapping_variables::set_solidification_speed(1.0);
  }
  // 9.
  if (e.back_diffusion_on || e.solute_trapping_on) {
    if (!ask_primary_phase(r, e, c.rova3, c.rez)) return restore_command_and_help();
  }
  // 10.
  initialize_freeze_in(e.below_solidus_on, e.final_temperature, e.freeze_in_points);
  if (error_pending()) return restore_command_and_help();
  // 11. The run and the plot after it leave the user's conditions and
  // equilibrium as they are now.
  const ScheilUserEquilibrium user(c.rova3, c.rez);
  std::string folder(kFileWidth, ' ');
  getwd(folder);
  bool from_start = e.from_start_temperature;
  newsch(s.use_global, s.tstep, s.tend, s.max_remaining_liquid, r.liquid, 0, 0, r.fast_count,
         s.backdiffusers.data(), e.back_diffusion_on, r.cooling_rate, r.arm_spacing, r.primary,
         r.primary_set, e.solute_trapping_on, e.global_test_interval, from_start,
         e.step_calculation_on, trim_blanks(s.finame), s.eval_segr_prof, s.nr_segr_gp,
         s.backward_compatibility_mode, trim_blanks(s.xfname), c.c, c.d, c.rova3, c.rez, c.b);
  setwd(trim_blanks(folder));
  // 12.
  if (!error_pending()) {
    i64 diri_next = next_module;
    plot_result(c, diri_next);
  }
  // 13. What DIRI chose as the next module is not acted on.
  restore_command_and_help();
}

}  // namespace

void scheil_mon(i64& next_module, const std::string* names, i64 count, Ws /*a*/, Ws b, Ws rova3,
                Ws rez, Ws c, Ws d, i64 /*name_length*/) {
  static const std::vector<std::string> commands = table_of(
      {"HELP", "EXIT", "BACK", "GOTO_MODULE", "LIQUID_PHASE_NAME", "TEMPERATURE_STEP",
       "TERMINATION_CRITERIA", "EVALUATE_SEGREGATION_PROFILE", "SAVE_FILE_NAME",
       "GLOBAL_MINIMIZATION", "START_WIZARD", "SET_INTERACTIVE", "SET_NUMERICAL_LIMITS",
       "USE_BACK_DIFFUSION", "SOLUTE_TRAPPING", "TEST_INTERVAL_FOR_GLOBAL",
       "CALCULATE_FROM_START_TEMPERATURE", "SKIP_STEP_CALCULATION", "CALCULATE_FROM_GAS",
       "CALCULATE_BELOW_SOLIDUS", "CALCULATE_EVAPORATION_PROPERTIES"});
  static const std::vector<std::string> hidden =
      table_of({"STORED_COMPOSITION_TYPE", "ALLOW_GAS"});

  cfshlq.name = fixed_width("DEFAULT", kScheilLiquidNameLength);
  EntrySettings entry;
  ngstfi(kHelpFile);
  std::string line(kLineWidth, ' ');
  i64 pos = 0;
  Call call{line, pos, entry, b, rova3, rez, c, d};

  // The unlisted commands run behind the table's slots.
  const auto run = [&](i64 command) {
    switch (command) {
      case kHelp:
        nghelp(line, pos, commands.data(), kCommandCount);
        break;
      case kExit:
        next_module = -1;
        return MonitorStep::leave;
      case kBack:
        next_module = 0;
        return MonitorStep::leave;
      case kGotoModule: {
        i64 module = 0;
        nggoto(line, pos, count, names, module);
        if (module >= 1) {
          next_module = module;
          return MonitorStep::leave;
        }
        break;
      }
      case kLiquidPhaseName: liquid_phase_name(call); break;
      case kTemperatureStep: temperature_step(call); break;
      case kTerminationCriteria: termination_criteria(call); break;
      case kEvaluateSegregationProfile: evaluate_segregation_profile(call); break;
      case kSaveFileName: save_file_name(call); break;
      case kGlobalMinimization: {
        bool on = false;
        if (ask_yes("Use global minimization?", call, saved().use_global, on)) saved().use_global = on;
        break;
      }
      case kStartWizard: start_wizard(call, next_module); break;
      case kSetInteractive: set_interactive(); break;
      case kSetNumericalLimits: qbqsnl(0, line, pos, filhlp, rova3); break;
      case kUseBackDiffusion: use_back_diffusion(call); break;
      case kSoluteTrapping: solute_trapping(call); break;
      case kTestIntervalForGlobal: test_interval_for_global(call); break;
      case kCalculateFromStartTemperature: calculate_from_start_temperature(call); break;
      case kSkipStepCalculation: skip_step_calculation(call); break;
      case kCalculateFromGas: calculate_from_gas(call); break;
      case kCalculateBelowSolidus: calculate_below_solidus(call); break;
      case kCalculateEvaporationProperties: calculate_evaporation_properties(call); break;
      case kCommandCount + kStoredCompositionType: stored_composition_type(call); break;
      case kCommandCount + kAllowGas: allow_gas(call); break;
      default: break;
    }
    return MonitorStep::next;
  };
  std::array<MonitorHandler, kCommandCount + kHiddenCount> handlers;
  for (i64 command = 1; command <= kCommandCount + kHiddenCount; ++command) {
    handlers[static_cast<std::size_t>(command - 1)] = [&, command](std::string&, i64& at) {
      pos = at;
      return run(command);
    };
  }

  MonitorLoop loop;
  loop.prompt = "SCHEIL: ";
  loop.commands = commands;
  loop.handlers = handlers;
  loop.help = tophlp;
  loop.ambiguous_text = "ambiguous command, use help";
  loop.unknown_text = "no such command, use help";
  loop.write_message = [](std::string_view text) { say(std::string(text)); };
  // With the debug stop set, an error ends the session instead.
  loop.on_error = [&](i64) {
    if (gdebug.stop_on_error != 0) {
      next_module = -1;
      return MonitorStep::leave;
    }
    reserr();
    return MonitorStep::next;
  };
  // The table, then the unlisted commands, which are never abbreviated
  // ambiguously with the table's; the full name of what was matched is kept.
  loop.match = [&](std::string& line, i64& last) -> i64 {
    const i64 command = ncomp(line, commands.data(), kCommandCount, last);
    saved().saved_scheil_command = doc2.text;
    if (command != 0 || trim_blanks(line).empty()) return command;
    const i64 unlisted = ncomp2(line, hidden.data(), kHiddenCount, last);
    saved().saved_scheil_command = doc2.text;
    return unlisted > 0 ? kCommandCount + unlisted : unlisted;
  };
  run_monitor(loop, line);
}

}  // namespace vn
