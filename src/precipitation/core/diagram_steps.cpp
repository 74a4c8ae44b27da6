/*
 * Runs a diagram as a state machine: run_diagram keeps one DiagramRun and calls the step for the
 * current label, and each step returns the next label until Return. Steps that differ between the
 * two drivers come from the DiagramSteps table; the rest turn the outcome enums of the functions
 * below into labels. Within a point, a record is made from r.previous into r.current, stepped,
 * redone if the mass balance refuses it, then tested for the end. Errors are a shared pending
 * state, which several functions clear so that a failed record ends its point and not the whole
 * diagram.
 */
#include "precipitation/core/diagram_steps.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "precipitation/core/distributions.hpp"
#include "precipitation/core/driver_frame.hpp"
#include "precipitation/core/growth_step.hpp"
#include "precipitation/core/heat_treatment.hpp"
#include "precipitation/core/initial_distributions.hpp"
#include "precipitation/core/kinetic_data.hpp"
#include "precipitation/core/mass_balance.hpp"
#include "precipitation/core/matrix_conditions.hpp"
#include "precipitation/core/matrix_start.hpp"
#include "precipitation/core/misfit_strain_energy.hpp"
#include "precipitation/core/nucleation_step.hpp"
#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/progress_output.hpp"
#include "precipitation/core/results.hpp"
#include "precipitation/core/run_services.hpp"
#include "precipitation/core/simulation_defaults.hpp"
#include "precipitation/core/temperature_profiles.hpp"
#include "precipitation/core/time_records.hpp"
#include "precipitation/core/workspace_setup.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/packed_text.hpp"
#include "support/process_services.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/equilibrium/rova3_options.hpp"

namespace vn {
namespace {

constexpr i64 kMaxFinishedPoints = 50;
// Only picks the routine name handed to another_step.
constexpr i64 kCctType = 3;
constexpr std::size_t kNameWidth = 256;

// The temperature of the table at the time, into the condition record.
void follow_table(DiagramRun& r) {
  // Reads r.t, so the run time must be set before this call; the condition record then gets the
  // same temperature as r.temperature.
  teval(r.root, r.temperature, r.t, r.w);
  run_condition(r)[pcond::kTemperature] = r.temperature;
}

}  // namespace

namespace {

// An interrupt goes straight to the timing line and bypasses Finish, because new_diagram_record
// has already saved the TTT state.
DiagramLabel record_loop(DiagramRun& r, std::string_view routine) {
  using Label = DiagramLabel;
  switch (new_diagram_record(r, routine)) {
    case RecordStart::Made: break;
    case RecordStart::Interrupted: return Label::Timing;
    case RecordStart::Failed: return Label::AbnormalExit;
    case RecordStart::PointEnds: return Label::EndOfPoint;
  }
  return Label::Equilibrium;
}

// Without a step the record still passes through the end tests, which decide whether the point is
// over.
DiagramLabel step_length(DiagramRun& r) {
  return choose_diagram_step(r) ? DiagramLabel::Step : DiagramLabel::EndOfRecord;
}

// Redo comes back to Step and not to StepLength, since choosing the length again would overwrite
// the halved one. The equilibrium, nucleation and growth steps are not repeated either.
DiagramLabel step(DiagramRun& r) {
  using Label = DiagramLabel;
  switch (take_diagram_step(r)) {
    case StepOutcome::Stands: return Label::EndOfRecord;
    case StepOutcome::Redo: return Label::Step;
    case StepOutcome::PointEnds: return Label::EndOfPoint;
  }
  return Label::EndOfRecord;
}

DiagramLabel end_of_record(DiagramRun& r, const DiagramSteps& steps) {
  using Label = DiagramLabel;
  switch (end_diagram_record(r)) {
    case RecordEnd::Next: return Label::RecordLoop;
    case RecordEnd::PointEnds: return Label::EndOfPoint;
    case RecordEnd::NextPoint: return Label::NextPoint;
    case RecordEnd::Failed: return Label::AbnormalExit;
    case RecordEnd::Finished:
      // Finished skips EndOfPoint: the point is entered in the TTT data, but save_point_results is
      // not called for it.
      steps.save_point(r);
      return Label::NextPoint;
  }
  return Label::RecordLoop;
}

// The point goes into the TTT data first, so it is entered there even when saving its result file
// fails and the run turns to the abnormal exit.
DiagramLabel end_of_point(DiagramRun& r, const DiagramSteps& steps) {
  steps.save_point(r);
  return save_point_results(r) ? DiagramLabel::NextPoint : DiagramLabel::AbnormalExit;
}

// What a diagram run changes outside the workspace for its points, given
// back on every way out: the series names of the result files, and the
// saved blocks, emptied of records that no point saved. A later run in the
// process then starts from nothing that the diagram run left.
class KeptRunFiles {
 public:
  KeptRunFiles() : series_base_(tkwio.series_base), extension_(tkwio.extension) {}
  KeptRunFiles(const KeptRunFiles&) = delete;
  KeptRunFiles& operator=(const KeptRunFiles&) = delete;
  ~KeptRunFiles() {
    tkwio.series_base = series_base_;
    tkwio.extension = extension_;
    drop_unsaved_records();
  }

 private:
  std::string series_base_;
  std::string extension_;
};

}  // namespace

void run_diagram(const DiagramSteps& steps, i64 mode, i64& root, i64& status, Ws rova3, Ws rez,
                 Ws w, Ws scratch) {
  using Label = DiagramLabel;
  // Built before the start step, so the names it keeps are the caller's and not ones set for a
  // point.
  const KeptRunFiles kept;
  DiagramRun r;
  r.mode = mode;
  r.status = &status;
  r.rova3 = rova3;
  r.rez = rez;
  r.w = w;
  r.scratch = scratch;
  Label next = steps.start(r);
  root = r.root;
  while (next != Label::Return) {
    switch (next) {
      case Label::RunPoint: next = steps.run_point(r); break;
      case Label::RecordLoop: next = record_loop(r, steps.routine); break;
      case Label::Equilibrium: next = steps.equilibrium(r); break;
      case Label::Nucleation: next = steps.nucleation(r); break;
      case Label::Growth: next = steps.growth(r); break;
      case Label::StepLength: next = step_length(r); break;
      case Label::Step: next = step(r); break;
      case Label::EndOfRecord: next = end_of_record(r, steps); break;
      case Label::EndOfPoint: next = end_of_point(r, steps); break;
      case Label::NextPoint: next = steps.next_point(r); break;
      case Label::Finish: next = steps.finish(r); break;
      case Label::AbnormalExit:
        // A positive r.stop means that take_diagram_step gave up on the step length, which has its
        // own warning.
        send_abnormal_exit(r.stop > 0 ? kDriverStepTooSmall : kDriverAbnormalExit);
        next = Label::Timing;
        break;
      case Label::Timing:
        send_timing_line();
        next = Label::Return;
        break;
      case Label::Return: break;
    }
  }
  root = r.root;
}

void say(std::initializer_list<FmtArg> items) { write_list(output_unit(), items); }

// Examples: 873.9 gives "873", -0.5 gives "0", 1e20 is held at 1e18, and NaN or an infinity gives
// "0".
std::string point_number(double x) {
  // A value outside the integers' range names no file of a series; it is
  // held inside so that the conversion stays defined.
  constexpr double kLargest = 1e18;
  const double v = std::isfinite(x) ? std::clamp(std::trunc(x), -kLargest, kLargest) : 0.0;
  return std::to_string(static_cast<i64>(v));
}

bool start_diagram_run(DiagramRun& r, std::string_view routine) {
  i64 seconds = 0;
  syscpu(-1, seconds);
  r.root = r.w[kRootWord];
  clrb(rova3_option::kStepControl, &r.rova3[r3h::kOptions]);
  setshpf(r.root, r.w);
  *r.status = 1;
  cct.negative = 0;
  r.saved_name = tkwio.result_file;
  r.series = 1;

  PrecipitationConditionView c = run_condition(r);
  r.type = c[pcond::kSimulationType];
  r.steps = c[pcond::kAcceptedSteps];
  // Assumes that all accepted steps so far lie in the present file; tkfilebreak is called once
  // this count reaches the limit.
  r.records_in_file = r.steps;

  i64 control = 0;
  getabort(control);
  // Three ways in: a positive mode leaves everything alone, a pending series continuation only
  // resets its control word, and all else is a new run with the full set-up.
  if (r.mode > 0) {
    // A continuation keeps the files and the state as they are.
  } else if (control == kDriverContinueSeries) {
    setabort(0);
  } else {
    initttda(r.root, r.w);
    tttfini();
    // Each set-up call runs only if those before it left no error, so the first failure is the one
    // still pending when false is returned.
    if (!error_pending()) inisim(r.root, r.rova3, r.rez, r.w, r.scratch);
    if (!error_pending()) tkaddwtt(kDriverWithWorkspaces, r.rova3, r.rez, r.w);
    if (!error_pending()) setidis2(r.root, r.rova3, r.rez, r.w, r.scratch);
    if (!error_pending()) inicomp(r.w);
    if (error_pending()) return false;
  }

  c = run_condition(r);
  const i64 newest = c[pcond::kNewestState];
  if (!state_to_continue_from(r, newest, routine)) return false;
  if (newest != RootView(r.w, r.root)[proot::kFirstStartState]) deltime(newest, r.w);
  r.t_end = c[pcond::kEndTime];
  // The newest state is read again here, after deltime has dropped records, and its time becomes
  // the run time.
  set_run_time(r, state_time(r, c[pcond::kNewestState])[ptime::kTime]);
  r.classes = getnsize(r.root, r.w);
  return true;
}

bool load_ttt_data(DiagramRun& r) {
  loadttt(r.rova3, r.rez, r.w);
  if (!error_pending()) return true;
  reserr();
  tttfini();
  return false;
}

bool open_point_file(DiagramRun& r) {
  // Records collected for the point before and never saved (it reached no
  // target) are not this point's.
  drop_unsaved_records();
  // Opening serves as the test for an existing file; it is closed again at once, and tkload then
  // brings in the state.
  tkopen();
  if (!error_pending()) {
    tkclose();
    tkload(r.rova3, r.rez, r.w);
    const PrecipitationConditionView c = run_condition(r);
    r.previous = c[pcond::kNewestState];
    set_run_time(r, state_time(r, r.previous)[ptime::kTime]);
    restsurf(r.root, r.w);
    r.steps = c[pcond::kAcceptedSteps];
    r.records_in_file = r.steps;
    return true;
  }
  // The error from tkopen only says that there is no file to resume, so it is cleared and a new
  // file is begun. Time, counts and series number are reset because they still hold the values of
  // the point before.
  reserr();
  tkfini();
  tkaddw(kDriverWithWorkspaces, r.rova3, r.rez, r.w);
  realldat(r.root, r.classes, r.w);
  r.previous = RootView(r.w, r.root)[proot::kFirstStartState];
  set_run_time(r, 0.0);
  run_condition(r)[pcond::kAcceptedSteps] = 0;
  r.steps = 0;
  r.records_in_file = 0;
  r.series = 1;
  return false;
}

// With series base "A", extension "NUV" and x = 873.9 the name is "A873.NUV". Two values with the
// same integer part share one file name.
void name_point_file(DiagramRun& /*r*/, double x) {
  tkwio.result_file = fixed_width(
      concat({trim_blanks(tkwio.series_base), point_number(x), ".", tkwio.extension}), kNameWidth);
}

// With 49 finished points the next one may still run; with 50 it is refused.
bool data_array_full(const DiagramRun& r, std::string_view text) {
  if (run_condition(r)[pcond::kFinishedCount] < kMaxFinishedPoints) return false;
  swarnmes(text);
  return true;
}

void start_point_records(DiagramRun& r) {
  // A point resumed from its file has r.steps above 0 and keeps the bookkeeping it was loaded
  // with.
  if (r.steps == 0) for_each_class_state(r, r.previous, [&](i64 s) { clrbdt(s, r.w); });
}

RecordStart new_diagram_record(DiagramRun& r, std::string_view routine) {
  // Polled before the new record is made, so the state saved on a stop ends with the last
  // completed record.
  if (run_stop_requested(routine)) {
    i64 newest = run_condition(r)[pcond::kNewestState];
    tksavttt(kDriverFinalSave, r.root, newest, r.rova3, r.rez, r.w);
    return error_pending() ? RecordStart::Failed : RecordStart::Interrupted;
  }
  r.current = 0;
  tmake(0, r.root, r.previous, r.current, r.rova3, r.rez, r.w);
  // A record that cannot be made ends this point only; the error is cleared so that the next point
  // starts without it.
  if (error_pending()) {
    reserr();
    return RecordStart::PointEnds;
  }
  r.any_record = true;
  return RecordStart::Made;
}

bool choose_diagram_step(DiagramRun& r) {
  choose_step_length(r);
  // The first step of a point is not cut at the end time: a point that
  // ends before it takes no step.
  if (r.steps == 0 && r.t + r.dt > r.t_end) return false;
  state_time(r, r.current)[ptime::kStep] = r.dt;
  return true;
}

StepOutcome take_diagram_step(DiagramRun& r) {
  const double dt_min = dtcontrol.smallest_step;
  const TimeView tr = state_time(r, r.current);
  // Needs the time at the start of the step, so it comes before set_run_time moves r.t on.
  calcbdt(r.root, r.current, r.t, r.w);
  if (run_condition(r)[pcond::kSizeClassMode] == 1) {
    if (!advance_classes(r)) {
      reserr();
      return StepOutcome::PointEnds;
    }
  }
  set_run_time(r, r.t + r.dt);
  tr[ptime::kTime] = r.t;
  disbin(0, r.root, r.current, r.w);
  massblt2(r.nothing_to_precipitate, r.root, r.current, r.factor, r.rova3, r.scratch, r.rez, r.w);
  // Called before the error test, so a failed mass balance does not skip it.
  delbin(r.root, r.current, r.w);
  if (error_pending()) {
    reserr();
    return StepOutcome::PointEnds;
  }

  // While nucleation is switched on the mass balance's factor is not used.
  if (r.factor == 0.0 || r.nucleating >= 1) {
    r.factor = 0.0;
    jqrebin(r.root, r.current, r.w);
    if (error_pending()) {
      reserr();
      return StepOutcome::PointEnds;
    }
    if (r.nothing_to_precipitate == 1) {
      say({kDriverDashes});
      say({"**** UNUSUAL EXIT BEFORE FINAL TIME AT", r.t});
      say({"**** RESULTS SAVED."});
      say({kDriverDashes});
      // Moving the time to the end makes end_diagram_record find a difference of 0 and close the
      // point.
      set_run_time(r, r.t_end);
    }
    return StepOutcome::Stands;
  }

  r.factor = 0.5;
  // A step already at the smallest length stands even though the balance refused it; without this
  // the redo would never end.
  if (r.dt <= dt_min) return StepOutcome::Stands;
  if (r.dt == kDriverLastStep) {
    r.stop = 1;
    set_run_time(r, r.t_end);
    return StepOutcome::Stands;
  }
  // The redo undoes the step in order: state, time, class bookkeeping, temperature. All of it uses
  // the refused r.dt, so the halving must come last. With r.t = 10 and r.dt = 4, the time went to
  // 14, returns to 10, and the next try ends at 12.
  put_back_site_numbers(r);
  wrecover(r.root, r.previous, r.current, r.rova3, r.rez, r.w, r.scratch);
  set_run_time(r, r.t - r.dt);
  tr[ptime::kTime] = r.t;
  for_each_class_state(r, r.current, [&](i64 s) { bacbdt(s, r.w, r.dt); });
  if (r.cooling) {
    follow_table(r);
  } else {
    run_condition(r)[pcond::kTemperature] = r.temperature;
  }
  r.dt *= 0.5;
  if (r.dt < dt_min) {
    say({"**** DT IS TOO SMALL (10E-5 S), TKSIM AFTER MASSBLT"});
    // With a smallest step of 1e-5, a refused 1.5e-5 halves to 0.75e-5 and is raised to 1e-5; the
    // next try then stands whatever the balance says.
    r.dt = dt_min;
  }
  // choose_diagram_step is not run again on a redo, so the record's step length is corrected here.
  tr[ptime::kStep] = r.dt;
  return StepOutcome::Redo;
}

RecordEnd end_diagram_record(DiagramRun& r) {
  // Targets come before every end test, so a class that reaches its target in the last record of a
  // point is still noted.
  for_each_class_state(r, r.current, [&](i64 s) {
    if (needstop(r.root, s, r.w)) savetttda(r.root, s, r.temperature, r.t, r.w);
  });
  if (r.t > 0.0) prtscrn(r.stop, r.root, r.current, r.rova3, r.rez, r.w);
  // Leaves before the counts are raised: the step that stopped the point is not counted as
  // accepted.
  if (r.stop > 0) return RecordEnd::PointEnds;
  ++r.steps;
  ++r.records_in_file;
  run_condition(r)[pcond::kAcceptedSteps] = r.steps;
  // Nothing can form at the start of this point, so it is left without saving any results.
  if (r.t == 0.0 && r.nothing_to_precipitate > 0) return RecordEnd::NextPoint;
  if (alldone(r.root, r.w)) return RecordEnd::PointEnds;
  if (r.cooling) follow_table(r);

  const double tolerance = run_condition(r)[pcond::kTolerance];
  if (std::abs(r.t - r.t_end) <= tolerance) {
    // A series of files is saved here because save_point_results does nothing once r.series is
    // above 1.
    if (r.series > 1) {
      tksave_end(r.root, r.current, r.rova3, r.rez, r.w);
      return error_pending() ? RecordEnd::Failed : RecordEnd::PointEnds;
    }
    return notsave(r.root, r.w) ? RecordEnd::Finished : RecordEnd::PointEnds;
  }
  // With an end time of 1000 and a tolerance of 0.01, 999.995 was caught above as the end, 1000.5
  // is past it and ends the point here, and 990 goes on.
  if (r.t - r.t_end >= tolerance) return RecordEnd::PointEnds;
  if (!another_step(r, r.type == kCctType ? "TKSIMCCT" : "TKSIMTTT")) {
    // Recorded before the pending error is cleared.
    record_run_failure(kDriverAbnormalExit);
    reserr();
    return RecordEnd::PointEnds;
  }
  if (r.records_in_file >= allbl2.largest_integer) {
    ++r.series;
    r.records_in_file = 0;
    tkfilebreak(r.current, r.type, r.series, r.rova3, r.rez, r.w);
  }
  // The finished record becomes the source from which tmake builds the next one.
  r.previous = r.current;
  return RecordEnd::Next;
}

bool save_point_results(DiagramRun& r) {
  if (r.series != 1) return true;
  // An older pending error is cleared first, so the value returned speaks for this save alone.
  reserr();
  i64 newest = run_condition(r)[pcond::kNewestState];
  tksave_end(r.root, newest, r.rova3, r.rez, r.w);
  return !error_pending();
}

void finish_diagram_run(DiagramRun& r, std::string_view no_workspace) {
  if (error_pending()) {
    say({no_workspace});
    // The data of the finished points are written all the same.
    reserr();
  }
  // The points have changed the result file name, so the one from the start is put back before the
  // TTT file is written.
  tkwio.result_file = r.saved_name;
  savettt(r.rova3, r.rez, r.w);
  if (!r.any_record) {
    say({""});
    say({kDriverDashes});
    say({"     NO CALCULATION PERFORMED                "});
    say({kDriverDashes});
    say({""});
    return;
  }
  // After a stopped step the closing check for precipitate is left out.
  if (r.stop > 0) return;
  bool present = false;
  // One class with a positive amount in the newest state is enough to suppress the notice.
  for_each_class_state(r, run_condition(r)[pcond::kNewestState],
                       [&](i64 s) { present = present || double(StateView(r.w, s)[pstate::kMoles]) > 0.0; });
  if (!present) {
    say({"**** NO PRECIPITATE PRESENTS ****"});
    say({""});
    say({kDriverDashes});
    say({""});
  }
}

}  // namespace vn
