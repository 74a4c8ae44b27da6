// A double in front of the last links of a homogenization run: while not
// told to run them, the solver set-up `mrxws4` and the time loop `mrxsim`
// only count their calls, so that tests of the earlier links stop there and
// tests of the set-up never run a simulation.
#pragma once

#include "support/types.hpp"

namespace vn::testing {

struct SetUpChain {
  bool run_solver_setup = false;
  bool run_time_loop = false;
  i64 solver_setups = 0;
  i64 time_loops = 0;
  i64 no_questions = -1;  // as the time loop got it
};
extern SetUpChain set_up_chain;

}  // namespace vn::testing
