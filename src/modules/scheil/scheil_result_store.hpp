// What a Scheil run leaves for the rest of the system: the ROVA-3
// workspace saved before the run, the result store (the workspaces with
// the Scheil data blocks, then the stepped equilibria like the points of a
// STEP), the lever-rule solidification curve as an EXP file for the
// post-processor, and the phase-region header of the run's log.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"
#include "zuvo/equilibrium/scheil_mode.hpp"

namespace vn {

// True when a file name cannot go between the double quotes of a command
// line unchanged: it holds a double quote, ";" or "!". With the error set
// (1000 "ILLEGAL CHARACTER IN FILE NAME").
bool scheil_refuse_file_name(std::string_view name, std::string_view routine);

// Saves the ROVA-3 and REZ workspaces to the file (SAVE_WORKSPACES), with
// an initial equilibrium added first when add_equilibrium; the working
// folder is the same before and after.
void scheil_prepare_zuvo_file(std::string_view name, bool add_equilibrium, Ws g, Ws w, Ws scratch);

// The equilibrium solidification curve from the liquidus down, stepped in T
// with the workspace saved to rova3_file first and read back from it at the
// end (also when a line fails; the error is kept), drawn by the
// post-processor (post and console are its workspaces) into the EXP file
// named in cscheil_text.
void scheil_calculate_eq_curve(double liquidus, double step, std::string_view rova3_file,
                               bool spare, i64 liquid, Ws w, Ws scratch, Ws g, Ws post,
                               Ws console);

// Starts the store file named in sstfil: the ROVA-3 workspace with the
// Scheil data blocks, the REZ workspace and the host's state; then the
// result-store workspace is made empty.
void scheil_init_store_file(Ws w, Ws g, Ws store);
// Appends the result-store workspace to the store file.
void scheil_save_stepping_workspace(Ws store);

// Logs the phases whose amount relative to `reference` exceeds 1e-12 as
// " PHASE REGION: " A + B, and the heads of the step columns.
void scheil_write_phase_region_header(double reference, Ws g, Ws w);

}  // namespace vn
