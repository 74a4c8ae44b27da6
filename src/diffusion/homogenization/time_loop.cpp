// Time loop of a homogenization simulation.
#include "diffusion/homogenization/time_loop.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/time_functions.hpp"
#include "diffusion/data/timestep_copy.hpp"
#include "diffusion/data/workspace_save.hpp"
#include "diffusion/homogenization/amount_limits.hpp"
#include "diffusion/homogenization/initial_mesh.hpp"
#include "diffusion/homogenization/initial_state.hpp"
#include "diffusion/homogenization/interface_adjustment.hpp"
#include "diffusion/homogenization/interface_state.hpp"
#include "diffusion/homogenization/run_messages.hpp"
#include "diffusion/homogenization/run_stage_services.hpp"
#include "diffusion/homogenization/solver_walk.hpp"
#include "diffusion/homogenization/surface_energy.hpp"
#include "diffusion/homogenization/heat_flux_control.hpp"
#include "diffusion/homogenization/solidus_tailing.hpp"
#include "diffusion/homogenization/state_dump.hpp"
#include "diffusion/homogenization/timestep_control.hpp"
#include "diffusion/interface/outside_services.hpp"
#include "diffusion/interface/start_value_support.hpp"
#include "ips/numeric_routines.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

// The most rounds of the after-step checks before they give up.
constexpr i64 kCheckRounds = 1000;
// The free share of the workspace below which old steps go to the store file.
constexpr double kFreeShare = 0.3;

// Flushes after the line, so that progress text is not held in a buffer while the next solve runs.
void say_line(std::string text) {
  logtofileandfirelogevent(output_unit(), text);
  unit_flush(output_unit());
}

// What the after-step checks found.
struct CheckFlags {
  // Set when the thin-subregion check asks for a removal that the next grid update can still carry
  // out.
  bool region_deleted = false;
  // Set when mrxinitinter reports an event; the grid is then updated again within the same step.
  bool event = false;
  // Set when a grid update keeps the request raised by the inactive-phase check; it also leads to
  // a shorter next timestep.
  bool inactive_change = false;
  // Set along with the three flags above and for a plain grid change; run() then asks for a
  // reinitialised solve.
  bool changed = false;
  // Set when a removal is due but another change was already made in this step; the removal is
  // left alone and the step is stored.
  bool overdue = false;
};

class TimeLoop {
 public:
  // settings_ is read from the header of iw, run_ is built from settings_ and n_ is read from
  // run_. Members are initialised in the order of their declaration, so these three must stay
  // declared in that order.
  TimeLoop(Ws iw, Ws rova3, Ws rez, Ws scratch, double* work)
      : iw_(iw),
        rova3_(rova3),
        rez_(rez),
        scratch_(scratch),
        settings_(iw[dws::kHomogenization]),
        run_(iw, settings_),
        n_(run_.n),
        work_(work) {}

  void run(bool no_questions, i64& error);

 private:
  RecordView<MainRecord> main() const { return RecordView<MainRecord>(iw_, iw_[dws::kMainRecord]); }
  i64 current_step() const { return main()[mainrec::kCurrentTimeStep]; }
  i64 last_cell() const {
    const std::vector<i64> cells = hom_cells(iw_, settings_);
    return cells.empty() ? 0 : cells.back();
  }
  double cell_coordinate(i64 cell) const {
    const i64 geometry = RecordView<HomCellRecord>(iw_, cell)[hcell::kGeometry];
    return RecordView<HomCellGeometryRecord>(iw_, geometry)[hcellgeom::kCoordinate];
  }
  bool heat_flux() const { return run_.root[hroot::kHeatFluxControl] == 1; }
  bool tailing() const { return run_.options[hutil::kSolidusTailing] == 1; }
  i64 say_error(i64& error, i64 code) {
    error = code;
    hom_say({"ERROR ", code});
    return code;
  }
  void phase_set_check(i64 cell, bool& found, i64& check_error);
  bool surface_energy(bool initialising, double dt);
  void summary(double t, double dt);
  // The after-step checks; false when they failed (error set).
  bool post_step_checks(CheckFlags& f, double t, double& dt, double dtmin, bool final_step,
                        i64& error);
  bool moles_finite();
  // The current step is looked up at the call and not kept in a member, because a save other than
  // the first moves the current step to a new copy. since_store_ goes in by reference and comes
  // back as 0.
  void save(bool first, i64& error, double t, double time) {
    mrxsim_save(first, error, since_store_, settings_, run_.options.address(), current_step(),
                main().address(), run_.cells.address(), run_.system.address(),
                run_.integration.address(), iw_, rova3_, rez_, scratch_, t, time, work_);
  }

  Ws iw_, rova3_, rez_, scratch_;
  i64 settings_;
  HomRunRecords run_;
  i64 n_;
  double* work_;
  i64 since_store_ = 0;
};

// Packs the mole fractions of the cell's volumes one after another into work_, n_ values per
// volume, and hands them to the check with the volume count m. With n_ = 3 the third volume starts
// at work_[6]. Whatever work_ held before is overwritten.
void TimeLoop::phase_set_check(i64 cell, bool& found, i64& check_error) {
  i64 m = 0;
  for (const i64 v : hom_volumes(iw_, cell)) {
    const double* x = hom_volume_reals(iw_, v, hvol::kMoleFractions);
    std::copy(x, x + n_, work_ + m * n_);
    ++m;
  }
  RecordView<HomSystemRecord> sys = run_.system;
  // The check runs without the run's global-minimisation switch, which
  // comes back afterwards as the user set it.
  const i64 global_minimisation = sys[hsys::kGlobalMinimization];
  if (global_minimisation == 1) sys[hsys::kGlobalMinimization] = 0;
  mrxcheck_phase_set(found, m, n_, sys[hsys::kPairs], sys[hsys::kCheckGlobalMinimization],
                     sys[hsys::kCheckExcludedCount], iw_.at(sys[hsys::kPhaseIndices]),
                     iw_.at(sys[hsys::kPhaseSets]), sys.words_from(hsys::kCheckExcludedPhases),
                     sys.words_from(hsys::kCheckExcludedSets), sys[hsys::kTemperature],
                     sys[hsys::kPressure], work_, rez_, iw_, rova3_, scratch_, check_error);
  sys[hsys::kGlobalMinimization] = global_minimisation;
}

// Ends at the first cell that fails. The cell's own error code is dropped; the caller reports one
// that tells the start of the run from a later step.
bool TimeLoop::surface_energy(bool initialising, double dt) {
  for (const i64 cell : hom_cells(iw_, settings_)) {
    i64 error = 0;
    mrxsurften(cell, settings_, dt, initialising, iw_, rez_, rova3_, scratch_, work_, error);
    if (error != 0) return false;
  }
  return true;
}

// Uses work_ as scratch: the mole sums lie in words 0 to n - 1 and the fractions in n + 1 to 2n,
// so n = 3 uses words 0-2 and 4-6. It must be called before t is advanced, since t is printed as
// the step's start time.
void TimeLoop::summary(double t, double dt) {
  if (run_.quiet()) return;
  std::fill(work_, work_ + n_, 0.0);
  for (const i64 cell : hom_cells(iw_, settings_))
    for (const i64 v : hom_volumes(iw_, cell)) {
      const double* moles = hom_volume_reals(iw_, v, hvol::kMoles);
      for (i64 i = 0; i < n_; ++i) work_[i] += moles[i];
    }
  double total = 0.0;
  for (i64 i = 0; i < n_; ++i) total += work_[i];
  for (i64 i = 0; i < n_; ++i) work_[n_ + 1 + i] = work_[i] / total;
  say_line("Moles of elements / mole fractions in system:");
  i64 i = 0;
  for (const i64 e : chain<HomElementRecord>(iw_, run_.system[hsys::kFirstElement])) {
    // The element chain may be longer than the n_ sums; printing ends with the last sum.
    if (i >= n_) break;
    const std::string name = RecordView<HomElementRecord>(iw_, e).text(helem::kName);
    say_line(concat({fmt_a(name, 2), " ", fmt_g(work_[i], 16, 8), " / ",
                     fmt_g(work_[n_ + 1 + i], 16, 8)}));
    ++i;
  }
  // The message routine drops an all-blank line, so the empty line that
  // sets the summary apart goes to the unit itself.
  output_line("");
  say_line(concat({"Time-step converged t0=", fmt_g(t, 16, 8), " dt=", fmt_g(dt, 16, 8)}));
  say_line(std::string(34, '-'));
}

bool TimeLoop::post_step_checks(CheckFlags& f, double t, double& dt, double dtmin,
                                bool final_step, i64& error) {
  // Carries a request from one round to the next: mrxchkinactph raises it at the end of a round,
  // and mrxgridupdate in the following round either keeps or clears it.
  bool inactive = false;
  i64 step_state = 0;
  enum class At { kA, kB };
  At at = At::kA;
  // A round updates the grid, then the interfaces, then looks for thin subregions and inactive
  // phases. When one of these calls for a further grid update the loop starts over, because the
  // earlier results no longer fit the grid. The round limit ends a sequence of changes that does
  // not settle.
  for (i64 round = 0;; ++round) {
    if (round == kCheckRounds) {
      hom_say("ERROR UPDATING GRID");
      say_error(error, homloop::kGridUpdate);
      return false;
    }
    bool remove = false, overdue = false;
    if (at == At::kA && !f.inactive_change && !f.event) {
      mrxchkdelreg(settings_, iw_, remove, overdue);
      if (remove) f.region_deleted = f.changed = true;
    }
    // Taken before the grid update, which can clear inactive; without this copy a cleared request
    // could not be told from one that was never made.
    const bool remembered = inactive;
    bool grid_changed = false;
    i64 e = 0;
    mrxgridupdate(settings_, iw_, rova3_, rez_, scratch_, work_, e, grid_changed, step_state,
                  inactive, final_step);
    if (e != 0) {
      hom_say("ERROR UPDATING GRID");
      say_error(error, homloop::kGridUpdate);
      return false;
    }
    if (grid_changed) f.changed = true;
    if (remembered) {
      // The grid update dropped the request, so the checks end here and the timestep is not
      // reduced for it.
      if (!inactive) {
        f.inactive_change = false;
        return true;
      }
      f.inactive_change = f.changed = true;
    }
    bool event = false, changed = false;
    mrxinitinter(false, settings_, iw_, rova3_, rez_, scratch_, work_, t, e, event, changed);
    if (e != 0) {
      error = homloop::kInterfaces;
      logtofileandfireexception(output_unit(), std::string("ERROR UPDATING GRID"));
      return false;
    }
    if (changed) f.changed = true;
    if (event) {
      f.event = f.changed = true;
      at = f.region_deleted ? At::kB : At::kA;
      continue;
    }
    mrxchkdelreg(settings_, iw_, remove, overdue);
    if (remove) {
      // One structural change has already been made in this step. The removal is only noted as
      // overdue, which makes run() store the step.
      if (f.event || f.inactive_change || f.region_deleted) {
        f.overdue = true;
      } else {
        f.region_deleted = f.changed = true;
        // The next round starts at kB and so skips the thin-subregion check at its top; the
        // removal just asked for goes straight to the grid update.
        at = At::kB;
        continue;
      }
    }
    bool reduce = false;
    // Inactive phases are looked for only if nothing else has changed the structure in this step.
    // After an event or an inactive-phase change the search is skipped, and only the latter
    // reduces the timestep.
    if (f.event || f.inactive_change) {
      reduce = f.inactive_change;
    } else if (!f.region_deleted) {
      inactive = false;
      mrxchkinactph(settings_, iw_, rova3_, rez_, scratch_, inactive, t, e);
      if (e != 0) {
        say_error(error, homloop::kInactivePhases);
        return false;
      }
      if (inactive) {
        at = At::kA;
        continue;
      }
    }
    // The cut is made only if its result stays above dtmin. With dt = 1e-3 a dtmin of 1e-5 gives
    // 1e-4, while a dtmin of 2e-4 leaves dt as it is.
    if (reduce && 0.1 * dt > dtmin) dt *= 0.1;
    return true;
  }
}

bool TimeLoop::moles_finite() {
  for (const i64 cell : hom_cells(iw_, settings_))
    for (const i64 v : hom_volumes(iw_, cell)) {
      const double* moles = hom_volume_reals(iw_, v, hvol::kMoles);
      for (i64 i = 0; i < n_; ++i)
        if (double_is_inf_or_nan(moles[i]) != 0) return false;
    }
  return true;
}

void TimeLoop::run(bool no_questions, i64& error) {
  error = 0;
  RecordView<HomGridSettings> integ = run_.integration;
  RecordView<HomUtilitiesSettings> opts = run_.options;
  RecordView<HomSystemRecord> sys = run_.system;
  double t = run_.cells[hcellset::kTime];
  const double t_start = t;
  double dt = integ[hgrid::kInitialTimestep];
  double dtmin = integ[hgrid::kSmallestTimestep];
  const double dtmax = integ[hgrid::kLargestTimestep];
  const double tend = integ[hgrid::kEndTime];
  const double growth = integ[hgrid::kTimestepGrowth];
  double temperature = sys[hsys::kTemperature];
  bool lower_dtmin = no_questions;
  bool reinitialise = true, jacobian_evaluated = false, first_store = true, final_step = false;
  i64 steps_since_jacobian = 1;
  if (tailing()) opts[hutil::kStartTemperature] = temperature;

  if (!surface_energy(true, dt)) {
    say_error(error, homloop::kSurfaceEnergyStart);
    return;
  }
  double enthalpy = 0.0;
  // Computes the temperature and enthalpy at a given time from the last accepted point, which is
  // kept in the system record. It leaves that record alone, so it can serve both for a trial at
  // the end of a coming step and for the step actually taken; the caller writes the new point back
  // once it is accepted.
  const auto heat_flux_to = [&](bool initialising, double time, double& t_new) {
    i64 e = 0;
    mrxheatfluxcontrol(settings_, initialising, initialising ? temperature : double(sys[hsys::kHeatFluxTemperature]),
                       sys[hsys::kPressure], initialising ? time : double(sys[hsys::kHeatFluxTime]),
                       initialising ? 0.0 : double(sys[hsys::kHeatFluxEnthalpy]), time, t_new, enthalpy, work_, iw_,
                       rova3_, rez_, scratch_, e);
    return e == 0;
  };
  if (heat_flux()) {
    // Only the enthalpy is wanted from the initialising call; the temperature it returns is
    // discarded and the run starts from the given one.
    double unused = temperature;
    if (!heat_flux_to(true, t, unused)) {
      say_error(error, homloop::kTemperatureControl);
      return;
    }
    sys[hsys::kHeatFluxTime] = t;
    sys[hsys::kHeatFluxTemperature] = temperature;
    sys[hsys::kHeatFluxEnthalpy] = enthalpy;
    RecordView<TimeStepRecord>(iw_, current_step())[tsrec::kTemperature] = temperature;
  }
  set_cancellation_in_progress(false);
  run_.root[hroot::kRunStarted] = 1;
  const i64 check_mode = sys[hsys::kPhaseSetCheck];
  bool found = false;
  i64 check_error = 0;
  // A failed check does not prevent the first save. Its error is taken over afterwards, and only
  // if the save itself went well.
  if (check_mode > 0) phase_set_check(run_.cells[hcellset::kFirstCell], found, check_error);
  save(true, error, temperature, t);
  if (error == 0) error = check_error;
  if (error != 0) return;
  double last_store_wall = 0.0;
  get_time(last_store_wall);

  bool stepped = false;
  do {
    // Temperature at the end of the step.
    double dtdt = 0.0;
    if (heat_flux()) {
      double t_end = temperature;
      // A trial to the end of the coming step, needed only for its slope dtdt. The heat-flux point
      // is not advanced here, because dt may still change below.
      if (!heat_flux_to(false, t + dt, t_end)) {
        say_error(error, homloop::kTemperatureControl);
        return;
      }
      dtdt = (t_end - temperature) / dt;
    } else if (tailing()) {
      i64 e = 0;
      mrxtsol(settings_, e, iw_, rova3_, rez_, scratch_, dt, dtdt, work_);
      if (e != 0) {
        say_error(error, homloop::kTemperatureControl);
        return;
      }
    } else {
      i64 ierr = 0;
      const i64 cell = stepped ? last_cell() : i64(run_.cells[hcellset::kFirstCell]);
      dtdt = (dctemp(t + dt, cell_coordinate(cell), ierr, iw_) - temperature) / dt;
    }
    // Holds the temperature change of a step to about 1 K: dt = 10 with dtdt = 0.5 would give 5 K,
    // so dt becomes 2. The smallest timestep takes precedence, so the change can still exceed 1 K.
    if (std::fabs(dt * dtdt) > 1.0) dt = std::max(dtmin, 1.0 / std::fabs(dtdt));
    say_line(concat({"Starting time-step t0=", fmt_g(t, 16, 8), " dt=", fmt_g(dt, 16, 8)}));

    double factor = 1.0;
    error = 0;
    mrxsolve(current_step(), error, iw_, rova3_, scratch_, rez_, reinitialise, jacobian_evaluated,
             lower_dtmin, dtmin, dt, factor, temperature, growth, dtdt, work_, work_ + n_);
    if (error != 0) {
      error = homloop::kStepFailed;
      hom_say({"FATAL ERROR ", error});
      hom_say("SAVING AND TERMINATING");
      // Leaves the loop instead of returning, so that the final state and the workspace are still
      // written. error keeps kStepFailed until the caller sees it.
      break;
    }
    if (!surface_energy(false, dt)) {
      say_error(error, homloop::kSurfaceEnergyStep);
      return;
    }
    summary(t, dt);
    double now = 0.0;
    get_time(now);

    t += dt;
    stepped = true;
    run_.cells[hcellset::kTime] = t;
    // From here on dt is the next step's length; code that needs the length of the step just taken
    // must use dt_old.
    const double dt_old = dt;
    // t is already the new time. With t = 9, tend = 10, factor = 2 and dt_old = 1 the step would
    // reach 11, so dt becomes 1 and the run ends exactly at tend.
    dt = t + factor * dt_old > tend ? std::min(dtmax, tend - t) : std::min(dtmax, factor * dt_old);

    i64 ierr = 0;
    if (heat_flux()) {
      if (!heat_flux_to(false, t, temperature)) {
        say_error(error, homloop::kTemperatureControl);
        return;
      }
      // The step is accepted, so its end becomes the starting point of the next heat-flux
      // calculation.
      sys[hsys::kHeatFluxTime] = t;
      sys[hsys::kHeatFluxTemperature] = temperature;
      sys[hsys::kHeatFluxEnthalpy] = enthalpy;
    } else if (tailing()) {
      temperature += dtdt * dt_old;
    } else {
      temperature = dctemp(t, cell_coordinate(last_cell()), ierr, iw_);
    }
    sys[hsys::kTemperature] = temperature;
    sys[hsys::kPressure] = dcpres(t, ierr, iw_);

    if (kabort("DCNS01") == 1) {
      main()[mainrec::kSearchCancelled] = 1;
      set_cancellation_in_progress(true);
    }
    // Reaching the span limit is treated as a cancellation: this step counts as the final one, is
    // stored, and the loop ends after it.
    if (run_.root[hroot::kLimitSpan] == 1 && t - t_start >= run_.root[hroot::kSpanLimit])
      set_cancellation_in_progress(true);
    const bool cancelled = is_cancellation_in_progress();
    if (cancelled || t >= tend) final_step = true;

    CheckFlags checks;
    if (!post_step_checks(checks, t, dt, dtmin, final_step, error)) return;
    if (checks.changed) reinitialise = true;
    if (jacobian_evaluated) {
      jacobian_evaluated = false;
      steps_since_jacobian = 0;
    }
    // The step that evaluated the Jacobian counts as 1, so a reinitialisation is asked for after
    // nine further steps without a new evaluation.
    if (++steps_since_jacobian == 10) reinitialise = true;

    // Placed before the store decision, so that infinite or NaN moles end the run without being
    // stored.
    if (!moles_finite()) {
      hom_say("FATAL ERROR IN ELEMENT COMPOSITION PROFILES");
      say_error(error, homloop::kCompositionNotFinite);
      return;
    }
    const bool structure_changed = checks.region_deleted || checks.event || checks.inactive_change;
    ++since_store_;

    // Store decision.
    const bool by_interval = opts[hutil::kMinimumSaveInterval] == 1;
    // An interval below 1 is a fraction of the simulated time: 0.1 in a run from 0 to 500 means
    // 50. The next time is counted from the present t, so an unplanned store shifts the schedule.
    const auto next_store_time = [&] {
      double interval = opts[hutil::kSaveInterval];
      if (interval < 1.0) interval *= tend - t_start;
      opts[hutil::kNextSaveTime] = t + interval;
    };
    bool store = false;
    if (cancelled || t >= tend || structure_changed || first_store || checks.overdue) {
      store = true;
      if (by_interval) next_store_time();
    } else if (by_interval) {
      if (t >= opts[hutil::kNextSaveTime]) {
        store = true;
        next_store_time();
      }
    } else {
      // Saving resets since_store_, so a store made for another reason, such as the wall clock,
      // restarts this count.
      store = since_store_ == integ[hgrid::kStoreEvery];
    }
    if (store) last_store_wall = now;
    if (opts[hutil::kWallClockSave] == 1 &&
        now - last_store_wall > static_cast<double>(opts[hutil::kWallClockInterval])) {
      store = true;
      last_store_wall = now;
    }
    if (store) {
      check_error = 0;
      // Mode 1 checks the phase set only at the end of the run, mode 2 at each store, and mode 3
      // at each store until a check has found something, which also ends the loop.
      const bool check = (check_mode == 1 && (cancelled || t >= tend)) || check_mode == 2 ||
                         (check_mode == 3 && !found);
      if (check) phase_set_check(last_cell(), found, check_error);
      first_store = false;
      save(false, error, temperature, t);
      if (error == 0) error = check_error;
      if (error != 0) return;
    }

    // Runs after the save, so current_step() is the copy if one was just made. An error here is
    // only reported and then cleared; the simulation goes on.
    mrxintstate(current_step(), settings_, dt_old, t, iw_, rova3_, rez_, scratch_, work_, error,
                structure_changed);
    if (error != 0) {
      hom_say({"ERROR ", homloop::kInterfaceState});
      error = 0;
    }
  } while (t < tend && !is_cancellation_in_progress() && !(check_mode == 3 && found));

  if (opts[hutil::kWriteFinalState] == 1) mrxsave_final_state(settings_, n_, iw_, work_);
  dasvws(iw_, rova3_, scratch_, rez_);
}

}  // namespace

void mrxsim(Ws iw, Ws rova3, Ws rez, Ws scratch, bool no_questions, i64& error, double* work) {
  TimeLoop loop(iw, rova3, rez, scratch, work);
  loop.run(no_questions, error);
}

void mrxsim_save(bool first, i64& error, i64& since_store, i64 settings, i64 options,
                 i64 time_step, i64 main, i64 time_record, i64 system, i64 integration, Ws iw,
                 Ws rova3, Ws rez, Ws scratch, double t, double time, double* work) {
  RecordView<HomRootRecord> root(iw, settings);
  RecordView<HomUtilitiesSettings> opts(iw, options);
  if (opts[hutil::kDumpText] == 1)
    mrxfiledump(first, time_step, settings, error, iw, rova3, rez, scratch, work);
  // Reset before the skip test, so that the count of steps starts again even when nothing is
  // written to the workspace.
  since_store = 0;
  if (root[hroot::kSkipSaving] == 1) return;
  const double words = static_cast<double>(iw[freelist::kWorkspaceSize]);
  // Room is made before the step is copied, because the copy and its new arrays take words from
  // the same workspace. With 1,000,000 words, fewer than 300,000 free ones trigger it.
  if (static_cast<double>(iwfree(iw)) < kFreeShare * words) {
    dasvws(iw, rova3, scratch, rez);
    i64 code = 0;
    if (sg2err(code)) {
      error = homloop::kMakingRoom;
      hom_say({"ERROR ", error});
      return;
    }
  }
  if (!first) {
    dtcopy(time_step, iw, rez);
    RecordView<MainRecord> m(iw, main);
    // dtcopy links the copy behind the step it was made from. The old step becomes the previous
    // one and the copy the current one.
    const i64 copy = RecordView<TimeStepRecord>(iw, time_step)[tsrec::kNext];
    m[mainrec::kPreviousTimeStep] = time_step;
    m[mainrec::kCurrentTimeStep] = copy;
    RecordView<TimeStepRecord> step(iw, copy);
    step[tsrec::kHomogenization] = 1;
    step[tsrec::kTime] = time;
    if (root[hroot::kHeatFluxControl] == 1 || opts[hutil::kSolidusTailing] == 1)
      step[tsrec::kTemperature] = t;
    // The cells below must be written into the copy; without this change of the local index they
    // would overwrite the step already stored.
    time_step = copy;
  }
  const RecordView<HomSystemRecord> sys(iw, system);
  const double accuracy = RecordView<HomGridSettings>(iw, integration)[hgrid::kAccuracyFactor];
  const i64 extra = opts[hutil::kSaveAverage] == 1 ? 2 : 0;
  i64 hom_cell = RecordView<HomCellSetRecord>(iw, time_record)[hcellset::kFirstCell];
  // Walks the workspace cells and the simulation's cells side by side, pairing them by position;
  // the shorter chain ends the walk.
  for (const i64 ws_cell :
       chain<CellRecord>(iw, RecordView<TimeStepRecord>(iw, time_step)[tsrec::kFirstCell])) {
    if (hom_cell <= 0) break;
    const i64 m =
        RecordView<HomCellGridRecord>(iw, hom_cell_grid(iw, hom_cell))[hcellgrid::kVolumes] + extra;
    mrxdsave(sys[hsys::kElements], sys[hsys::kPairs], ws_cell, hom_cell, time_step, error, work, m,
             iw, rova3, rez, scratch, accuracy, time);
    if (error != 0) {
      error = homloop::kStoreFailed;
      hom_say({"ERROR ", error, " STORING RESULTS"});
      return;
    }
    hom_cell = RecordView<HomCellRecord>(iw, hom_cell)[hcell::kNext];
  }
}

void mrxsave_final_state(i64 settings, i64 n, Ws iw, double* /*work*/) {
  // A file that cannot be opened is reported and skipped, and the other one is still written. The
  // values are produced by the callback while the unit is open.
  const auto write_file = [&](const char* name, auto write_values) {
    if (!unit_open(kHomTextUnit, name, UnitAccess::write)) {
      hom_say({"ERROR OPENING FILE ", std::string_view(name)});
      return;
    }
    write_values([](double value) { unit_write_line(kHomTextUnit, fmt_e(value, 28, 16)); });
    unit_close(kHomTextUnit);
  };
  std::vector<double> x(static_cast<std::size_t>(n));
  write_file(kFinalCompositionFile, [&](auto line) {
    for (const i64 cell : hom_cells(iw, settings))
      for (const i64 v : hom_volumes(iw, cell)) {
        // The fractions are worked out from the moles at this point; the file lists n values per
        // volume, volume after volume and cell after cell.
        mrxnn2x(1, n, hom_volume_reals(iw, v, hvol::kMoles), x.data());
        for (const double value : x) line(value);
      }
  });
  write_file(kFinalGridFile, [&](auto line) {
    for (const i64 cell : hom_cells(iw, settings)) {
      const i64 first =
          RecordView<HomCellGridRecord>(iw, hom_cell_grid(iw, cell))[hcellgrid::kFirstGridPoint];
      for (const i64 p : chain<HomGridPointRecord>(iw, first))
        line(double(RecordView<HomGridPointRecord>(iw, p)[hgridpt::kCoordinate]));
    }
  });
}

}  // namespace vn
