// Checks of a ROVA-3 workspace read from a file, made on the scratch copy
// before it replaces the live workspace: every record that the header
// leads to, directly or through a list, must lie inside the words in use,
// and every list must end.
#pragma once

#include "support/types.hpp"

namespace vn {

// True when every header address and list of the ROVA-3 workspace w (its
// words 1..used in use) stays inside those words: the lists of the header,
// the workspace's comment, the current equilibrium (0 or a record of the
// equilibrium list), and under each equilibrium its comment, species bit
// set and the lists of its evaluations, experiments, axes, components,
// species (each with its bit in the equilibrium's species bit set), phases
// (with their work records, feature blocks, matrix dimension and the symbol
// of a Gibbs-energy addition), potentials and conditions. A list longer than
// the words in use has a loop.
bool rova3_records_fit(Ws w, i64 used);
// rova3_records_fit, and every record that names REZ data names what the
// REZ workspace rez (checked by rez_workspace_fits) holds: the elements,
// species and reference phases of the components and species records,
// and for each phase record a phase of rez with that composition set, its
// number of sublattices and of constituents, a matrix dimension within
// them and work records of the size that dimension needs.
bool rova3_fits_rez(Ws rova3, i64 used, Ws rez);

}  // namespace vn
