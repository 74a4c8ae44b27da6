// The line tracers of a MAP that are not built yet: each stands in with an
// error saying that the tracer is not available yet.
#pragma once

#include "support/types.hpp"

namespace vn {

// Error of a tracer that is not available yet.
inline constexpr i64 kTracerMissing = 99997;

// Classic tracer: code in the restart code (0 a new MAP), out 1 or 2 to be
// called again, 0 when done, 1673 or a negative code on failure; cav the
// real work array of `size` reals, npr the integer work array (20).
void qormal(i64& code, i64 size, double* cav, i64* npr, Ws store, Ws w, Ws g);

}  // namespace vn
