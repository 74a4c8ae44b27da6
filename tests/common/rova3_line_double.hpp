// The database tests look at the ROVA-3 command lines that the database
// module hands over: this program replaces the library's qequic (the
// library's functions are interposable) by a double that keeps the lines
// and, unless a test asks it to run them, runs nothing.
#pragma once

#include <string>
#include <vector>

namespace vn::testing {

// The lines received so far, oldest first, from their first non-blank
// character to their last.
std::vector<std::string>& qequic_lines();

// While true, each line is also handed to the library's own qequic (the
// real equilibrium console); false by default.
bool& qequic_runs_lines();

}  // namespace vn::testing
