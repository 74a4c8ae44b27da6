// Doubles in front of library routines that the interpolation scheme calls:
// each records what reaches it and hands the call on to the library's own
// routine, unless a test asks it for a fixed answer.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/types.hpp"

namespace vn::testing {

// Conditions set through dscond: the name text as passed, and the value.
std::vector<std::pair<std::string, double>>& dscond_calls();
// Equilibrium numbers that qneweq was asked to create.
std::vector<i64>& qneweq_numbers();
// Lines handed to the symbol entry qbensy, from their first non-blank
// character to their last.
std::vector<std::string>& qbensy_lines();
// Free memory in megabytes that getmem reports; below 0 (the default) the
// library's figure.
i64& getmem_free_megabytes();

}  // namespace vn::testing
