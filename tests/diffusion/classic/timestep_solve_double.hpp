// The time loop's tests decide what the timestep solve does: this program
// puts a double in front of the library's dcns01 (the library's functions
// are interposable), and one in front of the step output cmpcal, which the
// solve calls once for every completed step. While no reaction is set each
// hands its calls to the library's own routine. A third stands in front of
// dccph, so that a test can make the library see charged constituents in
// the fixture's phase.
#pragma once

#include <functional>

#include "support/types.hpp"

namespace vn::testing {

// Called instead of the solve with the run status, the diffusion and REZ
// workspaces and the first-call flag; empty by default, and a test that
// sets it empties it again.
std::function<void(i64& status, Ws iw, Ws rez, i64& first_call)>& dcns01_reaction();
// The calls of the solve so far.
int& dcns01_calls();
// Called before the library's step output with the completed step.
std::function<void(i64 lts, Ws iw)>& cmpcal_observer();
// While true, every phase has charged constituents; false by default, and a
// test that sets it clears it again.
bool& charged_phases();

}  // namespace vn::testing
