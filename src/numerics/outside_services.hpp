// Blocks of subsystems above this folder that the solvers write: the output
// unit of the least-squares minimiser (defined in modules/modules_blocks.cpp).
// It is declared here, once, so that no numerics file includes a header of a
// folder above it; the owners' headers include this one.
#pragma once

#include "support/types.hpp"

namespace vn {

// Unit on which the least-squares minimiser writes all its output; the
// assessment optimiser and the profile optimiser set it before they call.
struct HslmsgBlock {
  i64 unit = 0;
};
extern HslmsgBlock hslmsg;

}  // namespace vn
