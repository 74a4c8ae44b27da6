/*
 * Carries a simulation through time as a state machine: each function does one stage on the shared
 * IsothermalRun and returns the label of the next, and tksimmul dispatches until Return. start has
 * to run first, because it sets the root, the previous state and the times the other stages use. A
 * normal record copies the previous state to the current one, then passes equilibrium, nucleation,
 * growth set-up and step before it is counted. A rejected step repeats within Step, while failures
 * branch off to the saving and warning stages. Every path out goes through Timing.
 */
#include "precipitation/core/isothermal_driver.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "precipitation/core/distributions.hpp"
#include "precipitation/core/driver_frame.hpp"
#include "precipitation/core/growth_step.hpp"
#include "precipitation/core/heat_treatment.hpp"
#include "precipitation/core/initial_distributions.hpp"
#include "precipitation/core/isothermal_driver_state.hpp"
#include "precipitation/core/kinetic_data.hpp"
#include "precipitation/core/mass_balance.hpp"
#include "precipitation/core/matrix_start.hpp"
#include "precipitation/core/matrix_conditions.hpp"
#include "precipitation/core/misfit_strain_energy.hpp"
#include "precipitation/core/nucleated_classes.hpp"
#include "precipitation/core/nucleation_step.hpp"
#include "precipitation/core/nucleation_switches.hpp"
#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/progress_output.hpp"
#include "precipitation/core/radius_integration.hpp"
#include "precipitation/core/results.hpp"
#include "precipitation/core/run_services.hpp"
#include "precipitation/core/run_start.hpp"
#include "precipitation/core/simulation_defaults.hpp"
#include "precipitation/core/temperature_profiles.hpp"
#include "precipitation/core/time_records.hpp"
#include "precipitation/core/workspace_setup.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/packed_text.hpp"
#include "support/process_services.hpp"
#include "support/text.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/equilibrium/rova3_options.hpp"

namespace vn {

DtparameterBlock dtparameter;

namespace {

using Label = IsothermalLabel;

constexpr std::string_view kRoutine = "TKSIMMUL";
constexpr i64 kNoDrivingForceCode = 12;
// The tests compare t_end - t with this, so they also hold for a time past the end, where the
// difference is negative.
constexpr double kAtTime = 1e-15;
constexpr std::string_view kDashes = kDriverDashes;

i64 largest_integer() { return allbl2.largest_integer; }

PrecipitationConditionView cond(const IsothermalRun& r) { return run_condition(r); }
TimeView time_of(const IsothermalRun& r, i64 state) { return state_time(r, state); }

template <class F>
void for_each_class(const IsothermalRun& r, i64 state, F f) {
  for_each_class_state(r, state, f);
}

// When one of these holds, the run goes on to growth and mass balance even if nothing new can
// precipitate.
bool particles_or_grains(const IsothermalRun& r) {
  return is_true(existpar(r.root, r.current, r.w)) || is_true(needgrw(r.root, r.w)) ||
         is_true(needxrx(r.root, r.w));
}

void set_time(IsothermalRun& r, double t) { set_run_time(r, t); }

// The temperature is also written to the condition record, so code that reads the workspace sees
// the same value as the run.
void new_temperature(IsothermalRun& r) {
  teval(r.root, r.temperature, r.t, r.w);
  cond(r)[pcond::kTemperature] = r.temperature;
}

void debug_lines(std::initializer_list<std::string_view> lines) {
  for (const std::string_view line : lines) sdebugmes(line);
}

// Saves the results with the working state as the newest one (which may
// move); true when that went well.
bool save(IsothermalRun& r) {
  tksave_end(r.root, r.current, r.rova3, r.rez, r.w);
  return !error_pending();
}

// Start of the run (steps 1 to 9); the label to go on at.
Label start(IsothermalRun& r) {
  i64 seconds = 0;
  syscpu(-1, seconds);
  r.root = r.w[kRootWord];
  clrb(rova3_option::kStepControl, &r.rova3[r3h::kOptions]);
  setshpf(r.root, r.w);
  testigsd(r.root, r.w);
  *r.status = 1;
  r.series = 1;
  r.nothing_to_precipitate = 0;
  cct.negative = 0;

  r.type = cond(r)[pcond::kSimulationType];
  r.steps = cond(r)[pcond::kAcceptedSteps];
  r.records_in_file = r.steps;

  i64 control = 0;
  getabort(control);
  if (r.mode > 0) {
    // A continuation keeps the result file and the state as they are.
  } else if (control == kDriverContinueSeries) {
    setabort(0);
    // A set-up that never ran has no start state to go on from.
    if (r.steps == 0) {
      st2err(kDriverNoState, kRoutine, "NO STATE TO CONTINUE FROM");
      return Label::AbnormalExit;
    }
    gparfnam(0, tkwio.result_file, r.series);
    if (r.records_in_file >= largest_integer()) {
      ++r.series;
      tkwio.result_file = fixed_width(series_file_name(r.series), tkwio.result_file.size());
      r.records_in_file = 0;
      tkfini();
      tkaddw(kDriverWithWorkspaces, r.rova3, r.rez, r.w);
    }
  } else {
    tkfini();
    // Each set-up call needs the result of the one before, so the chain stops at the first error
    // and leaves it pending for the exit.
    if (!error_pending()) inisim(r.root, r.rova3, r.rez, r.w, r.scratch);
    if (!error_pending()) tkaddw(kDriverWithWorkspaces, r.rova3, r.rez, r.w);
    if (!error_pending()) setidis2(r.root, r.rova3, r.rez, r.w, r.scratch);
    if (!error_pending()) inicomp(r.w);
    if (error_pending()) return Label::AbnormalExit;
  }

  r.previous = cond(r)[pcond::kNewestState];
  if (!state_to_continue_from(r, r.previous, kRoutine)) return Label::AbnormalExit;
  if (r.previous != RootView(r.w, r.root)[proot::kFirstStartState]) deltime(r.previous, r.w);
  // The time comes from the stored state, not from zero, so a continued run resumes where that
  // state ended.
  set_time(r, time_of(r, r.previous)[ptime::kTime]);
  r.t_end = cond(r)[pcond::kEndTime];

  if (r.t >= r.t_end) {
    swarnmes("**** Current time is the final time.        Use SET_SIMULATION_TIME.");
    *r.status = 0;
    if (r.series > 1) {
      tkwio.result_file = fixed_width(series_file_name(r.series - 1), tkwio.result_file.size());
    }
    return Label::Timing;
  }

  // Step limits of the run.
  set_run_step_limits(r);
  const PrecipitationConditionView c = cond(r);

  // Without a table or an expression the temperature is the one set.
  r.temperature = c[pcond::kTemperature];
  new_temperature(r);
  // Later temperatures are compared with this one by needeq to decide whether the equilibria are
  // due.
  r.equilibrium_temperature = r.temperature;
  set_diffusion_factor(r);

  r.classes = getnsize(r.root, r.w);
  if (r.steps == 0) for_each_class(r, r.previous, [&](i64 s) { clrbdt(s, r.w); });
  return Label::RecordLoop;
}

// Record loop, steps 1 and 2.
Label record_loop(IsothermalRun& r) {
  // The poll comes before the copy is made, so a stop finds no half-made record and the newest
  // state can be saved as it stands.
  if (run_stop_requested(kRoutine)) return Label::FinalSave;
  r.stop = 0;
  // Zero means no working copy yet; error_exit relies on it to leave the earlier records alone
  // when the copy fails.
  r.current = 0;
  tmake(0, r.root, r.previous, r.current, r.rova3, r.rez, r.w);
  if (error_pending()) {
    constexpr std::string_view kNoRecord = "TMAKE ERROR!";
    swarnmes(kNoRecord);
    record_run_failure(kNoRecord);
    return Label::ErrorExit;
  }
  return Label::EquilibriumCheck;
}

// Step 3: the matrix equilibria when the temperature has moved.
Label equilibrium_check(IsothermalRun& r) {
  if (!is_true(needeq(r.root, r.w, r.equilibrium_temperature))) {
    cond(r)[pcond::kNewEquilibrium] = 0;
    return Label::Nucleation;
  }
  reinisim(r.nothing_to_precipitate, r.current, r.rova3, r.scratch, r.rez, r.w);
  if (error_pending()) return Label::AbnormalExit;
  // With nothing to precipitate and nothing to grow, the run walks along the temperature profile
  // on the same working copy, coming back to this check at each new temperature without counting a
  // record.
  if (r.nothing_to_precipitate == 1 && !particles_or_grains(r)) {
    double t = r.t;
    nexttab(r.root, t, r.w);
    set_time(r, t);
    // Cooling steps add up with rounding: a walk that has passed the end
    // time has reached it.
    if (r.t_end - r.t < kAtTime) {
      // With an end time of 100, a walk that lands on 100.5 is set back to 100, so end_of_record
      // finds a difference of 0 and ends the run normally.
      set_time(r, std::min(r.t, r.t_end));
      prnodrf(r.root, r.current, r.rova3, r.rez, r.w);
      return Label::EndOfRecord;
    }
    // The walk can repeat many times without completing a record, so it has to ask for permission
    // to go on just as a full record does.
    if (!another_step(r, kRoutine)) return Label::AbnormalExit;
    updatetemp(r.root, r.current, r.t, r.equilibrium_temperature, r.temperature, r.w);
    set_time(r, r.t);
    return Label::EquilibriumCheck;
  }
  if (is_true(noniso(r.root, r.w, r.t))) {
    const PrecipitationConditionView c = cond(r);
    c[pcond::kNewEquilibrium] = 1;
    // The flag is 1 when the status is 0, or when it is 1 and haveini holds. A status of 1 without
    // haveini gives 0, as does any other status.
    const i64 flag = r.nothing_to_precipitate == 0 ||
                             (r.nothing_to_precipitate == 1 && is_true(haveini(r.root, r.w)))
                         ? 1
                         : 0;
    reflag_nucleation(r, flag);
    c[pcond::kNucleationFlag] = flag;
  }
  return Label::Nucleation;
}

// Steps 4 and 5: nucleation, and whether anything can precipitate at all.
Label nucleation(IsothermalRun& r) {
  // The copy is taken before nucleation, so that a rejected step can return to the site numbers
  // from before it.
  keep_site_numbers(r);
  if (ifnuc(r.root, r.w) >= 1) {
    nucl(r.root, r.current, r.rova3, r.scratch, r.rez, r.w);
    if (!error_pending() && is_true(needeq(r.root, r.w, r.equilibrium_temperature))) {
      r.nothing_to_precipitate = iprscr0(r.root, r.current, r.rova3, r.rez, r.w);
      // A run that has accepted steps and is now at a constant temperature carries on even when
      // nothing can precipitate, instead of ending with an error.
      const bool holds = !is_true(noniso(r.root, r.w, r.t)) && r.steps > 0;
      if (r.nothing_to_precipitate != 1 || particles_or_grains(r) || holds) {
        if (cond(r)[pcond::kSizeClassMode] == 1) setrmin(r.root, r.current, r.rova3, r.rez, r.w, r.scratch);
      } else if (is_true(isotherm(r.root, r.w))) {
        tkserr("VERY LARGE NUCLEATION BARRIER                   FOR ISOTHERMAL SIMULATION",
               kNoDrivingForceCode);
        return Label::FinalSave;
      } else if (r.t_end - r.t < kAtTime) {
        tkserr("NO PRECIPITATION OCCURS  AT FINAL TIME", kNoDrivingForceCode);
        return Label::FinalSave;
      } else {
        // Nothing forms at this temperature but the profile still has time left, so the run moves
        // to the next temperature and checks the equilibria again on the same working copy.
        if (!another_step(r, kRoutine)) return Label::AbnormalExit;
        updatetemp(r.root, r.current, r.t, r.equilibrium_temperature, r.temperature, r.w);
        set_time(r, r.t);
        // The verdict belongs to the temperature just left and must not carry over to the next
        // one.
        r.nothing_to_precipitate = 0;
        return Label::EquilibriumCheck;
      }
    }
  } else {
    nucl1(r.root, r.current, r.rova3, r.scratch, r.rez, r.w);
  }
  if (error_pending()) return Label::ErrorExit;
  // This update waits until nucleation is done, because the needeq test above must still compare
  // with the old temperature to see that it has moved.
  if (is_true(needeq(r.root, r.w, r.equilibrium_temperature))) r.equilibrium_temperature = r.temperature;
  return Label::GrowthSetUp;
}

// Steps 6 and 7: growth rates and the length of the step.
Label growth_set_up(IsothermalRun& r) {
  // Failure is reported through this flag, which is tested before the step length is chosen, so no
  // step is picked after failed growth rates.
  i64 failed = 0;
  nucbgrow(r.root, r.current, failed, r.rova3, r.rez, r.w, r.scratch);
  if (failed != 0) {
    constexpr std::string_view kNoGrowthRate = "Failed to obtain growth rate!";
    swarnmes(kNoGrowthRate);
    record_run_failure(kNoGrowthRate);
    return Label::ErrorExit;
  }
  choose_step_length(r);
  return Label::Step;
}

// Step 8: one step of length dt; accepted, standing, or redone with half
// the step.
Label step(IsothermalRun& r) {
  const double dt_min = dtcontrol.smallest_step;
  upddtht(r.root, r.t, r.w, dt_min, r.dt);
  const TimeView tr = time_of(r, r.current);
  tr[ptime::kStep] = r.dt;
  calcbdt(r.root, r.current, r.t, r.w);

  if (!advance_classes(r)) {
    record_run_failure(kDriverAbnormalExit);
    reserr();
    return Label::ErrorExit;
  }

  updgrain(r.root, r.current, r.dt, r.w);
  set_time(r, r.t + r.dt);
  // The record gets the new time before the mass balance is closed, so the balance works on a
  // record dated at the end of the step.
  tr[ptime::kTime] = r.t;
  disbin(0, r.root, r.current, r.w);
  massblt2(r.nothing_to_precipitate, r.root, r.current, r.factor, r.rova3, r.scratch, r.rez, r.w);
  // This runs before the error test, so it is done after a failed or rejected balance as well as
  // after an accepted one.
  delbin(r.root, r.current, r.w);
  if (error_pending()) return Label::ErrorExit;

  if (r.factor == 0.0) {
    jqrebin(r.root, r.current, r.w);
    if (error_pending()) return Label::ErrorExit;
    if (r.nothing_to_precipitate == 1) {
      sdebugmes(kDashes);
      sdebugmes(concat({"**** UNUSUAL EXIT BEFORE FINAL TIME AT", std::to_string(r.t)}));
      debug_lines({"**** RESULTS SAVED.", kDashes});
      // Moving the time to the end makes end_of_record see a difference of 0 and finish. The
      // message is written first because it reports the time really reached.
      set_time(r, r.t_end);
    }
    return Label::EndOfRecord;
  }

  // Rejected: any positive factor halves the step.
  r.factor = 0.5;
  // A step already at the smallest size cannot be halved further, so it stands although the
  // balance rejected it.
  if (r.dt <= dt_min) return Label::EndOfRecord;
  if (r.dt == kDriverLastStep) {
    // The stop flag takes the run through end_of_record, which does not count the step, and
    // end_of_run to the abnormal exit with the step-too-small message.
    r.stop = 1;
    return Label::EndOfRecord;
  }
  put_back_site_numbers(r);
  wrecover(r.root, r.previous, r.current, r.rova3, r.rez, r.w, r.scratch);
  // The time and the classes go back by the full step, so this must precede the halving. From 10 s
  // with a step of 4 s, the time returns from 14 to 10 and the retry uses 2 s, ending at 12.
  set_time(r, r.t - r.dt);
  tr[ptime::kTime] = r.t;
  for_each_class(r, r.current, [&](i64 s) { bacbdt(s, r.w, r.dt); });
  new_temperature(r);
  r.dt *= 0.5;
  if (r.dt < dt_min) {
    sdebugmes("**** DT IS TOO SMALL (10E-5 S), TKSIM AFTER MASSBLT");
    // With a smallest step of 1e-5, a rejected 1.5e-5 would halve to 0.75e-5 and is raised to
    // 1e-5. If that size is rejected too, the step stands, which keeps the retries from shrinking
    // for ever.
    r.dt = dt_min;
  }
  tr[ptime::kStep] = r.dt;
  // The retry starts at Step, so nucleation and the growth set-up are not repeated for the shorter
  // step.
  return Label::Step;
}

Label end_of_record(IsothermalRun& r) {
  if (r.t > 0.0) prtscrn(r.stop, r.root, r.current, r.rova3, r.rez, r.w);
  // A stopped run leaves before the counters rise, so its last step is not among the accepted
  // ones.
  if (r.stop > 0) return Label::EndOfRun;
  ++r.records_in_file;
  ++r.steps;
  cond(r)[pcond::kAcceptedSteps] = r.steps;
  new_temperature(r);
  tkguipipe.time.store(r.t);

  // An isothermal run that can form nothing at time zero goes straight to the timing line, past
  // the save in end_of_run.
  if (is_true(isotherm(r.root, r.w)) && r.t == 0.0 && r.nothing_to_precipitate > 0 &&
      !is_true(haveini(r.root, r.w))) {
    return Label::Timing;
  }
  const double tolerance = cond(r)[pcond::kTolerance];
  const double off = r.t - r.t_end;
  // With an end time of 100 and a tolerance of 0.001, a time of 40 goes on to another record,
  // 100.0005 counts as arrived, and 101 falls through to the message below.
  if (std::abs(off) > tolerance && off < tolerance) {
    if (!another_step(r, kRoutine)) {
      record_run_failure(kDriverAbnormalExit);
      reserr();
      return Label::FinalSave;
    }
    if (r.records_in_file >= largest_integer()) {
      r.records_in_file = 0;
      ++r.series;
      tkfilebreak(r.current, r.type, r.series, r.rova3, r.rez, r.w);
    }
    // The accepted copy becomes the source of the next record; without this every record would
    // start again from the same state.
    r.previous = r.current;
    return Label::RecordLoop;
  }
  if (std::abs(off) > tolerance) {
    sdebugmes("SHOULD NOT REACH HERE !! TCUR > TFINAL");
    return Label::EndOfRun;
  }
  // Runs spread over several files are saved here and single-file runs in end_of_run, so a normal
  // end saves once.
  if (r.series > 1 && !save(r)) return Label::AbnormalExit;
  return Label::EndOfRun;
}

Label end_of_run(IsothermalRun& r) {
  if (r.series == 1) {
    // save judges success by whether an error is pending, so an older error would make a good save
    // look failed.
    reserr();
    if (!save(r)) return Label::AbnormalExit;
  }
  if (r.current == 0) {
    debug_lines({"", kDashes, "     NO CALCULATION PERFORMED                ", kDashes, ""});
    return Label::Timing;
  }
  if (r.stop > 0) return Label::AbnormalExit;
  bool present = false;
  for_each_class(r, r.current, [&](i64 s) { present = present || StateView(r.w, s)[pstate::kMoles] > 0.0; });
  if (!present) debug_lines({"**** NO PRECIPITATE PRESENTS ****", "", kDashes, ""});
  return Label::Timing;
}

// The run failed: the failure stays for the host, the unfinished record
// goes and what was reached is saved.
Label error_exit(IsothermalRun& r) {
  record_run_failure(kDriverAbnormalExit);
  // The failure has been recorded for the host, so the pending error can go; left in place, it
  // would make final_save report a failed save.
  reserr();
  if (r.current > 0) delastim(r.root, r.current, r.w);
  return Label::FinalSave;
}

Label final_save(IsothermalRun& r) {
  // The newest state is read from the condition record because error_exit may just have dropped
  // the working copy.
  i64 newest = cond(r)[pcond::kNewestState];
  tksave_end(r.root, newest, r.rova3, r.rez, r.w);
  return error_pending() ? Label::AbnormalExit : Label::Timing;
}

Label abnormal_exit(IsothermalRun& r) {
  send_abnormal_exit(r.stop > 0 ? kDriverStepTooSmall : kDriverAbnormalExit);
  return Label::Timing;
}

Label timing(IsothermalRun& /*r*/) {
  send_timing_line();
  return Label::Return;
}

}  // namespace

void tksimmul(i64 mode, i64& root, i64& status, Ws rova3, Ws rez, Ws w, Ws scratch) {
  IsothermalRun r;
  r.mode = mode;
  r.status = &status;
  r.rova3 = rova3;
  r.rez = rez;
  r.w = w;
  r.scratch = scratch;
  Label next = start(r);
  // start reads the root from the workspace, so the caller's value is set only after it returns,
  // whatever label it chose.
  root = r.root;
  while (next != Label::Return) {
    switch (next) {
      case Label::RecordLoop: next = record_loop(r); break;
      case Label::EquilibriumCheck: next = equilibrium_check(r); break;
      case Label::Nucleation: next = nucleation(r); break;
      case Label::GrowthSetUp: next = growth_set_up(r); break;
      case Label::Step: next = step(r); break;
      case Label::EndOfRecord: next = end_of_record(r); break;
      case Label::EndOfRun: next = end_of_run(r); break;
      case Label::ErrorExit: next = error_exit(r); break;
      case Label::FinalSave: next = final_save(r); break;
      case Label::AbnormalExit: next = abnormal_exit(r); break;
      case Label::Timing: next = timing(r); break;
      case Label::Return: break;
    }
  }
}

}  // namespace vn
