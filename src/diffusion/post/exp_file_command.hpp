// MAKE_EXPERIMENTAL_DATAFILE of the diffusion post-processor: the current
// diagram's curves as EXP text on the screen or in a file.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// Asks for the output file ("SCREEN" or a name, extension "exp"), builds
// the curves when `valid` is 0 and writes them. An axis without a
// variable: 3004 " X- OR Y-AXIS NOT DEFINED" (VOKPST).
void make_experimental_datafile(std::string& line, i64& pos, Ws post, Ws diffusion, Ws rez,
                                Ws rova3, Ws scratch, i64& valid);

}  // namespace vn
