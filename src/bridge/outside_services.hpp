// Services of subsystems above the run-mode dispatch that it calls: the
// diffusion module's test for its ghost phase.
// They are declared here, once, so that no bridge file includes a header of
// a folder above it; the owners' headers include this one.
#pragma once

#include "support/types.hpp"
#include <string>
#include <string_view>

namespace vn {

// Diffusion module (diffusion/data/phase_lookup.cpp).
// True when phase is the recorded index of the ghost phase. Before the
// index has been recorded: error 9562 "GHOST PHASE INDEX NOT INITIALIZED"
// (routine "GHOST", written at once), and the answer is then true only
// for phase 0.
bool is_ghost_phase_index(i64 phase);

}  // namespace vn
