// The fatal stop for broken internal record structure, and the tolerance
// test of the diffusion engines. The stop writes the reason on the error
// unit (and hands it to a graphical host as an exception event), then sets
// it as the error state: code kFatalStopCode, routine "DSTOP", the message
// as given. The process is never ended; every caller returns at once and
// abandons its operation without writing further.
#pragma once

#include <string_view>

#include "support/types.hpp"
#include "zuvo/equilibrium/outside_services.hpp"

namespace vn {

inline constexpr i64 kFatalStopCode = 1000;

// True when |x| is at most the tiny value 1e-36.
bool dzero(double x);

}  // namespace vn
