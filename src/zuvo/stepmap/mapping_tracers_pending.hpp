// The line tracers of a MAP that are not built yet: each stands in with an
// error saying that the tracer is not available yet.
#pragma once

#include "support/types.hpp"

namespace vn {

// Error of a tracer that is not available yet.
inline constexpr i64 kTracerMissing = 99997;

// Isopleth tracer: traces one line per call. mapkod is the caller's map
// state of 10 words.
void qmbipmap(Ws mapkod, Ws store, Ws w, Ws g);

}  // namespace vn
