// Checks of the temperature function of the global conditions.
#pragma once

#include "support/types.hpp"

namespace vn {

// The first global function named "T" must be continuous at its range
// limits (within 0.1), start at time 0 and end at infinite time. Each
// failed check sets and writes error 1122 from "DCHKTT" and sends the host
// message 1001 with the full error line.
void dchktt(Ws iw);

}  // namespace vn
