#include <algorithm>
#include <cmath>
#include <string>

#include "precipitation/core/diagram_driver_state.hpp"
#include "precipitation/core/diagram_drivers.hpp"
#include "precipitation/core/diagram_steps.hpp"
#include "precipitation/core/driver_frame.hpp"
#include "precipitation/core/growth_step.hpp"
#include "precipitation/core/kinetic_data.hpp"
#include "precipitation/core/nucleated_classes.hpp"
#include "precipitation/core/nucleation_step.hpp"
#include "precipitation/core/nucleation_switches.hpp"
#include "precipitation/core/progress_output.hpp"
#include "precipitation/core/results.hpp"
#include "precipitation/core/run_services.hpp"
#include "precipitation/core/run_start.hpp"
#include "precipitation/core/screening_length.hpp"
#include "precipitation/core/precipitation_records.hpp"
#include "support/error_state.hpp"
#include "support/text.hpp"

namespace vn {

namespace {

using Label = DiagramLabel;

constexpr i64 kTtt = 2;
// The most temperatures one TTT run takes, as many as its table holds.
constexpr i64 kMaxTemperatures = 50;
constexpr std::size_t kNameWidth = 256;
constexpr std::size_t kExtensionWidth = 8;

// The grid point nearest the middle, counted from the highest temperature.
double middle_temperature(double t_lo, double t_hi, double step) {
  return t_hi - std::trunc(((t_hi - t_lo) / step + 1.0) * 0.5) * step;
}

// Start of the run: the set-up, the step limits, the grid and the first
// temperature's result file.
Label start(DiagramRun& r) {
  if (!start_diagram_run(r, "TKSIMTTT")) return Label::AbnormalExit;
  set_run_step_limits(r);
  const PrecipitationConditionView c = run_condition(r);
  r.t_lo = c[pcond::kTttLowerTemperature];
  r.t_hi = c[pcond::kTttUpperTemperature];
  r.t_step = c[pcond::kTttStep];
  if (!(r.t_step > 0.0) || r.t_lo > r.t_hi) {
    st2err(kBadTttGrid, "TKSIMTTT",
           "TTT TEMPERATURE STEP NOT POSITIVE OR LOWEST TEMPERATURE ABOVE HIGHEST");
    return Label::AbnormalExit;
  }
  r.t_mid = middle_temperature(r.t_lo, r.t_hi, r.t_step);
  r.temperature = r.t_mid;
  r.direction = 1;
  r.temperatures = 1;

  crtttfil(r.temperature);
  if (load_ttt_data(r) && tttdone(r.root, r.temperature, r.w)) return Label::NextPoint;
  open_point_file(r);
  run_condition(r)[pcond::kTemperature] = r.temperature;
  if (r.t >= r.t_end) {
    say({"**** Current time is the final time. Use SET_SIMULATION_TIME."});
    return Label::NextPoint;
  }
  if (data_array_full(r, "TTT DATA ARRAY FULL, TERMINATE ")) return Label::Finish;
  return Label::RunPoint;
}

Label run_point(DiagramRun& r) {
  set_diffusion_factor(r);
  start_point_records(r);
  return Label::RecordLoop;
}

// Step 4: the matrix equilibria at the first record of a file.
Label equilibrium(DiagramRun& r) {
  if (r.records_in_file != 0) {
    run_condition(r)[pcond::kNewEquilibrium] = 0;
    return Label::Nucleation;
  }
  reinisim(r.nothing_to_precipitate, r.current, r.rova3, r.scratch, r.rez, r.w);
  if (error_pending()) return Label::AbnormalExit;
  if (r.nothing_to_precipitate == 1) {
    prnodrf(r.root, r.current, r.rova3, r.rez, r.w);
    return Label::EndOfRecord;
  }
  return Label::Nucleation;
}

// Step 5: nucleation, with the run header at the first record of a file.
Label nucleation(DiagramRun& r) {
  keep_site_numbers(r);
  r.nucleating = ifnuc(r.root, r.w);
  if (r.nucleating < 1) {
    nucl1(r.root, r.current, r.rova3, r.scratch, r.rez, r.w);
  } else {
    nucl(r.root, r.current, r.rova3, r.scratch, r.rez, r.w);
    if (r.records_in_file == 0 && !error_pending()) {
      r.nothing_to_precipitate = iprscr0(r.root, r.current, r.rova3, r.rez, r.w);
      if (r.nothing_to_precipitate > 0) return Label::EndOfRecord;
      setrmin(r.root, r.current, r.rova3, r.rez, r.w, r.scratch);
    }
  }
  return Label::Growth;
}

// Step 6: the growth rates of every class after the nucleation grid.
Label growth(DiagramRun& r) {
  if (error_pending()) {
    reserr();
    return Label::EndOfPoint;
  }
  const double q = qscrinv(r.current, r.classes, r.w);
  nucgrid(r.root, r.current, r.rova3, r.rez, r.w, r.scratch);
  bool failed = error_pending();
  for_each_class_state(r, r.current, [&](i64 s) {
    if (failed) return;
    growrate(r.root, s, q, r.rova3, r.rez, r.w, r.scratch);
    failed = error_pending();
  });
  if (failed) {
    swarnmes("Failed to obtain growth rate!");
    reserr();
    return Label::EndOfPoint;
  }
  return Label::StepLength;
}

// The finished temperature into the TTT data.
void save_temperature(DiagramRun& r) { savettmp(r.root, r.temperature, r.w); }

// The next temperature of the grid not yet finished: upwards from the
// middle to the highest, then downwards from below the middle to the
// lowest; false when the grid is done.
bool next_temperature(DiagramRun& r) {
  do {
    // The bound of the table counts every temperature taken, finished and
    // skipped ones too, so that a grid finer than the table ends.
    if (r.temperatures >= kMaxTemperatures) {
      swarnmes("TTT DATA ARRAY FULL, TERMINATE ");
      return false;
    }
    ++r.temperatures;
    const double before = r.temperature;
    if (r.direction > 0) {
      if (r.temperature == r.t_hi) {
        r.direction = -1;
        r.temperature = r.t_mid;
        if (r.temperature == r.t_lo) return false;
        r.temperature = std::max(r.temperature - r.t_step, r.t_lo);
      } else {
        r.temperature = std::min(r.temperature + r.t_step, r.t_hi);
      }
    } else {
      if (r.temperature == r.t_lo) return false;
      r.temperature = std::max(r.temperature - r.t_step, r.t_lo);
    }
    // A step too small to change the temperature would take it for ever.
    if (r.temperature == before) return false;
    run_condition(r)[pcond::kTemperature] = r.temperature;
    reinittt(r.root, r.w);
  } while (tttdone(r.root, r.temperature, r.w));
  return true;
}

Label next_point(DiagramRun& r) {
  if (r.type != kTtt) return Label::Finish;
  r.steps = 0;
  r.records_in_file = 0;
  for (;;) {
    if (!next_temperature(r)) return Label::Finish;
    if (data_array_full(r, "TTT DATA ARRAY FULL, TERMINATE ")) return Label::Finish;
    name_point_file(r, r.temperature);
    open_point_file(r);
    run_condition(r)[pcond::kTemperature] = r.temperature;
    say({""});
    say({kDriverDashes});
    say({"   NEW TEMPERATURE, T=", r.temperature});
    say({kDriverDashes});
    say({""});
    if (r.t < r.t_end) return Label::RunPoint;
    say({"**** Current time is the final time.           Use SET_SIMULATION_TIME."});
  }
}

Label finish(DiagramRun& r) {
  finish_diagram_run(r, "*** NO TTT WORKSPACE, SAVE TTT           DATA TO THE LAST NUV FILE");
  return r.stop > 0 && r.any_record ? Label::AbnormalExit : Label::Timing;
}

}  // namespace

void crtttfil(double x) {
  const std::string number = point_number(x);
  const std::string name(trim_blanks(tkwio.result_file));
  const std::size_t dot = name.find('.');
  const std::size_t at = name.find(number);
  if (at != std::string::npos) {
    tkwio.series_base = fixed_width(name.substr(0, at), kNameWidth);
    tkwio.extension = fixed_width(dot == std::string::npos ? "NUV" : name.substr(dot + 1), kExtensionWidth);
    return;
  }
  const std::string base = dot == std::string::npos ? name : name.substr(0, dot);
  tkwio.series_base = fixed_width(base, kNameWidth);
  tkwio.result_file = fixed_width(concat({base, number, ".", tkwio.extension}), kNameWidth);
}

void tksimttt(i64 mode, i64& root, i64& status, Ws rova3, Ws rez, Ws w, Ws scratch) {
  const DiagramSteps steps{"TKSIMTTT", save_temperature, start,      run_point,
                           equilibrium, nucleation, growth, next_point, finish};
  run_diagram(steps, mode, root, status, rova3, rez, w, scratch);
}

}  // namespace vn
