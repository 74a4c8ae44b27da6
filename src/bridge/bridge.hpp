// Public declarations of the run-mode dispatch and Java bridge folder.
#pragma once

#include "bridge/engine_entries.hpp"
#include "bridge/run_mode_entries.hpp"
#include "bridge/equilibrium_entries.hpp"
#include "bridge/java_session.hpp"
#include "bridge/java_database_support.hpp"

#include <span>
#include <vector>

#include "support/types.hpp"

namespace vn {

// Java-side state and caches used when a workspace is saved or read. The
// Java side is not present yet: minimal weak forms (in the REZ folder's
// workspace-file code) keep no state and send nothing; the bridge's own
// definitions replace them.
//
// Drops the Java side's result caches.
void java_invalidate_caches();
// Records whether the loaded data are usable by the Java side (-1 or 0).
void set_vez6_compatibility_state(i64 state);
// True when a database is loaded and its data are usable by the Java side.
bool is_state_vez6_compatible();
// Checks that the two Gibbs energy systems agree (nothing in run mode 11).
void rez_consistency(Ws w);
// The Java side's serialised state as a workspace: its word 2 holds its
// length in words, word 3 the record of the state's bytes and word 4 their
// number (0 in run mode 11). Defined with the save files.
void getstateasworkspace(std::vector<i64>& state, i64 mode);
// Hands a serialised state (a workspace of state.size() words) to the Java
// side.
void setstatefromworkspace(std::span<const i64> state);

}  // namespace vn
