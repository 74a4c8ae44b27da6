// The listing of a piecewise function of the diffusion workspace, range by
// range.
#pragma once

#include <string_view>

#include "support/types.hpp"

namespace vn {

// Writes on `unit` the ranges whose first one `place` (a workspace word)
// holds: for each range its interval line (temperature or time interval;
// an infinite high time as " TO *") and "   <name> = <expression>".
// Without a range: " NO FUNCTION ENTERED FOR <name>". dwrtmp is the same
// listing under its second name.
void dwrtms(i64 unit, std::string_view name, i64 place, Ws iw);
void dwrtmp(i64 unit, std::string_view name, i64 place, Ws iw);

}  // namespace vn
