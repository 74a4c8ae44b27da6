// Degrees of freedom of the current equilibrium. Minimal form until the
// count of conditions against the system's variables is part of the build:
// no condition is ever reported missing.
#pragma once

#include "support/types.hpp"

namespace vn {

// Degrees of freedom of the current equilibrium.
i64 iqfri(Ws rova3);

}  // namespace vn
