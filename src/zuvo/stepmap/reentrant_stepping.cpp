/*
 * Runs a STEP along one axis as a loop over the values of Go: a start point is loaded, its line is
 * opened, and points are computed and accepted until a phase change, an axis limit or a failure
 * ends the line. A phase change is located by freeing the axis and holding the phase at zero
 * amount; the point found is stored and queued as the start of the next line. Progress lives in
 * the shared rs, so a reentrant caller can get control back between lines and call again. Errors
 * travel as a pending state, which recovery code must clear with reserr before calculating again.
 */
#include "zuvo/stepmap/reentrant_stepping.hpp"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/host_messages.hpp"
#include "support/packed_text.hpp"
#include "support/process_services.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/axes.hpp"
#include "zuvo/stepmap/break_conditions.hpp"
#include "zuvo/stepmap/composition_set_checks.hpp"
#include "zuvo/stepmap/liquid_reference.hpp"
#include "zuvo/stepmap/outside_services.hpp"
#include "zuvo/stepmap/result_store.hpp"
#include "zuvo/stepmap/stepping_loop.hpp"
#include "zuvo/stepmap/stepping_loop_state.hpp"
#include "zuvo/stepmap/stepping_mapping_blocks.hpp"
#include "zuvo/stepmap/stepping_start_points.hpp"
#include "zuvo/stepmap/store_lines.hpp"

namespace vn {

namespace {

using namespace stepping;

constexpr i64 kStartList = 3;
// Temporary mark used by qblqc. It has to differ from the real statuses, so that the closing loop
// finds just the phases that were held out.
constexpr i64 kHeldOut = -73;
constexpr i64 kExcluded = -4;
// Sections taken in one call at most (a run that never reaches its end
// stops with an error instead of running on).
constexpr i64 kMaxActions = 20'000'000;

// What the loop does next.
enum class Go {
  kNextStart,  // take the next start point
  kOpenLine,   // open the line of the loaded start point
  kPoint,      // compute the point at the axis value
  kAccept,     // accept the point just computed
  kSorry,      // the line cannot go on
  kEnd,        // the STEP ends
};

// Survives between calls of qsteplr. It is reset as a whole by start, while re-entry replaces only
// the workspace handles and the point number.
struct ReentrantState {
  SteppingLoopState s;
  bool active = false;
  bool reentrant = false;
  i64 la = 0;        // record of the first axis
  double h = 0.0;    // its increment or factor
  bool logax = false;
  i64 d = 1;         // direction of the line
  i64 n = 0;         // point number on the line
  double ax850 = 0.0;  // axis value of the last accepted point
  // Axis values of earlier start points, compared when a line is opened to stop a run from
  // beginning again and again at the same place.
  double ax2 = 0.0, ax3 = 0.0, ax4 = 0.0;
  bool limit_reported = false;
  // The phases that last appeared (iremas) and disappeared (iremds), with the sign as age: 4500
  // when just located, -4500 after one point without a proposal, 0 after the next. iremd2 is the
  // phase whose disappearance is repeated when the next line opens, and iremax is the phase that
  // appeared at axloop.
  i64 iremas = 0, iremds = 0, iremd2 = 0, iremax = 0;
  i64 iremax_at_line = 0;
  double axloop = 0.0;
  // Set to 1 once first_increment has run; ax700 is the axis value it was called at, taken before
  // it moved the axis.
  i64 nert = 0;
  double ax700 = 0.0;
  i64 isfail = 0;
  i64 failures = 0;  // failed iterations in a row
  i64 mcsph = 5;
  bool boundary_at_start = false;
  std::vector<i64> warned_spinodal;  // entered phases already reported inside a spinodal
  bool returns_before_line = false;  // the line ended at a boundary or by a cancel
  i64 previous_points = 0;
  Go resume = Go::kNextStart;
};

ReentrantState rs;

double axis_word(i64 k) { return loadr(rs.la + k, rs.s.w); }
void set_axis_word(i64 k, double v) { storr(rs.la + k, rs.s.w, v); }

// v moved by `fraction` of a step in the direction of the line.
double moved(double v, double fraction) {
  // On a logarithmic axis h is a factor, so the fraction goes into the exponent: 1000 with h = 2,
  // d = -1 and fraction 0.5 gives about 707. On a linear axis 1000 with h = 10, d = -1 and
  // fraction 0.01 gives 999.9.
  if (rs.logax) return v * std::pow(rs.h, fraction * static_cast<double>(rs.d));
  return v + fraction * rs.h * static_cast<double>(rs.d);
}

// The axis condition back with the direction, or released; the
// equations are then numbered anew for the changed set of free potentials.
void restore_direction(i64 d) {
  // A direction of 0 means a released axis, so d must be the value that release returned. Code
  // that moves the axis writes the new value before this call, or has qaxval run again afterwards.
  rs.s.w[rs.la + axw::kDirection] = d;
  qaxval(rs.s.w, rs.s.g);
  if (!error_pending()) qcomix(rs.s.w, rs.s.g);
}

// Turns the axis value into an unknown of the equilibrium. Keep the returned direction: it is no
// longer in the axis record and restore_direction needs it.
i64 release() {
  const i64 d = release_axis(rs.s);
  if (!error_pending()) qcomix(rs.s.w, rs.s.g);
  return d;
}

void log_value(std::string_view text, double v) { log_line(concat({text, fmt_g(v, 15, 7)})); }

void log_codes(std::string_view text, i64 a, i64 b) {
  log_line(concat({text, fmt_i(a, 6), fmt_i(b, 6)}));
}

void liquid_reference() {
  if (rs.s.noliq == 0)
    qzhsol(rs.s.noliq, qhliq.molar_enthalpy, qhliq.mass_enthalpy, rs.s.w, rs.s.g);
}

// The point stored and queued as a start point; the line ends there.
Go store_and_queue() {
  // A failure here leads to kEnd with the error still pending, which end_step then reports. The
  // flag makes the kNextStart branch return to a reentrant caller before the new line is opened.
  if (!store_point(rs.s) || !push_start_point(rs.s, 0)) return Go::kEnd;
  rs.returns_before_line = true;
  return Go::kNextStart;
}

// The calculation of the first-increment recovery from the phase marks on.
Go recalculate_and_queue() {
  // Stable phases go back to merely entered with no amount, and the amount changes of all phases
  // are cleared, so that the calculation does not inherit the phase set that failed.
  Ws w = rs.s.w;
  for (const i64 loc : chain(w, w[rs.s.lokce + eqw::kPhases])) {
    if (w[loc + zpw::kStatus] == 1) {
      set_status(w, loc, 0);
      storr(loc + zpw::kAmount, w, 0.0);
    }
    storr(loc + zpw::kAmountChange, w, 0.0);
  }
  std::string answer = "F";
  i64 pos = 1;
  bqtstv(answer, pos, rs.s.lokce, -1, w, rs.s.g);
  if (error_pending()) return Go::kSorry;
  qaxval(w, rs.s.g);
  i64 result = 0;
  w[rs.s.lokce + eqw::kIterations] = 0;
  qequil(0, result, w, rs.s.g);
  reserr();
  liquid_reference();
  return store_and_queue();
}

// The axis moved by a hundredth of a step, the phases started afresh and
// the point queued as a start point; a second call at the same value gives
// up.
Go first_increment() {
  const double value = axis_word(axw::kValue);
  // Without this test the same failure could be nudged for ever. The tolerance is relative: after
  // a call at 1000, a second one within 1e-7 of 1000 gives up.
  if (rs.nert == 1 && std::fabs(value - rs.ax700) < 1e-10 * std::fabs(rs.ax700)) return Go::kSorry;
  rs.nert = 1;
  rs.ax700 = value;
  // The logarithmic nudge is a thousandth of a step in the exponent: 1000 with h = 2 becomes about
  // 1000.69. The linear one is a hundredth: 1000 with h = 10 becomes 1000.1.
  const double next = rs.logax ? value * std::pow(rs.h, 0.001 * static_cast<double>(rs.d)) : moved(value, 0.01);
  set_axis_word(axw::kValue, next);
  log_value("Error at first increment", next);
  return recalculate_and_queue();
}

// Back to the last stored point and half a step on from it.
Go emergency_fix() {
  // Callers arrive here after failed iterations, so the pending error has to go before a point is
  // loaded and calculated.
  reserr();
  Ws w = rs.s.w;
  const i64 direction = w[rs.la + axw::kDirection] == 0 ? rs.d : w[rs.la + axw::kDirection];
  const i64 last = last_stored_point(rs.s);
  if (last > 0 && !load_point(rs.s, last)) reserr();
  // Counted from the last accepted value, not from the failed one. From 1000 a linear step of 10
  // gives 1005; a logarithmic factor of 2 uses only a tenth of the exponent and gives about
  // 1071.8.
  const double value =
      rs.logax ? rs.ax850 * std::pow(rs.h, 0.1 * static_cast<double>(rs.d)) : moved(rs.ax850, 0.5);
  log_line(concat({"Emergency fix", fmt_g(rs.ax850, 15, 7), fmt_g(value, 15, 7)}));
  std::vector<i64> before;
  for (const i64 loc : chain(w, w[rs.s.lokce + eqw::kPhases])) {
    if (w[loc + zpw::kStatus] == 1) before.push_back(loc);
  }
  set_axis_word(axw::kValue, value);
  restore_direction(direction);
  i64 result = 0;
  w[rs.s.lokce + eqw::kIterations] = 0;
  qequil(0, result, w, rs.s.g);
  if (error_pending()) {
    log_line(concat({"Error code: ", fmt_i(pending_code(), 6)}));
    reserr();
    return recalculate_and_queue();
  }
  std::vector<i64> after;
  for (const i64 loc : chain(w, w[rs.s.lokce + eqw::kPhases])) {
    if (w[loc + zpw::kStatus] == 1) after.push_back(loc);
  }
  // Both lists follow the same chain, so equal lists mean the same stable phases and the line
  // simply goes on. A different set means that a boundary was passed, so the point has to begin a
  // new line.
  if (after == before) return Go::kAccept;
  return store_and_queue();
}

// Declared ahead because the two searches call each other: looking for one phase change can show
// that another one comes first.
Go locate_disappearance(i64 phase);

// Where phase p appears: held at zero amount with the axis free.
Go locate_appearance(i64 p, bool from_gap) {
  Ws w = rs.s.w;
  // Holding p at zero amount adds a condition, and releasing the axis takes one away. The
  // iteration then finds the axis value at which p is just stable. Each retry replaces p by
  // another phase that wants to appear, up to four attempts.
  const i64 d = release();
  for (int attempt = 0; attempt < 4; ++attempt) {
    hold_at_zero(w, p);
    i64 add = 0;
    i64 remove = 0;
    if (!iterate_once(rs.s, add, remove)) {
      log_line("jump 10");
      set_status(w, p, 0);
      restore_direction(d);
      return emergency_fix();
    }
    if (add > 0) qbscs(add, w, rs.s.g);
    // Tested a second time because qbscs can withdraw the proposal.
    if (add > 0) {
      set_status(w, p, 0);
      // The phase that wants in is the one that has just left. Following it would let the two
      // changes undo each other, so the axis is nudged instead. The absolute value is needed
      // because an aged mark is negative.
      if (add == std::llabs(rs.iremds)) {
        restore_direction(d);
        return first_increment();
      }
      p = add;
      continue;
    }
    // Another phase wants to leave while p is held. If the counts allow it, the last stored point
    // is loaded and that departure is located first; otherwise the line is resumed by
    // emergency_fix.
    if (remove > 0 && remove != p) {
      iqfri(w);
      log_line("jump 12");
      set_status(w, p, 0);
      if (qkod.low_digit_conditions < qkod.phases_in_set) {
        const i64 last = last_stored_point(rs.s);
        if (last > 0 && load_point(rs.s, last)) {
          restore_direction(d);
          return locate_disappearance(remove);
        }
      }
      restore_direction(d);
      return emergency_fix();
    }
    const double v = axis_value(rs.s);
    if (error_pending()) {
      set_status(w, p, 0);
      restore_direction(d);
      return emergency_fix();
    }
    // A boundary must lie within one step of the last accepted point: with a linear step of 10 and
    // a last value of 1000, a result of 1025 is refused. A phase found by the miscibility gap
    // check is exempt.
    if (!from_gap && std::fabs(v - rs.ax850) > rs.h) {
      log_line("jump 13");
      set_status(w, p, 0);
      restore_direction(d);
      return emergency_fix();
    }
    iqfri(w);
    // When the potentials left free equal the phases in the set, the phase rule leaves no freedom
    // to move along the axis with all of them stable. With 4 free potentials, 1 of them fixed, 3
    // phases make the point invariant.
    const bool invariant = qkod.free_potentials - qkod.potential_conditions == qkod.phases_in_set &&
                           std::llabs(w[rs.la + axw::kCode]) <= 10;
    set_axis_word(axw::kValue, v);
    // Remembers where a phase appeared so that proposals can notice it coming back at the same
    // spot. If a phase was already on record when the line opened, only a linear axis updates it,
    // and only for a move of more than a hundredth of a step.
    if (rs.iremax_at_line == 0 || (!rs.logax && std::fabs(v - rs.axloop) > 0.01 * rs.h)) {
      rs.iremax = p;
      rs.axloop = v;
    }
    restore_direction(d);
    // p is taken out before storing, because this point closes the old line with the old phase
    // set. It is made stable again only for the start point of the new line.
    set_status(w, p, 0);
    liquid_reference();
    if (!store_point(rs.s)) return Go::kEnd;
    if (!invariant) {
      // Starts the new line just beyond the boundary, so that it is not met again at once: with h
      // = 10 and d = 1, 1003.2 becomes 1003.2001.
      set_axis_word(axw::kValue, moved(v, 1e-5));
      set_status(w, p, 1);
      if (!push_start_point(rs.s, 0)) return Go::kEnd;
      rs.returns_before_line = true;
      return Go::kNextStart;
    }
    // A potential axis passing an invariant point: the line on the other
    // side begins where one of the other stable phases leaves.
    set_status(w, p, 1);
    if (!open_line(rs.s) || !store_point(rs.s)) return Go::kEnd;
    const i64 d2 = release();
    // Collected before the trials, since each trial changes statuses that this selection reads.
    std::vector<i64> others;
    for (const i64 loc : chain(w, w[rs.s.lokce + eqw::kPhases])) {
      if (loc != p && w[loc + zpw::kStatus] == 1) others.push_back(loc);
    }
    for (const i64 r : others) {
      const double amount = loadr(r + zpw::kAmount, w);
      hold_at_zero(w, r);
      // Gives p a real amount to take up the material while r is held at zero.
      storr(p + zpw::kAmount, w, 1.0);
      i64 a2 = 0;
      i64 r2 = 0;
      // Only a solution that asks for no further phase change is taken as the other side of the
      // invariant point. The first phase in chain order that gives one is used.
      if (iterate_once(rs.s, a2, r2) && a2 <= 0 && r2 <= 0) {
        set_axis_word(axw::kValue, axis_value(rs.s));
        restore_direction(d2);
        if (!store_point(rs.s)) return Go::kEnd;
        set_status(w, r, 0);
        if (!push_start_point(rs.s, 0)) return Go::kEnd;
        rs.returns_before_line = true;
        return Go::kNextStart;
      }
      // A failed trial must leave no trace: the error, the status and the amount of r are put back
      // before the next phase is tried.
      reserr();
      set_status(w, r, 1);
      storr(r + zpw::kAmount, w, amount);
    }
    restore_direction(d2);
    return Go::kSorry;
  }
  log_line("jump 11");
  set_status(w, p, 0);
  restore_direction(d);
  return emergency_fix();
}

// Where phase dp disappears: held at zero amount with the axis free.
Go locate_disappearance(i64 dp) {
  Ws w = rs.s.w;
  // The mirror image of locate_appearance: dp is held at zero and the axis value where its amount
  // vanishes is solved for. A retry moves on to another phase that leaves first, up to three
  // attempts.
  const i64 d = release();
  for (int attempt = 0; attempt < 3; ++attempt) {
    const double amount = loadr(dp + zpw::kAmount, w);
    const double change = loadr(dp + zpw::kAmountChange, w);
    // Captures dp by reference, so it must be called before dp is replaced; otherwise the saved
    // amounts would go to the wrong phase.
    const auto put_back = [&] {
      set_status(w, dp, 1);
      set_amounts(w, dp, amount, change);
    };
    hold_at_zero(w, dp);
    i64 add = 0;
    i64 remove = 0;
    if (!iterate_once(rs.s, add, remove)) {
      put_back();
      log_line("jump 6");
      restore_direction(d);
      return emergency_fix();
    }
    if (remove > 0 && remove != dp) {
      put_back();
      dp = remove;
      continue;
    }
    if (add > 0) qbscs(add, w, rs.s.g);
    if (add > 0) {
      put_back();
      log_codes("jump 8", add, 0);
      restore_direction(d);
      return locate_appearance(add, false);
    }
    // Makes the next kOpenLine repeat the calculation with this phase at zero, so that the new
    // line also begins exactly on the boundary.
    rs.iremd2 = dp;
    const double v = axis_value(rs.s);
    if (error_pending()) {
      put_back();
      restore_direction(d);
      return emergency_fix();
    }
    // A result more than a step away is not trusted. The phase is dropped and an ordinary full
    // step is calculated without it: last value 1000, h = 10 and a result of 1042 give a point at
    // 1010. The test is left out on a logarithmic axis, where h is a factor and not a distance.
    if (!rs.logax && std::fabs(v - rs.ax850) > rs.h) {
      log_line("jump 9");
      set_status(w, dp, 0);
      set_axis_word(axw::kValue, moved(rs.ax850, 1.0));
      restore_direction(d);
      i64 result = 0;
      w[rs.s.lokce + eqw::kIterations] = 0;
      qequil(0, result, w, rs.s.g);
      if (error_pending()) return Go::kSorry;
      return Go::kAccept;
    }
    set_axis_word(axw::kValue, v);
    restore_direction(d);
    // The phase is stable again for the stored point, which ends the old line, and is removed only
    // for the start point that follows.
    set_status(w, dp, 1);
    liquid_reference();
    if (!store_point(rs.s)) return Go::kEnd;
    set_axis_word(axw::kValue, moved(v, 1e-5));
    set_status(w, dp, 0);
    if (!push_start_point(rs.s, 0)) return Go::kEnd;
    rs.returns_before_line = true;
    return Go::kNextStart;
  }
  log_line("jump 7");
  restore_direction(d);
  return emergency_fix();
}

// A phase to add or remove proposed by the iteration of point n > 1.
Go proposals(i64 add, i64 remove) {
  Ws w = rs.s.w;
  if (add > 0) qbscs(add, w, rs.s.g);
  if (add > 0) {
    // The same phase is back within 0.3 per cent of a step of the place where it last appeared,
    // 0.03 for h = 10. It is excluded, as locating it once more would lead to the same point.
    if (add == rs.iremax && !rs.logax && std::fabs(rs.axloop - rs.ax850) < 0.003 * rs.h) {
      set_status(w, add, kExcluded);
      return first_increment();
    }
    // Point 2 is accepted but not stored, so the last stored point is still the one at the start
    // of the line.
    if (rs.n == 3) {
      // Too close behind the start: back to the last point, a hundredth of
      // a step on, and the point again.
      const i64 last = last_stored_point(rs.s);
      if (last > 0 && load_point(rs.s, last)) {
        set_axis_word(axw::kValue, moved(axis_word(axw::kValue), 0.01));
        // Five returns keep n at 3. The sixth sets it to 2, so that a further proposal passes this
        // branch and the phase change is located; accepting a point clears the counter.
        if (++rs.isfail > 5) rs.n = 2;
        return Go::kPoint;
      }
      reserr();
    }
    // A positive mark means that an appearance was located and no undisturbed point has followed
    // yet. A second one so soon is answered with a nudge.
    if (rs.iremas > 0 || add == std::llabs(rs.iremds)) {
      log_codes("jump 3:", rs.iremas, rs.iremds);
      return first_increment();
    }
    rs.iremas = add;
    return locate_appearance(add, false);
  }
  // Taken before the mark is aged, because a phase that has just appeared may still have a tiny
  // amount and be proposed for removal. With iremas at 4500, a proposal to remove 4500 is ignored.
  const i64 former_a = std::llabs(rs.iremas);
  rs.iremas = rs.iremas > 0 ? -rs.iremas : 0;
  if (remove == former_a) remove = 0;
  if (remove > 0) {
    if (rs.iremds > 0) {
      log_codes("jump 4:", rs.iremds, rs.iremas);
      return first_increment();
    }
    rs.iremds = remove;
    return locate_disappearance(remove);
  }
  rs.iremds = rs.iremds > 0 ? -rs.iremds : 0;
  return Go::kAccept;
}

// A failed iteration after its retry.
Go failed_iteration() {
  Ws w = rs.s.w;
  log_line(concat({"jump 2: ", fmt_i(pending_code(), 6)}));
  ++rs.failures;
  // Two failures in a row may be repaired, the third ends the line. A successful iteration in
  // compute_point resets the count.
  if (rs.failures >= 3) return Go::kSorry;
  i64 found = 0;
  i64 last = 0;
  for (const i64 loc : chain(w, w[rs.s.lokce + eqw::kPhases])) {
    // A stable phase with almost no amount is taken as the cause of the failure and put out of the
    // calculation. If there is none, nothing is left to try.
    if (w[loc + zpw::kStatus] == 1 && loadr(loc + zpw::kAmount, w) < 1e-8) {
      set_status(w, loc, -1);
      storr(loc + zpw::kAmount, w, 0.0);
      ++found;
      last = loc;
    }
  }
  if (found == 0) return Go::kSorry;
  reserr();
  i64 add = 0;
  i64 remove = 0;
  if (!iterate_once(rs.s, add, remove)) return Go::kSorry;
  // With a single phase removed at the first failure, its disappearance is located properly as a
  // boundary. It must be stable again first, as locate_disappearance saves its amounts and holds
  // it at zero itself. In other cases the point is accepted without the removed phases.
  if (rs.failures == 1 && found == 1) {
    set_status(w, last, 1);
    return locate_disappearance(last);
  }
  return Go::kAccept;
}

std::string record_name(i64 loc) {
  std::string name(30, ' ');
  qbphn1(rs.s.w[loc + zpw::kPhase], rs.s.w[loc + zpw::kSet], name, rs.s.g);
  return std::string(trim_blanks(name));
}

// After a point computed with the stability test on: false when a stable
// phase lies inside its spinodal (the line cannot go on). An entered phase
// found inside its spinodal is reported once a STEP.
bool outside_spinodals() {
  Ws w = rs.s.w;
  i64 unstable = 0;
  qbstbw(2, unstable, w, rs.s.g);
  if (error_pending() && unstable > 0) {
    reserr();
    log_line(concat({" *** Terminating as ", record_name(unstable), " is inside a spinodal."}));
    log_line("Please create additional composition sets and try");
    log_line(" again or");
    log_line("set SPECIAL-OPTION stability-check OFF.");
    return false;
  }
  // An error that names no unstable phase does not stop the line.
  reserr();
  for (const i64 loc : chain(w, w[rs.s.lokce + eqw::kPhases])) {
    if (w[loc + zpw::kStatus] != 0 || w[loc + zpw::kMatrixDimension] == 0) continue;
    if (loadr(loc + zpw::kStability, w) >= 0.0) continue;
    bool known = false;
    for (const i64 seen : rs.warned_spinodal) known = known || seen == loc;
    if (known) continue;
    rs.warned_spinodal.push_back(loc);
    log_line(concat({"*** Warning, phase ", record_name(loc), " is inside a spinodal."}));
  }
  return true;
}

// The point at the current axis value: applied and iterated.
Go compute_point() {
  Ws w = rs.s.w;
  Ws g = rs.s.g;
  // The calls depend on one another and stop at the first error. Such an error ends the whole
  // STEP, not just the line, since no equilibrium has been attempted yet.
  qaxval(w, g);
  if (!error_pending()) qtpini(rs.s.lokce, w, g);
  i64 count = 0;
  i64 apply = 0;
  if (!error_pending()) qnewva(count, apply, 0.0, w, g);
  if (!error_pending()) qiniid(w, g);
  if (!error_pending()) qcomix(w, g);
  if (error_pending()) {
    log_line("jump 1");
    return Go::kEnd;
  }
  liquid_reference();
  // With an interval of 5 the test is on at points 5, 10, 15 and so on. gstaba and gstabb form a
  // pair, so any return added between them has to switch the test off as well.
  const bool stability =
      testb(rova3_option::kStabilityCheck, w.at(r3h::kOptions)) && rs.n % rs.mcsph == 0;
  if (stability) gstaba(g);
  i64 add = 0;
  i64 remove = 0;
  bool ok = iterate_once(rs.s, add, remove);
  // Checked before the result, so a cancelled iteration is not taken for a failed one. It ends
  // this line and leaves the other start points usable.
  if (kabort("QSTEPP") == 1) {
    if (stability) gstabb(g);
    reserr();
    rs.returns_before_line = true;
    return Go::kNextStart;
  }
  if (!ok) {
    reserr();
    // The second try runs without step control. The option is switched back on only if it was on
    // before, so the user's setting survives.
    const bool bit9 = testb(rova3_option::kStepControl, w.at(r3h::kOptions));
    if (bit9) clrb(rova3_option::kStepControl, w.at(r3h::kOptions));
    ok = iterate_once(rs.s, add, remove);
    if (bit9) setb(rova3_option::kStepControl, w.at(r3h::kOptions));
  }
  if (stability) gstabb(g);
  if (!ok) return failed_iteration();
  rs.failures = 0;
  if (stability && !outside_spinodals()) return Go::kSorry;
  // Proposals count from point 2 on. At point 1 the marks do not age either, so a phase located at
  // the end of the previous line is still known as recent.
  if (rs.n > 1 && (add > 0 || remove > 0)) return proposals(add, remove);
  if (rs.n > 1) {
    rs.iremas = rs.iremas > 0 ? -rs.iremas : 0;
    rs.iremds = rs.iremds > 0 ? -rs.iremds : 0;
  }
  return Go::kAccept;
}

// The end of the STEP: a pending error reported, the store written to the
// store file, the error set again.
void end_step(i64& istep) {
  end_step_run(true, rs.reentrant, rs.n, istep, rs.s.store, rs.s.w, rs.s.g);
  // From here on the re-entry codes 1 and 2 are refused until a new run is started.
  rs.active = false;
}

// Starts a run: the listed variable, the start points, the store.
bool start(i64& istep, i64& nv, double* cav, std::string_view yaxel, i64& ncol, Ws store, Ws w, Ws g) {
  // An istep of 0 asks for a reentrant run and a negative one for a run to the end. It has to be
  // read before istep is overwritten with 99.
  const bool reentrant = istep == 0;
  rs = ReentrantState{};
  rs.s.store = store;
  rs.s.w = w;
  rs.s.g = g;
  rs.reentrant = reentrant;
  // Read before nv is cleared, because nv brings in the size of the caller's array. Ten places are
  // kept back: 500 gives 490.
  rs.s.mda = nv - 10;
  nv = 0;
  ncol = 0;
  if (reentrant) {
    if (!prepare_listed_variable(rs.s, yaxel, nv, cav)) return false;
    istep = 99;
  }
  rs.s.lokce = iqpreq(w);
  if (error_pending()) return false;
  qstdel(kStartList, -1, w);
  qaxnum(w, g);
  if (!error_pending() && qispax.count == 0) st2err(kNoStepAxis, "QSTEPL", "NO STEP AXIS");
  if (error_pending()) return false;
  qstster(w, w, g);
  if (error_pending()) return false;
  qsinit(store[2], store);
  qdwrek(w);
  qcwrec(w, g);
  qdtyp.kind = -1;
  qdtyp.potential_axes = 100;
  rs.la = qispax.record(1);
  rs.logax = w[rs.la + axw::kStepType] == axw::kLogarithmic;
  // The interval in points between stability and gap checks: 0 gives the default of 5, a negative
  // value gives 1000, and a positive value such as 3 is used as it is.
  rs.mcsph = w[8] == 0 ? 5 : (w[8] < 0 ? 1000 : w[8]);
  rs.active = true;
  return true;
}

}  // namespace

// Besides starting a run, istep carries the dialogue with a reentrant caller. On return 1 means
// that the next start point is loaded and its line waits to be opened, 2 that a line reached the
// axis limit, and 0 that the start points are used up or a break condition was met. The caller
// passes 1 or 2 back to go on.
void qsteplr(i64& istep, i64& nv, double* cav, i64* npr, std::string_view yaxel, i64& ncol, Ws store,
             Ws w, Ws g) {
  Go go = Go::kNextStart;
  if (istep <= 0) {
    if (!start(istep, nv, cav, yaxel, ncol, store, w, g)) {
      if (rs.reentrant)
        istep = pending_code() == kNoInitialEquilibrium ? kNoInitialEquilibrium : -pending_code();
      rs.active = false;
      return;
    }
  } else {
    if ((istep != 1 && istep != 2) || !rs.active) {
      st2err(1789, "QSTEPL", "Illegal reenter code");
      return;
    }
    rs.s.store = store;
    rs.s.w = w;
    rs.s.g = g;
    nv = 0;
    ncol = 0;
    // With code 1 the start point was loaded before the return, so loading again would skip a
    // line. With code 2 the next one has still to be fetched.
    go = istep == 1 ? Go::kOpenLine : Go::kNextStart;
    rs.n = 0;
    istep = 99;
  }
  rs.s.noeq = 0;
  for (i64 actions = 0;; ++actions) {
    if (actions > kMaxActions) {
      st2err(1780, "QSTEPL", "Too many steps in one STEP");
      go = Go::kEnd;
    }
    switch (go) {
      case Go::kNextStart: {
        i64 mode = 2;
        double step = 0.0;
        qaxstp(mode, step, w, g);
        reserr();
        rs.previous_points = rs.n;
        i64 number = 0;
        i64 position = 0;
        qstloa(kStartList, number, position, w, g);
        if (error_pending()) {
          go = Go::kEnd;
          break;
        }
        // No start point is left, which is the normal end of the STEP.
        if (position == 0) {
          if (rs.reentrant) istep = 0;
          go = Go::kEnd;
          break;
        }
        if (rs.reentrant && rs.returns_before_line) {
          rs.returns_before_line = false;
          rs.previous_points = 0;
          istep = 1;
          return;
        }
        go = Go::kOpenLine;
        break;
      }

      case Go::kOpenLine: {
        const bool after_change = rs.returns_before_line;
        rs.returns_before_line = false;
        qstdel(kStartList, 0, w);
        if (error_pending()) {
          go = Go::kEnd;
          break;
        }
        const double x = axis_word(axw::kValue);
        const auto same = [&](double a) { return std::fabs(x - a) <= 1e-12; };
        // Lets a value start at most three lines in succession: the first 1000 goes to ax2, the
        // second also to ax3, the third also to ax4, and a fourth is skipped. After an axis limit
        // ax2 is left unchanged once.
        if (same(rs.ax2) && same(rs.ax3) && same(rs.ax4)) {
          go = Go::kNextStart;
          break;
        }
        if (same(rs.ax2) && same(rs.ax3)) {
          rs.ax4 = rs.ax2;
        } else if (same(rs.ax2)) {
          rs.ax3 = rs.ax2;
        }
        if (!rs.limit_reported) rs.ax2 = x;
        rs.limit_reported = false;
        if (rs.previous_points > 0 && !(rs.reentrant && after_change)) write_count(rs.previous_points, true);
        rs.previous_points = 0;
        rs.n = 1;
        if (!open_line(rs.s)) {
          go = Go::kEnd;
          break;
        }
        rs.d = w[rs.la + axw::kDirection] < 0 ? -1 : 1;
        rs.h = axis_word(axw::kIncrement);
        // Gives the distance checks a reference value before any point of this line has been
        // accepted.
        rs.ax850 = x;
        rs.boundary_at_start = false;
        // Puts the boundary point at the head of the new line. Point 1 lies only 1e-5 of a step
        // further on, so kAccept does not store it as well. The mark is then cleared, and the axis
        // value goes back to x because it was free during the calculation.
        if (rs.iremd2 > 0) {
          const i64 d = release();
          hold_at_zero(w, rs.iremd2);
          i64 add = 0;
          i64 remove = 0;
          const bool ok = iterate_once(rs.s, add, remove);
          set_status(w, rs.iremd2, 0);
          if (ok) {
            if (!store_point(rs.s)) {
              go = Go::kEnd;
              break;
            }
            rs.boundary_at_start = true;
          } else {
            reserr();
          }
          rs.iremd2 = -1;
          set_axis_word(axw::kValue, x);
          restore_direction(d);
        }
        if (rs.reentrant && !fill_phase_codes(rs.s, npr)) reserr();
        rs.iremax_at_line = rs.iremax;
        go = Go::kPoint;
        break;
      }

      case Go::kPoint:
        go = compute_point();
        break;

      case Go::kAccept: {
        rs.isfail = 0;
        rs.ax850 = axis_word(axw::kValue);
        // Point 2 is left out of the store but still reaches the caller's value list below.
        if (rs.n != 2 && !(rs.n == 1 && rs.boundary_at_start)) {
          if (!store_point(rs.s)) {
            go = Go::kEnd;
            break;
          }
        }
        if (rs.reentrant && cav != nullptr) {
          rs.s.alast = rs.ax850;
          if (!append_values(rs.s, yaxel, nv, cav, ncol)) {
            go = Go::kEnd;
            break;
          }
        }
        i64 mode = rs.n == 1 ? 0 : 1;
        if (rs.n >= 2) {
          qaeval(w, g);
          if (error_pending()) {
            reserr();
            log_line(" *** ERROR when evaluating function, continuing");
            go = Go::kNextStart;
            break;
          }
        }
        // Raised before the checks that follow, so they work with the number of the coming point.
        ++rs.n;
        double step = 0.0;
        qaxstp(mode, step, w, g);
        if (error_pending()) {
          log_line("jump 5");
          go = Go::kEnd;
          break;
        }
        // A new composition set in a miscibility gap need not show up in the iteration, so it is
        // looked for at intervals. Errors of this check do not stop the line.
        if (rs.n % rs.mcsph == 0) {
          i64 change = 0;
          qbmgap(rs.s.lokce, change, w, g);
          reserr();
          if (change > 0) {
            go = locate_appearance(change, true);
            break;
          }
        }
        qextra(step, w, g);
        if (break_condition_met(w, g)) {
          istep = 0;
          go = Go::kEnd;
          break;
        }
        // mode is also the answer of qaxstp, and 1 means that the axis limit is reached. A run
        // that is not reentrant writes the count here and clears n, so that it is not written
        // again when the next line opens.
        if (mode == 1) {
          rs.limit_reported = true;
          if (rs.reentrant) {
            rs.resume = Go::kNextStart;
            istep = 2;
            return;
          }
          write_count(rs.n, true);
          rs.n = 0;
          go = Go::kNextStart;
          break;
        }
        go = Go::kPoint;
        break;
      }

      case Go::kSorry:
        log_line(" *** Sorry cannot continue");
        reserr();
        // A failed line costs an ordinary STEP only that line, but it ends a Scheil run.
        go = (cscheil.scheil_on & 1) != 0 ? Go::kEnd : Go::kNextStart;
        break;

      case Go::kEnd:
        end_step(istep);
        return;
    }
  }
}

// Calculates the equilibrium with phase ph alone, including all its composition sets. Phases with
// a negative status are left as they are. The others come back with status 0, so one that was
// stable before is merely entered afterwards.
void qblqc(i64 leq, i64 ph, Ws w, Ws g) {
  for (const i64 loc : chain(w, w[leq + eqw::kPhases])) {
    if (w[loc + zpw::kStatus] >= 0 && w[loc + zpw::kPhase] != ph) w[loc + zpw::kStatus] = kHeldOut;
  }
  w[leq + eqw::kIterations] = 0;
  i64 counter = 0;
  i64 flag = 1;
  i64 add = 0;
  i64 remove = 0;
  qthiss(1, counter, flag, add, remove, w, g);
  // A failure is logged and cleared, so the caller sees no error and the statuses are still given
  // back.
  if (error_pending()) {
    logtofileandfirelogevent(output_unit(), concat({"Error when just calculating liquid", fmt_i(fel1.code, 6)}));
    reserr();
  }
  for (const i64 loc : chain(w, w[leq + eqw::kPhases])) {
    if (w[loc + zpw::kStatus] == kHeldOut) w[loc + zpw::kStatus] = 0;
  }
}

}  // namespace vn
