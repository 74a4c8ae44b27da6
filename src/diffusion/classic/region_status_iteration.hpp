// The region-status iteration of an accepted step of the timestep solve:
// after the step is accepted it checks how far the interfaces moved,
// looks for region events, backtracks once per call to a smaller timestep,
// and narrows the time of an event by bisection until the step that
// reaches it is solved, which then returns to the time loop with the
// event status.
#pragma once

#include "support/types.hpp"

namespace vn {

// What one call of the timestep solve keeps for the iteration.
struct RegionStatusState {
  double time1 = 0.0;  // a time at which the event has happened
  double time2 = 0.0;  // a time at which it has not
  bool lback1 = true;  // no backtrack yet in this call
  i64 ltlim = 0;       // 1 once the largest timestep was reduced here
  double saved_dtmax = 0.0;  // the largest timestep before the reduction
};

enum class RegionStatusOutcome {
  kComplete,  // no event: the step completes normally
  kRepeat,    // repeat the solve attempt (lfirst may have been set)
  kEvent,     // the event time is reached: return with the event status
  kFinish,    // the event time is the end time: finish the run
  kFailed,    // an error: status 9, the error reported
};

// Runs the iteration for the accepted step of the current time step. dt
// is main-record word 2 of the step, stat0 the run status at entry of the
// call, fcsave the flux-correction factor to restore, neq the number of
// unknowns. status is the run status; lfirst the solve's first-step flag.
RegionStatusOutcome region_status_iteration(RegionStatusState& state, i64& status, i64 stat0,
                                            double fcsave, i64 neq, bool& lfirst, double* gridw,
                                            double* u, Ws iw, Ws p3, Ws scr, Ws rez);

}  // namespace vn
