// The rescue tests decide what the second nonlinear solver gives: this
// program puts a double in front of the library's dnsqe. While no reaction
// is set it hands its calls to the library's dnsqe.
#pragma once

#include <functional>

#include "support/types.hpp"

namespace vn::testing {

// Called instead of dnsqe with the number of equations, the unknowns and
// the residual vector; a test that sets it empties it again.
std::function<void(i64 n, double* x, double* fvec)>& second_solver_reaction();

}  // namespace vn::testing
