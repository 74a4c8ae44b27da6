#include <algorithm>
#include <cmath>
#include <string>

#include "precipitation/core/diagram_driver_state.hpp"
#include "precipitation/core/diagram_drivers.hpp"
#include "precipitation/core/diagram_steps.hpp"
#include "precipitation/core/driver_frame.hpp"
#include "precipitation/core/heat_treatment.hpp"
#include "precipitation/core/nucleated_classes.hpp"
#include "precipitation/core/nucleation_step.hpp"
#include "precipitation/core/nucleation_switches.hpp"
#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/progress_output.hpp"
#include "precipitation/core/results.hpp"
#include "precipitation/core/run_services.hpp"
#include "precipitation/core/run_start.hpp"
#include "precipitation/core/temperature_profiles.hpp"
#include "support/error_state.hpp"
#include "support/text.hpp"

namespace vn {

namespace {

using Label = DiagramLabel;

constexpr i64 kCct = 3;
constexpr i64 kMaxRates = pcond::kMaxCoolingRates;
constexpr double kAtTime = 1e-15;
constexpr std::size_t kLineWidth = 200;
constexpr std::string_view kArrayFull = "CCT DATA ARRAY FULL, TERMINATE ";

double rate_at(const DiagramRun& r, i64 i) {
  return run_condition(r)[nth(pcond::kFirstCoolingRate, i)];
}
i64 rate_count(const DiagramRun& r) { return run_condition(r)[pcond::kCoolingRateCount]; }

// The table of the current rate and its end time. The table writer also
// puts the rate's index into the word that counts the finished rates; the
// count is kept, so that the finished list stays as it is.
void build_rate_table(DiagramRun& r) {
  const PrecipitationConditionView c = run_condition(r);
  const i64 finished = c[pcond::kFinishedCount];
  updattab(r.root, r.rate_index, r.w);
  c[pcond::kFinishedCount] = finished;
  r.t_end = c[pcond::kEndTime];
}

bool no_particles(const DiagramRun& r) { return !is_true(existpar(r.root, r.current, r.w)); }

Label start(DiagramRun& r) {
  r.cooling = true;
  if (!start_diagram_run(r, "TKSIMCCT")) return Label::AbnormalExit;
  r.t_end = caltfinl(r.root, r.w);
  set_run_step_limits(r);

  r.rate_index = 1;
  r.rate = rate_at(r, 1);
  r.multiplier = getmultipl(r.rate);
  crtttfil(r.rate * r.multiplier);
  if (load_ttt_data(r) && cctdone(r.root, r.rate, r.w)) return Label::NextPoint;
  open_point_file(r);
  build_rate_table(r);
  teval(r.root, r.temperature, r.t, r.w);
  run_condition(r)[pcond::kTemperature] = r.temperature;
  r.t_end = run_condition(r)[pcond::kEndTime];
  if (r.t >= r.t_end) {
    say({"**** Current time is the final time. Use SET_SIMULATION_TIME."});
    return Label::NextPoint;
  }
  if (rate_count(r) > kMaxRates) {
    swarnmes(kArrayFull);
    return Label::Finish;
  }
  r.equilibrium_temperature = r.temperature;
  return Label::RunPoint;
}

// The diffusion factor at the rate's start temperature only.
Label run_point(DiagramRun& r) {
  r.equilibrium_temperature = r.temperature;
  set_diffusion_factor(r);
  start_point_records(r);
  return Label::RecordLoop;
}

// One cooling step without precipitation; false (error set) when the run
// has made as many steps as it may.
bool cool_without_precipitation(DiagramRun& r) {
  if (!another_step(r, "TKSIMCCT")) return false;
  double t = r.t;
  updatetemp(r.root, r.current, t, r.equilibrium_temperature, r.temperature, r.w);
  set_run_time(r, t);
  return true;
}

// Step 1: the matrix equilibria when due; without driving force and
// particles the run walks on along the table.
Label equilibrium(DiagramRun& r) {
  const PrecipitationConditionView c = run_condition(r);
  if (!is_true(needeq(r.root, r.w, r.equilibrium_temperature))) {
    c[pcond::kNewEquilibrium] = 0;
    return Label::Nucleation;
  }
  reinisim(r.nothing_to_precipitate, r.current, r.rova3, r.scratch, r.rez, r.w);
  if (error_pending()) return Label::AbnormalExit;
  if (r.nothing_to_precipitate == 1 && no_particles(r)) {
    double t = r.t;
    nexttab(r.root, t, r.w);
    set_run_time(r, t);
    // Cooling steps add up with rounding: a walk that has passed the end
    // time has reached it, and stops there.
    if (r.t_end - r.t < kAtTime) {
      set_run_time(r, std::min(r.t, r.t_end));
      state_time(r, r.current)[ptime::kTime] = r.t;
      prnodrf(r.root, r.current, r.rova3, r.rez, r.w);
      return Label::EndOfRecord;
    }
    return cool_without_precipitation(r) ? Label::Equilibrium : Label::AbnormalExit;
  }
  if (is_true(noniso(r.root, r.w, r.t))) {
    c[pcond::kNewEquilibrium] = 1;
    const i64 flag = r.nothing_to_precipitate == 0 ? 1 : 0;
    reflag_nucleation(r, flag);
    c[pcond::kNucleationFlag] = flag;
  }
  return Label::Nucleation;
}

// Steps 2 and 3: nucleation; a state that cannot precipitate yet cools on.
Label nucleation(DiagramRun& r) {
  keep_site_numbers(r);
  r.nucleating = ifnuc(r.root, r.w);
  if (r.nucleating < 1) {
    nucl1(r.root, r.current, r.rova3, r.scratch, r.rez, r.w);
  } else {
    nucl(r.root, r.current, r.rova3, r.scratch, r.rez, r.w);
    if (!error_pending() && is_true(needeq(r.root, r.w, r.equilibrium_temperature))) {
      r.nothing_to_precipitate = iprscr0(r.root, r.current, r.rova3, r.rez, r.w);
      if (r.nothing_to_precipitate == 1 && no_particles(r) &&
          (is_true(noniso(r.root, r.w, r.t)) || r.steps == 0)) {
        r.dt = state_time(r, r.current)[ptime::kStep];
        if (!cool_without_precipitation(r)) return Label::AbnormalExit;
        r.nothing_to_precipitate = 0;
        return Label::Equilibrium;
      }
      if (run_condition(r)[pcond::kSizeClassMode] == 1) {
        setrmin(r.root, r.current, r.rova3, r.rez, r.w, r.scratch);
      }
    }
  }
  // An error of the nucleation ends the rate and stays for the save.
  if (error_pending()) return Label::EndOfPoint;
  if (is_true(needeq(r.root, r.w, r.equilibrium_temperature))) r.equilibrium_temperature = r.temperature;
  return Label::Growth;
}

// Step 4: nucleation grid and growth rates of all classes in one call.
Label growth(DiagramRun& r) {
  i64 failed = 0;
  nucbgrow(r.root, r.current, failed, r.rova3, r.rez, r.w, r.scratch);
  if (failed != 0) {
    swarnmes(fixed_width("Failed to obtain growth rate!", kLineWidth));
    return Label::EndOfPoint;
  }
  return Label::StepLength;
}

// The finished rate into the CCT data.
void save_rate(DiagramRun& r) { savecttd(r.root, r.rate, r.w); }

Label next_point(DiagramRun& r) {
  if (r.type != kCct) return Label::Finish;
  r.steps = 0;
  r.records_in_file = 0;
  for (;;) {
    ++r.rate_index;
    if (r.rate_index > rate_count(r)) return Label::Finish;
    reinittt(r.root, r.w);
    if (r.rate_index > kMaxRates) {
      swarnmes(kArrayFull);
      return Label::Finish;
    }
    r.rate = rate_at(r, r.rate_index);
    if (cctdone(r.root, r.rate, r.w)) continue;

    name_point_file(r, r.multiplier * r.rate);
    if (open_point_file(r)) {
      r.temperature = run_condition(r)[pcond::kTemperature];
    } else {
      r.temperature = run_condition(r)[pcond::kCctStartTemperature];
      run_condition(r)[pcond::kTemperature] = r.temperature;
    }
    build_rate_table(r);
    r.equilibrium_temperature = r.temperature;
    if (r.t < r.t_end) {
      run_condition(r)[pcond::kAcceptedSteps] = r.steps;
      return Label::RunPoint;
    }
    say({"**** Current time is the final time.           Use SET_SIMULATION_TIME."});
  }
}

Label finish(DiagramRun& r) {
  finish_diagram_run(r, "*** NO CCT WORKSPACE, SAVE CCT           DATA TO THE LAST NUV FILE");
  return r.stop > 0 && r.any_record ? Label::AbnormalExit : Label::Timing;
}

}  // namespace

void tksimcct(i64 mode, i64& root, i64& status, Ws rova3, Ws rez, Ws w, Ws scratch) {
  const DiagramSteps steps{"TKSIMCCT", save_rate, start,       run_point,
                           equilibrium, nucleation, growth, next_point, finish};
  run_diagram(steps, mode, root, status, rova3, rez, w, scratch);
}

}  // namespace vn
