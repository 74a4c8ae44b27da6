// The diffusion module's time-step selection, which hosts and the
// post-processor call. Not part of this engine yet: it refuses with an
// error and changes nothing.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

inline constexpr i64 kNoDiffusionConsole = 1234;

// SELECT_TIMESTEP with its answers from the line. Refused: error 1234
// "DIFFUSION CONSOLE NOT AVAILABLE" (routine "DSELTS", reported), unless
// an error is pending, which is reported instead.
void dselts(std::string& line, i64& pos, Ws diffusion, Ws rez);

}  // namespace vn
