// What the simulation drivers share: the step limits and step-control
// settings of a run, the site numbers kept over a step, the walk over the
// class-state records of a state, the simulated time for the host, and the
// closing lines of a run.
#pragma once

#include <string_view>

#include "precipitation/core/isothermal_driver_state.hpp"
#include "precipitation/core/precipitation_records.hpp"

namespace vn {

// The dashes line of the drivers' messages.
inline constexpr std::string_view kDriverDashes = "-------------------------------------------- ";

// Words the drivers pass to the run control and the result files.
inline constexpr i64 kDriverContinueSeries = 2;   // the abort control: continue a file series
inline constexpr i64 kDriverAbortRequested = 1;   // the abort control: a stop was asked for
inline constexpr i64 kDriverWithWorkspaces = 3;   // a result file with the workspaces
inline constexpr i64 kDriverFinalSave = 1;        // the save at the end of a run
inline constexpr i64 kDriverRunFailed = 1234;     // a run that failed without an error of its own
// A rejected step of exactly this length is not redone: the run stops.
inline constexpr double kDriverLastStep = 2e-15;

inline PrecipitationConditionView run_condition(const IsothermalRun& r) {
  return condition_of(r.root, r.w);
}
// The time record of a state (its first class-state record).
inline TimeView state_time(const IsothermalRun& r, i64 state) {
  return TimeView(r.w, StateView(r.w, state)[pstate::kTimeRecord]);
}

// The first r.classes class-state records from `state`, in chain order.
template <class F>
void for_each_class_state(const IsothermalRun& r, i64 state, F f) {
  i64 k = state;
  for (i64 i = 0; i < r.classes && k > 0; ++i) {
    f(k);
    k = StateView(r.w, k)[pstate::kNext];
  }
}

// The step limits of a run from t to r.t_end (largest, smallest and the
// accuracy bounds of dtcontrol), then the step-control settings that hold
// while a run goes on (dtparameter, dlpt, intmet and the cct flags).
void set_run_step_limits(IsothermalRun& r);
// The factor on every diffusivity and mobility at the run's temperature.
void set_diffusion_factor(IsothermalRun& r);
// Bins the working state's distributions and chooses the step: the step
// control's next step, cut at the end time, once steps were accepted; the
// first step's estimate (at least the smallest step) before.
void choose_step_length(IsothermalRun& r);
// Advances every class over r.dt with its newly nucleated particles;
// false (error pending) when a class could not be advanced.
bool advance_classes(IsothermalRun& r);
// The nucleation flag of every class of the working state, with the
// words that depend on it cleared.
void reflag_nucleation(IsothermalRun& r, i64 flag);
// t := time, also for the host.
void set_run_time(IsothermalRun& r, double time);
// The site numbers of the working state's time record, kept before a step
// and put back when it is redone.
void keep_site_numbers(IsothermalRun& r);
void put_back_site_numbers(IsothermalRun& r);
// True when the run is to stop at this poll: the engine's interrupt (the
// console's key, the interrupt file) or a stop that the host asked for
// through the run-control flag. The flag is then 1 (a stop asked for).
bool run_stop_requested(std::string_view routine);
// True when the state a run goes on from is one: a class-state record
// inside the workspace whose time record lies inside it too. Else the
// error 2132 "NO STATE TO CONTINUE FROM" of the routine is set (a
// continued run of a set-up that was allocated anew); the isothermal
// driver gives the same error when it is to continue a set-up that never
// ran.
inline constexpr i64 kDriverNoState = 2132;
bool state_to_continue_from(const IsothermalRun& r, i64 state, std::string_view routine);

// At most this many steps (records made, and temperature steps walked
// without precipitation) in one call of a driver: a run that has not
// reached its end by then stops with error 2133 "TOO MANY TIME STEPS IN
// ONE RUN" recorded for the host (the records made are saved).
inline constexpr i64 kDriverMostSteps = 10'000'000;
inline constexpr i64 kDriverTooManySteps = 2133;
// Counts the step just made; false, with the error set, when the run has
// made as many as it may.
bool another_step(IsothermalRun& r, std::string_view routine);

// The message of a run that failed without an error of its own.
inline constexpr std::string_view kDriverAbnormalExit = "**** ABNORMAL EXIT ****";
// The message of a run that stopped because its step could not be made
// smaller.
inline constexpr std::string_view kDriverStepTooSmall = "TIME STEP TOO SMALL! SIMULATION ABORTED!";
// Leaves the failure that ends a run for the host in the module's error
// record: an error already recorded there stays; else the engine's pending
// error (its code and message, the engine's error state kept); else code
// 1234 with `cause`, the message the run wrote.
void record_run_failure(std::string_view cause);
// The run's failure recorded (record_run_failure), then the abnormal-exit
// lines to the host.
void send_abnormal_exit(std::string_view cause = kDriverAbnormalExit);
// The timing line.
void send_timing_line();

}  // namespace vn
