// The ideal phase fractions of an interface finite volume: one half for
// the first phase that only the lower side holds and one half for the
// first phase that only the upper side holds.
#pragma once

#include "support/types.hpp"

namespace vn {

// fractions: n reals (out), all 0 but those two. set1, set2: n flags (1 =
// present). error 1 with "ERROR. PHASE SET MISMATCH." when either phase is
// missing (the first one's fraction may already be 0.5).
void mrxgridupdate_setidphfr(i64 n, double* fractions, const i64* set1, const i64* set2,
                             i64& error);

}  // namespace vn
