// What the time loop of a homogenization run asks of the grid, interface
// and phase-set handling after each step, and the storing of a cell's
// state into the diffusion workspace. Every routine leaves a non-zero
// error code on failure.
#pragma once

#include "support/types.hpp"

namespace vn {

// Tests with global minimisation whether phases outside a region's phase
// set have become stable in any of the m volumes whose n compositions the
// work array holds; found is set when a phase should be added.
void mrxcheck_phase_set(bool& found, i64 m, i64 n, i64 nph, i64 global_minimisation,
                        i64 excluded, const i64* phases, const i64* sets,
                        const i64* excluded_phases, const i64* excluded_sets, double t, double p,
                        const double* compositions, Ws rez, Ws iw, Ws rova3, Ws scratch,
                        i64& error);

// Counts the steps in which each region stays thinner than its limit:
// remove is set when a count reaches the configured number, overdue when
// one exceeds it; both are cleared on entry.
void mrxchkdelreg(i64 settings, Ws iw, bool& remove, bool& overdue);

// Checks the inactive phases and the fallback ghost phase after a step;
// changed is set when a phase status changed.
void mrxchkinactph(i64 settings, Ws iw, Ws rova3, Ws rez, Ws scratch, bool& changed, double time,
                   i64& error);

// Updates the grid of every cell after a step; grid_changed is set when
// any grid changed (the total volume count and the coupled system's
// arrays are then renewed). step_state is kept by the caller within one
// step; inactive is the inactive-phase flag shared with mrxchkinactph.
void mrxgridupdate(i64 settings, Ws iw, Ws rova3, Ws rez, Ws scratch, double* work, i64& error,
                   bool& grid_changed, i64& step_state, bool& inactive, bool final_step);

// Updates the grid of one cell; changed is set when its grid changed.
// skip leaves the interface correction out; new_phases is the flag of
// mrxgridupdate; last marks the run's last step.
void mrxgridupdate_cell(i64 settings, i64 cell, Ws iw, Ws rova3, Ws rez, Ws scratch,
                        double* work, i64& error, bool& changed, bool skip, i64& new_phases,
                        bool last);

// Stores the state of homogenization cell hom_cell into workspace cell
// ws_cell of time step time_step, for a cell of `volumes` volumes; the
// arrays the store needs are its own (work is not read).
void mrxdsave(i64 n, i64 nph, i64 ws_cell, i64 hom_cell, i64 time_step, i64& error, double* work,
              i64 volumes, Ws iw, Ws rova3, Ws rez, Ws scratch, double accuracy, double time);

}  // namespace vn
