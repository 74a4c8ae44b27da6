// Setting blocks of the equilibrium console that are saved with the ROVA-3
// workspace: two console setting words and one start-value word.
#pragma once

#include "support/types.hpp"

namespace vn {

// Two console setting words.
using QbppBlock = WordBlock<2>;
extern QbppBlock qbpp;
// Start-value setting: word 1 is kept with the workspace.
using IntstiBlock = WordBlock<1>;
extern IntstiBlock intsti;

}  // namespace vn
