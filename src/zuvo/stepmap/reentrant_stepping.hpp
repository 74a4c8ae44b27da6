// The stepping loop of a running Scheil calculation, which ends a line at
// every phase boundary and can return to its caller between lines.
#pragma once

#include <string_view>

#include "support/types.hpp"

namespace vn {

// Not available yet: sets 1790 "Re-entrant stepping is not available"
// (routine "QSTEPLR") and leaves every argument unchanged.
void qsteplr(i64& istep, i64& nv, double* cav, i64* npr, std::string_view yaxel, i64& ncol, Ws store,
             Ws w, Ws g);

}  // namespace vn
