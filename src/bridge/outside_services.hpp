// Services of subsystems above the run-mode dispatch that it calls. They
// are declared here, once, so that no bridge file includes a header of a
// folder above it; the owners' headers include this one.
#pragma once

#include "support/types.hpp"
#include <string>
#include <string_view>

namespace vn {

}  // namespace vn
