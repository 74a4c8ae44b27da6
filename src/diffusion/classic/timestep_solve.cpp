#include "diffusion/classic/profile_debug_file.hpp"
#include "diffusion/classic/grid_point_insertion.hpp"
#include "diffusion/classic/grid_point_limit.hpp"
#include "diffusion/classic/grid_point_removal.hpp"
#include "diffusion/classic/grid_update.hpp"
#include "diffusion/classic/timestep_solve.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "database/database.hpp"
#include "diffusion/classic/classic_step_services.hpp"
#include "diffusion/classic/outside_services.hpp"
#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/fatal_stop.hpp"
#include "diffusion/data/element_records.hpp"
#include "diffusion/data/region_lookup.hpp"
#include "diffusion/classic/equation_scaling.hpp"
#include "diffusion/classic/interface_residual.hpp"
#include "diffusion/data/interface_velocities.hpp"
#include "diffusion/pearlite/pearlite_update.hpp"
#include "diffusion/classic/region_diffusion_step.hpp"
#include "diffusion/classic/region_status_iteration.hpp"
#include "diffusion/data/rova3_lines.hpp"
#include "diffusion/interface/saved_potentials.hpp"
#include "diffusion/data/site_fraction_profiles.hpp"
#include "diffusion/classic/solve_rescue.hpp"
#include "diffusion/interface/start_value_support.hpp"
#include "diffusion/data/time_functions.hpp"
#include "diffusion/data/timestep_copy.hpp"
#include "diffusion/interface/unknown_layout.hpp"
#include "diffusion/data/workspace_save.hpp"
#include "numerics/solver_status.hpp"
#include "numerics/powell_hybrid.hpp"
#include "rez/gibbs/outside_services.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/host_messages.hpp"
#include "support/process_services.hpp"
#include "support/packed_text.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "support/zeroed_storage.hpp"
#include "zuvo/equilibrium/command_texts.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"

namespace vn {

namespace {

constexpr i64 kElementSlots = 80;
constexpr i64 kFluxWords = 80;
constexpr i64 kFirstCallDone = 111;
// Relative distance from the end time within which a step ends the run.
constexpr double kEndTimeRounding = 1e-12;
// Words of the saved-potentials entries copied at every step.

using ElementArray = std::array<double, kElementSlots>;

// What the solve keeps between calls. The large arrays are reserved on the
// first call of a process and reused by every later one.
struct SolveState {
  std::vector<double> fres = std::vector<double>(kMaxInterfaceUnknowns, 0.0);
  ZeroedArray<double> a = ZeroedArray<double>(kMaxInterfaceUnknowns * kMaxInterfaceUnknowns);
  ZeroedArray<double> w = ZeroedArray<double>(2 * kMaxInterfaceUnknowns * kMaxInterfaceUnknowns +
                                              5 * kMaxInterfaceUnknowns);
  std::array<double, kFluxWords> flux{};
  ElementArray redist0{}, redist{}, rntotb{}, rntota{}, rnstob{}, rnstoa{}, voltot{}, volstob{},
      volstoa{};
};

SolveState& solve_state() {
  static std::unique_ptr<SolveState> state;
  if (!state) state = std::make_unique<SolveState>();
  return *state;
}

// One line on the output unit, through the host's message channel.
void say(std::string text) { logtofileandfirelogevent(output_unit(), text); }

// A real in a 16-character field with 8 significant digits.
std::string real16(double v) { return fmt_e(v, 16, 7, 1); }

struct Solve {
  double* x;
  Ws iw, p3, scr, rez, cmpw;
  double* u;
  i64& status;
  std::string& line;
  i64 lw;
  double* w;
  double* gridw;
  SolveState& s;
  i64 m = 0;
  double fcsave = 0.0;
  // The smallest timestep as the run was set up: lowered to what is left
  // before the end time while the run goes on, put back when it returns.
  double saved_dtmin = 0.0;
  RegionStatusState events{};
  bool lfirst = true;
  i64 neq = 0, nmb = 0, ncb = 0, nact = 0;
  i64 stat0 = 0;
  i64 cpu0 = 0;
  SolveLadder* ladder = nullptr;

  double real(i64 k) const { return loadr(m + k, iw); }
  void set_real(i64 k, double v) const { storr(m + k, iw, v); }
  i64 current() const { return iw[m + mainrec::kCurrentTimeStep]; }

  // Status 9 with an error reported under the solve's name, the flux
  // correction factor restored and the workspace saved.
  void fail(i64 code, std::string_view message, bool integration_failed = true) {
    if (integration_failed) status = 9;
    reserr();
    set_real(mainrec::kFluxCorrection, fcsave);
    dasvws(iw, p3, scr, rez);
    reserr();
    st1err(code, "DCNS01", message);
  }

  void set_conditions(double time) const {
    i64 ierr = 0;
    std::array<double, 2> tp{dctemp(time, 0.0, ierr, iw), 0.0};
    tp[1] = dcpres(time, ierr, iw);
    puttp(tp.data(), rez);
  }

  // The enthalpy of the system at the start, for a temperature unknown.
  void start_enthalpy() {
    const i64 ts = current();
    std::array<double, 2> tp{loadr(ts + tsrec::kTemperature, iw), 0.0};
    i64 ierr = 0;
    tp[1] = dcpres(loadr(ts + tsrec::kTime, iw), ierr, iw);
    puttp(tp.data(), rez);
    double h = 0.0;
    std::vector<double> hp(static_cast<std::size_t>(std::max<i64>(lw, 1)));
    dient(ts, h, gridw, hp.data(), iw, p3, scr, rez);
    set_real(steprec::kStartEnthalpy, h);
  }

  // Copies the current step; the copy becomes current.
  void copy_current() {
    const i64 old = current();
    dtcopy(old, iw, rez);
    iw[m + mainrec::kPreviousTimeStep] = old;
    const i64 copy = TimeStepView(iw, old)[tsrec::kNext];
    iw[m + mainrec::kCurrentTimeStep] = copy;
    if (copy > 0) iw[copy + tsrec::kHomogenization] = 0;
  }

  // Clears the conditions of every boundary's equilibrium of the step.
  bool clear_boundary_conditions() {
    for (const i64 lc : chain<DiffusionRecord>(iw, iw[current() + tsrec::kFirstCell])) {
      for (const i64 lr : chain<DiffusionRecord>(iw, iw[lc + cellrec::kFirstLink])) {
        const i64 number = 1000 * iw[lc + cellrec::kNumber] + iw[lr + linkrec::kBoundary];
        qseleq(number, p3);
        if (vokdbg.level >= 1) write_list(output_unit(), {" SELECTED EQUILIBRIUM :", number});
        if (error_pending()) return false;
        if (!run_rova3_line(concat({rova3_command::kSetCondition, " *=NONE;!"}), p3, scr, rez))
          return false;
      }
    }
    return true;
  }

  // Renews the copies of the saved-potentials chain: the copy of the step
  // before becomes the older one.
  void copy_saved_potentials() {
    i64 older = iw[dws::kSavedPotentialsOlderCopy];
    delrec(older, savedpot::kWords, 1, iw);
    iw[dws::kSavedPotentialsOlderCopy] = iw[dws::kSavedPotentialsCopy];
    iw[dws::kSavedPotentialsCopy] = 0;
    i64 link = dws::kSavedPotentialsCopy;
    for (const i64 e : chain<DiffusionRecord>(iw, iw[dws::kSavedPotentials])) {
      i64 copy = 0;
      dtake(copy, savedpot::kWords, iw);
      if (copy <= 0) return;
      for (i64 k = savedpot::kKey; k < savedpot::kWords; ++k) iw[copy + k] = iw[e + k];
      iw[link] = copy;
      link = copy + savedpot::kNext;
    }
  }

  // The mass correction by redistribution applies when it is asked for and
  // no outer boundary has a condition.
  bool mass_correction() const {
    if (iw[m + steprec::kMassRedistribution] != 1) return false;
    const i64 first = iw[dws::kGlobalList];
    if (first <= 0) return true;
    const i64 lb = iw[first + glist::kBoundaries];
    return lb <= 0 || (iw[lb + glist::kLower] == 0 && iw[lb + glist::kUpper] == 0);
  }

  void residual_once() {
    i64 flag = 0;
    f(neq, x, s.fres.data(), flag, iw, p3, scr, rez, u, s.flux.data(), gridw, lw, w);
  }

  bool cancelled() const {
    return iw[m + mainrec::kSearchCancelled] == 1 || is_cancellation_in_progress();
  }

  // Every pearlite region with a neighbour grows over the step.
  bool pearlite(double dt) {
    for (const i64 lc : chain<DiffusionRecord>(iw, iw[current() + tsrec::kFirstCell])) {
      i64 previous = 0;
      for (i64 lr = iw[lc + cellrec::kFirstLink]; lr > 0;
           previous = lr, lr = LinkView(iw, lr).next()) {
        if (previous == 0) continue;
        auto kind = [&](i64 link) {
          const i64 lrg = iw[link + linkrec::kRegion];
          const i64 lap = lrg > 0 ? iw[lrg + regrec::kFirstPhase] : 0;
          return lap > 0 ? iw[lap + phrec::kType] : 0;
        };
        const bool right_exists = iw[lr + linkrec::kRegion] > 0;
        const bool left_exists = iw[previous + linkrec::kRegion] > 0;
        if (right_exists && left_exists && kind(lr) == phrec::kLamellar) {
          panda(dt, lr, previous, 1, p3, rez, iw);
        } else if (right_exists && left_exists && kind(previous) == phrec::kLamellar) {
          panda(dt, previous, lr, 0, p3, rez, iw);
        }
        if (error_pending()) return false;
      }
    }
    return true;
  }

  // The element totals after the step and their redistribution over the
  // system, the excluded element left out.
  bool redistribute(i64 excluded) {
    dgttnm(0, current(), s.rntota.data(), s.voltot.data(), s.rnstoa.data(), s.volstoa.data(),
           s.redist0.data(), gridw, u, iw, p3, rez);
    if (error_pending()) {
      i64 code = 0;
      sg1err(code);
      return false;
    }
    for (i64 e = 0; e < kElementSlots; ++e) {
      s.redist[e] = 0.0;
      const double volume = s.voltot[e] + s.volstoa[e];
      if (e + 1 == excluded || volume == 0.0) continue;
      s.redist[e] = (s.rntotb[e] + s.rnstob[e] - s.rntota[e] - s.rnstoa[e]) / volume;
    }
    dgttnm(1, current(), s.rntota.data(), s.voltot.data(), s.rnstoa.data(), s.volstoa.data(),
           s.redist.data(), gridw, u, iw, p3, rez);
    dgttnm(1, current(), s.rntota.data(), s.voltot.data(), s.rnstoa.data(), s.volstoa.data(),
           s.redist0.data(), gridw, u, iw, p3, rez);
    return true;
  }

  // The interface lines of a completed step.
  void interface_lines() {
    if (iw[m + mainrec::kQuiet] != 0) return;
    for (const i64 lc : chain<DiffusionRecord>(iw, iw[current() + tsrec::kFirstCell])) {
      const i64 last = iw[lc + cellrec::kLastBoundary];
      const i64 lb = idglbc(iw[lc + cellrec::kNumber], iw);
      i64 previous = 0;
      for (i64 lr = iw[lc + cellrec::kFirstLink]; lr > 0;
           previous = lr, lr = LinkView(iw, lr).next()) {
        const i64 ord = iw[lr + linkrec::kBoundary];
        bool gas = false;
        if (lb > 0 && (ord == 1 || ord == last)) {
          const i64 side = iw[lb + (ord == 1 ? glist::kLower : glist::kUpper)];
          gas = side > 0 && iw[side + condrec::kType] == 9;
        }
        if (!gas && (ord == 1 || ord == last)) continue;
        const i64 left = previous > 0 ? iw[previous + linkrec::kRegion] : 0;
        const i64 right = iw[lr + linkrec::kRegion];
        // Region names are 24 characters in three words.
        auto name = [&](i64 lrg) {
          if (lrg <= 0) return std::string("gas interface");
          return std::string(trim_blanks(loadc(24, iw.at(lrg + regrec::kName))));
        };
        const double v1 = left > 0 ? RegionView(iw, left)[regrec::kUpperVelocity] : 0.0;
        const double v2 = right > 0 ? RegionView(iw, right)[regrec::kLowerVelocity] : 0.0;
        say(concat({" CELL #", fmt_i(iw[lc + cellrec::kNumber], 2), " VELOCITY AT INTERFACE #",
                    fmt_i(ord, 2), " IS ", real16(v1), " AND ", real16(v2)}));
        say(concat({" POSITION OF INTERFACE ", name(left), " / ", name(right), " IS ",
                    real16(loadr(lr + linkrec::kPosition, iw))}));
      }
    }
  }

  // Thinning of the stored steps: the first, the current and the last few
  // are kept, and with a positive interval the numbers that are multiples
  // of it.
  void thin_steps() {
    const i64 every = iw[m + mainrec::kSaveWorkspace];
    if (every == 1) return;
    const i64 last = iw[m + steprec::kLastStoredStep];
    const i64 first = iw[dws::kFirstTimeStep];
    // Walked by hand: the word that links to each step is kept to unlink it.
    i64 link = dws::kFirstTimeStep;
    for (i64 ts = iw[link]; ts > 0; ts = iw[link]) {
      const i64 number = TimeStepView(iw, ts)[tsrec::kNumber];
      const bool drop = ts != first && ts != current() && number >= 2 && number < last - 2 &&
                        (every < 1 || number % every != 0);
      if (!drop) {
        link = ts + tsrec::kNext;
        continue;
      }
      iw[link] = TimeStepView(iw, ts)[tsrec::kNext];
      if (iw[m + mainrec::kPreviousTimeStep] == ts) iw[m + mainrec::kPreviousTimeStep] = 0;
      delets(ts, iw, rez);
    }
  }

  void finish() {
    if (vokdbg.level >= 1) dpatut(iw, p3, rez, current(), 2);
    dasvws(iw, p3, scr, rez);
    status = 0;
  }

  // Every return after the step copy. An error left pending is a failed
  // run (status 9), so that the time loop removes the copy and reports the
  // failure rather than taking the run as finished.
  void leave() {
    if (error_pending()) status = 9;
    set_real(mainrec::kSmallestTimestep, saved_dtmin);
    if (iw[m + mainrec::kTemperatureSource] != 0 && events.ltlim == 1) {
      set_real(mainrec::kMaxTimestep, events.saved_dtmax);
    }
  }

  bool fits_the_step() const;
  void run(i64& first_call);
  // One solve attempt with unknowns, judged by the rescue ladder.
  SolveVerdict solve_with_unknowns();
};

// The diffusion step works with fixed-size arrays: at most 20 integrated
// elements a phase, and for a phase with charged constituents at most 1000
// grid points and 10000 profile values; no region has more grid points
// than the diffusion matrix keeps. Its end fluxes are averaged over
// main-record word 62 sub-steps, which must be at least 1. A run that does
// not fit is refused before anything changes.
bool Solve::fits_the_step() const {
  if (iw[m + mainrec::kDeltaTimesteps] < 1) {
    st1err(1234, "DCNS01", "NUMBER OF SUB-STEPS OF THE DIFFUSION STEP BELOW 1");
    return false;
  }
  for (const i64 lc : chain<DiffusionRecord>(iw, iw[current() + tsrec::kFirstCell])) {
    for (const i64 lr : chain<DiffusionRecord>(iw, iw[lc + cellrec::kFirstLink])) {
      const i64 lrg = iw[lr + linkrec::kRegion];
      if (lrg <= 0) continue;
      const i64 n = iw[lrg + regrec::kPoints];
      for (const i64 lap : chain<DiffusionRecord>(iw, iw[lrg + regrec::kFirstPhase])) {
        i64 nc = 0;
        for (const i64 le : chain<DiffusionRecord>(iw, iw[lap + phrec::kElements])) {
          if (iw[le + elrec::kRole] == 1) ++nc;
        }
        if (nc > kStepElements) {
          st1err(1234, "DCNS01", "MORE THAN 20 INDEPENDENT ELEMENTS IN A PHASE");
          return false;
        }
        if (dccph(iw[lap + phrec::kPhase], rez) &&
            (n > kChargedGridPoints || nc * n > kChargedProfileWords)) {
          st1err(1234, "DCNS01", "TOO MANY GRID POINTS FOR A PHASE WITH CHARGED CONSTITUENTS");
          return false;
        }
      }
    }
  }
  // The limit of every region, after the more particular ones above.
  return grids_fit_the_classic_model(current(), "DCNS01", true, iw);
}

SolveVerdict Solve::solve_with_unknowns() {
  dspini(iw, rez);
  nmklur(current(), neq, nmb, ncb, nact, iw, p3, scr, rez);
  if (error_pending()) {
    reserr();
    st1err(1990, "DCNS01", "ERROR CALLING nmklur");
    return SolveVerdict::kReturn;
  }
  if (iw[m + mainrec::kTemperatureSource] == 1) start_enthalpy();
  auto trailing = [&](auto routine) {
    routine(neq, x, s.fres.data(), iw, p3, scr, rez, u, s.flux.data(), gridw, lw, w);
  };
  if (iw[current() + tsrec::kCells] >= 2 && iw[m + mainrec::kCoarsening] == 0) {
    trailing(dcsfcf);
    if (error_pending()) return ladder->rescue_cell_boundary_scaling();
  }
  if (nact >= 1) {
    trailing(dcsfab);
    if (error_pending()) {
      fail(1892, "ERROR IN DCSFAB ");
      return SolveVerdict::kReturn;
    }
  }
  i64 code = 0;
  if (error_pending()) {
    sg1err(code);
    reserr();
  }
  dcsfbqx(neq, x, s.fres.data(), lfirst, iw, p3, scr, rez, u, s.flux.data(), gridw, lw, w);
  if (cancelled()) return SolveVerdict::kFinish;
  if (error_pending()) {
    if (vokdbg.failure_code == 0) {
      fail(1892, "ERROR IN DCSFBQ ");
      return SolveVerdict::kReturn;
    }
    const SolveVerdict rescued = ladder->rescue_equation_scaling(x);
    if (rescued != SolveVerdict::kSolve) return rescued;
  }
  ladder->before_solve();
  dcmflg.flag = 0;
  double step = real(mainrec::kSolverStep);
  double stpmax = real(mainrec::kSolverMaxStep);
  double acc = real(mainrec::kSumOfSquares) * static_cast<double>(neq);
  const i64 w5 = iw[m + mainrec::kMaxCalls];
  const i64 maxfun = w5 == 0 ? 25 * neq : (w5 < 0 ? -w5 * neq : w5);
  struct Args {
    Solve* solve;
  } args{this};
  auto residual = [](i64 n, double* xv, double* fv, i64& flag, void* a1, void*, void*, void*, void*,
                     void*, void*, void*, void*) {
    Solve& c = *static_cast<Args*>(a1)->solve;
    f(n, xv, fv, flag, c.iw, c.p3, c.scr, c.rez, c.u, c.s.flux.data(), c.gridw, c.lw, c.w);
  };
  ns01ad(neq, x, s.fres.data(), s.a.data(), step, stpmax, acc, maxfun,
         iw[m + mainrec::kSolverPrint], s.w.data(), residual, &args);
  return ladder->judge(acc);
}

void Solve::run(i64& first_call) {
  m = iw[dws::kMainRecord];
  // Entry.
  s.redist0.fill(0.0);
  const i64 ldd = lgwvok(rez);
  const i64 excluded = ldd > 0 ? rez[ldd + ddr::kVacancyElement] : 0;
  fcsave = real(mainrec::kFluxCorrection);
  ns01b.list_unit = output_unit();
  ns01b.message_unit = output_unit();
  if (iw[m + mainrec::kTemperatureSource] == 1) start_enthalpy();
  if (iw[m + mainrec::kVaryingSwitch] == 2) {
    iw[m + mainrec::kVaryingSwitch] = 0;
    say(" ENABLING AUTOMATIC  SWITCHING OF POTENTIALS/ACTIVITIES");
  }
  if (first_call == 0) {
    if (vokdbg.level >= 1) dpatut(iw, p3, rez, current(), 1);
    if (iw[m + mainrec::kTemperatureSource] == 1) {
      storr(current() + tsrec::kTemperature, iw, real(mainrec::kInitialTemperature));
    }
  }
  const bool print = iw[m + mainrec::kQuiet] == 0;
  if (print) dchkms(u, gridw, iw, p3, rez, scr);
  first_call = kFirstCallDone;
  stat0 = status;
  status = 0;
  events = RegionStatusState{};
  events.saved_dtmax = real(mainrec::kMaxTimestep);
  saved_dtmin = real(mainrec::kSmallestTimestep);
  lfirst = true;
  vokfst.fresh_copy = kTrue;
  copy_current();
  if (error_pending()) return;
  if (!fits_the_step()) return leave();
  set_conditions(loadr(current() + tsrec::kTime, iw));
  if (!clear_boundary_conditions()) return leave();
  nmklur(current(), neq, nmb, ncb, nact, iw, p3, scr, rez);
  if (error_pending()) return leave();
  std::fill(x, x + neq, 1.0);
  SolveLadder steps_ladder(SolveContext{x,
                                        neq,
                                        nmb,
                                        ncb,
                                        nact,
                                        iw,
                                        p3,
                                        scr,
                                        rez,
                                        u,
                                        s.fres.data(),
                                        s.flux.data(),
                                        gridw,
                                        lw,
                                        w,
                                        s.w.data(),
                                        static_cast<i64>(s.w.size()),
                                        line,
                                        status,
                                        lfirst,
                                        fcsave});
  ladder = &steps_ladder;
  ladder->start_call();

  for (;;) {  // one time step
    copy_saved_potentials();
    syscpu(0, cpu0);
    iw[m + mainrec::kTimestepFrozen] = lfirst ? 1 : 0;
    vokitr.state = 0;
    set_cancellation_in_progress(false);
    ladder->start_step();

    // The solve attempt, repeated after every rescue and every restart of
    // the region-status iteration.
    bool correct_mass = false;
    double dt = 0.0;
    for (;;) {
      correct_mass = mass_correction();
      if (correct_mass) {
        dgttnm(0, current(), s.rntotb.data(), s.voltot.data(), s.rnstob.data(), s.volstob.data(),
               s.redist0.data(), gridw, u, iw, p3, rez);
      }
      dradgp(current(), gridw, u, iw);
      if (error_pending()) {
        // A region would pass the classic model's limit of grid points:
        // the run ends with that error, already written.
        status = 9;
        set_real(mainrec::kFluxCorrection, fcsave);
        return leave();
      }
      refresh_grid_unknowns(current(), iw, p3, rez, u);
      iw[m + mainrec::kEquationsEvaluated] = 0;
      vokcm5.sum_of_squares = 0.0;
      if (neq < 1) {
        residual_once();
        if (cancelled()) {
          reserr();
          finish();
          return leave();
        }
        if (error_pending()) {
          fail(1892, "ERROR IN F9 ");
          return leave();
        }
      } else {
        const SolveVerdict verdict = solve_with_unknowns();
        if (verdict == SolveVerdict::kReturn) return leave();
        if (verdict == SolveVerdict::kFinish) {
          finish();
          return leave();
        }
        if (verdict != SolveVerdict::kAccept) continue;
      }

      // Acceptance.
      if (error_pending()) {
        fail(1892, "INTEGRATION ERROR", false);
        return leave();
      }
      dt = real(mainrec::kTimestep);
      if (!(dt > 0.0)) {
        // A step that does not advance the time would repeat for ever.
        fail(1892, "TIMESTEP IS NOT POSITIVE");
        return leave();
      }
      set_real(steprec::kAcceptedTimestep, dt);
      if (neq < 1) {
        for (const i64 lc : chain<DiffusionRecord>(iw, iw[current() + tsrec::kFirstCell])) {
          for (const i64 lr : chain<DiffusionRecord>(iw, iw[lc + cellrec::kFirstLink])) {
            const i64 lrg = iw[lr + linkrec::kRegion];
            if (lrg <= 0) continue;
            RegionView(iw, lrg)[regrec::kLowerVelocity] = 0.0;
            RegionView(iw, lrg)[regrec::kUpperVelocity] = 0.0;
          }
        }
      } else {
        if (iw[m + mainrec::kTemperatureSource] == 1) {
          const i64 k = iw[iw[m + mainrec::kTemperatureUnknown] + unkrec::kIndex];
          const double t =
              real(mainrec::kInitialTemperature) + x[k - 1] * real(mainrec::kTemperatureStep);
          set_real(mainrec::kInitialTemperature, t);
          storr(current() + tsrec::kTemperature, iw, t);
        }
        double moved = 0.0;
        dmovel(x, current(), vokitr.state, moved, iw, rez);
        if (error_pending()) {
          fail(1990, "ERROR MOVING VELOCITIES");
          return leave();
        }
        drescl(x, iw);
        if (iw[m + mainrec::kVaryingSwitch] == 0 && !lfirst) dspswi(0, iw, rez, p3, scr);
        deq2sv(current(), iw);
        rebuild_working_elements(iw);
      }
      lfirst = false;
      dmdfvw(current(), iw, p3, rez, u);
      if (error_pending()) {
        // The second matrix phase's grid-point equilibria failed: say so
        // here, before the pearlite step would take the blame.
        fail(1892, "ERROR IN DMDFVW ");
        return leave();
      }
      if (!pearlite(dt)) {
        fail(1000, "ERROR IN PANDA ");
        return leave();
      }
      dcgrdp(current(), iw, u, gridw, p3, rez, scr);
      dcfvch(current(), gridw, iw);
      dgrdup(current(), iw, gridw);
      if (!grids_fit_the_classic_model(current(), "DCNS01", true, iw)) {
        // Points added at a moving boundary took a region past the
        // classic model's limit: the run ends with that error.
        status = 9;
        set_real(mainrec::kFluxCorrection, fcsave);
        return leave();
      }
      refresh_grid_unknowns(current(), iw, p3, rez, u);
      if (correct_mass && !redistribute(excluded)) return leave();
      dccpir(current(), iw, w, gridw);
      decwuf(iw, p3, rez, scr);
      if (error_pending()) {
        fail(1892, "ERROR IN DECWUF ");
        return leave();
      }
      const RegionStatusOutcome change = region_status_iteration(
          events, status, stat0, fcsave, neq, lfirst, gridw, u, iw, p3, scr, rez);
      if (change == RegionStatusOutcome::kRepeat) continue;
      if (change == RegionStatusOutcome::kFinish) {
        finish();
        return leave();
      }
      if (change != RegionStatusOutcome::kComplete) return leave();
      break;
    }

    // Step completion.
    if (vokdbg.level >= 1) dpatut(iw, p3, rez, current(), 2);
    const double time = loadr(current() + tsrec::kTime, iw);
    if (print) {
      say(concat({" TIME =", real16(time + dt), " DT =", real16(dt),
                  " SUM OF SQUARES =", real16(vokcm5.sum_of_squares)}));
    }
    interface_lines();
    dcamcs(iw[m + mainrec::kPreviousTimeStep], current(), iw, p3, rez, scr);
    if (print) {
      dchkms(u, gridw, iw, p3, rez, scr);
      write_list(output_unit(), {""});
    }
    storr(current() + 5, iw, dt);
    set_real(steprec::kAcceptedTimestep, dt);
    const double end = real(mainrec::kEndTime);
    // Steps that add up to the end time within rounding end there, rather
    // than leaving a last step of a few ulps.
    const bool at_end = std::abs(time + dt - end) <= kEndTimeRounding * std::abs(end);
    const double now = at_end ? end : time + dt;
    storr(current() + tsrec::kTime, iw, now);
    cmpcal(current(), line, cmpw, iw, rez, p3, scr);
    if (at_end || now >= end || dzero(now - end)) {
      finish();
      return leave();
    }
    if (std::abs(now - end) <= real(mainrec::kSmallestTimestep)) {
      set_real(mainrec::kSmallestTimestep, std::abs(now - end));
    }
    if (kabort("DCNS01") == 1 || is_cancellation_in_progress()) {
      iw[m + mainrec::kSearchCancelled] = 1;
      finish();
      return leave();
    }
    thin_steps();
    if (static_cast<double>(iwfree(iw)) < 0.3 * static_cast<double>(iw[freelist::kWorkspaceSize])) {
      dasvws(iw, p3, scr, rez);
      if (error_pending()) return leave();
    }
    const i64 old = current();
    copy_current();
    if (error_pending()) return leave();
    TimeStepView(iw, current())[tsrec::kNumber] = TimeStepView(iw, old)[tsrec::kNumber] + 1;
    iw[m + steprec::kLastStoredStep] += 1;
    dremgp(current(), 0, gridw, u, iw, rez);
    if (dcmflg.flag == kSwitchSet) dremgp(current(), 1, gridw, u, iw, rez);
    vokfst.fresh_copy = kTrue;
    if (print) {
      i64 seconds = 0;
      syscpu(0, seconds);
      say(concat({" CPU time used in timestep", fmt_i(seconds - cpu0, 6), " seconds"}));
    }
  }
}

}  // namespace

void dcns01(double* x, Ws iw, Ws p3, Ws scr, Ws rez, Ws cmpw, double* u, i64& status,
            std::string& line, i64 lw, double* w, double* gridw, i64& first_call) {
  Solve solve{x, iw, p3, scr, rez, cmpw, u, status, line, lw, w, gridw, solve_state()};
  solve.run(first_call);
}

}  // namespace vn
