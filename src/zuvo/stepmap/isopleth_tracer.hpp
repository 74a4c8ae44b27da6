// The isopleth tracer of a MAP: follows the zero-phase-fraction lines of a
// diagram whose tie-lines leave the plane of the two axes, one line per
// call, from the start points of list 3 to a node point or an axis limit.
#pragma once

#include "support/types.hpp"

namespace vn {

// One call: mapkod word 1 in, 0 or negative on the first call of a MAP,
// else the code of the next line; out, that code, 0 when the MAP is
// finished. Word 3 out: 1 while the tracer is to be called again, else 0.
void qmbipmap(Ws mapkod, Ws store, Ws w, Ws g);

}  // namespace vn
