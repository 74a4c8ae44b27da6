// Building the grid of every phase of an equilibrium: the entry of the
// minimiser, the walk over the phase records and the build or refresh of
// one uncharged phase.
#pragma once

#include "support/types.hpp"

namespace vn::grid {

// Makes sure the system grid exists and builds or refreshes the grid of
// every phase of equilibrium record eq; errors are left pending.
void getgrid(i64 eq, Ws w, Ws g);
void createsystemgrid(i64 eq, Ws w, Ws g);
// The grid of the phase of phase record loc.
void calculatephasegrid(i64 loc, Ws w, Ws g);
void calculategridforneutralphase(i64 phase, Ws w, Ws g);
// Drops the key of the last one-phase calculation.
void invalidategescache();
// Walks every combination of one simplex mesh per sublattice of the phase
// without keeping anything.
void neutralgridsitefractions(i64 phase, i64 ndiv, Ws g);

}  // namespace vn::grid
