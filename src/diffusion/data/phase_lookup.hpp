// Phase look-ups of the diffusion module in the REZ workspace: the phase of
// a name (shadow phases left out) and the index of the homogenization
// module's ghost phase.
#pragma once

#include <string_view>

#include "support/types.hpp"
#include "rez/data/outside_services.hpp"
#include "bridge/outside_services.hpp"

namespace vn {


// The phase that the equilibrium calculations compute for `phase`. The
// disordered part of an ordered phase is no phase of the equilibria (the
// data model keeps it hidden behind its ordered phase, whose Gibbs energy
// holds it): the ordered phase stands in for it, and setting the ordered
// phase's fractions leaves the averaged ones in the disordered part. Any
// other phase stands for itself. An error the caller holds is kept.
i64 equilibrium_phase(i64 phase, Ws rez);

// The ghost phase of the homogenization module: its current phase index
// (0 when it is not entered) and whether the index has been recorded.
struct GhostPhaseBlock {
  i64 index = 0;
  i64 initialised = kFalse;
};
extern GhostPhaseBlock ghost_phase;

// The phase index of "ZZVOLKEN_GHOST" (unique abbreviations allowed), 0
// when there is no such phase; an error the caller holds is kept.
i64 get_ghost_phase_index(Ws w);


}  // namespace vn
