// The displacement check of a solved step: did an interface move too far
// compared with the length of its cell, or did a region's size change too
// much compared with the cell's size? When it did, the timestep is lowered
// (never below the smallest acceptable one) and the step is to be repeated.
#pragma once

#include "support/types.hpp"

namespace vn {

// True (a logical word) when the timestep in main word 2 was lowered; main
// word 18 is then 1. CHECK INTERFACE POSITION NO (main word 63 = 0) turns
// the check off.
i64 dcintp(i64 lts, Ws iw, Ws rez);

}  // namespace vn
