// The index of the homogenization module's ghost phase "ZZVOLKEN_GHOST",
// recorded whenever the phases of the workspace change, and the test of a
// phase index against it.
#pragma once

#include "support/types.hpp"

namespace vn {

// The ghost phase's current phase index (0 when it is not entered) and
// whether the index has been recorded.
struct GhostPhaseBlock {
  i64 index = 0;
  i64 initialised = kFalse;
};
extern GhostPhaseBlock ghost_phase;

// The phase index of "ZZVOLKEN_GHOST" (unique abbreviations allowed), 0
// when there is no such phase; an error the caller holds is kept.
i64 get_ghost_phase_index(Ws w);
// Records the current index of the ghost phase (0 when there is no such
// phase) and marks the block as initialised.
void init_ghost_phase_index(Ws w);
// True when phase is the recorded index of the ghost phase. Before the
// index has been recorded: error 9562 "GHOST PHASE INDEX NOT INITIALIZED"
// (routine "GHOST", written at once), and the answer is then true only
// for phase 0.
bool is_ghost_phase_index(i64 phase);

}  // namespace vn
