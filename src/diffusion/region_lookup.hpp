// Regions of a cell found by their names, the site fractions of a phase at
// one grid point, and the positions of the regions from their grids.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// The region of the cell whose name the given name (compared unchanged)
// abbreviates: its chain record and definition record, the full name
// written back into name (cut or blank padded to its size). Errors
// (silent, "DRFIND"): 1234 "NO CELLS ENTERED" for cell 0, 1801
// "AMBIGUOUS REGION NAME" (the outputs then hold the second match), 1802
// "NO SUCH REGION" (outputs 0).
void drfind(i64& region, i64& definition, std::string& name, i64 cell, Ws iw);

// Stores y[0..m-1] as the site fractions of phase record lap of region
// definition lrg at grid point ipt. lrg, lap or ipt not above 0: error
// 1234 "LRG = 0 ", "LAP = 0 " or "IPT = 0 " (routine "DSYFW ", reported),
// nothing stored; so is a phase record without a site-fraction array.
void dsyfw(i64 lrg, i64 lap, i64 ipt, const double* y, Ws iw);

// For every cell of the time step, each region's lower interface (chain
// record word 4) after the first is the one before plus the width (last
// grid coordinate, 0 without a grid) of the region before.
void dupdgc(i64 time_step, Ws iw);

}  // namespace vn
