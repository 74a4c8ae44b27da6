// What a finished Scheil solidification leaves for the table writer and the
// post-processor: its averaged data points and the phases stable at its
// end. Until the Scheil module computes them there are none: the averaged
// data hold no variable and no point, and no phase is stable at the end.
#pragma once

#include <string>
#include <vector>

#include "support/types.hpp"
#include "zuvo/stepmap/outside_services.hpp"

namespace vn {
}  // namespace vn
