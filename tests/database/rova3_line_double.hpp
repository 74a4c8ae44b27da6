// The database tests look at the ROVA-3 command lines that the database
// module hands over without running the equilibrium console: this program
// replaces the library's qequic (the library's functions are interposable)
// by a double that keeps the lines and runs nothing.
#pragma once

#include <string>
#include <vector>

namespace vn::testing {

// The lines received so far, oldest first, from their first non-blank
// character to their last.
std::vector<std::string>& qequic_lines();

}  // namespace vn::testing
