// Whether the time settings of a run let it reach its end time.
#pragma once

#include <string>

namespace vn {

// A run is refused when it would take more steps than this to reach its
// end time at its largest step.
inline constexpr double kMostTimesteps = 1.0e9;

// Why a run with these settings cannot reach its end time, or "" when it
// can: a largest (or fixed) step that does not change the end time, or
// one that needs more than kMostTimesteps steps. The values are taken as
// positive numbers (the callers refuse others first).
std::string timestep_advance_fault(double end_time, double largest);

}  // namespace vn
