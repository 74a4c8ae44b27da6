// Status words of the nonlinear solvers that their callers read back: the
// Powell solver's latest sum of squares, the fatal-message code of the
// equation driver's message package, and the debug settings that the
// diffusion engines and the console hand down to the solvers.
#pragma once

#include "support/types.hpp"

namespace vn {

// Sum of squares of the Powell solver's latest evaluation (the best one when
// it ends by restoring the best point); the interface solver sets it first.
struct Vokcm5Block {
  double sum_of_squares = 0.0;
};
extern Vokcm5Block vokcm5;

// Set by the abort routine of the nonlinear-equation driver's message
// package when a message is fatal; the interface solver clears it before a
// solve and treats a non-zero value as a failed solution.
struct SnserrBlock {
  i64 code = 0;
};
extern SnserrBlock snserr;

// Debug settings of the diffusion module: the debug level (0 to 4), and the
// code of the last ROVA-3 command that failed when it was sent from another
// module (0 while none failed; the sender clears it first).
struct VokdbgBlock {
  i64 level = 0;
  i64 failure_code = 0;
};
extern VokdbgBlock vokdbg;

}  // namespace vn
