// The Java side's part of the run-mode routing: which phases it can serve.
// The run-mode words and the routing codes are in support/run_modes.hpp;
// the bridge registers its answers there when the library loads.
#pragma once

#include "support/run_modes.hpp"
#include "support/types.hpp"

namespace vn {

// Whether the phase (index) can be served by the Java side: not when one of
// its status bits 13, 15, 17, 25, 26, 27, 28 is set, nor when it is the
// homogenization model's ghost phase.
bool isjavacompatiblephase(i64 phase, Ws w);

}  // namespace vn
