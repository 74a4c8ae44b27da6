/*
 * Judges each nonlinear solve of a timestep and, when it fails, changes something and asks the
 * caller to solve again. judge() sends a pending error to failed_solve(), which works on start
 * values and varying elements, and anything else to returned_solve(), which goes on through
 * rescaling, a second solver, the flux correction and smaller timesteps. RescueFlags and nerr_
 * remember within a step which remedies are spent, so start_step() has to run before each new step
 * and start_call() before the first. The unknowns in x are multipliers of stored values, hence the
 * many fills with 1.0.
 */
#include "diffusion/classic/grid_point_removal.hpp"
#include "diffusion/classic/solve_rescue.hpp"

#include <cmath>
#include <string>

#include "database/database.hpp"
#include "diffusion/classic/classic_step_services.hpp"
#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/classic/equation_scaling.hpp"
#include "diffusion/data/fatal_stop.hpp"
#include "diffusion/classic/interface_residual.hpp"
#include "diffusion/interface/interface_start_values.hpp"
#include "diffusion/classic/region_diffusion_step.hpp"
#include "diffusion/data/rova3_lines.hpp"
#include "diffusion/interface/saved_potentials.hpp"
#include "diffusion/interface/saved_start_values.hpp"
#include "diffusion/data/simulation_equilibria.hpp"
#include "diffusion/data/timestep_copy.hpp"
#include "diffusion/interface/unknown_layout.hpp"
#include "diffusion/data/workspace_save.hpp"
#include "numerics/nonlinear_equation_driver.hpp"
#include "numerics/solver_status.hpp"
#include "numerics/powell_hybrid.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/host_messages.hpp"
#include "support/process_services.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/command_texts.hpp"
#include "zuvo/equilibrium/equilibrium_records.hpp"

namespace vn {

namespace {

// Relative error in the unknowns that the second solver aims at.
constexpr double kSecondSolverTolerance = 1.0e-6;
// The residual's failure to determine the fluxes (routine "F").
constexpr i64 kFluxFailure = 9876;

void say(std::string text) { logtofileandfirelogevent(output_unit(), text); }
// A message followed by its value in free format.
void say(std::string_view text, double value) { say(std::string(text) + list_directed({value})); }

// The residual as the second solver calls it; a monitoring call (iflag 0)
// changes nothing.
void second_solver_residual(i64& n, double* x, double* fvec, i64& iflag, void* p1, void*, void*,
                            void*, void*, void*, void*, void*, void*) {
  if (iflag == 0) return;
  SolveContext& c = *static_cast<SolveContext*>(p1);
  // f gets a flag of its own, so nothing it writes there reaches the solver's iflag, where a
  // negative value would stop the iteration; failures are read from the error state once dnsqe has
  // returned.
  i64 flag = 0;
  f(n, x, fvec, flag, c.iw, c.p3, c.scr, c.rez, c.u, c.flux, c.gridw, c.lw, c.w);
}

// The second solver takes a forward-difference Jacobian: this one is never
// called.
void no_jacobian(i64&, double*, double*, double*, i64&, i64&) {}

}  // namespace

void rebuild_working_elements(Ws iw) {
  i64 old = iw[workel::kHeaderWord];
  delrec(old, workel::kWords, 1, iw);
  iw[workel::kHeaderWord] = 0;
  const i64 m = iw[dws::kMainRecord];
  // link is the address of the word that takes the next entry: the header word first, then word 1
  // of the entry added last. An entry is linked in only after it is filled, so when dtake yields
  // no record the list still ends at the last complete one.
  i64 link = workel::kHeaderWord;
  for (const i64 r : chain<DiffusionRecord>(iw, iw[m + mainrec::kInterfaces])) {
    const i64 velocity = iw[r + unkrec::kVelocityRecord];
    if (iw[r + unkrec::kKind] != unkrec::kPotential || velocity == 0) continue;
    i64 e = 0;
    dtake(e, workel::kWords, iw);
    if (e <= 0) return;
    iw[e + workel::kNext] = 0;
    iw[e + workel::kCell] = iw[velocity + unkrec::kCell];
    iw[e + workel::kBoundary] = iw[velocity + unkrec::kBoundary];
    iw[e + workel::kElement] = iw[r + unkrec::kElement];
    storr(e + workel::kValue, iw, loadr(r + unkrec::kValue, iw));
    iw[link] = e;
    link = e + 1;
  }
}

SolveLadder::SolveLadder(SolveContext context) : c_(context), m_(context.iw[dws::kMainRecord]) {}

double SolveLadder::real(i64 k) const { return loadr(m_ + k, c_.iw); }
void SolveLadder::set_real(i64 k, double v) const { storr(m_ + k, c_.iw, v); }
i64 SolveLadder::current() const { return c_.iw[m_ + mainrec::kCurrentTimeStep]; }
bool SolveLadder::cancelled() const {
  return c_.iw[m_ + mainrec::kSearchCancelled] == 1 || is_cancellation_in_progress();
}

double SolveLadder::sum_of_squares() const {
  double sum = 0.0;
  for (i64 i = 0; i < c_.neq; ++i) sum += c_.fres[i] * c_.fres[i];
  return sum;
}

// naccept_ is cleared here and not in start_step(), so a residual accepted without convergence
// counts against the later steps of the call too.
void SolveLadder::start_call() {
  fcinit_ = real(mainrec::kFluxCorrection);
  naccept_ = 0;
}

void SolveLadder::start_step() {
  flags_ = RescueFlags{};
  nerr_ = 0;
  flux_failure_ = false;
  second_solver_ = false;
}

// Restores the flux correction before the save so that the saved workspace holds it, and sets the
// error last, because a reserr after st1err would clear it: the caller finds code pending. status
// becomes 9 only when integration_failed is set.
void SolveLadder::fail(i64 code, std::string_view message, bool integration_failed,
                       std::string_view routine) {
  if (integration_failed) c_.status = 9;
  reserr();
  set_real(mainrec::kFluxCorrection, c_.fcsave);
  dasvws(c_.iw, c_.p3, c_.scr, c_.rez);
  reserr();
  st1err(code, routine, message);
}

// The stored values take the solution; the next solve starts from them.
void SolveLadder::rescale() {
  c_.iw[m_ + mainrec::kTimestepFrozen] = 1;
  drescl(c_.x, c_.iw);
}

SolveVerdict SolveLadder::judge(double acc) {
  vokcm5.sum_of_squares = sum_of_squares();
  flux_failure_ = false;
  if (cancelled()) {
    // Cancelled in the solver: the call ends as at the end time.
    c_.iw[m_ + mainrec::kSearchCancelled] = 1;
    reserr();
    write_list(output_unit(), {""});
    say(" Terminated by user ");
    write_list(output_unit(), {""});
    return SolveVerdict::kFinish;
  }
  if (fel1.code == kFluxFailure) {
    // Clearing the error keeps this case out of failed_solve() below; flux_failure_ carries it
    // through returned_solve() to not_acceptable(), which answers with a smaller timestep.
    reserr();
    flux_failure_ = true;
    ns01b.status = 1;
  }
  if (error_pending()) return failed_solve();
  return returned_solve(acc);
}

// The saved potential entries of the interface whose equilibrium failed
// last are dropped, with the saved cell-boundary entries when asked.
void SolveLadder::drop_failed_interface_potentials() {
  const Ws iw = c_.iw;
  const i64 sv = iw[current() + tsrec::kStartValues];
  if (sv <= 0) return;
  const i64 cell = iw[m_ + mainrec::kSelectedCell];
  const i64 boundary = iw[m_ + mainrec::kSelectedInterface];
  // Walked by hand: the word that links to each entry is kept to unlink it.
  i64 link = sv + startrec::kPotentials;
  // After a removal link stays where it is, since its word now names the follower. In a list A, B,
  // C with B matching, A's link word is set to C and the loop goes on with C. The removed entry's
  // own link is cleared first so that delrec does not run on into the rest of the list.
  for (i64 e = iw[link]; e > 0; e = iw[link]) {
    const PotentialStartView entry(iw, e);
    if (entry[potstart::kCell] == cell && entry[potstart::kBoundary] == boundary) {
      iw[link] = entry[potstart::kNext];
      entry[potstart::kNext] = 0;
      i64 one = e;
      delrec(one, startrec::kPotentialWords, 1, iw);
    } else {
      link = e + potstart::kNext;
    }
  }
}

// New start values of the potentials, tried twice; false when a
// cancellation ends the call.
bool SolveLadder::regenerate_potentials() {
  for (int attempt = 0; attempt < 2; ++attempt) {
    dchpot(2, current(), c_.line, 0, 0, 0, c_.iw, c_.rez, c_.p3, c_.scr,
           static_cast<i64>(c_.line.size()));
    if (kabort("DCNS01") == 1 || is_cancellation_in_progress()) {
      c_.iw[m_ + mainrec::kSearchCancelled] = 1;
      return false;
    }
    // Only the first error is cleared; one from the second attempt stays pending. A result of true
    // therefore means no more than that the call was not cancelled.
    if (!error_pending()) break;
    if (attempt == 0) reserr();
  }
  return true;
}

// The start values and unknowns laid out again after new potentials; the
// automatic switching of the varying elements goes off for the call.
bool SolveLadder::new_start_values() {
  if (!regenerate_potentials()) return false;
  dstrtv(c_.iw, c_.p3, c_.scr, c_.rez);
  nmklur(current(), c_.neq, c_.nmb, c_.ncb, c_.nact, c_.iw, c_.p3, c_.scr, c_.rez);
  // Once this word is not 0, failed_solve() tries neither restoring nor switching the elements,
  // which leaves it at most the regeneration of start values before fail().
  if (c_.iw[m_ + mainrec::kVaryingSwitch] == 0) {
    c_.iw[m_ + mainrec::kVaryingSwitch] = 2;
    say(" DISABLING AUTOMATIC  SWITCHING OF POTENTIALS/ACTIVITIES");
  }
  return true;
}

// Three remedies in turn: start values regenerated from the previous step, the stored varying
// elements restored, the elements switched. Each is used at most once in a step, the first and
// last by their flags, the middle one by the value it writes to kVaryingSwitch.
SolveVerdict SolveLadder::failed_solve() {
  const Ws iw = c_.iw;
  i64 code = 0;
  sg2err(code);
  reserr();
  st1err(code, "DCNS01", "ERROR IN DCALEQ & F8 & NS01A");

  if (!flags_.regenerated && vokdbg.failure_code != 0) {
    // New start values from the step before, without the potentials of the
    // interface that failed.
    reserr();
    say(" ERROR RETURN FROM NS01A ");
    say(" TRYING TO GENERATE WORKINGPOTENTIALS/ACTIVITIES");
    const i64 previous = iw[m_ + mainrec::kPreviousTimeStep];
    // Read before delets releases the record; the copy of the previous step takes this number, so
    // the repeated step keeps its place in the numbering.
    const i64 number = TimeStepView(iw, current())[tsrec::kNumber];
    delets(current(), iw, c_.rez);
    dtcopy(previous, iw, c_.rez);
    const i64 copy = TimeStepView(iw, previous)[tsrec::kNext];
    iw[m_ + mainrec::kPreviousTimeStep] = previous;
    iw[m_ + mainrec::kCurrentTimeStep] = copy;
    if (copy > 0) {
      iw[copy + tsrec::kHomogenization] = 0;
      TimeStepView(iw, copy)[tsrec::kNumber] = number;
    }
    if (const i64 sv = copy > 0 ? iw[copy + tsrec::kStartValues] : 0; sv > 0) {
      i64 chain = iw[sv + startrec::kCellBoundaries];
      delrec(chain, startrec::kCellBoundaryWords, 1, iw);
      iw[sv + startrec::kCellBoundaries] = 0;
    }
    drop_failed_interface_potentials();
    if (!new_start_values()) return SolveVerdict::kFinish;
    if (error_pending()) {
      fail(1892, "INTEGRATION ERROR", false);
      return SolveVerdict::kReturn;
    }
    flags_.regenerated = true;
    // Filled only after new_start_values(), which passes neq to nmklur for the new layout; 1.0
    // makes each unknown start at its stored value.
    std::fill(c_.x, c_.x + c_.neq, 1.0);
    return SolveVerdict::kRepeat;
  }
  if (iw[m_ + mainrec::kVaryingSwitch] == 0 && restore_working_elements()) {
    return SolveVerdict::kRepeat;
  }
  if (flags_.switched || iw[m_ + mainrec::kVaryingSwitch] != 0) {
    fail(1892, "ERROR IN DCALEQ & F8 & NS01A");
    return SolveVerdict::kReturn;
  }
  if (!switch_varying_elements()) {
    fail(1892, "INTEGRATION ERROR", false);
    return SolveVerdict::kReturn;
  }
  flags_.switched = true;
  return SolveVerdict::kRepeat;
}

// The varying elements of the last accepted step come back where they
// differ; true when one did (the automatic switching is then off).
bool SolveLadder::restore_working_elements() {
  const Ws iw = c_.iw;
  reserr();
  say(" ERROR RETURN FROM NS01A ");
  bool changed = false;
  i64 entry = iw[workel::kHeaderWord];
  for (const i64 r : chain<DiffusionRecord>(iw, iw[m_ + mainrec::kInterfaces])) {
    if (iw[r + unkrec::kKind] != unkrec::kPotential) continue;
    if (entry <= 0) continue;
    const i64 velocity = iw[r + unkrec::kVelocityRecord];
    if (velocity > 0 && iw[entry + workel::kCell] == iw[velocity + unkrec::kCell] &&
        iw[entry + workel::kBoundary] == iw[velocity + unkrec::kBoundary] &&
        iw[entry + workel::kElement] != iw[r + unkrec::kElement]) {
      iw[r + unkrec::kElement] = iw[entry + workel::kElement];
      storr(r + unkrec::kValue, iw, loadr(entry + workel::kValue, iw));
      changed = true;
    }
    entry = iw[entry + workel::kNext];
  }
  if (!changed) return false;
  iw[m_ + mainrec::kVaryingSwitch] = 2;
  say(" RESTORING WORKING POTENTIALS/ACTIVITIES, DISABLING AUTOMATIC ");
  say(" SWITCHING OF POTENTIALS/ACTIVITIES");
  return true;
}

// Switches the varying elements and frees every diffusion element's
// potential condition of every equilibrium of the step; false when a
// command fails.
bool SolveLadder::switch_varying_elements() {
  const Ws iw = c_.iw;
  reserr();
  say(" ERROR RETURN FROM NS01A ");
  say(" TRYING TO SWITCH POTENTIALS/ACTIVITIES");
  dspswi(1, iw, c_.rez, c_.p3, c_.scr);
  const i64 kind = iw[m_ + mainrec::kUnknownKind];
  // For kind 2 and an element CR the command ends in LNACR(CR)=NONE;!, which takes the condition
  // away; a kind other than 1 or 2 uses MUR.
  const std::string prefix = concat(
      {rova3_command::kSetCondition, kind == 1 ? " ACR(" : (kind == 2 ? " LNACR(" : " MUR(")});
  for (const i64 lc : chain<DiffusionRecord>(iw, iw[current() + tsrec::kFirstCell])) {
    for (const i64 lr : chain<DiffusionRecord>(iw, iw[lc + cellrec::kFirstLink])) {
      // The equilibrium number joins cell and boundary: cell 2, boundary 3 is 2003. It has to be
      // selected before the commands below, which act on the selected equilibrium.
      qseleq(1000 * iw[lc + cellrec::kNumber] + iw[lr + linkrec::kBoundary], c_.p3);
      for (i64 iel = dffc(c_.rez); iel != kMissingInt; iel = dfnc(iel, c_.rez)) {
        const std::string name = rez_element_name(iel, c_.rez);
        if (error_pending()) return false;
        if (!run_rova3_line(prefix + name + ")=NONE;!", c_.p3, c_.scr, c_.rez)) {
          return false;
        }
      }
    }
  }
  return true;
}

// nerr_ counts the unconverged returns. With no reset between, the first makes it 1 and leads to a
// rescale, the second to fifth move down the remedies, and the sixth makes it 6 and ends the step
// with status 9.
SolveVerdict SolveLadder::returned_solve(double acc) {
  const Ws iw = c_.iw;
  const bool converged = ns01b.status == kNs01Converged;
  if (!converged && !flags_.rescaled_once && nerr_ < 7) {
    ++nerr_;
    flags_.rescaled_once = true;
    say(" RESCALING");
    rescale();
    deq2sv(current(), iw);
    return SolveVerdict::kRepeat;
  }
  if (converged) {
    if (!flags_.correction_off) {
      nerr_ = 0;
      return SolveVerdict::kAccept;
    }
    // Converged without the flux correction: once more with it.
    set_real(mainrec::kFluxCorrection, c_.fcsave);
    if (fcinit_ != 0.0) say(" SWITCHING ON FLUX CORRECTION");
    rescale();
    flags_.correction_off = false;
    // Keeps further_fallbacks() from switching the correction off again if the solve with it
    // fails, which would send the two solves round in circles.
    flags_.correction_retry = true;
    return SolveVerdict::kRepeat;
  }
  ++nerr_;
  st1err(1890, "DCNS01", "ERROR RETURN FROM NS01A");
  reserr();
  if (nerr_ > 5) {
    c_.status = 9;
    say(" MAX ERROR LEVEL EXCEEDED");
    say(" PLEASE CHECK STARTING VALUES");
    reserr();
    dasvws(iw, c_.p3, c_.scr, c_.rez);
    set_real(mainrec::kFluxCorrection, c_.fcsave);
    return SolveVerdict::kReturn;
  }
  if (vokitr.state != 0) {
    // The time of a region event is being pinned down: the solution
    // reached will do.
    nerr_ = 0;
    return SolveVerdict::kAccept;
  }
  const double sumsq = sum_of_squares();
  // A sum below 10 × acc passes without convergence, but only once until naccept_ is cleared. With
  // acc 1e-6, a first 5e-6 is accepted and a second goes on to not_acceptable(); an unconverged
  // 5e-7 clears the count and is itself accepted.
  if (sumsq <= acc) naccept_ = 0;
  if (sumsq < 10.0 * acc && !dzero(sumsq) && naccept_ == 0) {
    ++naccept_;
    vokcm5.sum_of_squares = sumsq;
    say(" ACCEPTING RESIDUAL", sumsq);
    nerr_ = 0;
    return SolveVerdict::kAccept;
  }
  return not_acceptable(acc);
}

SolveVerdict SolveLadder::not_acceptable(double acc) {
  const Ws iw = c_.iw;
  if (flux_failure_) {
    reserr();
    // A timestep of 0.8 becomes 0.2. flags_.smaller_dt is left alone, so the quartering in
    // smaller_timestep() stays available, and nerr_ starts again for the new timestep.
    set_real(mainrec::kTimestep, 0.25 * real(mainrec::kTimestep));
    say(" TRYING A SMALLER TIMESTEP, DT=", real(mainrec::kTimestep));
    nerr_ = 0;
    iw[m_ + mainrec::kTimestepFrozen] = 1;
    dremgp(current(), 0, c_.gridw, c_.u, iw, c_.rez);
    if (dcmflg.flag == kSwitchSet) dremgp(current(), 1, c_.gridw, c_.u, iw, c_.rez);
    drescl(c_.x, iw);
    deq2sv(current(), iw);
    return SolveVerdict::kRepeat;
  }
  if (!second_solver_) return second_solver(acc);
  return further_fallbacks();
}

SolveVerdict SolveLadder::second_solver(double acc) {
  const Ws iw = c_.iw;
  drescl(c_.x, iw);
  deq2sv(current(), iw);
  second_solver_ = true;
  snserr.code = 0;
  std::fill(c_.x, c_.x + c_.neq, 1.0);
  i64 info = 0;
  // Option 2 has dnsqe build its Jacobian by forward differences. The print argument 1 brings the
  // calls with iflag 0 that second_solver_residual returns from at once, and &c_ arrives there as
  // p1. info is not looked at: the outcome is taken from the error state and snserr.
  dnsqe(second_solver_residual, no_jacobian, 2, c_.neq, c_.x, c_.fres, kSecondSolverTolerance, 1,
        info, c_.work, c_.work_words, &c_);
  vokcm5.sum_of_squares = sum_of_squares();
  flux_failure_ = false;
  if (fel1.code == 1990) {
    // The interface equilibrium failed: every potential is started afresh.
    reserr();
    for (const i64 lc : chain<DiffusionRecord>(iw, iw[current() + tsrec::kFirstCell])) {
      for (const i64 lr : chain<DiffusionRecord>(iw, iw[lc + cellrec::kFirstLink])) {
        const i64 lrg = iw[lr + linkrec::kRegion];
        if (lrg > 0) iw[lrg + regrec::kMadeBySimulation] = 0;
      }
    }
    if (const i64 sv = iw[current() + tsrec::kStartValues]; sv > 0) {
      i64 chain = iw[sv + startrec::kPotentials];
      delrec(chain, startrec::kPotentialWords, 1, iw);
      iw[sv + startrec::kPotentials] = 0;
    }
    if (!regenerate_potentials()) return SolveVerdict::kFinish;
    dstrtv(iw, c_.p3, c_.scr, c_.rez);
    nmklur(current(), c_.neq, c_.nmb, c_.ncb, c_.nact, iw, c_.p3, c_.scr, c_.rez);
    std::fill(c_.x, c_.x + c_.neq, 1.0);
    return SolveVerdict::kRepeat;
  }
  if (fel1.code == kFluxFailure && !flags_.smaller_dt) {
    reserr();
    set_real(mainrec::kTimestep, 0.25 * real(mainrec::kTimestep));
    say(" TRYING A SMALLER TIMESTEP,DT=", real(mainrec::kTimestep));
    // Shared with smaller_timestep(): after a quartering here, that method goes straight to the
    // smallest timestep.
    flags_.smaller_dt = true;
    rescale();
    deq2sv(current(), iw);
    return SolveVerdict::kRepeat;
  }
  if (fel1.code == kFluxFailure && !flags_.smallest_dt) {
    reserr();
    set_real(mainrec::kTimestep, real(mainrec::kSmallestTimestep));
    say(" TRYING SMALLEST ACCEPTABLETIMESTEP, DT=", real(mainrec::kTimestep));
    rescale();
    deq2sv(current(), iw);
    flags_.smallest_dt = true;
    nerr_ = 2;
    return SolveVerdict::kRepeat;
  }
  if (fel1.code == kFluxFailure) {
    // The fluxes fail at the smallest timestep too: the step ends with that
    // failure as its cause.
    const std::string routine(trim_blanks(fel2.name));
    const std::string message(trim_blanks(fel2.message));
    fail(kFluxFailure, message, true, routine);
    return SolveVerdict::kReturn;
  }
  if (error_pending()) {
    // Any other failure of the second solver is reported here; the rungs
    // below take workspace records and must start without it.
    i64 code = 0;
    sg1err(code);
    reserr();
  }
  if (snserr.code == 0) {
    vokcm5.sum_of_squares = sum_of_squares();
    // Ten times wider than the limit in returned_solve(): with acc 1e-6 a sum of 5e-5 passes here
    // and not there. With the flux correction off the solution is not final, so it is solved again
    // instead.
    if (vokcm5.sum_of_squares <= 100.0 * acc) {
      return flags_.correction_off ? SolveVerdict::kRepeat : SolveVerdict::kAccept;
    }
    say(" RESCALING");
    rescale();
  }
  return further_fallbacks();
}

// Each pass takes the next remedy: one more rescale, then a solve without flux correction, then
// smaller timesteps. The correction is left out at most once in a step, as either flag sends later
// passes to smaller_timestep().
SolveVerdict SolveLadder::further_fallbacks() {
  if (!flags_.rescaled_twice) {
    flags_.rescaled_twice = true;
    say(" RESCALING");
    rescale();
    return SolveVerdict::kRepeat;
  }
  if (flags_.correction_retry || flags_.correction_off) return smaller_timestep();
  // Kept for returned_solve() and fail(), which put it back. correction_off is set even if the
  // factor is 0 and nothing can be switched off, so a converged solve is then still repeated once.
  c_.fcsave = real(mainrec::kFluxCorrection);
  flags_.correction_off = true;
  if (c_.fcsave == 0.0) return smaller_timestep();
  set_real(mainrec::kFluxCorrection, 0.0);
  drescl(c_.x, c_.iw);
  say(" RESCALING AND SWITCHING OFF FLUX CORRECTION");
  c_.iw[m_ + mainrec::kTimestepFrozen] = 1;
  return reset_unknowns();
}

SolveVerdict SolveLadder::smaller_timestep() {
  if (!flags_.smaller_dt) {
    reserr();
    set_real(mainrec::kTimestep, 0.25 * real(mainrec::kTimestep));
    say(" TRYING A SMALLER TIMESTEP, DT=", real(mainrec::kTimestep));
    flags_.smaller_dt = true;
  } else {
    set_real(mainrec::kTimestep, real(mainrec::kSmallestTimestep));
    say(" TRYING SMALLEST ACCEPTABLETIMESTEP, DT=", real(mainrec::kTimestep));
    flags_.smallest_dt = true;
  }
  drescl(c_.x, c_.iw);
  return reset_unknowns();
}

// Every unknown back to its stored value; a velocity no larger than the
// scale floor keeps its value, carried at the floor's scale.
SolveVerdict SolveLadder::reset_unknowns() {
  const Ws iw = c_.iw;
  const double amin = real(mainrec::kFluxScaling);
  for (const i64 r : chain<DiffusionRecord>(iw, iw[m_ + mainrec::kInterfaces])) {
    const i64 vi = iw[r + unkrec::kVelocityIndex];
    if (iw[r + unkrec::kKind] == unkrec::kVelocity && vi != 0) {
      const double v = loadr(r + unkrec::kScale, iw) * c_.x[vi - 1];
      // A positive amin resets every velocity to its stored value; a negative one gives the floor
      // by its size. With amin -1e-10, scale 2e-10 and x 0.2, v is 4e-11, so x becomes 0.4 and the
      // scale 1e-10, leaving the product as it was.
      if (amin > 0.0 || std::abs(v) > std::abs(amin)) {
        c_.x[vi - 1] = 1.0;
      } else {
        c_.x[vi - 1] = v / std::abs(amin);
        storr(r + unkrec::kScale, iw, std::abs(amin));
      }
    } else if (const i64 k = iw[r + unkrec::kIndex]; k != 0) {
      c_.x[k - 1] = 1.0;
    }
  }
  c_.lfirst = true;
  return SolveVerdict::kRepeat;
}

SolveVerdict SolveLadder::rescue_cell_boundary_scaling() {
  reserr();
  say(" ERROR CALCULATING EQUILIBRIUM ");
  say(" TRYING TO GENERATE WORKING POTENTIALS/ACTIVITIES");
  drop_failed_interface_potentials();
  if (!new_start_values()) return SolveVerdict::kFinish;
  std::fill(c_.x, c_.x + c_.neq, 1.0);
  if (error_pending()) {
    fail(1892, "ERROR IN DCSFCF ");
    return SolveVerdict::kReturn;
  }
  return SolveVerdict::kRepeat;
}

// Does the equation scaling again itself and so returns kSolve, where
// rescue_cell_boundary_scaling() returns kRepeat. x is handed to dcsfbqx as the caller left it and
// becomes 1.0 only after the scaling has succeeded.
SolveVerdict SolveLadder::rescue_equation_scaling(double* x) {
  reserr();
  say(" ERROR CALCULATINGEQUILIBRIUM ");
  say(" TRYING TO GENERATE WORKING POTENTIALS/ACTIVITIES");
  drop_failed_interface_potentials();
  if (!new_start_values()) return SolveVerdict::kFinish;
  if (error_pending()) {
    fail(1892, "INTEGRATION ERROR", false);
    return SolveVerdict::kReturn;
  }
  dcsfbqx(c_.neq, x, c_.fres, c_.lfirst, c_.iw, c_.p3, c_.scr, c_.rez, c_.u, c_.flux, c_.gridw,
          c_.lw, c_.w);
  if (error_pending()) {
    fail(1892, "ERROR IN DCSFBQ ");
    return SolveVerdict::kReturn;
  }
  std::fill(x, x + c_.neq, 1.0);
  return SolveVerdict::kSolve;
}

}  // namespace vn
