// The fatal stop for broken internal record structure. It writes the reason
// on the error unit (and hands it to a graphical host as an exception
// event). Under the console program it then ends the process with a failure
// status; under the programming and host interfaces it sets the reason as
// the error state (code kFatalStopCode, routine "DSTOP", the message as
// given), and every caller returns at once and abandons its operation
// without writing further.
#pragma once

#include <string_view>

#include "support/types.hpp"

namespace vn {

inline constexpr i64 kFatalStopCode = 1000;

// Writes " DSTOP: " and the message (" DSTOP: UNKNOWN REASON" when it is
// blank), cut or padded to 100 characters, on the error unit, then stops as
// described above.
void dstop(std::string_view message);

}  // namespace vn
