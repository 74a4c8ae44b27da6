// Brent's derivative-free methods for one real variable: the local
// minimiser (golden section with parabolic interpolation) and the zero
// finder (bisection, secant and inverse quadratic interpolation), each in a
// direct form and in a reverse-communication form.
#pragma once

#include "precipitation/numerics/real_function.hpp"
#include "support/types.hpp"

namespace vn {

// The relative spacing of doubles at 1, 2^-52.
double r8_epsilon();

// Minimises f on [a, b] (a < b) to the tolerance eps*|x| + t; x receives
// the minimiser and the result is f there. At most 499 passes are made,
// and twenty forced steps of minimum length in one direction end the
// search without evaluating the twentieth; both stops are reported on the
// debug channel and return the best point so far.
double local_min(double a, double b, double eps, double t, RealFunction f, double& x);

// The same search by reverse communication, one function value per call.
// Status 0 starts (a < b required; otherwise the engine's error state is
// set and status becomes -1). On return a positive status asks for f(arg),
// to be handed back in `value` with the status unchanged; status 0 on
// return means the search is done, with the bracket in a and b and the
// minimiser in arg. One problem at a time: the state is kept between calls.
void local_min_rc(double& a, double& b, double& arg, i64& status, double value);

// A zero of f in [a, b], f(a) and f(b) of opposite signs, to the tolerance
// 2*machep*|x| + t. The signs are not checked.
double zero(double a, double b, double machep, double t, RealFunction f);

// The zero finder by reverse communication: status 0 starts; a positive
// status on return asks for f(arg) in `value`; status 0 on return holds the
// zero in arg; status -1 reports that f(a) and f(b) have the same sign.
// One problem at a time.
void zero_rc(double a, double b, double t, double& arg, i64& status, double value);

}  // namespace vn
