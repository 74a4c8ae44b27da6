// The refinement of the global test: the grid points nearest below the
// hyperplane of given potentials are refined with the single-set
// iteration, and the one whose refined constitution has the largest
// driving force, and is no composition set of the equilibrium yet, is
// returned. A candidate that one of the last calls refined at the same T,
// P and potentials, or at a state moved little from it with the same phase
// set (T within 1 K, the potentials divided by RT within 0.01), starts from
// the constitution it reached then: its runs converge in fewer iterations,
// and candidates that reached one constitution share one run. A run that
// does not converge from there, or after a move ends far from where it
// started, is made again from the grid point.
#pragma once

#include <vector>

#include "support/types.hpp"

namespace vn {

// potentials: n element potentials divided by RT. point := 0 when no grid
// point qualifies, otherwise its number, and phase its phase index.
// Errors 3045 "NO GRIDPOINTS", 3046 "NO ELEMENTS", 3050 "Phase not found in
// list" (routine "ROPTSTZ").
void roptstz2(i64& point, i64& phase, const double* potentials, Ws w, Ws g);

// A candidate that the last call of roptstz2 refined: its grid point,
// whether its runs started from the constitution that an earlier call
// refined the same point to (rather than from the grid point), the
// constitution of set 1 they reached and the driving force they left.
struct RefinedCandidate {
  i64 phase = 0;
  i64 point = 0;
  bool from_earlier = false;
  double force = 0.0;
  std::vector<double> y;
};
// The candidates the last call refined to the end, in the order refined.
std::vector<RefinedCandidate> last_refined_candidates();
// Forgets what the calls so far refined: the next call starts every
// candidate from its grid point.
void forget_refined_candidates();

// The phase record loc refined alone at the current potentials of
// equilibrium eq (the single-set iteration twice, its errors cleared): the
// driving force it is left with.
double refined_driving_force(i64 loc, i64 eq, Ws w, Ws g);

}  // namespace vn
