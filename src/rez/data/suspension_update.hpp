// The suspension update: brings the status of species and phases in line
// with the status of their elements and constituents.
#pragma once

#include "support/types.hpp"

namespace vn {

// Mode 1: species and phases, mode 2: phases only; messages on `unit` when
// it is positive. A species is suspended while one of its elements is
// (pseudo-elements such as the vacancy do not count); a phase while one of
// its sublattices has no constituent of an unsuspended species.
void gzsure(i64 mode, i64 unit, Ws w);

}  // namespace vn
