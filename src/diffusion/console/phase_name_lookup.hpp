// The phase question shared by the set-up commands.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// Asks "PHASE NAME: " (the default shown when it holds a non-blank
// character) for a phase name, optionally followed by "#" and a
// composition-set number; without "#", a phase of several composition
// sets asks "COMPOSITION SET " (default 1). `answer` receives the name,
// upper-cased, "#" and what follows blanked. A set above the phase's
// count: error 1234 "NO SUCH COMPOSITION SET" (routine "LP3SPP"). Errors
// are set silently.
void dgtphn(std::string& line, i64& pos, std::string_view default_phase, i64& phase, i64& set,
            std::string& answer, Ws rez);

}  // namespace vn
