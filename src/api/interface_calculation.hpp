// Equilibrium calculations of the programming interface.
#pragma once

#include <string_view>

#include "support/types.hpp"

namespace vn {

// Computes the current equilibrium; when it fails, computes automatic
// start values and tries once more, whose outcome stands. The target
// arguments are taken for a stream calculation only.
void kzce(std::string_view target, i64 index1, i64 index2, double value, Ws rez, Ws rova3);

}  // namespace vn
