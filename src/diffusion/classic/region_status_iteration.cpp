/*
 * Decides what becomes of a solved timestep: it stands, is solved again, or ends the solve at the
 * time of a region event. run() takes the first case that applies, led by vokitr.state: 2 closes
 * the event step, 0 is a normal step, 1 a bisection in progress. RegionStatusState belongs to the
 * caller and carries the bracket and the spent remedies from one kRepeat to the next, so every
 * repeat needs the same object. The remedies go from a backtrack over a temperature rollback to
 * bisection.
 */
#include "diffusion/classic/profile_debug_file.hpp"
#include "diffusion/classic/grid_point_removal.hpp"
#include "diffusion/classic/region_status_iteration.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "diffusion/classic/classic_step_services.hpp"
#include "diffusion/classic/interface_displacement.hpp"
#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/fatal_stop.hpp"
#include "diffusion/classic/region_events.hpp"
#include "diffusion/data/timestep_copy.hpp"
#include "diffusion/data/workspace_save.hpp"
#include "numerics/solver_status.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/host_messages.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {
namespace {

void say(std::string text) { logtofileandfirelogevent(output_unit(), text); }
// A real in a 16-character field with 8 significant digits, and in a
// 12-character field with 5.
std::string real16(double v) { return fmt_e(v, 16, 7, 1); }
std::string real12(double v) { return fmt_e(v, 12, 4, 1); }

struct Iteration {
  RegionStatusState& state;
  i64& status;
  i64 stat0;
  double fcsave;
  i64 neq;
  bool& lfirst;
  double* gridw;
  double* u;
  Ws iw, p3, scr, rez;
  // Filled from iw by its default initializer, so it has to stay declared after iw; the braces
  // that build an Iteration leave it out.
  i64 m = iw[dws::kMainRecord];

  double real(i64 k) const { return loadr(m + k, iw); }
  void set_real(i64 k, double v) const { storr(m + k, iw, v); }
  i64 current() const { return iw[m + mainrec::kCurrentTimeStep]; }
  i64 previous() const { return iw[m + mainrec::kPreviousTimeStep]; }

  // The current step goes and the previous one is copied again; the copy
  // becomes current.
  i64 copy_previous_again() {
    // The link word is cleared before delets so that the chain no longer leads to the released
    // record. dtcopy hangs its copy on the same word, which is how the copy is found; 0 there
    // means none was made, and callers test for it before touching the copy.
    const i64 before = previous();
    TimeStepView(iw, before)[tsrec::kNext] = 0;
    delets(current(), iw, rez);
    dtcopy(before, iw, rez);
    const i64 copy = TimeStepView(iw, before)[tsrec::kNext];
    iw[m + mainrec::kPreviousTimeStep] = before;
    iw[m + mainrec::kCurrentTimeStep] = copy;
    if (copy > 0) iw[copy + tsrec::kHomogenization] = 0;
    return copy;
  }

  // The step that reaches the event time has been solved.
  RegionStatusOutcome event_time_reached(double time, double dt) {
    const i64 lts = current();
    if (vokdbg.level >= 1) dpatut(iw, p3, rez, lts, 2);
    const double tn = time + dt;
    if (iw[m + mainrec::kQuiet] == 0) {
      if (neq < 1) {
        say(concat({" TIME =", real16(tn), " DT =", real16(dt)}));
      } else {
        write_list(output_unit(), {""});
        say(concat({" TIME =", real16(tn), " DT =", real16(dt),
                    " SUM OF SQUARES =", real16(vokcm5.sum_of_squares)}));
      }
      dchkms(u, gridw, iw, p3, rez, scr);
      write_list(output_unit(), {""});
    }
    storr(lts + tsrec::kTimestep, iw, dt);
    storr(lts + tsrec::kTime, iw, tn);
    const double end = real(mainrec::kEndTime);
    if (tn >= end || dzero(tn - end)) return RegionStatusOutcome::kFinish;
    set_real(mainrec::kFluxCorrection, fcsave);
    dasvws(iw, p3, scr, rez);
    return RegionStatusOutcome::kEvent;
  }

  // A temperature run goes back three steps with a smaller largest
  // timestep, once per call.
  RegionStatusOutcome temperature_rollback() {
    // The addresses are collected before anything is unlinked. In a chain of steps 1 to 5, s3 is
    // step 3: steps 4 and 5 are released and a copy of step 3 becomes current. Four steps are
    // required, so s3 is never the first record.
    std::vector<i64> steps;
    for (const i64 ts : chain<DiffusionRecord>(iw, iw[dws::kFirstTimeStep])) steps.push_back(ts);
    if (steps.size() >= 4) {
      const i64 s3 = steps[steps.size() - 3];
      const i64 s2 = steps[steps.size() - 2];
      const i64 s1 = steps[steps.size() - 1];
      TimeStepView(iw, s3)[tsrec::kNext] = 0;
      iw[m + mainrec::kCurrentTimeStep] = s3;
      iw[m + mainrec::kPreviousTimeStep] = s3;
      TimeStepView(iw, s2)[tsrec::kNext] = 0;
      delets(s2, iw, rez);
      delets(s1, iw, rez);
      state.saved_dtmax = real(mainrec::kMaxTimestep);
      set_real(mainrec::kMaxTimestep, state.saved_dtmax / 20.0);
      vokitr.state = 0;
      status = 0;
      dtcopy(s3, iw, rez);
      const i64 copy = TimeStepView(iw, s3)[tsrec::kNext];
      iw[m + mainrec::kCurrentTimeStep] = copy;
      if (copy > 0) {
        iw[copy + tsrec::kHomogenization] = 0;
        dremgp(copy, 0, gridw, u, iw, rez);
      }
    }
    // Set even when the chain was too short to roll back, so the next event goes on to the
    // bisection instead of coming here again.
    state.ltlim = 1;
    return RegionStatusOutcome::kRepeat;
  }

  RegionStatusOutcome run() {
    const double dt = real(mainrec::kTimestep);
    // The record still holds the start time of the step here; event_time_reached later writes time
    // + dt into it.
    const double time = loadr(current() + tsrec::kTime, iw);
    if (vokitr.state != 0 && iw[m + mainrec::kQuiet] == 0) {
      write_list(output_unit(), {"  "});
      say(concat({" REGION STATUS CHANGE, ITERATING: TIME=", real16(time + dt)}));
    }
    if (vokitr.state == 2) return event_time_reached(time, dt);

    // dcintp runs only when the tests before it hold. Its low bit asks for the step to be solved
    // again, which is refused once dt is down at the smallest timestep.
    if (vokitr.state == 0 && iw[m + mainrec::kTimestepControl] != 1 && stat0 == 0 &&
        (dcintp(current(), iw, rez) & 1) != 0 && real(mainrec::kSmallestTimestep) < dt) {
      const i64 copy = copy_previous_again();
      if (copy > 0) dremgp(copy, 0, gridw, u, iw, rez);
      iw[m + mainrec::kTimestepFrozen] = 1;
      lfirst = true;
      return RegionStatusOutcome::kRepeat;
    }

    if (vokitr.state == 1) {
      ditrdt(vokitr.state, status, state.time1, state.time2, iw);
      if (error_pending()) {
        status = 9;
        reserr();
        set_real(mainrec::kFluxCorrection, fcsave);
        dasvws(iw, p3, scr, rez);
        return RegionStatusOutcome::kFailed;
      }
      i64 lts = current();
      drests(lts, iw, rez, status);
      return RegionStatusOutcome::kRepeat;
    }

    double f = 0.0;
    dcipda(status, f, iw, rez);

    if (status != 0 && state.lback1) {
      // Used up before dt is looked at, so a step already at the smallest timestep loses its
      // backtrack as well and goes on to the cases below. The factor 1.0001 counts a dt within
      // 0.01 per cent of the floor as being at it.
      state.lback1 = false;
      const double dtmin = real(mainrec::kSmallestTimestep);
      if (dt > 1.0001 * dtmin) {
        const i64 copy = copy_previous_again();
        if (copy > 0) {
          iw[copy + tsrec::kNumber] = std::abs(iw[copy + tsrec::kNumber]) + 1;
          dremgp(copy, 0, gridw, u, iw, rez);
        }
        set_real(mainrec::kTimestep, std::max(0.25 * dt, dtmin));
        iw[m + mainrec::kTimestepFrozen] = 1;
        lfirst = true;
        status = 0;
        vokitr.state = 0;
        double shown = real(mainrec::kTimestep);
        if (iw[m + mainrec::kTemperatureSource] == 1) {
          if (copy > 0)
            set_real(mainrec::kInitialTemperature, loadr(copy + tsrec::kTemperature, iw));
          // A largest timestep of 2.0 drops to 0.1 here when the new timestep is 0.25, and to 0.05
          // when that is 0.05. ltlim then bars temperature_rollback from cutting it a second time.
          state.saved_dtmax = real(mainrec::kMaxTimestep);
          shown = std::min(real(mainrec::kTimestep), state.saved_dtmax / 20.0);
          set_real(mainrec::kMaxTimestep, shown);
          state.ltlim = 1;
        }
        say(" INFO: BACKTRACING WITH SMALLER TIMESTEP " + real12(shown));
        return RegionStatusOutcome::kRepeat;
      }
    }

    if (status == 0) return RegionStatusOutcome::kComplete;
    if (vokitr.state == 0 && iw[m + mainrec::kTemperatureSource] != 0 && state.ltlim == 0) {
      return temperature_rollback();
    }
    vokitr.state = 1;
    // The event lies between time and time + dt, and half the step is tried next: from time 10
    // with dt 4 the bracket is 10 to 14 and the next solve aims at 12.
    state.time1 = time + dt;
    state.time2 = time;
    iw[m + mainrec::kTimestepFrozen] = 1;
    if (vokdbg.level >= 1) {
      write_list(output_unit(), {" ditrdt 1 :", state.time2, state.time1, time + 0.5 * dt});
    }
    set_real(mainrec::kTimestep, 0.5 * dt);
    i64 lts = current();
    drests(lts, iw, rez, status);
    return RegionStatusOutcome::kRepeat;
  }
};

}  // namespace

RegionStatusOutcome region_status_iteration(RegionStatusState& state, i64& status, i64 stat0,
                                            double fcsave, i64 neq, bool& lfirst, double* gridw,
                                            double* u, Ws iw, Ws p3, Ws scr, Ws rez) {
  Iteration it{state, status, stat0, fcsave, neq, lfirst, gridw, u, iw, p3, scr, rez};
  return it.run();
}

}  // namespace vn
