// The highest phase number of the system and the largest number of
// elements the minimiser handles.
#pragma once

#include "support/types.hpp"

namespace vn {

// Most elements the global minimisation handles.
inline constexpr i64 kGlobalMaxElements = 80;

// Highest phase number of the system (0 with none); `unused` is ignored.
i64 nphi(Ws g, i64 unused);

}  // namespace vn
