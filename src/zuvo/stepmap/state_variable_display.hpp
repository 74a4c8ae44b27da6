// Shows the value of a state variable on the output unit, for a host that
// wants to look at the current equilibrium during a map.
#pragma once

#include <string_view>

#include "support/types.hpp"

namespace vn {

// The state variable or dot derivative in name, read as SHOW_VALUE reads
// it, written on the output unit as name=value pairs (every instance of a
// wildcard), broken between pairs within 79 columns. Errors of the parser
// and of the value stay set; nothing is written then.
void qbshsv(std::string_view name, Ws w, Ws g);

}  // namespace vn
