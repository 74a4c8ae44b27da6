// The entry through which the host starts a precipitation simulation.
#pragma once

#include "support/types.hpp"

namespace vn {

// Names the result files "TKDATA.NUV" and "TKDATATTT.NUV", resets the
// progress reports and runs the driver of the simulation type (condition
// word 5): 2 the TTT driver, 3 the CCT driver, any other the isothermal
// and multi-stage driver. root := workspace word 4.
void tksim2(i64 mode, i64& root, i64& status, Ws rova3, Ws rez, Ws w, Ws scratch);

}  // namespace vn
