// ROVA-3 conditions set by the u-fraction to site-fraction conversion.
#pragma once

#include <string>

#include "ips/outside_services.hpp"
#include "support/types.hpp"

namespace vn {

// dscond, the ROVA-3 condition "text=value" (the scratch workspace as the
// console's store), is declared in ips/outside_services.hpp.

}  // namespace vn
