// Commands of the diffusion post-processor whose work is not in this
// engine yet: each sets 1000 "<COMMAND> NOT AVAILABLE YET" (its routine)
// and changes nothing, so that a caller never takes them for done.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// GENERATE_CONTOUR_DATA and DUMP_CONTOUR_DATA.
void pstgcd(std::string& line, i64& pos, Ws diri, Ws diffusion, Ws rez, Ws rova3);
void pstdcd(std::string& line, i64& pos);

}  // namespace vn
