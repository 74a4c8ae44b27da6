// Phase look-ups of the diffusion module in the REZ workspace: the phase the
// equilibria compute for a phase (the phase of a name, shadow phases left
// out, and the ghost phase's index are kept by the data model).
#pragma once

#include <string_view>

#include "support/types.hpp"
#include "rez/data/ghost_phase_index.hpp"
#include "rez/data/phase_queries.hpp"

namespace vn {


// The phase that the equilibrium calculations compute for `phase`. The
// disordered part of an ordered phase is no phase of the equilibria (the
// data model keeps it hidden behind its ordered phase, whose Gibbs energy
// holds it): the ordered phase stands in for it, and setting the ordered
// phase's fractions leaves the averaged ones in the disordered part. Any
// other phase stands for itself. An error the caller holds is kept
// (the data model's ordered_phase_of).
i64 equilibrium_phase(i64 phase, Ws rez);

}  // namespace vn
