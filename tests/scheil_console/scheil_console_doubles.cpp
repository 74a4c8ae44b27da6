/*
 * Defines newsch, cpostp and lpostp inside the test program, so that the monitor's calls land here
 * instead of in the library. The replacements write into one recorder shared by the whole process,
 * which the tests read and clear. newsch copies its arguments and the settings held in other
 * modules first and looks at the recorder's flags afterwards: a requested failure wins over a
 * requested hand-on. With neither flag set it returns without touching its reference arguments.
 */
#include "scheil_console/scheil_console_doubles.hpp"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "modules/scheil/scheil_result_store.hpp"
#include "modules/scheil/scheil_run.hpp"
#include "modules/scheil/scheil_support_modules.hpp"
#include "modules/scheil/solute_trapping_variables.hpp"
#include "post/post_monitor.hpp"
#include "support/error_state.hpp"
#include "support/text.hpp"

namespace vn {

namespace testing {

ScheilConsoleDoubles& scheil_console_doubles() {
  static ScheilConsoleDoubles doubles;
  return doubles;
}

}  // namespace testing

namespace {

using Newsch = decltype(&newsch);

// Finds the library's newsch once and keeps the pointer. The mangled name is read back from this
// program's own newsch, so a changed parameter list needs no edit here.
Newsch library_newsch() {
  static const Newsch next = [] {
    Dl_info info{};
    dladdr(reinterpret_cast<void*>(&newsch), &info);
    // RTLD_NEXT searches the objects loaded after this one; a default lookup could return this
    // newsch again and recurse without end.
    void* found = info.dli_sname != nullptr ? dlsym(RTLD_NEXT, info.dli_sname) : nullptr;
    if (found == nullptr) {
      std::fputs("scheil_console_doubles: the library's newsch was not found\n", stderr);
      std::abort();
    }
    return reinterpret_cast<Newsch>(found);
  }();
  return next;
}

}  // namespace

void newsch(bool use_global, double tstep, double tend, double max_remaining_liquid, i64 liquid,
            i64 bcc, i64 fcc, i64 n_backdiffusers, const i64* backdiffusers,
            bool use_back_diffusion, double& cooling_rate, double& arm_spacing, i64& primary,
            i64& primary_set, bool use_solute_trapping, i64 global_test_interval,
            bool& calc_above_liquidus, bool calc_eq_curve, std::string_view finame,
            bool eval_segr_prof, i64 nr_segr_gp, i64 backward_mode, std::string_view xfname,
            Ws post, Ws console, Ws w, Ws g, Ws further) {
  testing::NewschCall r;
  r.use_global = use_global;
  r.tstep = tstep;
  r.tend = tend;
  r.max_remaining_liquid = max_remaining_liquid;
  r.liquid = liquid;
  r.bcc = bcc;
  r.fcc = fcc;
  r.n_backdiffusers = n_backdiffusers;
  // Copies five entries whatever n_backdiffusers says, so the caller's array must hold at least
  // five.
  for (std::size_t k = 0; k < r.backdiffusers.size(); ++k) r.backdiffusers[k] = backdiffusers[k];
  r.back_diffusion = use_back_diffusion;
  r.cooling_rate = cooling_rate;
  r.arm_spacing = arm_spacing;
  r.primary = primary;
  r.primary_set = primary_set;
  r.solute_trapping = use_solute_trapping;
  r.global_test_interval = global_test_interval;
  r.from_start_temperature = calc_above_liquidus;
  r.eq_curve = calc_eq_curve;
  r.finame = std::string(finame);
  r.eval_segr_prof = eval_segr_prof;
  r.nr_segr_gp = nr_segr_gp;
  r.backward_mode = backward_mode;
  r.xfname = std::string(xfname);
  r.post = post;
  r.console = console;
  r.w = w;
  r.g = g;
  r.further = further;
  // These settings do not come as arguments. They are read before any hand-on, so the record shows
  // what the caller had set and not what the run left behind.
  r.curve_file = std::string(trim_blanks(cscheil_text.exp_name));
  r.solidification_speed = scheil_solute_trapping_variables::velocity;
  r.freeze_in = scheil_freeze_in::is_freeze_in_calculation();
  r.freeze_in_end = scheil_freeze_in::get_freeze_in_end_temperature();
  r.freeze_in_steps = scheil_freeze_in::get_number_of_freeze_in_steps();
  testing::ScheilConsoleDoubles& d = testing::scheil_console_doubles();
  // Recorded ahead of the failure branch, so a run that is made to fail still counts in runs.
  d.runs.push_back(r);
  if (d.fail_run) {
    st2err(7856, "NEWSCH", "SCHEIL RUN FAILED");
    return;
  }
  if (d.run_library) {
    library_newsch()(use_global, tstep, tend, max_remaining_liquid, liquid, bcc, fcc,
                     n_backdiffusers, backdiffusers, use_back_diffusion, cooling_rate, arm_spacing,
                     primary, primary_set, use_solute_trapping, global_test_interval,
                     calc_above_liquidus, calc_eq_curve, finame, eval_segr_prof, nr_segr_gp,
                     backward_mode, xfname, post, console, w, g, further);
  }
}

void cpostp(std::string_view line, Ws, Ws, Ws, Ws, Ws, i64& module, i64) {
  testing::scheil_console_doubles().diri_lines.emplace_back(trim_blanks(line));
  module = 0;
}

void lpostp(i64& module, Ws, Ws, Ws, Ws, Ws, i64& key, i64) {
  testing::scheil_console_doubles().diri_keys.push_back(key);
  module = -1;
}

}  // namespace vn
