// The database tests look at the ROVA-3 command lines that the database
// module hands over: this program replaces the library's qequic (the
// library's functions are interposable) by a double that keeps the lines
// and, unless a test asks it to run them, runs nothing.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vn::testing {

// The lines received so far, oldest first, from their first non-blank
// character to their last.
std::vector<std::string>& qequic_lines();

// While true, each line is also handed to the library's own qequic (the
// real equilibrium console); false by default.
bool& qequic_runs_lines();

// When set, called with each line as kept, before it would run: a test
// makes a line fail there by setting the error state or vokdbg.failure_code.
// Empty by default; a test that sets it empties it again.
std::function<void(const std::string&)>& qequic_reaction();

}  // namespace vn::testing
