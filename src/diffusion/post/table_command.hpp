// TABULATE of the diffusion post-processor: the columns of a table symbol
// against the independent variable, on the screen or in a file.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// Asks for the table ("Name :") and the output file (extension "tab"),
// points the X axis at the table's columns and the Y axis at the
// independent variable, and collects and writes the rows. Errors (routine
// "VOKPST"): 1000 "NO SUCH TABLE", 3009 "INDEPENDENT VARIABLE NOT SET",
// 3011 "PLOT CONDITION NOT SET".
void tabulate(std::string& line, i64& pos, Ws post, Ws diffusion, Ws rez, Ws rova3, Ws scratch,
              i64& valid);

}  // namespace vn
