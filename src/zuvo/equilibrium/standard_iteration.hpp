// One iteration pass of the equilibrium calculation: Newton iterations with
// the phase set fixed, until convergence with the conditions fulfilled, a
// request to add or remove a phase, or a limit.
#pragma once

#include "support/types.hpp"
#include "zuvo/equilibrium/run_mode_entries.hpp"

namespace vn {

// "TOO MANY ITERATIONS" (or "TOO MUCH CPU TIME USED"), after which a
// caller may iterate again from where the iteration stopped.
inline constexpr i64 kTooManyIterations = 1611;
// "TOO MANY PHASES TAKING PART IN EQUILIBRIUM" and its variants.
inline constexpr i64 kTooManyPhases = 1612;
// "CONDITIONS CAN NOT BE FULLFILLED"
inline constexpr i64 kConditionsNotFulfilled = 1614;

// Request codes handed in through the add argument of an iteration pass.
inline constexpr i64 kSingleConvergedIteration = -19;
inline constexpr i64 kIterationDebugOn = -21;

void qthiss_standard(i64 interval, i64& counter, i64& flag, i64& add, i64& remove, Ws w,
                     Ws g);
// Bookkeeping shared by the iteration passes.
// The CPU second noted at iteration 1 and the iteration of the next CPU
// test (0: not yet set, taken as the iteration limit).
struct PassClock {
  i64 cpu_note = 0;
  i64 next_check = 0;
};
// Raises the iteration counter of equilibrium record eq; false with 1611
// "TOO MANY ITERATIONS" (under `routine`) when it reaches header word 23,
// or "TOO MUCH CPU TIME USED" (routine "QEQUIL") when the CPU seconds since
// iteration 1 exceed it.
bool next_iteration(i64 eq, PassClock& clock, const char* routine, Ws w);
// The step factor of a Newton step: the smaller of 1 and factor; below 1
// it is shrunk by 0.999999999 (0 is taken as 1 first).
double combined_step(double factor);
// The phase-matrix schedule: counter raised, back to 0 with flag 1 when it
// would reach interval.
void advance_schedule(i64 interval, i64& counter, i64& flag);

// The constitution changes of the Newton step (with step control through
// qdycal1) and the largest factor that keeps the fractions in range.
double constitution_step(bool step_control, Ws w, Ws g);
// Applies the Newton step scaled by factor (with step control through
// qnewva1); the convergence word of the update. debug logs it.
i64 apply_step(bool step_control, double factor, bool debug, Ws w, Ws g);
// Opens a pass: completes the default conditions, refuses more phases than
// the conditions allow (1612 "TOO MANY PHASES ARE TAKING PART IN
// EQUILIBRIA", also sent as a host message), resets the Gibbs energy
// system's stamps and the largest change of the last step. False when the
// pass cannot run.
bool open_pass(Ws w, Ws g);
// The patience of an addition request: header word 24, or 100 with an
// ionic liquid in the phase set of equilibrium record eq.
i64 addition_patience(i64 eq, Ws w, Ws g);
// What a pass carries from iteration to iteration towards its end.
struct PassEnding {
  i64 local = 0;         // iterations taken; a single-converged request starts at 3
  i64 tolerated = 0;     // unconverged iterations let through
  i64 extra_rounds = 0;  // rounds after conditions were found unfulfilled
  bool lowered = false;  // the smallest site fraction was considered for lowering
};
// After the update of one iteration: true when the pass goes on with the
// next iteration; false when it ends, converged with the conditions
// fulfilled, with remove set to a phase whose amount vanished, or with an
// error (1614 "CONDITIONS CAN NOT BE FULLFILLED" when lowering the smallest
// site fraction no longer helps). go_on: a phase change is pending;
// unconverged: the convergence word of the update; debug lists the phase
// statuses and conditions at convergence.
bool pass_goes_on(bool go_on, i64 unconverged, i64 eq, bool debug, i64& remove, PassEnding& e,
                  Ws w, Ws g);
// Raises 1614 "CONDITIONS CAN NOT BE FULLFILLED" (routine QTHISS); when a
// prescribed trace of a component is not met, the message ends with ": "
// and that condition ("X(NI)=1E-40").
void conditions_not_fulfilled(Ws w, Ws g);
// Logs the smallest site fraction when the pass lowered it.
void report_smallest_fraction(const PassEnding& e, Ws w);

// Number of active conditions of the current equilibrium whose current
// value deviates from the prescribed one by more than three times the
// accuracy (condition_deviation: relative, or absolute for a prescribed
// value near 0 that is not a trace of a component).
void qconok(i64& count, Ws w, Ws g);

}  // namespace vn
