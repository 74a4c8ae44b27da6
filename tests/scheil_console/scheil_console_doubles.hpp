// The SCHEIL monitor's tests look at what it hands to the Scheil run and
// to DIRI: this program replaces the library's newsch, cpostp and lpostp
// (the library's functions are interposable). The run is recorded and,
// when a test asks for it, handed on to the library or failed with an
// error; the DIRI lines are only noted.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "support/types.hpp"

namespace vn::testing {

// The arguments of one newsch call, in their order.
struct NewschCall {
  bool use_global = false;
  double tstep = 0.0;
  double tend = 0.0;
  double max_remaining_liquid = 0.0;
  i64 liquid = 0;
  i64 bcc = 0;
  i64 fcc = 0;
  i64 n_backdiffusers = 0;
  std::array<i64, 5> backdiffusers{};
  bool back_diffusion = false;
  double cooling_rate = 0.0;
  double arm_spacing = 0.0;
  i64 primary = 0;
  i64 primary_set = 0;
  bool solute_trapping = false;
  i64 global_test_interval = 0;
  bool from_start_temperature = false;
  bool eq_curve = false;
  std::string finame;
  bool eval_segr_prof = false;
  i64 nr_segr_gp = 0;
  i64 backward_mode = 0;
  std::string xfname;
  Ws post, console, w, g, further;
  // What the run found in the run files' names and in the modules that
  // carry the other settings.
  std::string curve_file;
  double solidification_speed = 0.0;
  bool freeze_in = false;
  double freeze_in_end = 0.0;
  i64 freeze_in_steps = 0;
};

struct ScheilConsoleDoubles {
  std::vector<NewschCall> runs;
  bool run_library = false;      // hand the call on to the library's newsch
  bool fail_run = false;         // set an error instead of running
  std::vector<std::string> diri_lines;  // trailing blanks cut
  std::vector<i64> diri_keys;
  void clear() { *this = ScheilConsoleDoubles{}; }
};
ScheilConsoleDoubles& scheil_console_doubles();

}  // namespace vn::testing
