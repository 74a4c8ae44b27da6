// A double in front of the last links of a homogenization run: the solver
// set-up `mrxws4` only counts its calls unless told to run, so that tests
// of the earlier links stop there; the time loop `mrxsim` counts its calls
// and runs unless held, which the set-up's fixture does so that its tests
// never run a simulation.
#pragma once

#include "support/types.hpp"

namespace vn::testing {

struct SetUpChain {
  bool run_solver_setup = false;
  bool run_time_loop = true;
  i64 solver_setups = 0;
  i64 time_loops = 0;
  i64 no_questions = -1;  // as the time loop got it
};
extern SetUpChain set_up_chain;

}  // namespace vn::testing
