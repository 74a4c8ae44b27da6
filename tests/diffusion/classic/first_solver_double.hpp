// The rescue tests decide how a solve of the interface equations ends:
// this program puts a double in front of the library's ns01ad, which
// solves as the library does and then hands the call's number (from 1)
// to the reaction, if one is set, to change the outcome: the status word
// (ns01b.status), the residuals, a pending error, a cancellation.
#pragma once

#include <functional>

#include "support/types.hpp"

namespace vn::testing {

// Called after every solve with its number, the number of equations and
// the residuals; a test that sets it empties it again.
std::function<void(int call, i64 n, double* f)>& first_solver_reaction();
// The solves so far.
int& first_solver_calls();

}  // namespace vn::testing
