// Start-up of the equilibrium console and REINITIATE_MODULE: a new REZ
// system (a changed stamp) throws the ROVA-3 data away and starts again
// with equilibrium 1 over the elements; REINITIATE_MODULE does the same on
// demand and keeps the defined components and their reference states.
#include <algorithm>

#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "rez/gibbs/models.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/help.hpp"
#include "support/outside_services.hpp"
#include "support/packed_text.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/equilibrium/rova3_options.hpp"
#include "zuvo/console/console_call.hpp"
#include "zuvo/console/console_state.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/stepmap.hpp"

namespace vn {

namespace {

// Header word 3 of a ROVA-3 workspace that the console has set up.
constexpr i64 kConsoleWorkspaceMark = 332;
// The error of qgetcm when the components do not fit the kept arrays.
constexpr i64 kTooManyComponents = 1604;
// Version shown in the console's banner.
constexpr double kConsoleVersion = 3.32;

i64* status_word(Ws rova3) { return rova3.at(r3h::kOptions); }

void fresh_workspace(Ws rova3) { qinit(rova3[2], rova3); }

}  // namespace

// The store-file names, equilibrium 1, the species table and the kept
// reference states: the common end of REINITIATE_MODULE, of the start-up
// after a new system and of DEFINE_COMPONENTS. The experiment modes create
// no equilibrium, and without one there is no record to take a reference
// state.
bool complete_reinitiation(Rova3Call& c, i64 kept) {
  Rova3ConsoleState& st = rova3_console_state();
  st.inifil = 0;
  // The default store-file name cut or blank padded to 256 characters, in
  // the names' own storage: the engine's component definitions come here
  // by the thousand.
  sstfil.default_name.resize(256);
  copy_to_width(sstfil.default_name, st.sssfil);
  sstfil.current = sstfil.default_name;
  if (!c.experiment()) {
    st.kdd = 2;
    qneweq(2, 1, c.rova3, c.rez);
    if (error_pending()) return false;
  }
  // The species table is built with the global-minimisation bits that the
  // user chose; they are set again afterwards. The new equilibrium has
  // built it as its last step, from the same species; the experiment modes
  // create none and build it here.
  const bool global_off = rova3_option_set(c.rova3, rova3_option::kGlobalOff);
  const bool global_off_by_user = rova3_option_set(c.rova3, rova3_option::kGlobalOffByUser);
  if (c.experiment()) {
    qspini(c.rova3, c.rez);
    return !error_pending();
  }
  c.rova3[r3h::kConsoleMark] = kConsoleWorkspaceMark;
  for (i64 i = 0; i < std::min(kept, kKeptComponents); ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    if (st.nphref[k] == 0) continue;
    qsetre(i + 1, st.nphref[k], st.tref[k], st.pref[k], c.rova3, c.rez);
    if (error_pending()) return false;
  }
  if (global_off) set_rova3_option(c.rova3, rova3_option::kGlobalOff, true);
  if (global_off_by_user) set_rova3_option(c.rova3, rova3_option::kGlobalOffByUser, true);
  return true;
}

namespace {

void banner() {
  const i64 out = output_unit();
  unit_write_line(out, "");
  unit_write_line(out, concat({" ZUVO version ", fmt_f(kConsoleVersion, 5, 2)}));
  unit_flush(out);
}

}  // namespace

bool rova3_start_up(Rova3Call& c) {
  Rova3ConsoleState& st = rova3_console_state();
  p3dtl.flag = 4711;
  st.table_switch = false;
  st.note_shown = 0;
  st.last_global_error = -1;
  ngstfi("rova3.hlp");

  i64 all_species = 0;
  const i64 stamp = kgsame(all_species, c.rez);
  const bool new_system = stamp != st.kgsama;
  if (new_system) {
    forget_element_species();
    qbpp.present_phase = 0;
    st.noshf = output_unit();
    st.nphref.fill(0);
    st.tref.fill(0.0);
    st.pref.fill(0.0);
    gsznot(c.rez);
  }
  if (!new_system && c.mode != MonitorMode::compile) return true;

  // The electron is never a component: suspended in the engine's own data.
  const i64 run_mode = get_preferred_run_mode();
  set_preferred_run_mode_no_compatibility_check(1);
  gzcsts(-1, 1, 0, 0, c.rez);
  set_preferred_run_mode_no_compatibility_check(run_mode);

  const i64 status = *status_word(c.rova3);
  fresh_workspace(c.rova3);
  // Global minimisation switched off for the time being by another module
  // keeps the console's settings.
  if (c.mode == MonitorMode::console && roptim2.mode < 0) *status_word(c.rova3) = status;
  if (error_pending()) return false;
  qcinit(c.rova3, c.rez);
  if (error_pending()) return false;
  std::fill(st.savcond.begin(), st.savcond.end(), ' ');
  if (c.mode == MonitorMode::console && get_zuvo_run_mode() != 2) banner();
  if (lens(st.sssfil) == 0) st.sssfil = fixed_width(sstfil.default_name, 256);
  st.kgsama = kgsame(all_species, c.rez);
  st.kept_components = 0;
  roptim1.system_changes = 1;
  clrb(3, status_word(c.rova3));
  clrb(4, status_word(c.rova3));
  mapmod.start_points_made = 0;

  switch (c.mode) {
    case MonitorMode::console:
    case MonitorMode::line:
      return complete_reinitiation(c, 0);
    case MonitorMode::compile:
      setb(7, status_word(c.rova3));
      fresh_workspace(c.rova3);
      if (error_pending()) return false;
      qcinit(c.rova3, c.rez);
      return !error_pending();
    case MonitorMode::edit:
      rez_consistency(c.rez);
      return !error_pending();
  }
  return true;
}

CommandEnd reinitiate_module(Rova3Call& c) {
  Rova3ConsoleState& st = rova3_console_state();
  qbpp.present_phase = 0;
  st.lcm.fill(0);
  st.nphref.fill(0);
  st.tref.fill(0.0);
  st.pref.fill(0.0);
  i64 kept = 0;
  {
    // Without a current equilibrium there are no reference states to keep;
    // more components than can be kept are not defined again at all.
    KeepPendingError outer;
    qgetcm(kept, st.lcm.data(), st.nphref.data(), st.tref.data(), st.pref.data(),
           kKeptComponents, c.rova3, c.rez);
    if (fel1.code == kTooManyComponents) {
      kept = 0;
      st.nphref.fill(0);
    }
    reserr();
  }
  st.kept_components = kept;
  fresh_workspace(c.rova3);
  if (error_pending()) return CommandEnd::check;
  qcinit(c.rova3, c.rez);
  if (error_pending()) return CommandEnd::check;
  if (c.experiment()) return CommandEnd::loop;
  if (kept > 0) {
    qsetcm(kept, st.lcm.data(), c.rova3, c.rez);
    if (error_pending()) {
      // The elements stay the components.
      i64 code = 0;
      sg1err(code);
      reserr();
    }
  }
  return complete_reinitiation(c, kept) ? CommandEnd::loop : CommandEnd::check;
}

}  // namespace vn
