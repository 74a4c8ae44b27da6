// The console host: starts the engine, then runs the command monitor of one
// module after another. Each monitor returns the number of the next module
// (-1 ends the session, 0 goes back to the module it came from).
//
// Start-up points the engine's output and error units at its log file. A
// console must show its dialogue, so once the engine is up the host makes
// standard output (unit 6) the default output and error unit again; the log
// file stays open on its own unit for what the engine writes there.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "api/api.hpp"
#include "database/database.hpp"
#include "diffusion/console/command_monitor.hpp"
#include "rez/console/console.hpp"
#include "support/support.hpp"
#include "support/console_usage.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/stepmap.hpp"
#include "zuvo/console/console.hpp"
#include "modules/tab/tab.hpp"
#include "modules/reactor/reactor.hpp"
#include "modules/zur/zur.hpp"
#include "modules/ruride/ruride.hpp"
#include "modules/scheil/scheil_console.hpp"
#include "support/workspace.hpp"
#include "installation_folders.hpp"

namespace {

// A module monitor: reads command lines until EXIT, BACK or GOTO_MODULE and
// stores the number of the next module in its argument.
using Monitor = void (*)(vn::i64& next_module);

struct Module {
  const char* name;
  Monitor monitor;  // nullptr while the module is not part of this build
};

void run_sys(vn::i64& next_module);
void run_tdb(vn::i64& next_module);
void run_rez(vn::i64& next_module);
void run_rova3(vn::i64& next_module);
void run_tab(vn::i64& next_module);
void run_zur(vn::i64& next_module);
void run_reactor(vn::i64& next_module);
void run_ruride(vn::i64& next_module);
void run_scheil(vn::i64& next_module);
void run_diffusion(vn::i64& next_module);

// Module numbers as the monitors return them: 1 SYS, 2 TDB, 3 REZ, ...
const std::vector<Module>& modules() {
  static const std::vector<Module> table = {
      {"SYS", run_sys},      {"TDB", run_tdb},    {"REZ", run_rez},
      {"ROVA3", run_rova3},    {"DIRI", nullptr},   {"TAB", run_tab},
      {"ZUR", run_zur},      {"SCHEIL", run_scheil}, {"REACTOR", run_reactor},
      {"RURIDE", run_ruride},   {"DIFFUSION", run_diffusion},
      // The REZ module under its older name, with which set-up files start.
      {"GIBBS", run_rez},
  };
  return table;
}

// The module names as the monitors' module-switch question matches them.
const std::vector<std::string>& module_names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (const Module& m : modules()) list.push_back(vn::fixed_width(m.name, 40));
    return list;
  }();
  return names;
}

void run_sys(vn::i64& next_module) {
  const auto& names = module_names();
  vn::sysmon(next_module, static_cast<vn::i64>(names.size()), names.data(), vn::vokstp(),
             vn::p3pwrk());
}

// The database module: one database index for the session, 0 (the
// default database) until a database has been chosen.
void run_tdb(vn::i64& next_module) {
  static vn::i64 database = 0;
  const auto& names = module_names();
  vn::tdbmon(next_module, names.data(), static_cast<vn::i64>(names.size()), database,
             vn::Ws(vn::p3pwrk().at(vn::kRezFirstWord)), vn::vokpar(), vn::p3pwrk(), vn::vokstp());
}

// The REZ console on the engine's REZ and diffusion workspaces.
void run_rez(vn::i64& next_module) {
  const auto& names = module_names();
  vn::gsmon(next_module, static_cast<vn::i64>(names.size()), names.data(),
            vn::Ws(vn::p3pwrk().at(vn::kRezFirstWord)), vn::vokpar());
}

// The equilibrium console on the engine's ROVA-3, result-store, REZ and
// post-processor workspaces.
void run_rova3(vn::i64& next_module) {
  const auto& names = module_names();
  vn::qbquim(next_module, static_cast<vn::i64>(names.size()), names.data(), vn::p3pwrk(),
             vn::vokstp(), vn::Ws(vn::p3pwrk().at(vn::kRezFirstWord)), vn::pstwrk(), vn::Ws());
}

// The TAB module on a record workspace of its own, which holds its entered
// function and its stored reaction for the session.
void run_tab(vn::i64& next_module) {
  constexpr vn::i64 kTabWords = 20'000;
  static std::vector<vn::i64> words = [] {
    std::vector<vn::i64> w(kTabWords, 0);
    vn::winit(kTabWords, vn::kTabReservedWords, vn::Ws(w.data()));
    return w;
  }();
  const auto& names = module_names();
  vn::Ws rez(vn::p3pwrk().at(vn::kRezFirstWord));
  vn::chemon(next_module, names.data(), static_cast<vn::i64>(names.size()), vn::Ws(words.data()),
             vn::vokpar(), vn::pstwrk(), vn::vndata(), vn::p3pwrk(), vn::vokstp(), rez);
}

// The ZUR dialogue, which ends in the post-processor's monitor.
void run_zur(vn::i64& next_module) {
  const auto& names = module_names();
  vn::Ws rez(vn::p3pwrk().at(vn::kRezFirstWord));
  vn::potmon(next_module, static_cast<vn::i64>(names.size()), names.data(), vn::vokpar(), vn::vokstp(),
             vn::p3pwrk(), rez, vn::pstwrk(), vn::vndata());
}

// The REACTOR module on its own workspace, which keeps the design for the
// session while the REZ system stays the same.
void run_reactor(vn::i64& next_module) {
  const auto& names = module_names();
  vn::usrmon(next_module, static_cast<vn::i64>(names.size()), names.data(), vn::p3pwrk(),
             vn::Ws(vn::p3pwrk().at(vn::kRezFirstWord)), vn::vokstp());
}

// The assessment module on the engine's RURIDE workspace.
void run_ruride(vn::i64& next_module) {
  const auto& names = module_names();
  vn::qparrm(next_module, names.data(), static_cast<vn::i64>(names.size()), vn::p3pwrk(),
             vn::Ws(vn::vndata().at(vn::kRurideFirstWord)), vn::Ws(vn::p3pwrk().at(vn::kRezFirstWord)),
             vn::pstwrk(), vn::Ws(), vn::vokstp());
}

// The Scheil module: the run's further workspace is the second record
// workspace (the solute-trapping model needs its 200,000 words); DIRI
// gets its own workspaces.
void run_scheil(vn::i64& next_module) {
  const auto& names = module_names();
  vn::scheil_mon(next_module, names.data(), static_cast<vn::i64>(names.size()), vn::vokpar(),
                 vn::vokstp(), vn::p3pwrk(), vn::Ws(vn::p3pwrk().at(vn::kRezFirstWord)),
                 vn::pstwrk(), vn::vndata(), 40);
}

// The diffusion module on the engine's diffusion workspace, with the
// second record workspace as its scratch and snurre's two parts as its
// large and small scratch workspaces; the current time step is taken
// afresh from the workspace at every start.
void run_diffusion(vn::i64& next_module) {
  const auto& names = module_names();
  vn::i64 time_step = 0;
  vn::vokmon(next_module, static_cast<vn::i64>(names.size()), names.data(), time_step,
             vn::Ws(vn::p3pwrk().at(vn::kRezFirstWord)), vn::p3pwrk(), vn::vokpar(), vn::vokstp(),
             vn::pstwrk(), vn::vndata(), vn::kLargeScratchWords, vn::large_scratch(),
             vn::small_scratch());
}

void print_banner() {
  std::printf(" VN computational thermodynamics, version %s\n", VN_VERSION);
}

// Starts the engine: folders, the log file (its name is shown), the
// workspaces, then the console units and the start-up flags. Returns false
// when the engine could not start.
bool start_engine(int argc, char** argv) {
  vn_host::locate_installation_folders();
  vn::set_is_console();
  vn::vninit("", "", true);
  if (vn::error_pending()) {
    std::fprintf(stderr, " Start-up failed: %s\n",
                 std::string(vn::trim_blanks(vn::fel2.message)).c_str());
    return false;
  }
  std::printf(" Log file: %s\n", vn::mlopen_unit_info(vn::kLogUnit).name.c_str());

  // The dialogue on the terminal: output and error units, and the defaults
  // that re-initialisation, SET_COMMAND_UNITS and SET_INTERACTIVE_MODE fall
  // back on.
  vn::allbl2.default_output = vn::kStdoutUnit;
  vn::allbl2.default_error = vn::kStdoutUnit;
  vn::set_output_unit(vn::kStdoutUnit);
  vn::set_error_unit(vn::kStdoutUnit);

  // Start-up flags; a file named on the command line is run as a macro file.
  std::vector<std::string> args(argv + 1, argv + argc);
  vn::i64 length = 0;
  std::string file(512, ' ');
  std::string working_folder(512, ' ');
  vn::chkcif(length, file, working_folder, static_cast<vn::i64>(args.size()), args);
  if (length > 0) {
    std::string line = vn::fixed_width(vn::trim_blanks(file), 600);
    vn::i64 pos = 0;
    vn::i64 started = 0;
    vn::macbeg(line, pos, started);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // A request for the usage text answers it and starts no session.
  if (vn::asks_for_usage(std::vector<std::string>(argv + 1, argv + argc))) {
    std::fputs(vn::console_usage("vn").c_str(), stdout);
    return 0;
  }
  print_banner();
  if (!start_engine(argc, argv)) return 1;
  const vn::i64 count = static_cast<vn::i64>(modules().size());
  vn::i64 current = 1;
  vn::i64 previous = 1;
  while (current >= 1 && current <= count) {
    const Module& module = modules()[current - 1];
    if (module.monitor == nullptr) {
      vn::unit_write_line(vn::output_unit(), std::string(" Module ") + module.name +
                                                 " is not available in this build.");
      vn::unit_flush(vn::output_unit());
      current = 1;
      continue;
    }
    vn::i64 next = current;
    module.monitor(next);
    if (next == 0) next = previous;
    previous = current;
    current = next;
  }
  vn::resetterm();
  // A monitor leaves with an error still pending only when STOP_ON_ERROR
  // ended the session: a script must be able to tell that from EXIT.
  return vn::error_pending() ? 1 : 0;
}
