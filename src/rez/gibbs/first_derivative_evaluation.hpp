// Evaluation of one phase that forms only the values and the first
// derivatives with respect to the constituent fractions: the temperature
// and pressure derivative words and the second derivatives in the result
// arrays keep what the last full calculation left there.
#pragma once

#include "support/types.hpp"

namespace vn {

// Phase record lokph, composition set ics (below 1 raised to 1 and written
// back). Error 1144 "NOT WITH TURBO" (GZQALL2) for a phase whose model the
// one-phase entries do not take; 1142 for more than 200 constituents.
// Afterwards the calculation key names the phase with values only, so that
// no caller takes the kept words for this calculation's.
void gzqall2(i64 lokph, i64& ics, Ws w);

}  // namespace vn
