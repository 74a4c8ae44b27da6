// The global minimisation of the current equilibrium: from its conditions,
// the lowest hyperplane over the phase grids gives the stable phases, their
// composition sets, amounts and start constitutions, after which the
// equilibrium is calculated and verified against the grid; or the test of
// a calculated result for a grid point below its potentials' hyperplane.
#pragma once

#include "support/types.hpp"
#include "bridge/outside_services.hpp"

namespace vn {

// The entry: forwards to the run-mode entry qmjbsvx2.
void qmjbsv1(i64 mode, i64 message, i64* newphl, Ws w, Ws g);

}  // namespace vn
