// The NORMAL step of STEP_WITH_OPTIONS: the stepping loop run over the
// initial equilibria, with the number of stable phases as listed variable.
#pragma once

#include "support/types.hpp"

namespace vn {

// Runs the ordinary stepping loop, or the re-entrant one while a Scheil
// calculation is active; errors of the loop are passed on.
void qstepp(Ws store, Ws w, Ws g);

}  // namespace vn
