// Start points from initial equilibria: from each initial equilibrium of
// list 2 the routine steps along one axis until the set of stable phases
// changes, locates the boundary with the phase concerned held at zero
// amount, and stores the start points of the lines through it in list 3.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/packed_text.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/axes.hpp"
#include "zuvo/stepmap/classic_step.hpp"
#include "zuvo/stepmap/composition_set_checks.hpp"
#include "zuvo/stepmap/mapping_calculation.hpp"
#include "zuvo/stepmap/mapping_messages.hpp"
#include "zuvo/stepmap/mapping_start_points.hpp"
#include "zuvo/stepmap/result_store.hpp"
#include "zuvo/stepmap/stepping_mapping_blocks.hpp"
#include "zuvo/stepmap/stepping_start_points.hpp"
#include "zuvo/stepmap/store_lines.hpp"

namespace vn {

namespace {

constexpr i64 kStoredList = 1;
constexpr i64 kInitialList = 2;
constexpr i64 kStartList = 3;
constexpr double kLimitTolerance = 1e-8;
constexpr i64 kMostRetries = 6;
constexpr i64 kMostGlobalFailures = 2;
// Steps along one axis from one initial equilibrium before it is given up
// (the axis limits end a walk long before).
constexpr i64 kMostSteps = 100000;

// -1 after a pass that ended with "NO INITIAL EQUILIBRIUM", so that the
// next pass runs in added mode; the axis values at entry.
i64 noadd = 0;
std::array<double, axl::kMaxAxes> xb{};

i64 axis(i64 k) { return qispax.record(k); }
i64 axis_code(i64 k, Ws w) { return w[axis(k) + axw::kCode]; }
i64& direction(i64 k, Ws w) { return w[axis(k) + axw::kDirection]; }
double axis_value(i64 k, Ws w) { return loadr(axis(k) + axw::kValue, w); }
void put_axis_value(i64 k, double v, Ws w) { storr(axis(k) + axw::kValue, w, v); }
bool logarithmic(i64 k, Ws w) { return w[axis(k) + axw::kStepType] == axw::kLogarithmic; }
i64 mixing_count(i64 p, Ws w) { return w[p + zpw::kMatrixDimension] - w[p + zpw::kSublattices]; }

void fix_at_zero(i64 p, Ws w) {
  w[p + zpw::kStatus] = 3;
  storr(p + zpw::kAmount, w, 0.0);
}

// The value of axis k's condition into its current value.
bool evaluate_axis(i64 k, Ws w, Ws g) {
  double v = 0.0;
  qcncal(v, w[axis(k) + axw::kCondition], w, g);
  if (error_pending()) return false;
  put_axis_value(k, v, w);
  return true;
}

// The value of axis k in phase record p into its current value.
bool axis_in_phase(i64 k, i64 p, Ws w, Ws g) {
  double v = 0.0;
  qbbpcc(p, w[axis(k) + axw::kCondition], v, w, g);
  if (error_pending()) return false;
  put_axis_value(k, v, w);
  return true;
}

// The value one step of axis k away in direction r.
double stepped(i64 k, double v, i64 r, Ws w) {
  const double step = qaspax.increment(k);
  return logarithmic(k, w) ? v * std::pow(step, static_cast<double>(r)) : v + r * step;
}

// A walk step that lands beyond an axis end, be it only by the round-off of
// the steps and of the calculated values (X = -1E-15 after a walk from 0.99
// down in steps of 0.01), leaves the axis: calculating there would ask for
// a composition outside the diagram. The tolerance of the check of an
// initial equilibrium's own values does not apply to the steps.
bool inside(i64 k, double v) { return v >= qaspax.minimum(k) && v <= qaspax.maximum(k); }

// The lines that tell the user that an axis cannot be followed in a phase.
void unsuitable_axis(i64 k) {
  const i64 out = output_unit();
  unit_write_line(out, concat({" The condition on axis ", fmt_i(k, 2), " is not suitable for",
                               " phase diagram calculation."}));
  unit_write_line(out, concat({" Please use a", " normalized quantity and not one that",
                               " depend on the size"}));
  unit_write_line(out, " of the system.");
}

// How the processing of one initial equilibrium ended: go on with the next
// one, or end the whole search early.
enum class Outcome { Next, Early };

class StartPointSearch {
 public:
  StartPointSearch(Ws w, Ws g) : w_(w), g_(g) {}

  i64 made() const { return made_; }

  Outcome process(i64 n) {
    i64 v = std::abs(n);
    chained_ = v > 1000;
    pure_step_ = v > 2000;
    spawn_ = n < 0 ? n - 1000 : n + 1000;
    if (chained_) v = v <= 2000 ? v - 1000 : v - 2000;
    if (v > qispax.count) v = 0;
    r_ = n > 0 ? 1 : -1;
    n_ = n;
    turned_ = false;
    changes_ = 0;
    failures_ = 0;
    finished_ = 0;
    free_axis_ = 0;
    for (i64 j = 1; j <= qispax.count; ++j) {
      if (!evaluate_axis(j, w_, g_)) return Outcome::Early;
      const double x = axis_value(j, w_);
      if (x < qaspax.minimum(j) - kLimitTolerance || x > qaspax.maximum(j) + kLimitTolerance) {
        map_log("INITIAL EQUILIBRIUM OUTSIDE AXIS LIMITS");
        return Outcome::Next;
      }
      if (v == 0 && axis_code(j, w_) < 10) {
        v = j;
      } else {
        direction(j, w_) = -2;
      }
    }
    if (v == 0) v = 1;
    stepping_ = v;
    direction(stepping_, w_) = 1;
    return walk();
  }

 private:
  // Calculates the point (step 6); false when the initial equilibrium is
  // to be dropped, with `early` set when the whole search must end.
  bool calculate(bool& early) {
    for (;;) {
      set_axes(w_, g_);
      if (error_pending()) {
        early = true;
        return false;
      }
      w_[w_[r3h::kCurrent] + eqw::kIterations] = 0;
      i64 counter = 0;
      i64 flag = 1;
      add_ = 0;
      remove_ = 0;
      qthiss(1, counter, flag, add_, remove_, w_, g_);
      if (error_pending()) {
        // An initial equilibrium that cannot be calculated is dropped and
        // the search goes on: a notice, not an error of the MAP.
        map_log("Failed one start equilibrium, trying next");
        return false;
      }
      if (stable_check()) return true;
      NewPhaseList newphl;
      qmjbsv1(30, 0, newphl.words(), w_, g_);
      if (fel1.code == kGlobalTurnedOff) {
        reserr();
        return true;
      }
      ++failures_;
      map_log("Trying global minimization! 3");
      reserr();
      qmjbsv1(0, 0, newphl.words(), w_, g_);
      if (error_pending()) {
        reserr();
        i64 result = 0;
        qequil(0, result, w_, g_);
        if (error_pending()) return false;
      }
      if (failures_ >= kMostGlobalFailures) return false;
    }
  }

  // The spinodal check of the result; false with the error cleared when it
  // fails.
  bool stable_check() {
    i64* bits = &w_[r3h::kOptions];
    const bool was = testb(rova3_option::kStabilityCheck, bits);
    setb(rova3_option::kStabilityCheck, bits);
    i64 out = 0;
    qbstbw(2, out, w_, g_);
    if (!was) clrb(rova3_option::kStabilityCheck, bits);
    if (!error_pending()) return true;
    reserr();
    return false;
  }

  // The first calculation of an initial equilibrium decides whether the
  // tie-lines lie in the plane. False (error set) ends the search.
  bool classify() {
    if (iqfri(w_) != 0) return false;
    i64 u = 1;
    for (i64 k = 1; k <= qispax.count; ++k) u += axis_code(k, w_) >= 11 ? 1 : 0;
    const i64 h = qkod.free_potentials - qkod.fixed_phases - qkod.potential_conditions;
    if (u < h) {
      qdtyp.kind = 1;
      if (qispax.count != 2) {
        st2err(1123, "QMPSTE", "FOR ISOPLET MAXIMUM TWO AXIS");
        return false;
      }
      if (made_ == 0) map_log("Tie-lines not in the plane of calculation");
      changes_ = 0;
    } else {
      qdtyp.kind = 0;
    }
    const i64 lax = w_[w_[r3h::kCurrent] + eqw::kAxes];
    if (lax > 0) w_[lax + axl::kDiagramKind] = qdtyp.kind;
    qdtyp.potential_axes = qispax.count - u + 1;
    return true;
  }

  i64 count_status(i64 status) {
    i64 n = 0;
    for (const i64 p : chain(w_, w_[w_[r3h::kCurrent] + eqw::kPhases])) n += w_[p + zpw::kStatus] == status;
    return n;
  }

  Outcome walk() {
    bool first = true;
    for (i64 steps = 0; steps < kMostSteps; ++steps) {
      bool early = false;
      if (!calculate(early)) return early ? Outcome::Early : Outcome::Next;
      if (first) {
        first = false;
        if (!classify()) return Outcome::Early;
      }
      if (add_ > 0 || remove_ > 0) {
        const Change change = phase_change();
        if (change == Change::Again) continue;
        if (change == Change::Drop) return Outcome::Next;
        return start_point_test();
      }
      if (qdtyp.kind == 0 && !pure_step_ && count_status(1) - count_status(3) >= qispax.count) {
        return tie_line_case();
      }
      const double x = stepped(stepping_, axis_value(stepping_, w_), r_, w_);
      if (inside(stepping_, x)) {
        put_axis_value(stepping_, x, w_);
        continue;
      }
      if (chained_ || n_ != 0 || turned_) return Outcome::Next;
      turned_ = true;
      n_ = 1;
      r_ = 1;
      put_axis_value(stepping_, stepped(stepping_, axis_value(stepping_, w_), r_, w_), w_);
    }
    return Outcome::Next;
  }

  // Recalculates with the phase set held; true when it succeeds with no
  // phase to add or remove.
  bool recalculate() {
    i64 add = 0;
    i64 remove = 0;
    set_axes(w_, g_);
    if (error_pending()) return false;
    w_[w_[r3h::kCurrent] + eqw::kIterations] = 0;
    i64 counter = 0;
    i64 flag = 1;
    qthiss(1, counter, flag, add, remove, w_, g_);
    add_ = add;
    remove_ = remove;
    return !error_pending() && add == 0 && remove == 0;
  }

  // What follows a located boundary: drop the initial equilibrium,
  // calculate again along the next held axis, or test the start point.
  enum class Change { Drop, Again, Test };

  // A phase-set change: locate the boundary with the phase concerned held
  // at zero amount.
  Change phase_change() {
    ++changes_;
    direction(stepping_, w_) = 0;
    i64 fixed = remove_ > 0 ? remove_ : add_;
    const bool appearing = remove_ <= 0;
    fix_at_zero(fixed, w_);
    bool ok = recalculate();
    for (i64 retry = 0; !ok && retry < kMostRetries; ++retry) {
      reserr();
      if (add_ > 0) {
        i64 lrec = add_;
        qbscs(lrec, w_, g_);
        reserr();
        if (lrec > 0) {
          w_[fixed + zpw::kStatus] = 0;
          fixed = lrec;
        }
      } else if (remove_ > 0) {
        w_[fixed + zpw::kStatus] = appearing ? 0 : 1;
        fixed = remove_;
      }
      fix_at_zero(fixed, w_);
      ok = recalculate();
    }
    if (!ok) {
      reserr();
      w_[fixed + zpw::kStatus] = 0;
      direction(stepping_, w_) = 1;
      return Change::Drop;
    }
    if (!evaluate_axis(stepping_, w_, g_)) return Change::Drop;
    if (chained_ && !spawn(fixed, appearing)) return Change::Drop;
    ++finished_;
    i64 held = 0;
    for (i64 k = 1; k <= qispax.count; ++k) {
      if (direction(k, w_) != -2) continue;
      if (held == 0 || axis_code(k, w_) < 10) held = k;
    }
    if (held == 0) return Change::Drop;
    stepping_ = held;
    free_axis_ = held;
    direction(held, w_) = 1;
    r_ = -1;
    if (iqfri(w_) > 0 || finished_ != qispax.count - 1) return Change::Again;
    return Change::Test;
  }

  // A chained code: a new initial equilibrium just past the boundary, with
  // the fixed phase set free; the boundary is found again afterwards.
  bool spawn(i64 fixed, bool appearing) {
    direction(stepping_, w_) = 1;
    const double x = axis_value(stepping_, w_);
    put_axis_value(stepping_, logarithmic(stepping_, w_) ? x * std::pow(1.0001, r_) : x * (1.0 + 0.001 * r_),
                   w_);
    for (i64 k = 0; k < 2; ++k) {
      if (appearing) {
        w_[fixed + zpw::kStatus] = 1;
        storr(fixed + zpw::kAmount, w_, 1e-4);
      } else {
        w_[fixed + zpw::kStatus] = 0;
        storr(fixed + zpw::kAmount, w_, 0.0);
        storr(fixed + zpw::kAmountChange, w_, 0.0);
      }
      const bool ok = recalculate();
      reserr();
      if (ok) {
        qbseql(kInitialList, spawn_, w_, g_);
        reserr();
        break;
      }
    }
    direction(stepping_, w_) = 0;
    fix_at_zero(fixed, w_);
    if (recalculate()) return true;
    reserr();
    return false;
  }

  // Tie-lines in the plane with enough stable phases: every stable phase
  // but one held at zero amount, the axes taken at the free phase.
  Outcome tie_line_case() {
    const i64 eq = w_[r3h::kCurrent];
    if (chained_) {
      const double x = stepped(stepping_, axis_value(stepping_, w_), r_, w_);
      if (inside(stepping_, x)) {
        const double here = axis_value(stepping_, w_);
        put_axis_value(stepping_, x, w_);
        qaxval(w_, g_);
        qbseql(kInitialList, spawn_, w_, g_);
        put_axis_value(stepping_, here, w_);
        qaxval(w_, g_);
        reserr();
      }
    }
    i64 free = eq;
    qbnfz(free, w_);
    if (free > 0 && mixing_count(free, w_) <= 0) free = 0;
    // Without an abundant phase that can change its composition the stable
    // phase with the largest mixing count stays free, the first of equal
    // counts: among stoichiometric phases (counts of zero or below) that is
    // the first stable one.
    if (free == 0) {
      for (const i64 p : chain(w_, w_[eq + eqw::kPhases])) {
        if (w_[p + zpw::kStatus] != 1) continue;
        if (free == 0 || mixing_count(p, w_) > mixing_count(free, w_)) free = p;
      }
    }
    if (free == 0) return Outcome::Next;
    i64 to_fix = 0;
    for (const i64 p : chain(w_, w_[eq + eqw::kPhases])) {
      if (w_[p + zpw::kStatus] != 1 || p == free) continue;
      fix_at_zero(p, w_);
      ++to_fix;
    }
    for (i64 k = 1; k <= qispax.count; ++k) {
      if (!axis_in_phase(k, free, w_, g_)) {
        unsuitable_axis(k);
        return Outcome::Early;
      }
      if (to_fix > 0) {
        direction(k, w_) = 0;
        --to_fix;
      } else {
        direction(k, w_) = 1;
        free_axis_ = k;
      }
    }
    if (!recalculate()) return Outcome::Next;
    for (i64 k = 1; k <= qispax.count; ++k) {
      if (!evaluate_axis(k, w_, g_)) return Outcome::Early;
    }
    return start_point_test();
  }

  bool global_test() {
    i64 flag = 0;
    qglobtest(flag, w_, g_);
    if (fel1.code == kGlobalTurnedOff) {
      reserr();
      return true;
    }
    return !error_pending() && flag == 1;
  }

  // Stores the current equilibrium as a start point; false (after "Too
  // many start points") when the store is full.
  bool store() {
    qsseql(kStartList, 0, w_, g_);
    if (error_pending()) {
      map_log("Too many start points");
      return false;
    }
    ++made_;
    const std::string line = concat({" Generating start point ", fmt_i(made_, 3)});
    output_line(line);
    map_event(202, line);
    return true;
  }

  // Start points in both directions along the free axis.
  bool store_both_ways() {
    direction(free_axis_, w_) = 1;
    if (!store()) return false;
    if (!evaluate_axis(free_axis_, w_, g_)) return false;
    direction(free_axis_, w_) = -1;
    return store();
  }

  Outcome start_point_test() {
    if (!global_test()) return Outcome::Next;
    for (i64 k = 1; k <= qispax.count; ++k) {
      if (k != free_axis_ && direction(k, w_) != 0) return Outcome::Next;
    }
    iqfri(w_);
    const i64 o = qdtyp.potential_axes + qkod.free_potentials - qkod.phases_in_set -
                  qkod.potential_conditions;
    if (free_axis_ > 0 && o >= 1) return store_both_ways() ? Outcome::Next : Outcome::Early;
    if (free_axis_ == 0) return Outcome::Next;
    return qdtyp.kind == 1 ? isopleth_points() : tie_line_points();
  }

  // Start points along the zero-phase-fraction lines of an isopleth.
  Outcome isopleth_points() {
    const i64 eq = w_[r3h::kCurrent];
    i64 stable = 0;
    i64 noted = 0;
    i64 last = 0;
    for (const i64 p : chain(w_, w_[eq + eqw::kPhases])) {
      if (w_[p + zpw::kStatus] == 1) stable = p;
      if (w_[p + zpw::kStatus] != 3) continue;
      if (noted == 0 || mixing_count(p, w_) >= mixing_count(noted, w_)) noted = p;
      last = p;
      if (changes_ >= 2) {
        w_[p + zpw::kStatus] = 0;
        storr(p + zpw::kDrivingForce, w_, -1e-4);
      }
      direction(free_axis_, w_) = 1;
      if (!global_test()) return Outcome::Next;
      if (!store_both_ways()) return Outcome::Early;
      w_[p + zpw::kStatus] = 3;
      storr(p + zpw::kDrivingForce, w_, 0.0);
    }
    return exchange(noted != 0 ? noted : last, stable);
  }

  // Start points along the boundaries of a tie-line diagram: each phase
  // held at zero amount in turn is released and a line stored along it.
  Outcome tie_line_points() {
    const i64 eq = w_[r3h::kCurrent];
    // The first stable phase is chosen whatever its mixing count (a
    // stoichiometric phase has none); a later one of at least the same
    // count replaces it.
    i64 chosen = 0;
    for (const i64 p : chain(w_, w_[eq + eqw::kPhases])) {
      if (w_[p + zpw::kStatus] != 1) continue;
      if (chosen > 0 && mixing_count(p, w_) < mixing_count(chosen, w_)) continue;
      if (chosen > 0) {
        fix_at_zero(chosen, w_);
        switch_off_one_axis();
      }
      chosen = p;
    }
    if (chosen == 0) return Outcome::Next;
    if (free_axis_ == 0) {
      free_axis_ = 1;
      for (i64 k = 1; k <= qispax.count; ++k) {
        if (axis_code(k, w_) < 10) free_axis_ = k;
      }
    }
    if (!axis_in_phase(free_axis_, chosen, w_, g_)) {
      unsuitable_axis(free_axis_);
      return Outcome::Early;
    }
    qaxval(w_, g_);
    --mapmod.line_code;
    i64 noted = 0;
    i64 last = 0;
    for (const i64 p : chain(w_, w_[eq + eqw::kPhases])) {
      if (w_[p + zpw::kStatus] != 3) continue;
      if (noted == 0 || mixing_count(p, w_) > mixing_count(noted, w_)) noted = p;
      last = p;
      if (!recalculate() || !global_test()) return Outcome::Next;
      w_[p + zpw::kStatus] = 0;
      storr(p + zpw::kDrivingForce, w_, -1e-4);
      storr(p + zpw::kAmount, w_, 0.0);
      direction(free_axis_, w_) = 1;
      if (!evaluate_axis(free_axis_, w_, g_)) return Outcome::Next;
      qaxval(w_, g_);
      if (!store()) return Outcome::Early;
      w_[p + zpw::kStatus] = 3;
      storr(p + zpw::kDrivingForce, w_, 0.0);
      direction(free_axis_, w_) = 0;
    }
    return exchange(noted != 0 ? noted : last, chosen);
  }

  // The first active axis whose variable is not a potential, else the last
  // active one, is switched off.
  void switch_off_one_axis() {
    i64 off = 0;
    for (i64 k = 1; k <= qispax.count; ++k) {
      if (direction(k, w_) == 0) continue;
      if (axis_code(k, w_) > 10) {
        off = k;
        break;
      }
      off = k;
    }
    if (off == 0) return;
    direction(off, w_) = 0;
    if (off == free_axis_) free_axis_ = 0;
  }

  // The held phase made stable and the stable one held: one more start
  // point on the other side of the boundary.
  Outcome exchange(i64 held, i64 stable) {
    if (held == 0 || stable == 0) return Outcome::Next;
    w_[held + zpw::kStatus] = 1;
    storr(held + zpw::kAmount, w_, 1.0);
    fix_at_zero(stable, w_);
    direction(free_axis_, w_) = 0;
    if (!recalculate() || !global_test()) return Outcome::Next;
    w_[stable + zpw::kStatus] = 0;
    direction(free_axis_, w_) = 1;
    if (!evaluate_axis(free_axis_, w_, g_)) return Outcome::Next;
    qaxval(w_, g_);
    return store() ? Outcome::Next : Outcome::Early;
  }

  Ws w_;
  Ws g_;
  i64 made_ = 0;
  i64 n_ = 0;
  i64 r_ = 1;
  i64 spawn_ = 0;
  bool chained_ = false;
  bool pure_step_ = false;
  bool turned_ = false;
  i64 stepping_ = 0;
  i64 free_axis_ = 0;
  i64 changes_ = 0;
  i64 failures_ = 0;
  i64 finished_ = 0;
  i64 add_ = 0;
  i64 remove_ = 0;
};

}  // namespace

void qmpsteq(Ws /*store*/, Ws w, Ws g) {
  const bool after_failure = noadd < 0;
  qsseql(kStoredList, 0, w, g);
  qaxnum(w, g);
  if (error_pending()) return;
  for (i64 k = 1; k <= qispax.count; ++k) {
    xb[static_cast<std::size_t>(k - 1)] = axis_kept_value(k, w, g);
  }
  bool added = false;
  if (noadd < 0) {
    added = true;
    noadd = 1;
  } else {
    const i64 out = output_unit();
    unit_write_line(out, "");
    unit_write_line(out, " Organizing start points");
    unit_write_line(out, "");
    map_event(200, " Organizing start points");
    noadd = 0;
  }
  StartPointSearch search(w, g);
  bool early = false;
  qdwrek(w);
  if (!error_pending()) qcwrec(w, g);
  early = error_pending();
  while (!early) {
    i64 number = 0;
    i64 position = 0;
    qstloa(kInitialList, number, position, w, g);
    if (error_pending()) {
      early = true;
      break;
    }
    if (testb(rova3_option::kDefaultStartPoints, &w[r3h::kOptions]) && !added) {
      if (position != 0) reserr();
      break;
    }
    if (position == 0) break;
    if (!added) {
      output_line("Using ADDED start equilibria");
      output_line("");
      map_event(200, "Using ADDED start equilibria");
      added = true;
      noadd = 1;
    }
    qstdel(kInitialList, 0, w);
    if (search.process(number) == Outcome::Early) {
      early = true;
      break;
    }
    reserr();
    if (search.made() % 5 == 0) map_log("Working hard");
  }
  if (search.made() > 0) {
    unit_flush(output_unit());
    return;
  }
  if (early) {
    const i64 out = output_unit();
    unit_write_line(out, concat({" *** Failed to find start points, try to set other",
                                 " conditions and use the"}));
    unit_write_line(out, " ADD command to give different directions");
    return;
  }
  if (after_failure) {
    noadd = 0;
    if (istfil.unit > 0 && !reload_workspace_from_store_file(w, g)) return;
    st2err(kNoStartPoints, "QORMAP", "FAILED TO GENERATE START POINTS");
    return;
  }
  i64 number = 0;
  i64 position = 0;
  qstloa(kStoredList, number, position, w, g);
  if (error_pending()) return;
  for (i64 k = 1; k <= qispax.count; ++k) {
    put_axis_value(k, xb[static_cast<std::size_t>(k - 1)], w);
    direction(k, w) = 1;
  }
  set_axes(w, g);
  if (error_pending()) return;
  st2err(kNoInitialEquilibrium, "QORMAP", "NO INITIAL EQUILIBRIUM");
  noadd = -1;
}

}  // namespace vn
