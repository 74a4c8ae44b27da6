// Start points for the lines that leave a node point, where the stable
// phase set changes, kept in the start-point list (list 3) for a later STEP
// or MAP.
#pragma once

#include "support/types.hpp"

namespace vn {

// lphn: the phase record of the phase that forms the node; lphx a second
// phase record. In a map (diagram kind not 0) exactly one further record
// must be held at zero amount (status 3); the lines leave with each phase
// released to a small amount. In a step the first axis moves 1e-5 of a
// step off the node and each record held at zero is released in turn. A
// line without the phase named by qbpp is skipped ("Skipping line without
// "). Errors (routine "QBSNEXD"): 1901 "Error finding exit from node
// point" when the node does not iterate as it stands (or both phase records
// are given in a map with free potentials left); 99999 "No fix phase,
// impossible", "Two fix phases, impossible", "Three fix phases,
// impossible". Failed trial iterations are logged and cleared.
void qbsnexd(i64& lphn, i64 lphx, Ws store, Ws w, Ws g);

}  // namespace vn
