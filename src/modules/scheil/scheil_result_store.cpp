// The files of a Scheil run: the saved workspace, the result store and the
// EXP file of the equilibrium solidification curve; the phase-region
// header of the log.
#include "modules/scheil/scheil_result_store.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "zuvo/console/scheil_log.hpp"
#include "modules/scheil/scheil_support_modules.hpp"
#include "plot/colour_selection.hpp"
#include "post/post_monitor.hpp"
#include "post/post_records.hpp"
#include "support/error_state.hpp"
#include "support/files.hpp"
#include "support/fortran_format.hpp"
#include "support/host_messages.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/text_output.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/console/rova3_monitor.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/equilibrium/numerical_settings.hpp"
#include "zuvo/equilibrium/outside_services.hpp"
#include "zuvo/equilibrium/rova3_blocks.hpp"
#include "zuvo/equilibrium/rova3_setup.hpp"
#include "zuvo/equilibrium/save_files.hpp"
#include "zuvo/equilibrium/statuses.hpp"
#include "zuvo/equilibrium/text_writers.hpp"
#include "zuvo/stepmap/result_store.hpp"
#include "zuvo/stepmap/scheil_average_plot_data.hpp"
#include "zuvo/stepmap/scheil_temperatures.hpp"
#include "zuvo/stepmap/stepping_mapping_blocks.hpp"

namespace vn {

namespace {

constexpr double kPresentAmount = 1e-12;
constexpr double kLowestStart = 300.0;
// One ROVA-3 command line; false when it left an error.
bool send(const std::string& text, Ws w, Ws scratch, Ws g) {
  std::string line = text;
  i64 pos = 0;
  qequic(line, pos, w, scratch, g, static_cast<i64>(line.size()));
  return !error_pending();
}

std::string quoted(std::string_view name) { return concat({"\"", name, "\""}); }

// The names of the liquid's records in the current equilibrium.
std::vector<std::string> liquid_records(i64 liquid, Ws w, Ws g) {
  std::vector<std::string> names;
  const i64 eq = w[r3h::kCurrent];
  for (const i64 rec : chain(w, eq > 0 ? w[eq + eqw::kPhases] : 0)) {
    if (w[rec + zpw::kPhase] != liquid) continue;
    std::string text(40, ' ');
    i64 pos = 1;
    qphasw(liquid, w[rec + zpw::kSet], text, pos, w, g);
    if (error_pending()) return names;
    names.emplace_back(trim_blanks(text));
  }
  return names;
}

// "  " and the value with 8 significant digits.
void append_number(std::string& line, double value) {
  line += "  ";
  i64 pos = static_cast<i64>(line.size()) + 1;
  line.resize(line.size() + 40, ' ');
  wrinum(line, pos, 8, 0, value);
  line.resize(static_cast<std::size_t>(pos - 1));
}

// The lines between the save and the read-back of the curve; false when a
// ROVA-3 line failed.
bool step_and_draw(double liquidus, double step, i64 liquid, const std::string& exp_name, Ws w,
                   Ws scratch, Ws g, Ws post, Ws console) {
  const std::vector<std::string> names = liquid_records(liquid, w, g);
  if (error_pending()) return false;
  std::string sum;
  std::string solid = "1-";
  for (const std::string& n : names) {
    sum += concat({sum.empty() ? "" : "+", "NP(", n, ")"});
    solid += concat({"NPM(", n, ")-"});
  }
  solid.back() = ';';
  if (!send(concat({"ENT_SYMB FUNC LIQSUM=", sum, ";"}), w, scratch, g)) return false;
  if (!send("ADV_O B_C LIQSUM<1E-5; !", w, scratch, g)) return false;
  std::string axis = "SET-AXIS-VARIABLE 1 T ";
  append_number(axis, liquidus < kLowestStart ? 1.0 : kLowestStart);
  append_number(axis, liquidus + 0.1);
  append_number(axis, step);
  if (error_pending()) return false;
  if (!send(axis + "; !", w, scratch, g)) return false;
  // The curve's points are those of an ordinary STEP.
  cscheil.scheil_on = kFalse;
  const bool stepped = send("STEP,,,; !", w, scratch, g);
  cscheil.scheil_on = kTrue;
  if (!stepped) return false;

  i64 module = 0;
  cpostp("REINITIATE_PLOT_SETTINGS ", post, console, w, scratch, g, module, 1);
  cpostp(concat({"ENT FUN FS=", solid}), post, console, w, scratch, g, module, 0);
  cpostp("SET_DIAGRAM-AXIS X FS", post, console, w, scratch, g, module, 0);
  cpostp("SET_DIAGRAM-AXIS Y T-C", post, console, w, scratch, g, module, 0);
  i64 status = 0;
  gscolr(zfarg.other_lines, status);
  cpostp(concat({"MAKE ", quoted(exp_name), " Y"}), post, console, w, scratch, g, module, 0);
  scheil_log_line(concat({" An EXP file ", exp_name}));
  scheil_log_line(" has been created to store the equilibrium solidification results.");
  return true;
}

}  // namespace

bool scheil_refuse_file_name(std::string_view name, std::string_view routine) {
  if (name.find_first_of("\";!") == std::string_view::npos) return false;
  st2err(1000, routine, concat({"ILLEGAL CHARACTER IN FILE NAME ", name}));
  return true;
}

void scheil_prepare_zuvo_file(std::string_view name, bool add_equilibrium, Ws g, Ws w,
                              Ws scratch) {
  const std::string_view file = trim_blanks(name);
  if (scheil_refuse_file_name(file, "SCHZFI")) return;
  // The run's own file, also when it is the default one in the private
  // folder.
  const EngineOwnTempFiles own;
  std::string line = concat({add_equilibrium ? "ADD -1 ; " : "", "SAVE_WORKSPACES ", quoted(file),
                             " Y; !"});
  cache_working_directory();
  i64 pos = 0;
  qequic(line, pos, w, scratch, g, static_cast<i64>(line.size()));
  set_cached_working_directory();
}

void scheil_calculate_eq_curve(double liquidus, double step, std::string_view rova3_file,
                               bool /*spare*/, i64 liquid, Ws w, Ws scratch, Ws g, Ws post,
                               Ws console) {
  const EngineOwnTempFiles own;
  const std::string file(trim_blanks(rova3_file));
  const std::string exp_name(trim_blanks(cscheil_text.exp_name));
  if (scheil_refuse_file_name(file, "SCHEQC") || scheil_refuse_file_name(exp_name, "SCHEQC")) {
    return;
  }
  scheil_prepare_zuvo_file(file, true, g, w, scratch);
  if (error_pending()) return;
  // The curve is an ordinary STEP, drawn as one: without the Scheil-results
  // mark, which the wizard set before the run, the post-processor evaluates
  // the stored equilibria (with it, the lever-rule fractions came out 0).
  // The read-back below brings the mark back with the saved workspace.
  clrb(rova3_option::kScheilResult, w.at(r3h::kOptions));
  // From here on the user's workspace comes back from the file and the
  // Scheil mode is on again whatever happens; a failure stays the error.
  step_and_draw(liquidus, step, liquid, exp_name, w, scratch, g, post, console);
  {
    const KeepPendingError keep;
    send(concat({"READ ", quoted(file), " Y; !"}), w, scratch, g);
  }
  cscheil.scheil_on = kTrue;
}

namespace {

// The store file's entries after it was made: false at the first error.
bool fill_store_file(i64 unit, i64 type, Ws w, Ws g, Ws store) {
  const std::string name(trim_blanks(sstfil.current));
  fsinit(unit, name, type);
  if (error_pending()) return false;
  fsopen(unit, name, type);
  if (error_pending()) return false;
  if (!name.empty()) {
    std::string full = name;
    full.resize(std::max<std::size_t>(sstfil.current.size(), 512), ' ');
    vngffn(full);
    sstfil.current = std::string(trim_blanks(full));
    sstfil.current.resize(std::max<std::size_t>(sstfil.current.size(), 256), ' ');
  }
  sstfil.default_name = sstfil.current;
  pushsettings(w);
  if (error_pending()) return false;
  scheil_average_plot_data::write_scheil_data_to_zuvo_workspace(w);
  if (error_pending()) return false;
  scheil_final_phases::write_final_phases_to_zuvo_workspace(w);
  if (error_pending()) return false;
  scheil_temperatures::write_scheil_temperatures_to_zuvo_workspace(w);
  if (error_pending()) return false;
  fsaddw(unit, 1, w);
  if (error_pending()) return false;
  fsaddw(unit, 2, g);
  if (error_pending()) return false;
  save_state_from_vez6(unit, 2);
  if (error_pending()) return false;
  qsinit(store[freelist::kWorkspaceSize], store);
  return !error_pending();
}

}  // namespace

void scheil_init_store_file(Ws w, Ws g, Ws store) {
  qdtyp.kind = -100;
  const i64 unit = istfil.unit;
  const bool filled = fill_store_file(unit, istfil.file_type, w, g, store);
  // The unit is not left open, also after an error.
  unit_close(unit);
  if (filled) qsinit(store[freelist::kWorkspaceSize], store);
}

void scheil_save_stepping_workspace(Ws store) {
  const i64 unit = istfil.unit;
  fsopen(unit, trim_blanks(sstfil.current), istfil.file_type);
  if (!error_pending()) fsaddw(unit, 3, store);
  unit_close(unit);
}

void scheil_write_phase_region_header(double reference, Ws g, Ws w) {
  const i64 eq = w[r3h::kCurrent];
  qnewpb(eq, w, g);
  if (error_pending()) return;
  std::string line = " PHASE REGION: ";
  bool any = false;
  for (const i64 rec : chain(w, eq > 0 ? w[eq + eqw::kPhases] : 0)) {
    if (loadr(rec + zpw::kAmount, w) / reference <= kPresentAmount) continue;
    std::string name(40, ' ');
    i64 pos = 1;
    qphasw(w[rec + zpw::kPhase], w[rec + zpw::kSet], name, pos, w, g);
    if (error_pending()) return;
    line += concat({trim_blanks(name), " +@"});
    any = true;
  }
  if (any) line.resize(line.size() - 3);
  for (char& c : line) {
    if (c == '@') c = ' ';
  }
  const i64 out = output_unit();
  unit_write_line(out, " ");
  scheil_log_line(std::move(line));
  unit_write_line(out, " ");
  scheil_log_line(concat({" ", fmt_a("T(C)      ", 14), fmt_a("fraction solid", 14)}));
  unit_write_line(out, " ");
  unit_flush(out);
}

}  // namespace vn
