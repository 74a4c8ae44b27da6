// The console dialogue of the global minimiser's testing mode: the grid
// size and option asked for, or the grid counts read from a grid file,
// and the grid counts saved to a file after the grid is built.
#pragma once

#include "support/types.hpp"

namespace vn {

// Before the grid: computes the grid with the answers (mnrgpt, stic) or
// reads NG, the number of elements, mnrgpt and stic from a file
// (from_file := true, points := NG). End of input abandons the dialogue
// with an error.
void grid_settings_dialogue(i64& mnrgpt, i64& stic, i64& points, bool& from_file);
// After the grid: offers to save the counts and the grid's energies.
void grid_save_dialogue(i64 points, i64 elements, i64 mnrgpt, i64 stic);

}  // namespace vn
