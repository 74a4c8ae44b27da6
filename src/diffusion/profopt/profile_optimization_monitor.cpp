// The profile-optimisation sub-monitor and its RUN command.
#include "diffusion/profopt/profile_optimization_monitor.hpp"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <vector>

#include "diffusion/console/workspace_files.hpp"
#include "diffusion/data/data.hpp"
#include "diffusion/profopt/measured_profiles.hpp"
#include "diffusion/profopt/optimization_variables.hpp"
#include "diffusion/profopt/profile_objective.hpp"
#include "diffusion/profopt/profile_optimization_state.hpp"
#include "numerics/least_squares.hpp"
#include "numerics/solver_cancellation.hpp"
#include "support/monitor_loop.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

constexpr std::size_t kCommandWidth = 35;
constexpr std::size_t kLineWidth = 256;
constexpr i64 kStoreNameChars = 256;

// Numbers start at 1 and follow the order of the names in commands(), and the handler of command k
// sits at handlers[k - 1]. A new command must therefore take the same place in the list, in the
// name table and among the handlers, and kCommandCount must name the last one.
enum Command : i64 {
  kHelp = 1,
  kExit,
  kBack,
  kSetInteractive,
  kListParameters,
  kCheckParameter,
  kRun,
  kReadProfile,
  kSetOptimizationParameter,
  kListOptimizationParameters,
  kEnterOptimizationVariable,
  kListOptimizationVariables,
  kSetOptimizingCondition,
  kRescale,
  kAddSimulation,
  kCommandCount = kAddSimulation
};

const std::array<std::string, kCommandCount>& commands() {
  static const std::array<std::string, kCommandCount> table = fixed_width_table(
      {"HELP", "EXIT", "BACK", "SET_INTERACTIVE", "LIST_PARAMETERS", "CHECK_PARAMETER", "RUN",
       "READ_PROFILE", "SET_OPTIMIZATION_PARAMETER", "LIST_OPTIMIZATION_PARAMETERS",
       "ENTER_OPTIMIZATION_VARIABLE", "LIST_OPTIMIZATION_VARIABLES", "SET_OPTIMIZING_CONDITION",
       "RESCALE", "ADD_SIMULATION"},
      kCommandWidth);
  return table;
}

// The store-file name of the workspace's main record, expanded with the
// default extension; false when the record gives none.
bool store_file_name(Ws iw, std::string& name) {
  const i64 main = iw[dws::kMainRecord];
  if (main <= 0) {
    st2err(kProfoptErrorCode, kProfoptRoutine, "NO STORE FILE");
    return false;
  }
  std::string stored = loadc(kStoreNameChars, iw.at(main + mainrec::kStoreFileName));
  // A blank name in the record is replaced by STRFIL before the default extension is applied, so
  // fxdflt never receives an empty name.
  if (trim_blanks(stored).empty()) stored = "STRFIL";
  name = fixed_width(trim_blanks(stored), kFileNameWidth);
  fxdflt(name, "VOK");
  name = std::string(trim_blanks(name));
  return !error_pending();
}

// Set by the evaluation callback in run() and read by the abort test there. It is a static because
// that test is a lambda without captures and cannot reach the Call.
bool& evaluation_failed() {
  static bool failed = false;
  return failed;
}

using UserAbort = i64 (*)(std::string_view);
// Holds the abort test that was installed before RUN, so that the test RUN puts in its place can
// still ask it.
UserAbort& engine_user_abort() {
  static UserAbort test = nullptr;
  return test;
}

// State of one call of the sub-monitor: the solver's arrays made by RUN.
struct Call {
  i64* next_module = nullptr;
  ProfoptWorkspaces ws;
  std::vector<double> f;
  std::vector<double> x;
  std::vector<double> w;
  // False until RUN has sized x; LIST_OPTIMIZATION_VARIABLES uses it to choose the listing that
  // needs no x.
  bool have_x = false;
};

void read_workspace_file(std::string_view name, const ProfoptWorkspaces& ws) {
  i64 lts = 0;
  i64 cell_record = 0;
  i64 cell = 0;
  std::string line = fixed_width(name, kFileNameWidth + 8);
  i64 at = 0;
  std::string buffer(kFileNameWidth, ' ');
  dmnrw(lts, cell_record, line, at, buffer, cell, ws.rez, ws.rova3, ws.scratch, ws.iw);
}

void set_interactive() {
  // The current unit is closed before the default replaces it, because its number is not kept
  // afterwards. A unit that already is the default stays open.
  if (sgteio.input() != allbl2.default_input) unit_close(sgteio.input());
  sgteio.input() = allbl2.default_input;
  if (output_unit() != allbl2.default_output) unit_close(output_unit());
  set_output_unit(allbl2.default_output);
  output_line(" --OK---");
}

void set_optimizing_condition(std::string& line, i64& pos) {
  ProfoptSolverSettings& s = profopt_state().solver;
  // Each prompt offers the present setting as its default, and the answer is stored only once that
  // prompt has succeeded. An error at the H prompt thus keeps the new MAXFUN and DMAX and leaves H
  // and ACC as they were.
  i64 maxfun = s.maxfun;
  gparid("MAXFUN (VA05AD):", line, pos, maxfun, s.maxfun, filhlp);
  if (error_pending()) return;
  s.maxfun = maxfun;
  double value = s.dmax;
  gparrd("DMAX (VA05AD):", line, pos, value, s.dmax, filhlp);
  if (error_pending()) return;
  s.dmax = value;
  value = s.dstep;
  gparrd("H (VA05AD):", line, pos, value, s.dstep, filhlp);
  if (error_pending()) return;
  s.dstep = value;
  value = s.acc;
  gparrd("ACC/(INITIAL SUM OF SQUARES) (VA05AD):", line, pos, value, s.acc, filhlp);
  if (error_pending()) return;
  s.acc = value;
}

// RESCALE: the values found by the last RUN become the start values. A
// variable that no RUN has given a value keeps its start value, which would
// otherwise be lost.
void rescale() {
  for (ProfoptVariable& v : profopt_state().variables) {
    // The solver starts from factors of 1.0 on the start values, so a start of 2.0 with a found
    // value of 3.0 makes the next RUN begin at 3.0. The current value is kept, so a second RESCALE
    // in a row changes nothing more.
    if (v.current_value != kMissingReal) v.start_value = v.current_value;
  }
}

// ADD_SIMULATION; false when the sub-monitor is to be left.
bool add_simulation(std::string& line, i64& pos, const ProfoptWorkspaces& ws) {
  std::string answer(kFileNameWidth, ' ');
  if (sgteio.input() == allbl2.default_input) {
    gparfd("FILE NAME", line, pos, 1, answer, "NONE", "VOK", 0, filhlp);
  } else {
    gparcd("FILE NAME", line, pos, 1, answer, "NONE", nohelp);
  }
  // An error while the name is obtained leaves the sub-monitor; the failures further down return
  // true and stay in it.
  if (error_pending()) return false;
  std::string name = fixed_width(trim_blanks(answer), kFileNameWidth);
  fxdflt(name, "VOK");
  if (error_pending()) return false;
  name = std::string(trim_blanks(name));
  // Tested before anything is read, so that a mistyped name leaves the workspaces as they were.
  if (!std::filesystem::is_regular_file(name)) {
    st2err(kProfoptErrorCode, kProfoptRoutine, "FILE DOES NOT EXIST");
    return true;
  }
  output_line(" Checking store file");
  output_line(" Reading file ");
  read_workspace_file(name, ws);
  if (error_pending()) return true;
  // A file that holds no runnable setup ends the command without adding a simulation.
  if (!has_setup(ws.iw)) return true;
  const MainView m(ws.iw, ws.iw[dws::kMainRecord]);
  double end_time = 0.0;
  gparrd("End time:", line, pos, end_time, m[mainrec::kEndTime], nohelp);
  if (error_pending()) return true;
  ProfileOptimization& s = profopt_state();
  // The record number is the position in the list, counted from 1: with two simulations present
  // the new one gets 3. It starts without data sets.
  s.simulations.push_back({name, end_time, static_cast<i64>(s.simulations.size()) + 1, {}});
  return true;
}

// RUN; false when the sub-monitor is to be left.
bool run(Call& c) {
  ProfileOptimization& s = profopt_state();
  std::string original;
  if (!store_file_name(c.ws.iw, original)) return false;
  s.orgname = original;
  const i64 n = static_cast<i64>(s.variables.size());
  // The number of residuals: one for each measured point of each data set, so sets of 40 and 25
  // points give m = 65.
  i64 m = 0;
  for (const ProfoptSimulation& sim : s.simulations) {
    for (const ProfoptDataSet& d : sim.data_sets) m += d.npts;
  }
  if (n == 0 || m == 0) {
    st2err(kProfoptErrorCode, kProfoptRoutine,
           n == 0 ? "NO OPTIMIZATION VARIABLES ENTERED" : "NO EXPERIMENTAL DATA ENTERED");
    return true;
  }
  // A fit with no parameter that holds a variable would change nothing in
  // the simulation and report the start values as its result.
  if (std::none_of(s.parameters.begin(), s.parameters.end(),
                   [](const ProfoptParameter& p) { return p.holds_variable; })) {
    st2err(kProfoptErrorCode, kProfoptRoutine, "NO PARAMETER HOLDS AN OPTIMIZATION VARIABLE");
    return true;
  }
  hslmsg.unit = output_unit();
  std::array<i64, 4> ijkl = {1, 1, 0, 0};
  // The residuals start at 1.0, so that an evaluation that ends early
  // leaves no stale numbers behind.
  c.f.assign(static_cast<std::size_t>(m), 1.0);
  // The solver does not see the variables themselves but one factor per variable on its start
  // value. All factors begin at 1.0, which gives variables of very different size the same scale.
  c.x.assign(static_cast<std::size_t>(n), 1.0);
  // The work length depends on both counts: m = 10 and n = 2 give 80 + 4 * 31 = 204 reals.
  c.w.assign(static_cast<std::size_t>(8 * m + 2 * n * (2 * m + 2 * n + 7)), 0.0);
  c.have_x = true;
  i64 iprint = s.solver.iprint;
  // An evaluation that fails stops the solver as a cancellation does (its
  // status 3); the failure stays in the error state and RUN reports it.
  evaluation_failed() = false;
  // The complete set of tests is copied so that it can be put back after the solver returns;
  // without that, later solver calls would go on using the test of this RUN.
  const SolverCancellationTests engine_tests = solver_cancellation_tests;
  solver_cancellation_tests.user_abort = [](std::string_view name) -> i64 {
    if (evaluation_failed()) return 1;
    return engine_user_abort() != nullptr ? engine_user_abort()(name) : 0;
  };
  // Taken from the saved copy and not from solver_cancellation_tests, which by now holds the new
  // test; that one would call itself without end.
  engine_user_abort() = engine_tests.user_abort;
  const Va05Calfun calfun = [](i64 mm, i64 nn, double* f, double* x, void* data, void*, void*,
                               void*) {
    // Once an evaluation has failed, further calls return at once and leave f as it is, until the
    // solver reaches its next abort test and stops.
    if (evaluation_failed()) return;
    volken_prof_opt_fun(mm, nn, f, x, data, nullptr, nullptr, nullptr);
    if (error_pending()) evaluation_failed() = true;
  };
  // The address of the workspaces travels through the solver as its data argument and arrives in
  // calfun, which passes it on to volken_prof_opt_fun.
  va05ad(m, n, c.f.data(), c.x.data(), s.solver.dstep, s.solver.dmax, s.solver.acc,
         s.solver.maxfun, iprint, c.w.data(), ijkl.data(), &c.ws, calfun);
  solver_cancellation_tests = engine_tests;
  // The solver leaves its status in the fourth word of ijkl.
  last_solver_status() = ijkl[3];
  const bool failed = evaluation_failed() || error_pending();
  if (!failed) {
    // The last point the solver tried need not be the one it returns in x, so the returned point
    // is evaluated once more. This evaluation can fail too, hence the second test below.
    volken_prof_opt_fun(m, n, c.f.data(), c.x.data(), &c.ws, nullptr, nullptr, nullptr);
  }
  const bool last_failed = failed || error_pending();
  if (!last_failed) {
    for (ProfoptVariable& v : s.variables) {
      // Variable indices count from 1. A start value of 2e-5 with a found factor of 1.5 gives a
      // current value of 3e-5.
      const std::size_t k = static_cast<std::size_t>(v.index - 1);
      v.current_value = c.x[k] * v.start_value;
      c.x[k] = 1.0;
    }
  } else {
    // After a failure the current values are not touched, so RESCALE still works with those of an
    // earlier successful RUN, or skips variables that have none.
    std::fill(c.x.begin(), c.x.end(), 1.0);
  }
  // The failure stays pending over the clean-up, which must still run.
  i64 code = 0;
  std::string routine(6, ' ');
  std::string message(80, ' ');
  // The error is copied into code, routine and message and then cleared, so that the file reading
  // below starts without a pending error. It is raised again at the end.
  const bool pending = sg3err(code, routine, message);
  reserr();
  std::error_code ignored;
  // The overload with an error code does not throw, and a file that was never written is no error.
  std::filesystem::remove(s.tmpstrfil, ignored);
  std::filesystem::remove(s.expfil, ignored);
  // The evaluations were given these same workspaces, so the file named at the start of RUN is
  // read back into them.
  read_workspace_file(s.orgname, c.ws);
  s.initial.release();
  if (pending) {
    // An error from the clean-up gives way to the one that stopped the fit.
    reserr();
    st2err(code, trim_blanks(routine), trim_blanks(message));
  } else if (last_failed) {
    // Reached when an evaluation was marked as failed but its error is no longer pending, so that
    // RUN does not end without a message.
    st2err(kProfoptErrorCode, kProfoptRoutine, "OPTIMIZATION STOPPED BY A FAILED EVALUATION");
  }
  return true;
}

}  // namespace

i64& last_solver_status() {
  // Stays 0 until a RUN reaches the solver; a RUN turned away by its first checks leaves the
  // earlier status.
  static i64 status = 0;
  return status;
}

std::string profopt_temporary_name(std::string_view base, std::string_view extension) {
  // The process id keeps two processes from using the same file: base PROF_OPT, extension VOK and
  // process 4711 end in PROF_OPT4711.VOK.
  return concat({private_temp_folder(), base, std::to_string(static_cast<long long>(::getpid())), ".",
                 extension});
}

void vokopt(i64& next_module, Ws iw, Ws rova3, Ws rez, Ws scratch, Ws, Ws, Ws, Ws, Ws) {
  ProfileOptimization& s = profopt_state();
  // Called for its side effect: it creates the symbol store on the first entry and keeps the
  // existing one later.
  s.symbols();
  set_profopt_rez_workspace(rez);
  // Lives for one entry only, whereas profopt_state() lasts. The handlers hold references to it,
  // so it must outlive run_monitor.
  Call c;
  c.next_module = &next_module;
  c.ws = {iw, rova3, rez, scratch, pstwrk()};
  // The simulation already in the workspace becomes record 1 only while the list is empty, so
  // entering again adds no duplicate. Without a setup the list stays empty, and READ_PROFILE
  // refuses until ADD_SIMULATION has filled it.
  if (s.simulations.empty() && has_setup(iw)) {
    output_line("  allocating for setup");
    std::string name;
    if (!store_file_name(iw, name)) return;
    s.orgname = name;
    const double end_time = MainView(iw, iw[dws::kMainRecord])[mainrec::kEndTime];
    s.simulations.push_back({name, end_time, 1, {}});
  }
  s.tmpstrfil = profopt_temporary_name("PROF_OPT", "VOK");
  s.expfil = profopt_temporary_name("EXP_OPT", "EXP");

  std::array<MonitorHandler, kCommandCount> handlers;
  // Wraps a command that returns nothing so that the loop goes on after it. RUN, ADD_SIMULATION,
  // EXIT and BACK choose their step themselves and do without it.
  const auto next = [](auto f) {
    return [f](std::string& line, i64& pos) {
      f(line, pos);
      return MonitorStep::next;
    };
  };
  handlers[kHelp - 1] = next([](std::string& line, i64& pos) {
    nghelp(line, pos, commands().data(), kCommandCount);
  });
  handlers[kExit - 1] = [&next_module](std::string&, i64&) {
    next_module = -1;
    return MonitorStep::leave;
  };
  handlers[kBack - 1] = [](std::string&, i64&) { return MonitorStep::leave; };
  handlers[kSetInteractive - 1] = next([](std::string&, i64&) { set_interactive(); });
  handlers[kListParameters - 1] = next([](std::string&, i64&) { volken_list_mobility_parameters(); });
  handlers[kCheckParameter - 1] = next([rez](std::string& line, i64& pos) {
    std::string answer(kLineWidth, ' ');
    gparc("PARAMETER: ", line, pos, 5, answer, "", nohelp);
    if (!error_pending()) volken_check_parameter(to_upper(trim_blanks(answer)), rez);
  });
  handlers[kRun - 1] = [&c](std::string&, i64&) {
    return run(c) ? MonitorStep::next : MonitorStep::leave;
  };
  handlers[kReadProfile - 1] = next([rez](std::string& line, i64& pos) {
    if (profopt_state().simulations.empty()) {
      st2err(kProfoptErrorCode, kProfoptRoutine, "MUST SET STORE FILE FIRST");
      return;
    }
    volken_prof_read_profile(line, pos, rez);
  });
  handlers[kSetOptimizationParameter - 1] = next([rez](std::string& line, i64& pos) {
    volken_prof_set_optimization_parameter(line, pos, rez);
  });
  handlers[kListOptimizationParameters - 1] = next([](std::string&, i64&) { volken_prof_list_parameter(); });
  handlers[kEnterOptimizationVariable - 1] = next([](std::string& line, i64& pos) {
    volken_enter_optimization_variable(line, pos);
  });
  handlers[kListOptimizationVariables - 1] = next([&c](std::string&, i64&) {
    if (c.have_x) volken_list_optimization_variables(c.x.data());
    else volken_list_optimization_variables_no_x();
  });
  handlers[kSetOptimizingCondition - 1] = next(set_optimizing_condition);
  handlers[kRescale - 1] = next([](std::string&, i64&) { rescale(); });
  handlers[kAddSimulation - 1] = [&c](std::string& line, i64& pos) {
    return add_simulation(line, pos, c.ws) ? MonitorStep::next : MonitorStep::leave;
  };

  MonitorLoop loop;
  loop.prompt = "VOKOPT: ";
  loop.commands = commands();
  loop.handlers = handlers;
  loop.help = tophlp;
  loop.ambiguous_text = "ambiguous command, use help";
  loop.unknown_text = "no such command, use help";
  loop.on_error = [](i64) {
    // The error is cleared before the next command, since many commands test error_pending() after
    // a prompt and would take a leftover error for their own.
    i64 code = 0;
    sg1err(code);
    reserr();
    return MonitorStep::next;
  };
  loop.write_message = [](std::string_view text) {
    output_line(concat({" ", text}));
    // Flushed so that the message shows at once, even when output is buffered.
    unit_flush(output_unit());
  };
  std::string line(kLineWidth, ' ');
  run_monitor(loop, line);
}

}  // namespace vn
