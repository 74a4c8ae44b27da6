// The drivers of TTT diagrams (one isothermal run per temperature) and CCT
// diagrams (one cooling run per cooling rate).
#pragma once

#include "support/types.hpp"

namespace vn {

// Not yet available: status := 0 and nothing is run.
void tksimttt(i64 mode, i64& root, i64& status, Ws rova3, Ws rez, Ws w, Ws scratch);
void tksimcct(i64 mode, i64& root, i64& status, Ws rova3, Ws rez, Ws w, Ws scratch);

}  // namespace vn
