// Regions of a cell found by their names and the positions of the regions
// from their grids (the site-fraction stores are in site_fraction_profiles).
#pragma once

#include <string>

#include "diffusion/data/site_fraction_profiles.hpp"
#include "support/types.hpp"

namespace vn {

// The region of the cell whose name the given name (compared unchanged)
// abbreviates: its chain record and definition record, the full name
// written back into name (cut or blank padded to its size). Errors
// (silent, "DRFIND"): 1234 "NO CELLS ENTERED" for cell 0, 1801
// "AMBIGUOUS REGION NAME" (the outputs then hold the second match), 1802
// "NO SUCH REGION" (outputs 0).
void drfind(i64& region, i64& definition, std::string& name, i64 cell, Ws iw);

// For every cell of the time step, each region's lower interface (chain
// record word 4) after the first is the one before plus the width (last
// grid coordinate, 0 without a grid) of the region before.
void dupdgc(i64 time_step, Ws iw);

// Re-bases every cell of the time step: each region's grid is shifted so
// that its first point is 0, and the chain records' positions (word 4)
// become running sums of the region widths from max(0, the first
// position); the closing record gets the cell's upper end. w receives the
// new coordinates of each region in turn (at least n reals).
void dgrdup(i64 time_step, Ws iw, double* w);

}  // namespace vn
