// The diffusion module's one-line command entries, which hosts and the
// post-processor call. The diffusion
// console is not part of this engine yet: each entry refuses with an error
// and changes nothing.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

inline constexpr i64 kNoDiffusionConsole = 1234;

// The command entry: the line, two integer words, the REZ, ROVA-3,
// diffusion, scratch and post-processor workspaces, the console block,
// the size of the first part of the large block and its two parts, the
// line's length. Refused: error 1234 "DIFFUSION CONSOLE NOT AVAILABLE"
// (routine "VOKENT", reported), unless an error is pending, which is
// reported instead.
void vokent(std::string& line, i64& first, i64& second, Ws rez, Ws rova3, Ws diffusion,
            Ws scratch, Ws post, Ws console, i64 size, Ws large, Ws rest, i64 length);
void vokent_no_initialization(std::string& line, i64& first, i64& second, Ws rez, Ws rova3,
                              Ws diffusion, Ws scratch, Ws post, Ws console, i64 size, Ws large,
                              Ws rest, i64 length);

}  // namespace vn
