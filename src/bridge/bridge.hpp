// Public declarations of the run-mode dispatch and Java bridge folder.
#pragma once

#include "bridge/consistency_checks.hpp"
#include "bridge/database_text_mirroring.hpp"
#include "bridge/java_side.hpp"
#include "bridge/result_comparison.hpp"
#include "bridge/run_mode_entries.hpp"
#include "bridge/run_modes.hpp"
#include "bridge/state_mirroring.hpp"

#include <span>
#include <vector>

#include "support/types.hpp"

namespace vn {

// The Java side's serialised state as a workspace: its word 2 holds its
// length in words, word 3 the record of the state's bytes and word 4 their
// number (0 while the engine's own system serves alone). Defined with the
// save files.
void getstateasworkspace(std::vector<i64>& state, i64 mode);
// Hands a serialised state (a workspace of state.size() words) to the Java
// side.
void setstatefromworkspace(std::span<const i64> state);

}  // namespace vn
