// The set-up of a homogenization simulation, which builds the run's grid,
// finite volumes, interpolation-scheme branches and initial compositions
// and then runs the time loop.
#pragma once

#include "support/types.hpp"

namespace vn {

// Runs the simulation of the diffusion workspace iw; no_questions is the
// console's no-questions flag, work the real work array. error: 0 or the
// time loop's code.
void mrxws4(Ws iw, Ws rova3, Ws rez, Ws scratch, bool no_questions, i64& error, double* work);

}  // namespace vn
