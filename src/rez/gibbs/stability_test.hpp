// Stability test of a phase after its calculation: the smallest curvature of
// G/RT in the directions that keep every sublattice's fractions summing to
// one, scaled by the curvature of the ideal configurational term. Switched
// on by gzsta.on = 1; each phase calculation made while it is on
// leaves its value in gzstab.
#pragma once

#include "support/types.hpp"

namespace vn {

// Switch the test on / off (the argument is not used).
void gstaba(Ws w);
void gstabb(Ws w);
// While the test is on: value := the value of the last calculation, true;
// otherwise value := 0, false.
bool native_gstabt(double& value, Ws w);

// The stability value of the phase (record lokph) from the result arrays of
// the calculation just finished, into result[0]: 1e-20 when the phase
// cannot be tested, else the scaled smallest eigenvalue limited to
// [-1e5, 1e5] and reported as 0 below 0.001 in size. An eigen-solver
// failure leaves result[0] as it was (and its error set).
void gzisc(i64 lokph, double* result, Ws w);

// Constraint basis z (leading dimension 200) of the phase calculated last:
// one column per free direction of each sublattice (its first constituent
// -1, the k-th further one +1). flag := -1 when no sublattice has two
// constituents, else 1; nrow := the number of constituents, ncol := the
// number of columns.
void gzicbf(i64 lokph, i64& flag, double* z, i64& nrow, i64& ncol, Ws w);
// The same basis for the phase taken as a single sublattice.
void gzjcbf(i64 lokph, i64& flag, double* z, i64& nrow, i64& ncol, Ws w);

}  // namespace vn
