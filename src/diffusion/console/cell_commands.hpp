// The monitor's commands that edit cells and regions directly:
// CREATE_NEW_CELL, AMEND_CELL_DISTRIBUTION, SET_SURFACE_TENSION,
// DELETE_REGION and PARA_EQUILIBRIUM_MODEL. Answers come from the command
// line at pos; errors are left set for the monitor.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// A new cell behind the last one, made current (cell record and number):
// 1234 "ENTER DATA IN FIRST CELL FIRST" before any time step, "ENTER DATA
// IN CURRENT CELL FIRST" while the current cell has no region (routine
// "DSELCL"). Main-record word 99 := the new number.
void create_new_cell(std::string& line, i64& pos, i64& cell, i64& number, Ws iw);

// The current cell's distribution factor (default the present one). This
// and SET_SURFACE_TENSION refuse without a current cell: 1234 "ENTER DATA
// IN FIRST CELL FIRST" (routine "DSELCL").
void amend_cell_distribution(std::string& line, i64& pos, i64 cell, Ws iw);

// The cell's surface tension as a function of X, V, TIME and T, stored in
// cell word 6 and evaluated once at X = V = 1E-6, TIME = 1, T = 1000. The
// tree it replaces is kept: copies of the time step may share it.
void set_surface_tension(std::string& line, i64& pos, i64 cell, i64 number, Ws iw);

// Deletes the first region of the current cell that the answer
// abbreviates, with its start values in the current time step; 1700
// "ILLEGAL REGION NAME" (routine "VOKMON") for FIRST..., LAST... and a name
// of no region. `number` := the cell's number.
void delete_region(std::string& line, i64& pos, i64 lts, i64 cell, i64& number, Ws iw, Ws rova3,
                   Ws rez);

// Builds the paraequilibrium settings anew: one record per diffusion
// component that is not zero-volume (kind 1 AUTO, 2 percent, 3 negative
// number, 4 number). Yes drops the current time step's start values. A
// failing answer leaves the model off.
void para_equilibrium_model(std::string& line, i64& pos, i64 lts, Ws iw, Ws rez);

}  // namespace vn
