// The engine error code with which the precipitation numerics refuse a
// caller's argument.
#pragma once

#include "support/types.hpp"

namespace vn {

// A table too short or not rising, an empty interval, a rule or orbit code
// that is not held: the routine sets the engine's error state with this
// code and its own message and returns without a result.
inline constexpr i64 kNumericsArgumentError = 3430;

}  // namespace vn
