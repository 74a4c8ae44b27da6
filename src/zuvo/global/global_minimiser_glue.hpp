// Services that the global minimiser leans on and that are not built yet:
// the constitution improvement of mapping and the result store do nothing.
// Also the highest phase number of the system and the largest number of
// elements the minimiser handles.
#pragma once

#include "support/types.hpp"

namespace vn {

// Most elements the global minimisation handles.
inline constexpr i64 kGlobalMaxElements = 80;

// Highest phase number of the system (0 with none); `unused` is ignored.
i64 nphi(Ws g, i64 unused);
// Improves the constitutions of the phase records: nothing yet.
void qbrsph2(double* work, i64 eq, Ws w, Ws g);

}  // namespace vn
