// ROVA-3 command lines handed over by other modules (for example the
// actions of database type definitions). The equilibrium console is not
// part of this build yet: the line is kept for inspection and nothing is
// run.
#pragma once

#include <string>
#include <vector>

#include "support/types.hpp"

namespace vn {

// The lines received so far, oldest first (at most 100 are kept).
std::vector<std::string>& qequic_lines();

// Takes the command line from after pos (its first `length` characters).
void qequic(std::string& line, i64& pos, Ws rova3, Ws scratch, Ws rez, i64 length);

}  // namespace vn
