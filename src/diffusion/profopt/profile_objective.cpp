// One evaluation of the profile optimisation: the trial values into the
// mobility parameters, every stored simulation re-run from its first time
// step, and the simulated profile at the end compared point by point with
// each measured profile.
#include "diffusion/profopt/profile_objective.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "diffusion/console/cell_and_time_step_selection.hpp"
#include "diffusion/console/simulation_run.hpp"
#include "diffusion/console/workspace_files.hpp"
#include "diffusion/data/data.hpp"
#include "diffusion/post/diagram_dump.hpp"
#include "diffusion/post/post_processor_monitor.hpp"
#include "diffusion/profopt/measured_profiles.hpp"
#include "diffusion/profopt/parameter_function_text.hpp"
#include "diffusion/profopt/profile_optimization_state.hpp"
#include "rez/data/data.hpp"
#include "rez/data/parameter_names.hpp"
#include "rez/data/parameters.hpp"
#include "rez/data/tp_function_entry.hpp"
#include "support/support.hpp"
#include "zuvo/console/rova3_monitor.hpp"
#include "zuvo/equilibrium/rova3_setup.hpp"

namespace vn {

namespace {

constexpr i64 kRezWordsAtInit = 8'000'000;
constexpr i64 kRova3WordsAtInit = 5'000'000;
// SIMULATE_REACTION's work array and the most grid points of a simulated
// profile that an evaluation takes.
constexpr i64 kRunWorkWords = 1'000'000;
constexpr i64 kMostGridPoints = 40'000;
constexpr double kLowestTemperature = 298.15;

void default_post_command(std::string& line, const ProfoptWorkspaces& ws) {
  i64 next = 0;
  std::string text = fixed_width(line, std::max<std::size_t>(line.size(), 256));
  cvokps(text, ws.scratch, ws.diri, ws.rova3, ws.iw, ws.rez, vndata(), large_scratch().size(),
         large_scratch(), small_scratch(), next);
}

// A file name that goes into a command line (of the workspace files or the
// post-processor) must stay the one item it stands for.
bool plain_name(std::string_view name) {
  if (profopt_plain_file_name(name)) return true;
  st2err(kProfoptErrorCode, kProfoptRoutine, "ILLEGAL CHARACTER IN FILE NAME");
  return false;
}

std::vector<i64>& run_work() {
  static std::vector<i64> work;
  if (work.empty()) work.assign(static_cast<std::size_t>(kRunWorkWords) + 1, 0);
  return work;
}

std::string compact12(double value) {
  std::string text(40, ' ');
  i64 p = 1;
  qrealw(0, value, 12, text, p);
  return std::string(trim_blanks(text));
}

// The trial value of the variable at position k (1-based).
double trial_value(const double* x, i64 k) {
  return x[k - 1] * profopt_state().variables[static_cast<std::size_t>(k - 1)].start_value;
}

// The function text of a mobility parameter with every variable replaced by
// its trial value, over T alone; empty with the error set when it cannot
// be made.
std::string parameter_function(const ProfoptParameter& p, const double* x) {
  ProfileOptimization& s = profopt_state();
  std::vector<std::string> names(static_cast<std::size_t>(p.symbol_count),
                                 std::string(kProfoptVariableWidth, ' '));
  for (const ProfoptSymbol& sym : p.symbols) {
    names[static_cast<std::size_t>(sym.symbol_index - 1)] = fixed_width(sym.name, kProfoptVariableWidth);
  }
  std::string text(4096, ' ');
  i64 at = 1;
  wrtfun(text, at, p.expression, names, s.symbols());
  if (error_pending()) return {};
  std::string expr(trim_blanks(text));
  for (const ProfoptSymbol& sym : p.symbols) {
    if (sym.symbol_index <= 1) continue;
    const std::string name(trim_blanks(sym.name));
    const std::size_t where = expr.find(name);
    if (where == std::string::npos) continue;
    std::string number(40, ' ');
    i64 np = 1;
    wrinum(number, np, 12, 1, trial_value(x, sym.symbol_index - 1));
    expr.replace(where, name.size(), concat({"(", trim_blanks(number), ")"}));
  }
  std::array<std::string, 1> t = {fixed_width("T", kProfoptVariableWidth)};
  std::array<i64, 1> addresses{};
  i64 root = 0;
  i64 used = 0;
  i64 start = 1;
  putfun(expr, start, 1, t, addresses, root, used, s.symbols());
  if (error_pending()) return {};
  // The REZ function reader takes a sum of terms: "-250000+(-17)*T" or
  // "T*(-17)" is handed over as "-250000-17*T" and "-17*T".
  std::string function;
  temperature_function_text(root, s.symbols(), function);
  delfun(root, s.symbols());
  if (error_pending()) return {};
  return function;
}

// Enters the trial function of one mobility parameter into the REZ
// workspace; false with the error set when it cannot be entered, which
// ends the evaluation: a parameter left as it was would make the fit
// report values that never entered the simulation.
bool enter_parameter(const ProfoptParameter& p, const double* x, Ws rez) {
  const std::string function = parameter_function(p, x);
  if (error_pending()) return false;
  // The whole text is kept, however long the expression.
  std::string line = concat({trim_blanks(p.name), " 298.15 ", function, "; 6000 N"});
  line = fixed_width(line, line.size() + 8);
  ParameterName name;
  i64 pos = 0;
  {
    AnswersFromLineOnly line_only;
    gsinpn(line, pos, name, rez);
  }
  double values[2] = {1.0, 1.0};
  i64 result = 0;
  if (!error_pending()) gsphpd(2, result, values, name, rez);
  if (error_pending()) return false;
  // The parameter's function as read from the store file may be shared
  // with other parameters of the same text: it is left in place, not
  // released (the next evaluation reads the REZ workspace afresh), and
  // put back when the new text is refused.
  const i64 slot = std::abs(result);
  const i64 kept = rez[slot];
  rez[slot] = 0;
  {
    AnswersFromLineOnly line_only;
    gsrnew("*", line, pos, {"T", "P"}, {values[0], values[1]}, rezh::kSymbolTable, slot, rez);
  }
  if (error_pending()) {
    rez[slot] = kept;
    return false;
  }
  gsfc(rez);
  return true;
}

// The simulated profile at the last time step: global distances and the
// compared value of the data set's element; empty when the step has no
// cell. False with the error set for a profile type that does not exist or
// a grid too large.
bool simulated_profile(const ProfoptDataSet& d, std::vector<double>& grid, std::vector<double>& values,
                       const ProfoptWorkspaces& ws) {
  grid.clear();
  values.clear();
  if (d.profile_type < 1 || d.profile_type > 4) {
    st2err(kProfoptErrorCode, kProfoptRoutine, "NO SUCH TYPE");
    return false;
  }
  Ws iw = ws.iw;
  const i64 main = iw[dws::kMainRecord];
  i64 step = MainView(iw, main)[mainrec::kCurrentTimeStep];
  while (step > 0 && TimeStepView(iw, step)[tsrec::kNext] > 0) step = TimeStepView(iw, step)[tsrec::kNext];
  if (step <= 0) return true;
  const i64 cell = TimeStepView(iw, step)[tsrec::kFirstCell];
  if (cell <= 0) return true;
  const i64 link = CellView(iw, cell)[cellrec::kFirstLink];
  if (link <= 0) return true;
  const i64 definition = LinkView(iw, link)[linkrec::kRegion];
  if (definition > 0 && RegionView(iw, definition)[regrec::kPoints] > kMostGridPoints) {
    st2err(kProfoptErrorCode, kProfoptRoutine, "TOO MANY GRID POINTS");
    return false;
  }
  const bool mass = d.profile_type >= 3;
  if (!profopt_region_fractions(definition, d.element, mass, grid, values, iw, ws.rez)) {
    grid.clear();
    values.clear();
    return !error_pending();
  }
  const double offset = LinkView(iw, link)[linkrec::kPosition];
  const double scale = d.profile_type == 2 || d.profile_type == 4 ? 100.0 : 1.0;
  for (double& g : grid) g += offset;
  for (double& v : values) v *= scale;
  return !error_pending();
}

// Residuals, EXP file and diagram of one data set; false when an error
// ends the evaluation.
bool process_data_set(const ProfoptSimulation& sim, const ProfoptDataSet& d, i64 k, i64 offset,
                      double* f, const double* x, const ProfoptWorkspaces& ws) {
  ProfileOptimization& s = profopt_state();
  select_plot_tab(k, ws.diri);
  double displacement = 0.0;
  for (const ProfoptParameter& p : s.parameters) {
    if (p.set_number == k) displacement = trial_value(x, p.variable_index);
  }
  std::vector<double> grid;
  std::vector<double> values;
  if (!simulated_profile(d, grid, values, ws)) return false;
  const i64 n = static_cast<i64>(grid.size());
  double xmin = d.distance.front() + displacement;
  double xmax = d.distance.back() + displacement;
  if (n > 0) {
    xmin = std::min(grid.front(), xmin);
    xmax = std::max(grid.back(), xmax);
  }
  double ymin = *std::min_element(d.profile.begin(), d.profile.end());
  double ymax = *std::max_element(d.profile.begin(), d.profile.end());
  for (const double v : values) {
    ymin = std::min(ymin, v);
    ymax = std::max(ymax, v);
  }
  for (i64 r = 0; r < d.npts; ++r) f[offset + r] = 1.0;
  if (n >= 1) {
    for (i64 r = 0; r < d.npts; ++r) {
      const double at = d.distance[static_cast<std::size_t>(r)] + displacement;
      i64 i1 = 0;
      i64 i2 = 0;
      dsridx(i1, i2, at, grid, n);
      const std::size_t a = static_cast<std::size_t>(i1 - 1);
      const std::size_t b = static_cast<std::size_t>(i2 - 1);
      const double simulated = dinter(at, values[a], values[b], grid[a], grid[b]);
      f[offset + r] = simulated - d.profile[static_cast<std::size_t>(r)];
    }
  }
  const bool front_end = profopt_front_end(ws.diri);
  volken_prof_make_expfile(x, displacement, k, front_end);
  if (error_pending()) return false;
  std::string element(2, ' ');
  gselb(element, d.element, ws.rez);
  if (error_pending()) return false;
  if (!plain_name(sim.store_file) || !plain_name(s.expfil)) return false;
  const std::string plot = profopt_plot_name(sim.store_file, k);
  const std::string lines[] = {
      "set-diagram-axis x dist glob",
      concat({"set-diagram-axis y ", profopt_profile_types()[static_cast<std::size_t>(d.profile_type - 1)],
              trim_blanks(element)}),
      "set-plot-condition time last",
      concat({"append y ", trim_blanks(s.expfil), " 0; 1; "}),
      concat({"set-scaling-status x n ", compact12(xmin), " ", compact12(xmax)}),
      concat({"set-scaling-status y n ", compact12(ymin), " ", compact12(ymax)}),
      concat({"set-title ", plot}),
      concat({"dump-dia png med result_", plot, " y    "}),
      "plot,,,,,,,,,,"};
  for (const std::string& l : lines) {
    std::string line = l;
    profopt_services().post_command(line, ws);
    if (error_pending()) return false;
  }
  return true;
}

}  // namespace

ProfoptServices& profopt_services() {
  static ProfoptServices services{default_post_command};
  return services;
}

void reset_profopt_services() { profopt_services() = ProfoptServices{default_post_command}; }

bool profopt_front_end(Ws diri) { return diagram_on_front_end(diri); }

void select_plot_tab(i64 plot, Ws diri) {
  if (profopt_front_end(diri)) output_line(concat({"VN_KELDO_SELECT_PLOT ", std::to_string(plot)}));
}

std::string profopt_plot_name(std::string_view store_file, i64 set_number) {
  std::string base(trim_blanks(store_file));
  const std::size_t slash = base.rfind('/');
  if (slash != std::string::npos) base = base.substr(slash + 1);
  if (base.find(".VOK") != std::string::npos || base.find(".vok") != std::string::npos) {
    base.resize(base.size() >= 4 ? base.size() - 4 : 0);
  }
  return concat({base, "_", std::to_string(set_number)});
}

void volken_prof_init_file(std::string_view store_file, std::string_view temporary,
                           double end_time, const ProfoptWorkspaces& ws) {
  Ws iw = ws.iw;
  if (!plain_name(store_file) || !plain_name(temporary)) return;
  gsini(kRezWordsAtInit, ws.rez);
  qinit(kRova3WordsAtInit, ws.rova3);
  if (iw[dws::kMainRecord] > 0) MainView(iw, iw[dws::kMainRecord])[mainrec::kQuiet] = 1;
  {
    i64 lts = 0;
    i64 cell_record = 0;
    i64 cell = 0;
    std::string line = fixed_width(trim_blanks(store_file), kFileNameWidth + 8);
    i64 at = 0;
    std::string buffer(kFileNameWidth, ' ');
    dmnrw(lts, cell_record, line, at, buffer, cell, ws.rez, ws.rova3, ws.scratch, iw);
    if (error_pending()) return;
  }
  std::string rova3_line = fixed_width("REINITIATE ;!", 80);
  i64 at = 0;
  qequic(rova3_line, at, ws.rova3, ws.scratch, ws.rez);
  if (error_pending()) return;
  const i64 main = iw[dws::kMainRecord];
  MainView(iw, main)[mainrec::kQuiet] = 1;
  std::string select = fixed_width("FIRST YES ", 80);
  at = 0;
  dselts(select, at, iw, ws.rez);
  if (error_pending()) return;
  const MainView m(iw, main);
  m[mainrec::kEndTime] = end_time;
  m[mainrec::kTimestep] = 0.1 * end_time;
  m[mainrec::kQuiet] = 1;
  std::string save = fixed_width(concat({trim_blanks(temporary), " YES"}), kFileNameWidth + 8);
  at = 0;
  dmnsw(save, at, ws.rez, ws.rova3, ws.scratch, iw);
}

void volken_prof_opt_fun(i64 m, i64 /*n*/, double* f, double* x, void* data, void*, void*, void*) {
  const ProfoptWorkspaces& ws = *static_cast<const ProfoptWorkspaces*>(data);
  ProfileOptimization& s = profopt_state();
  i64 k = 0;
  i64 offset = 0;
  for (const ProfoptSimulation& sim : s.simulations) {
    volken_prof_init_file(sim.store_file, s.tmpstrfil, sim.end_time, ws);
    if (error_pending()) return;
    for (const ProfoptParameter& p : s.parameters) {
      if (p.set_number == 0 && !enter_parameter(p, x, ws.rez)) return;
    }
    std::vector<i64>& work = run_work();
    static std::vector<i64> grid(static_cast<std::size_t>(kMostGridPoints) + 1, 0);
    static std::vector<i64> profile(static_cast<std::size_t>(kMostGridPoints) + 1, 0);
    i64 cell = 1;
    voksmr(s.switch_models, s.no_questions, cell, ws.iw, ws.rova3, ws.rez, ws.scratch,
           Ws(work.data(), kRunWorkWords), kRunWorkWords, Ws(grid.data(), kMostGridPoints),
           Ws(profile.data(), kMostGridPoints), ws.diri);
    if (error_pending()) return;
    for (const ProfoptDataSet& d : sim.data_sets) {
      ++k;
      if (offset + d.npts > m) return;
      if (!process_data_set(sim, d, k, offset, f, x, ws)) return;
      offset += d.npts;
    }
    s.current.release();
  }
}

}  // namespace vn
