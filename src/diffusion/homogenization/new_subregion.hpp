// A new subregion where a waiting phase has become stable: at the cell's
// lower boundary, between two subregions or at its upper boundary. ROVA-3
// decides whether the phase really forms there; if so, the subregion is
// cut out of the finite volume at that place with two new volumes,
// surfaces and boundary points, and that volume's content is shared among
// the old and new volumes by the phases each subregion holds.
#pragma once

#include "support/types.hpp"

namespace vn {

// new_phase: set 0 when the appearance is rejected or its equilibrium
// fails. new_subregion: set -1 when the subregion is made although a phase
// of only one neighbouring subregion is not stable (no properties are then
// computed). Neither case flag set: the upper boundary. q: the cell's
// first volume, the interface volume between the two subregions, or the
// cell's last volume. subregion, record, head: the subregion whose list
// holds the flagged inactive-phase record, the record and the list's head.
// work: nel (1 + nph + 6) reals and what the property evaluation needs.
void mrxgridupdate_newsubr2(i64& new_phase, i64& new_subregion, bool lower_boundary, bool between,
                            i64 root, i64 cell, i64 q, i64 subregion, i64 record, i64 head, Ws iw,
                            Ws rova3, Ws scratch, Ws rez, double* work, i64& error);

}  // namespace vn
