// The objective function of the profile optimisation: every evaluation
// re-runs the stored simulations with the trial values of the variables and
// gives one residual (simulated - measured) per measured point; each data
// set is also drawn beside its simulated profile.
#pragma once

#include <functional>
#include <string>

#include "support/types.hpp"

namespace vn {

// The workspaces that an evaluation works on, handed through the solver.
struct ProfoptWorkspaces {
  Ws iw;
  Ws rova3;
  Ws rez;
  Ws scratch;
  Ws diri;
};

// What an evaluation calls outside the engine's numbers: the
// post-processor's command-line entry. Tests replace it.
struct ProfoptServices {
  std::function<void(std::string& line, const ProfoptWorkspaces& ws)> post_command;
};
ProfoptServices& profopt_services();
// The services of a library just loaded.
void reset_profopt_services();

// The residual function handed to the solver; `data` points at the
// ProfoptWorkspaces of the run.
void volken_prof_opt_fun(i64 m, i64 n, double* f, double* x, void* data, void*, void*, void*);
// Prepares one simulation: reads its store file, keeps only the first time
// step, sets its end time and saves it to the temporary store file.
void volken_prof_init_file(std::string_view store_file, std::string_view temporary, double end_time,
                           const ProfoptWorkspaces& ws);
// In front-end mode tells the front end which plot follows.
void select_plot_tab(i64 plot, Ws diri);
// Front-end mode as the evaluation sees it: the engine runs under the
// graphical front end and the DIRI workspace has a plot record whose own
// device is the front end's.
bool profopt_front_end(Ws diri);

// The name under which the diagram of data set k of a store file is
// dumped and titled ("mysim_3").
std::string profopt_plot_name(std::string_view store_file, i64 set_number);

}  // namespace vn
