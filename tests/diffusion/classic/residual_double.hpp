// The scaling tests decide what the residual of the interface equations
// gives: this program puts a double in front of the library's f. While no
// reaction is set it hands its calls to the library's f, unless the
// failure hook left an error pending (as a failed interface equilibrium
// does).
#pragma once

#include <functional>

#include "support/types.hpp"

namespace vn::testing {

// Called instead of f with the number of equations, the unknowns and the
// residual vector; a test that sets it empties it again.
std::function<void(i64 n, const double* x, double* fvec)>& residual_reaction();
// Called before the library's f with the evaluation's number (from 1); an
// error it leaves pending ends the evaluation there. A test that sets it
// empties it again.
std::function<void(int call)>& residual_failure();
// The evaluations so far.
int& residual_calls();

}  // namespace vn::testing
