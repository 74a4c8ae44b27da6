/*
 * Judges a solve by the error state alone: a pending error means return, otherwise the step is
 * accepted. Both rescues answer kReturn, and start_step clears the flags and error count.
 */
#include "diffusion/solve_rescue.hpp"

#include "support/error_state.hpp"

namespace vn {

void rebuild_working_elements(Ws) {}

SolveLadder::SolveLadder(SolveContext context) : c_(context) {}
void SolveLadder::start_call() {}
void SolveLadder::start_step() { flags_ = RescueFlags{}; nerr_ = 0; }
SolveVerdict SolveLadder::judge(double) {
  if (error_pending()) return SolveVerdict::kReturn;
  return SolveVerdict::kAccept;
}
SolveVerdict SolveLadder::rescue_cell_boundary_scaling() { return SolveVerdict::kReturn; }
SolveVerdict SolveLadder::rescue_equation_scaling(double*) { return SolveVerdict::kReturn; }
void SolveLadder::fail(i64, std::string_view, bool) {}

}  // namespace vn
