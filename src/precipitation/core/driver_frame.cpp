/*
 * Supplies the steps that a simulation driver strings together around its time loop, from the
 * settings at the start of a run to its closing lines. The state of a run travels in one
 * IsothermalRun, whose current state is reached through the workspace, while step limits and
 * switches sit in shared records such as dtcontrol that later calls read back. The limits must
 * therefore be set before a step is chosen, and a step chosen before the classes are advanced over
 * it. Failures are signalled through the pending error state and are copied into the host's error
 * record when a run ends.
 */
#include "precipitation/core/driver_frame.hpp"

#include <algorithm>
#include <cmath>

#include "precipitation/core/distributions.hpp"
#include "precipitation/core/equilibrium_steps.hpp"
#include "precipitation/core/growth_step.hpp"
#include "precipitation/core/isothermal_driver.hpp"
#include "precipitation/core/kinetic_data.hpp"
#include "precipitation/core/nucleated_classes.hpp"
#include "precipitation/core/nucleation_step.hpp"
#include "precipitation/core/nucleation_switches.hpp"
#include "precipitation/core/radius_integration.hpp"
#include "precipitation/core/run_services.hpp"
#include "precipitation/core/simulation_defaults.hpp"
#include "precipitation/core/time_step_control.hpp"
#include "support/error_state.hpp"
#include "support/process_services.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {
namespace {

constexpr double kSmallestFirstStep = 1e-20;
constexpr double kNucleatedAtLeast = 1e-10;
constexpr std::size_t kEngineMessageWidth = 80;

}  // namespace

void set_run_step_limits(IsothermalRun& r) {
  const PrecipitationConditionView c = run_condition(r);
  dtcontrol.largest_step = c[pcond::kLargestStep] > 0.0 ? double(c[pcond::kLargestStep]) : r.t_end;
  // The old smallest step takes part in the minimum, so a new run can lower it but not raise it. A
  // run from 0 to 3600 caps it at 0.36. If t already equals t_end the minimum is 0, and the test
  // below then takes the value from the condition record instead.
  dtcontrol.smallest_step = std::min({(r.t_end - r.t) / 10000.0, dtcontrol.smallest_step, dtcontrol.largest_step});
  if (dtcontrol.smallest_step < 1e-30) {
    dtcontrol.smallest_step = c[pcond::kSmallestStep];
  } else {
    c[pcond::kSmallestStep] = dtcontrol.smallest_step;
  }
  // Halving drops the remainder, so settings 6 and 7 both give h = 3 and the bounds 1e9 and 1e18.
  // With 0 the bounds keep their earlier values.
  if (c[pcond::kAccuracy] != 0) {
    const i64 h = c[pcond::kAccuracy] / 2;
    dtcontrol.accuracy_bound_fine = std::pow(10.0, static_cast<double>(12 - h));
    dtcontrol.accuracy_bound_coarse = std::pow(10.0, static_cast<double>(21 - h));
  }
  dtparameter.values = {0.6, 0.1, 0.05, 0.01};
  cct.all_stable = 1;
  dtcontrol.floor = 1e-100;
  dlpt.class_limit = 2000;
  dlpt.refinement_base = 100;
  intmet.method = 1;
}

void set_diffusion_factor(IsothermalRun& r) {
  const PrecipitationConditionView c = run_condition(r);
  dijmod.mobility_factor = c[pcond::kMobilityPrefactor] *
              std::exp(-(c[pcond::kMobilityActivation] / kMolarGasConstant) / r.temperature);
}

void choose_step_length(IsothermalRun& r) {
  disbin(1, r.root, r.current, r.w);
  r.factor = 0.0;
  if (r.steps > 0) {
    jqgetdt(r.root, r.current, r.dt, r.phase, r.set, r.limit, 0.0, r.w);
    // Lands the last step on the end time: at t = 95 with a step of 10 and an end at 100, the step
    // becomes 5.
    if (r.t + r.dt > r.t_end) r.dt = r.t_end - r.t;
  } else {
    r.dt = 0.0;
    jqgdtn0(r.root, r.current, r.dt, r.phase, r.set, r.w);
    // An estimate that stayed at 0 is also caught here, so the run can leave its starting time.
    if (r.dt < kSmallestFirstStep) r.dt = dtcontrol.smallest_step;
    r.limit = 2;
  }
}

bool advance_classes(IsothermalRun& r) {
  bool advanced = true;
  for_each_class_state(r, r.current, [&](i64 s) {
    // The walk cannot be broken off from inside the callback, so after a failure the remaining
    // classes are passed over. Classes before the failed one stay advanced.
    if (!advanced) return;
    updatr(r.root, s, r.dt, r.w, 0, r.rez);
    if (error_pending()) {
      advanced = false;
      return;
    }
    // New particles join after updatr has moved the existing size classes, so they are not grown
    // over the same step in which they formed.
    double nucleated = 0.0;
    kzgetdjt(r.root, s, r.dt, nucleated, r.w);
    if (nucleated > kNucleatedAtLeast) updatpn(r.root, s, nucleated, r.w);
  });
  return advanced;
}

void reflag_nucleation(IsothermalRun& r, i64 flag) {
  for_each_class_state(r, r.current, [&](i64 s) {
    const StateView state(r.w, s);
    const PrecipitateView p(r.w, state[pstate::kPrecipitate]);
    flagnuc(p.address(), flag, r.w);
    p[pprec::kReflagged36] = 0.0;
    p[pprec::kReflagged30] = 0.0;
    p[pprec::kReflagged39] = 0.0;
    p[pprec::kReflagged40] = 0.0;
    state[pstate::kReflagged16] = 0.0;
  });
}

void set_run_time(IsothermalRun& r, double time) {
  r.t = time;
  tkguipipe.time.store(time);
}

void keep_site_numbers(IsothermalRun& r) {
  const TimeView tr = state_time(r, r.current);
  for (i64 k = 0; k < kPrecipitationSiteKinds; ++k) r.sites[static_cast<std::size_t>(k)] = tr[ptime::sites(k)];
}

void put_back_site_numbers(IsothermalRun& r) {
  const TimeView tr = state_time(r, r.current);
  for (i64 k = 0; k < kPrecipitationSiteKinds; ++k) tr[ptime::sites(k)] = r.sites[static_cast<std::size_t>(k)];
}

bool state_to_continue_from(const IsothermalRun& r, i64 state, std::string_view routine) {
  const auto inside = [&](i64 a, i64 words) { return a >= 1 && a + words - 1 <= r.w.size(); };
  // Addresses count from 1: a 10-word record at 91 just fits a workspace of 100 words. The state
  // is tested first because the address of its time record is read out of it.
  if (inside(state, ClassState::kWords) &&
      inside(StateView(r.w, state)[pstate::kTimeRecord], TimeRecord::kWords)) {
    return true;
  }
  st2err(kDriverNoState, routine, "NO STATE TO CONTINUE FROM");
  return false;
}

bool another_step(IsothermalRun& r, std::string_view routine) {
  // Counts before comparing, so the call that brings the count to the limit already returns false.
  if (++r.steps_made < kDriverMostSteps) return true;
  st2err(kDriverTooManySteps, routine, "TOO MANY TIME STEPS IN ONE RUN");
  return false;
}

bool run_stop_requested(std::string_view routine) {
  bool stop = kabort(routine) == 1;
  i64 control = 0;
  // The flag is read even when kabort has reported a stop. Setting it below makes an interrupt
  // seen only by kabort visible to whoever reads the flag later.
  getabort(control);
  stop = stop || control == kDriverAbortRequested;
  if (stop) setabort(kDriverAbortRequested);
  return stop;
}

void record_run_failure(std::string_view cause) {
  i64 recorded = 0;
  if (tkcer2(recorded)) return;
  if (!error_pending()) {
    tkserr(cause, kDriverRunFailed);
    return;
  }
  // An engine error with a blank message still passes on its own code, with the cause as its text.
  const std::string message = pending_message(kEngineMessageWidth);
  tkserr(trim_blanks(message).empty() ? cause : std::string_view(message), fel1.code);
}

void send_abnormal_exit(std::string_view cause) {
  record_run_failure(cause);
  swarnmes(kDriverDashes);
  swarnmes(kDriverAbnormalExit);
  swarnmes(kDriverDashes);
}

void send_timing_line() {
  i64 seconds = 0;
  syscpu(0, seconds);
  report2file("The simulation took ", static_cast<double>(seconds));
}

}  // namespace vn
