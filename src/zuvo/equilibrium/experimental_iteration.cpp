/*
 * Iterates on the current equilibrium until a phase should enter or leave the phase set, or the
 * pass ends for another reason. Each iteration tests the driving forces, takes a step limited by
 * both constitution and phase amounts, and then considers removal before addition.
 * qptest_experimental stores the forces and marks that isaddphase and findbestphasetoadd read
 * afterwards, so it has to run first. The phase chosen for addition is only reported through add;
 * its status is still 0 on return.
 */
#include "zuvo/equilibrium/experimental_iteration.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "rez/gibbs/models.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/equilibrium/rova3_options.hpp"

namespace vn {

namespace {

constexpr i64 kDebugLevel = 101;
constexpr i64 kRemovalRepeats = 3;
constexpr double kSettledChange = 1.0e-6;
constexpr double kCloseToStableSet = 0.02;
constexpr double kRelativePrecision = 1.0e-14;
constexpr double kPrecisionFactor = 10.0;

i64 idebug = 0;

// Whether the record lies within 0.02 of a stable set of its phase.
bool close_to_stable_set(i64 p, Ws w, Ws g) {
  i64 nearest = 0;
  double distance = 0.0;
  qmjphdist(p, nearest, distance, w, g);
  return nearest != 0 && distance <= kCloseToStableSet;
}

// A tentatively added phase taken out again.
void take_out(i64 p, Ws w) {
  w[p + zpw::kStatus] = 0;
  storr(p + zpw::kAmount, w, 0.0);
}

}  // namespace

void isaddphase(i64& count, i64& largest, Ws w) {
  count = 0;
  largest = 0;
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  for (const i64 p : chain(w, w[eq + eqw::kPhases])) {
    // The status test matters as well as the mark: qptest_experimental leaves the mark of a record
    // inside the set as it was, and such a mark must not count.
    if (w[p + zpw::kStatus] != 0 || w[p + kAddMarkWord] <= 0) continue;
    ++count;
    largest = std::max(largest, w[p + kAddMarkWord]);
  }
}

void clearaddphase(Ws w) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  for (const i64 p : chain(w, w[eq + eqw::kPhases])) w[p + kAddMarkWord] = 0;
}

void qptest_experimental(i64& result, Ws w, Ws g) {
  result = 0;
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  for (const i64 p : chain(w, w[eq + eqw::kPhases])) {
    const i64 status = w[p + zpw::kStatus];
    if (status != 0 && status != -1 && status != -2) {
      storr(p + zpw::kDrivingForce, w, 0.0);
      continue;
    }
    double dg = 0.0;
    getdg(p, dg, w, g);
    if (error_pending()) return;
    // Status -1 and -2 records have their force stored without the tolerance, but they lose the
    // mark and cannot raise result, so they do not prompt an addition.
    if (status != 0) {
      storr(p + zpw::kDrivingForce, w, dg);
      w[p + kAddMarkWord] = 0;
      continue;
    }
    const double gibbs = loadr(p + zpw::kGibbsEnergy, w);
    // Forces at rounding level count as zero. With a Gibbs energy of -50000 the limit is 1e-13 *
    // 50000 = 5e-9, so a force of 3e-9 clears the mark instead of raising it.
    if (std::fabs(dg) <= kPrecisionFactor * kRelativePrecision * std::fabs(gibbs)) dg = 0.0;
    storr(p + zpw::kDrivingForce, w, dg);
    if (dg > 0.0) {
      ++w[p + kAddMarkWord];
      result = 1;
    } else {
      w[p + kAddMarkWord] = 0;
    }
  }
}

void findlargestforce(i64 eq, i64& record, double& dg, Ws w, Ws g) {
  record = 0;
  dg = 0.0;
  if (iqpreq(w) == 0) return;
  for (const i64 p : chain(w, w[eq + eqw::kPhases])) {
    if (w[p + zpw::kStatus] != 0) continue;
    const bool close = close_to_stable_set(p, w, g);
    if (error_pending()) return;
    if (close) continue;
    double force = 0.0;
    getdg(p, force, w, g);
    if (error_pending()) return;
    // The first usable record is taken whatever its sign, so dg may be negative: forces of -0.3
    // and -0.1 give the second record and -0.1.
    if (record == 0 || force > dg) {
      record = p;
      dg = force;
    }
  }
}

void findbestphasetoadd(i64& record, Ws w, Ws g) {
  record = 0;
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  iqfri(w);
  if (error_pending()) return;
  // With 4 free potentials and 2 potential conditions, two phases already fill the set.
  if (qkod.phases_in_set >= qkod.free_potentials - qkod.potential_conditions) {
    // No room: the largest stored force, whatever its sign.
    double best = 0.0;
    for (const i64 p : chain(w, w[eq + eqw::kPhases])) {
      if (w[p + zpw::kStatus] != 0) continue;
      const double force = loadr(p + zpw::kDrivingForce, w);
      if (record == 0 || force > best) {
        record = p;
        best = force;
      }
    }
    return;
  }
  double smallest = 0.0;
  for (const i64 p : chain(w, w[eq + eqw::kPhases])) {
    // Candidates are picked by the force stored in the record, not by the mark, so the forces must
    // come from the current iteration.
    if (w[p + zpw::kStatus] != 0 || !(loadr(p + zpw::kDrivingForce, w) > 0.0)) continue;
    const bool close = close_to_stable_set(p, w, g);
    if (error_pending()) return;
    if (close) continue;
    // The candidate joins at zero amount for the trial only. While its status is 1,
    // findlargestforce passes it over and measures just the phases still outside. iqfri follows
    // each status change because the counts in qkod depend on the set.
    w[p + zpw::kStatus] = 1;
    storr(p + zpw::kAmount, w, 0.0);
    iqfri(w);
    i64 dependent = 0;
    i64 inconsistent = 0;
    qdepeq(dependent, inconsistent, 1, 0, w, g);
    bool failed = error_pending() || dependent > 0;
    if (!failed) {
      i64 converged = 0;
      qeqequ(0, converged, w, g);
      failed = error_pending() || converged != 0;
    }
    if (!failed) {
      i64 other = 0;
      double force = 0.0;
      findlargestforce(eq, other, force, w, g);
      failed = error_pending();
      // If adding one phase leaves a largest force of 0.4 and adding another leaves 0.1, the
      // second is chosen; on a tie the earlier one stays.
      if (!failed && (record == 0 || force < smallest)) {
        record = p;
        smallest = force;
      }
    }
    // A failed trial counts as no choice and leaves the phase outside the
    // set, as every other trial does.
    reserr();
    take_out(p, w);
    iqfri(w);
  }
  // The trials solved the system with an extra phase in the set, so it is solved once more for the
  // set as it stands. An error here is dropped and does not void the choice.
  i64 converged = 0;
  qeqequ(0, converged, w, g);
  reserr();
}

void qthiss_experimental(i64 interval, i64& counter, i64& flag, i64& add, i64& remove, Ws w,
                         Ws g) {
  // add carries the request in and the chosen phase out, so it must be read before it is cleared.
  const i64 request = add;
  idebug = request == kIterationDebugOn ? kDebugLevel : 0;
  const i64 eq = iqpreq(w);
  if (eq == 0) return;

  if (!open_pass(w, g)) return;
  add = 0;
  remove = 0;
  clearaddphase(w);
  const i64 patience = addition_patience(eq, w, g);
  const bool step_control = testb(rova3_option::kStepControl, w.at(r3h::kOptions));

  PassEnding ending;
  ending.local = request == kSingleConvergedIteration ? 3 : 0;
  i64 removal = 0;
  i64 removal_repeats = 0;
  PassClock clock;

  for (;;) {
    ++ending.local;
    if (idebug != 0) {
      logtofileandfirelogevent(
          output_unit(),
          concat({"QTHISS 100::::::::: ", std::to_string(w[eq + eqw::kIterations] + 1)}));
    }
    if (!next_iteration(eq, clock, "QTHISS", w)) break;
    const i64 iteration = w[eq + eqw::kIterations];
    qphinv(0, flag, w, g);
    if (error_pending()) break;
    i64 system_flag = 0;
    qeqequ(0, system_flag, w, g);
    if (error_pending()) break;
    i64 positive = 0;
    qptest_experimental(positive, w, g);
    if (error_pending()) break;

    const double step = constitution_step(step_control, w, g);
    if (error_pending()) break;
    // This only writes a log line; it does not end the pass.
    if (qinvr2b.level < kSettledChange) {
      logtofileandfirelogevent(output_unit(), list_directed({"QTHISS: Max DY: ", qinvr2b.level,
                                                             " iteration: ", iteration}));
    }
    double amount_step = 1.0;
    i64 leaving = 0;
    qdncal(leaving, amount_step, w);
    // A constitution step shorter than the amount step cuts the amount change short, so the phase
    // is not counted as leaving: with 0.5 against 0.8, leaving becomes 0.
    if (amount_step > step) leaving = 0;
    // Counts consecutive iterations that name the same phase. The sequence A, A, B gives 1, 2, 1,
    // and one iteration without a leaving phase resets it to 0, so a single swing does not remove
    // a phase.
    removal_repeats = leaving == 0 ? 0 : (leaving == removal ? removal_repeats + 1 : 1);
    removal = leaving;
    i64 marked = 0;
    i64 largest_mark = 0;
    isaddphase(marked, largest_mark, w);
    if (error_pending()) break;

    const double factor = combined_step(std::min(step, amount_step));
    if (idebug != 0) {
      logtofileandfirelogevent(output_unit(), list_directed({"QTHISS steps", step, amount_step,
                                                             factor, marked, leaving}));
    }
    const i64 unconverged = apply_step(step_control, factor, idebug != 0, w, g);
    if (error_pending()) break;

    if (removal != 0 && removal_repeats >= kRemovalRepeats) {
      remove = removal;
      break;
    }
    advance_schedule(interval, counter, flag);
    // Addition waits until both the system and the constitutions have settled, unless some mark
    // has reached the patience limit. When no candidate survives its trial, choice is 0 and the
    // pass carries on.
    if (marked > 0 &&
        ((system_flag == 0 && unconverged == 0) || largest_mark >= patience)) {
      i64 choice = 0;
      findbestphasetoadd(choice, w, g);
      if (error_pending()) break;
      if (choice != 0) {
        add = choice;
        break;
      }
    }

    const bool go_on = removal != 0 || marked > 0;
    if (!pass_goes_on(go_on, unconverged, eq, idebug != 0, remove, ending, w, g)) break;
  }
  report_smallest_fraction(ending, w);

}

}  // namespace vn
