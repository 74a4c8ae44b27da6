// The local equilibria of the classic sharp-interface model: for one trial
// state of a time step every boundary of every cell gets its conditions in
// its own ROVA-3 equilibrium (1000 * cell + boundary), is computed with one
// retry, and its interface compositions are written back into the element
// and constituent records of the regions on either side, the grid-point
// composition unknowns being numbered on the way.
#pragma once

#include <span>

#include "support/types.hpp"

namespace vn {

// Arguments: the time-step record lts, the time, the trial unknowns
// (x[i - 1] is unknown i), the diffusion, ROVA-3, second record and REZ
// workspaces, the composition vector u and a scratch array y that the
// stored profiles are rebuilt into afterwards (neither given: nothing is
// rebuilt), and a value not read. Returns
// the number of grid-point composition unknowns (also main-record word
// 53). Errors come back through the error state; a broken record structure
// ends the call through the fatal stop, the error left set.
i64 dcaleq(i64 lts, double time, std::span<const double> x, Ws iw, Ws p3, Ws ws2, Ws rez,
           double* u = nullptr, double* y = nullptr, i64 c = 0);

// The equilibria at the upper ends of the cells of a run of several cells
// (no coarsening), as dcaleq computes them from the common cell-boundary
// potentials, and the last region's upper-end values they give; the other
// boundaries are left alone. Para-equilibrium runs compute their interfaces
// themselves and take the cells' ends from here. Nothing is done for one
// cell. Errors as for dcaleq.
void dcaleq_cell_ends(i64 lts, double time, std::span<const double> x, Ws iw, Ws p3, Ws ws2,
                      Ws rez);

}  // namespace vn
