// Start points of a STEP: the initial equilibria of the current
// equilibrium (list 2 of its stored equilibria) are calculated and turned
// into start points (list 3), each carrying in its first axis record the
// direction of the line to follow from it (+1 towards the maximum, -1
// towards the minimum); and the step that keeps every point of a line as a
// new initial equilibrium.
#pragma once

#include "support/types.hpp"

namespace vn {

// Codes of the start of a STEP or MAP that the commands tell apart.
// "NO INITIAL EQUILIBRIUM" (and the notes that a default initial
// equilibrium is to be used): the command may add one and start again.
inline constexpr i64 kNoInitialEquilibrium = 1673;
// "NO INTITAL EQUILIBRIUM" could be made, "FAILED TO GENERATE START POINTS".
inline constexpr i64 kNoStartPoints = 1674;
// "ONE AXIS MUST BE DEFINED" (STEP), "TWO AXIS MUST BE DEFINED" (MAP).
inline constexpr i64 kAxisMissing = 1599;

// Start points from the initial equilibria, with global minimisation unless
// mode is 1 (local calculation only). Each initial equilibrium is removed
// from list 2, accepted or not. Out: mode the CPU seconds of the last global
// test, 100 when that test failed, 0 in local mode. Errors: 1599 "ONE AXIS
// MUST BE DEFINED" (routine "QSTSTP"); 1673 "User default intital
// equilibrium" / "Default intital equilibrium", 1674 "NO INTITAL
// EQUILIBRIUM", 1699 "No start points" (routine "QSTSTE").
void qstste(i64& mode, Ws unused, Ws w, Ws g);

// The same without global minimisation, exact positions at the limits; a
// failed calculation ends it with its error. An empty list 2 gives 1673 "No
// intital equilibrium".
void qstster(Ws unused, Ws w, Ws g);

// Every step of each line from the start points becomes an initial
// equilibrium (list 2) for a later STEP or MAP. The store workspace is not
// used.
void qststp(Ws store, Ws w, Ws g);

}  // namespace vn
