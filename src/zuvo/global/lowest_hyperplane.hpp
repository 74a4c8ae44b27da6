// The lowest hyperplane over the phase grids: the grid points whose
// hyperplane in composition and energy lies lowest at a target
// composition, their amounts, the chemical potentials of the elements, and
// for every phase the constitution of its grid point nearest that plane.
#pragma once

#include <vector>

#include "zuvo/global/grid_records.hpp"
#include "support/types.hpp"

namespace vn {

// The grids of the current equilibrium's phases, in list order; returns
// their number of points together.
i64 equilibrium_grids(std::vector<grid::phasegrid_t*>& grids, Ws w);

// Exchange search over the grids of the current equilibrium's phases.
// target: the element mole fractions (n = elements without the vacancy).
// Out, n entries each: point numbers, phase indices (0 an artificial
// member, -j suspended element j), amounts, potentials (divided by RT).
// Composition set 1 of every phase receives the site fractions of its
// point nearest the final plane. Errors 661 to 663, and 665 for a grid
// whose mole-fraction columns do not have n entries (routine "ROPTIM").
void roptim3(i64 mode, const double* target, i64* points, i64* phases, double* amounts,
             double* potentials, Ws w, Ws g);

}  // namespace vn
