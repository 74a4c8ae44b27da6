// ROVA-3 conditions set by the u-fraction to site-fraction conversion.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// Sets the ROVA-3 condition "text=value" (the scratch workspace as the
// console's store).
void dscond(const std::string& text, double value, Ws rova3, Ws rez);

}  // namespace vn
