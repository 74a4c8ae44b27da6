// Bringing the symbols tied to the current equilibrium up to date after a
// calculation: the console, stepping, Scheil and the assessment call it.
#pragma once

#include "support/types.hpp"

namespace vn {

// Evaluates every symbol of the current equilibrium's evaluation list, in
// list order, stopping at the first error (left set). Nothing is evaluated
// when an error is pending on entry or there is no current equilibrium.
void qaeval(Ws w, Ws g);

}  // namespace vn
