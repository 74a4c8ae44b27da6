// The refinement of the global test: the grid points nearest below the
// hyperplane of given potentials are refined with the single-set
// iteration, and the one whose refined constitution has the largest
// driving force, and is no composition set of the equilibrium yet, is
// returned.
#pragma once

#include "support/types.hpp"

namespace vn {

// potentials: n element potentials divided by RT. point := 0 when no grid
// point qualifies, otherwise its number, and phase its phase index.
// Errors 3045 "NO GRIDPOINTS", 3046 "NO ELEMENTS", 3050 "Phase not found in
// list" (routine "ROPTSTZ").
void roptstz2(i64& point, i64& phase, const double* potentials, Ws w, Ws g);

// The phase record loc refined alone at the current potentials of
// equilibrium eq (the single-set iteration twice, its errors cleared): the
// driving force it is left with.
double refined_driving_force(i64 loc, i64 eq, Ws w, Ws g);

}  // namespace vn
