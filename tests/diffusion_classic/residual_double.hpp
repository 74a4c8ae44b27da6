// The scaling tests decide what the residual of the interface equations
// gives: this program puts a double in front of the library's f. While no
// reaction is set it hands its calls to the library's f.
#pragma once

#include <functional>

#include "support/types.hpp"

namespace vn::testing {

// Called instead of f with the number of equations, the unknowns and the
// residual vector; a test that sets it empties it again.
std::function<void(i64 n, const double* x, double* fvec)>& residual_reaction();
// The evaluations so far.
int& residual_calls();

}  // namespace vn::testing
