// SET_NUMERICAL_LIMITS: the iteration limit, the required accuracy, the
// smallest site fraction and the approximation of driving forces of
// metastable phases, kept in the ROVA-3 workspace header.
#pragma once

#include <string>

#include "support/support.hpp"

namespace vn {

// Asks "Maximum number of iterations" (below 1 taken as 1), "Required
// accuracy", "Smallest fraction" (both stored as given) and "Approximate
// driving force for metastable phases" (default Y whatever the setting),
// the stored values offered as defaults. At the console (mode 0) and in the
// experiment editor (mode 3) the fixed size limits are written first. A
// question that fails ends the command with its error. Nothing is done
// while an error is pending.
void qbqsnl(i64 mode, std::string& line, i64& pos, HelpRoutine help, Ws zw);

}  // namespace vn
