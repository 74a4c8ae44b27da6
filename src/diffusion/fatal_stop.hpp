// The fatal stop for broken internal record structure: the reason goes to
// the error unit (and to a graphical host as an exception event); under a
// console host the process then ends with a failure status, otherwise the
// call returns and the caller abandons its operation.
#pragma once

#include <string_view>

namespace vn {

// Writes " DSTOP: " and the message (" DSTOP: UNKNOWN REASON" when it is
// blank), at most 100 characters.
void dstop(std::string_view message);

}  // namespace vn
