// The programming interface's scratch workspace kz1 (40,000 words): handed
// to start-up as the second record workspace, to the database and ROVA-3
// command lines that the interface runs, and to the interpolation scheme's
// ROVA-3 command lines as their extra workspace.
#pragma once

#include "support/types.hpp"

namespace vn {

inline constexpr i64 kKz1Words = 40'000;

Ws kz1();

}  // namespace vn
