// The fatal stop for broken internal record structure: the reason goes to
// the error unit (and to a graphical host as an exception event); under a
// console host the process then ends with a failure status, otherwise the
// call returns and the caller abandons its operation.
#pragma once

#include <string_view>
#include "zuvo/equilibrium/outside_services.hpp"

namespace vn {


}  // namespace vn
