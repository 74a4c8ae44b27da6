// After a calculation: does a phase lie inside its spinodal, i.e. is its
// constitution unstable against splitting into two composition sets? A
// stable phase there means a missed miscibility gap; an entered phase
// there may need a second composition set. Runs only while the stability
// check is switched on (option bit 3 of the ROVA-3 header).
#pragma once

#include "support/types.hpp"

namespace vn {

// mode 0 reports an entered phase inside its spinodal as error 1367, mode 1
// only warns about it (when option bit 4 asks for unstable phases too),
// other modes ignore such phases. A stable phase inside its spinodal gives
// 1366 with its record in iout (0 otherwise; unchanged while the check is
// off). Errors are set silently with routine "QBSTBW".
void qbstbw(i64 mode, i64& iout, Ws w, Ws g);

}  // namespace vn
