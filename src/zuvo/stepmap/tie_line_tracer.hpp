// The tie-line tracer of a MAP: follows the lines of a diagram whose
// tie-lines lie in the plane of the two axes, one line per call, from the
// start points of list 3 to the axis box or a node point.
#pragma once

#include "support/types.hpp"

namespace vn {

// One call: mapkod word 1 in, 0 or negative on the first call of a MAP,
// else the number of the next line; out, that number, 0 when the MAP is
// finished. Word 3 out: 1 while start points may remain, else 0.
void qmbtipmap(Ws mapkod, Ws store, Ws w, Ws g);

}  // namespace vn
