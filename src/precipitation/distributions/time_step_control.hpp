// Time-step control of a precipitation run: the step proposed before the
// first time record is stored, the nine limits per class and their
// selection for every later step, the composition limit from the rates at
// which the classes take each element out of the matrix, and the repair of
// imminent negative matrix compositions. Step limits are reals in seconds;
// a limit at or below 1e-20 counts as none and 1e99 is an unlimited step.
#pragma once

#include "support/types.hpp"

namespace vn {

// --- Integrals over time ---

// An integrand of quadcs: called with its parameter and the abscissa.
using ParametrisedFunction = double (*)(double parameter, double x);

// The composite Simpson rule on 2n sub-intervals of width h = (b - a)/(2n):
// h/3 (f(a) + 4 sum f(odd points) + 2 sum f(even inner points) + f(b)).
// n below 1 gives 0.
double quadcs(ParametrisedFunction function, double parameter, i64 n, double a, double b);
// exp(-tau/s), the transient factor of the nucleation rate; for s <= 0 its
// limit from above (0 when tau > 0, else 1).
double jnonsta(double tau, double s);

}  // namespace vn
