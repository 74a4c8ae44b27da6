// Phase look-ups of the diffusion module in the REZ workspace: the phase of
// a name (shadow phases left out) and the index of the homogenization
// module's ghost phase.
#pragma once

#include <string_view>

#include "support/types.hpp"

namespace vn {

// Index of the phase whose name (upper-cased) is the given one or is
// abbreviated by it unambiguously, among the phases whose names hold no
// "&". Otherwise error "NO PHASE NAMED " + name (routine "DGSPHA").
void dgspha(std::string_view name, i64& phase, Ws w);

// The ghost phase of the homogenization module: its current phase index
// (0 when it is not entered) and whether the index has been recorded.
struct GhostPhaseBlock {
  i64 index = 0;
  i64 initialised = kFalse;
};
extern GhostPhaseBlock ghost_phase;

// Records the current index of the ghost phase "ZZVOLKEN_GHOST" (0 when
// there is no such phase) and marks the block as initialised.
void init_ghost_phase_index(Ws w);
// True when phase is the recorded index of the ghost phase. Before the
// index has been recorded: error 9562 "GHOST PHASE INDEX NOT INITIALIZED"
// (routine "GHOST", written at once), and the answer is then true only
// for phase 0.
bool is_ghost_phase_index(i64 phase);

}  // namespace vn
