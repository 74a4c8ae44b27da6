/*
 * Carries axis settings between the workspace records and the shared blocks, checks a range before
 * it is followed, and advances the first axis by one step. qaxnum gathers the set axes into qispax
 * and qaspax; qaxval, axis_kept_value and qaxstp rely on that, so it has to run before them and
 * again after a limit or increment changes. qaxstp alters the current value in the axis record
 * only, and the condition and its potential follow when qaxval is called.
 */
#include "zuvo/stepmap/axes.hpp"

#include <cmath>
#include <cstdlib>

#include "support/error_state.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

QispaxBlock qispax;
QaspaxBlock qaspax;

namespace {

// The next grid value of the first axis, carried across lines and STEPs.
double valnxt = 0.0;

// Keeps the grid value inside the limits, a hair inside for a linear axis.
void clip_linear(double& g, double lo, double hi, double h) {
  if (g > hi) {
    // With h = 10 the value stops 1e-11 short of the limit, well within the 1e-4 * h by which
    // qaxstp recognises an axis at its limit.
    g = hi - 1e-12 * h;
  } else if (g < lo) {
    g = lo + 1e-12 * h;
  }
}

void clip_logarithmic(double& g, double lo, double hi) {
  if (g > hi) {
    g = hi;
  } else {
    // A NaN fails both comparisons and ends up as lo.
    g = std::max(lo, g);
  }
}

}  // namespace

bool axis_range_sound(i64 code, double lo, double hi, double h, bool logarithmic, std::string_view routine) {
  const bool temperature = std::llabs(code) == 1;
  if (temperature && lo <= 0.0) {
    st2err(1616, routine, "TEMPERATURE AXIS MINIMUM MUST BE ABOVE 0 K");
    return false;
  }
  if (temperature && hi > kHighestAxisTemperature) {
    st2err(1616, routine, "TEMPERATURE AXIS MAXIMUM TOO HIGH");
    return false;
  }
  double steps = 0.0;
  if (!logarithmic) {
    // From 300 to 2000 by 10 makes 170 steps. An increment that is zero, negative or NaN counts as
    // infinitely many and is refused below.
    steps = h > 0.0 ? (hi - lo) / h : HUGE_VAL;
  } else if (lo > 0.0) {
    // From 1 to 1000 by a factor of 10 makes log(1000) / log(10) = 3 steps.
    steps = h > 1.0 ? std::log(hi / lo) / std::log(h) : HUGE_VAL;
  }
  // Written so that a NaN range is refused as well.
  if (!(steps <= kMostAxisSteps)) {
    st2err(1616, routine, "AXIS INCREMENT TOO SMALL FOR ITS RANGE");
    return false;
  }
  return true;
}

bool step_axis_sound(Ws w, std::string_view routine) {
  if (qispax.count < 1) return true;
  const i64 la = qispax.record(1);
  return axis_range_sound(w[la + axw::kCode], loadr(la + axw::kMinimum, w), loadr(la + axw::kMaximum, w),
                          loadr(la + axw::kIncrement, w), w[la + axw::kStepType] == axw::kLogarithmic,
                          routine);
}

double axis_next_grid_value() { return valnxt; }
void reset_axis_grid_value() { valnxt = 0.0; }

i64 axis_record(i64 equilibrium, i64 slot, Ws w) {
  const i64 list = w[equilibrium + eqw::kAxes];
  if (list <= 0 || slot < 1 || slot > axl::kMaxAxes) return 0;
  const i64 table = w[list + axl::kTable];
  if (table <= 0) return 0;
  return std::max<i64>(w[table + slot], 0);
}

void ensure_axis_list(i64 eq, Ws w) {
  if (w[eq + eqw::kAxes] > 0) return;
  i64 list = 0;
  wtake(list, 4, w);
  i64 table = 0;
  // One word more than there are axes, because word 0 holds the slot count and axis i sits at
  // table + i.
  if (!error_pending()) wtake(table, axl::kMaxAxes + 1, w);
  if (error_pending()) return;
  w[list + axl::kDiagramKind] = 0;
  w[list + axl::kTable] = table;
  w[list + axl::kSlots] = axl::kMaxAxes;
  w[table] = axl::kMaxAxes;
  for (i64 slot = 1; slot <= axl::kMaxAxes; ++slot) {
    i64 la = 0;
    wtake(la, axw::kSize, w);
    if (error_pending()) return;
    w[table + slot] = la;
  }
  // Linked last, so that an error on the way leaves the equilibrium without a list rather than
  // with a half-filled one.
  w[eq + eqw::kAxes] = list;
}

void qaxnum(Ws w, Ws /*g*/) {
  // Only the count is cleared; entries beyond it keep their old contents, so loops over the blocks
  // must stop at the count.
  qispax.count = 0;
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  for (i64 slot = 1; slot <= axl::kMaxAxes; ++slot) {
    const i64 la = axis_record(eq, slot, w);
    if (la == 0 || w[la + axw::kCondition] == 0) continue;
    // Numbers run over set axes, not slots: with slots 1 and 3 set, slot 3 becomes axis 2.
    const i64 n = ++qispax.count;
    qispax.record(n) = la;
    qispax.condition(n) = w[w[la + axw::kCondition] + cnw::kCode];
    qaspax.maximum(n) = loadr(la + axw::kMaximum, w);
    qaspax.minimum(n) = loadr(la + axw::kMinimum, w);
    qaspax.increment(n) = loadr(la + axw::kIncrement, w);
  }
}

void qaxval(Ws w, Ws /*g*/) {
  for (i64 k = 1; k <= qispax.count; ++k) {
    const i64 la = qispax.record(k);
    const i64 lc = w[la + axw::kCondition];
    const double value = loadr(la + axw::kValue, w);
    storr(w[lc + cnw::kValueWord], w, value);
    const bool active = w[la + axw::kDirection] != 0;
    w[lc + cnw::kStatus] = active ? 1 : 0;
    const i64 kind = std::llabs(w[lc + cnw::kCode]);
    if (kind != 1 && kind != 2) continue;
    i64 p = 0;
    qpfind(p, kind, 0, w);
    if (error_pending()) return;
    if (active) {
      w[p + ptw::kStatus] = -1;
      // Replaces the 1 stored above, so that an active temperature or pressure axis has -1 in both
      // its condition and its potential.
      w[lc + cnw::kStatus] = -1;
    } else {
      w[p + ptw::kStatus] = 0;
    }
    const double potential = value / loadr(w[lc + cnw::kTerms] + cnw::kTermFactor, w);
    // A temperature that is not positive never reaches the potential.
    if (kind == 2 || potential > 0.0) storr(p + ptw::kValue, w, potential);
  }
}

double axis_kept_value(i64 k, Ws w, Ws g) {
  const i64 lc = w[qispax.record(k) + axw::kCondition];
  if (w[lc + cnw::kStatus] != 0) return loadr(w[lc + cnw::kValueWord], w);
  double value = 0.0;
  qcncal(value, lc, w, g);
  return value;
}

void qaxstp(i64& mode, double& step, Ws w, Ws /*g*/) {
  const i64 la = qispax.record(1);
  const double x = loadr(la + axw::kValue, w);
  const double h = qaspax.increment(1);
  const double hi = qaspax.maximum(1);
  const double lo = qaspax.minimum(1);
  const i64 d = w[la + axw::kDirection];
  const bool logarithmic = w[la + axw::kStepType] == axw::kLogarithmic;
  double& g = valnxt;

  // Direction counts on a linear axis so that a run can leave the limit it starts from: at x = hi
  // with d = -1 the first test is false.
  const bool at_limit =
      logarithmic ? (x >= hi || x <= lo)
                  : ((std::fabs(x - hi) < 1e-4 * h && d >= 0) || (std::fabs(x - lo) < 1e-4 * h && d <= 0));
  if (at_limit) {
    mode = 1;
    step = 0.0;
    return;
  }

  if (mode <= 0) {
    if (!logarithmic) {
      if (mode < 0) g = x + static_cast<double>(d) * h;
      // From x = 300 with h = 10 and d = 1 the step is 0.001 and the grid value 310, so the next
      // regular step is 9.999 and lands on 310.
      step = 1e-4 * static_cast<double>(d) * h;
      clip_linear(g, lo, hi, h);
    } else {
      const double small = std::exp(1e-4 * std::log(h));
      if (d > 0) {
        if (mode < 0) g = h * x;
        step = small;
      } else {
        if (mode < 0) g = x / h;
        step = 1.0 / small;
      }
      clip_logarithmic(g, lo, hi);
    }
  } else if (!logarithmic) {
    const double dh = static_cast<double>(d) * h;
    double o = g - x;
    // For d = 1 or -1 the accepted distance runs from 0.0001 h to 1.2 h ahead of x. That span is
    // wider than one increment, so a walk in whole increments cannot jump across it.
    const double t = 0.60005 * dh;
    // Whole increments bring the grid value into the window around x + 0.6 d h;
    // a grid value far away (an earlier STEP on another scale) jumps most of
    // the way at once, so the walk stays short.
    if (h > 0.0 && std::fabs(o - t) > 1000.0 * h && std::isfinite(o)) {
      // With x = 300, h = 10, d = 1 and a grid value of 50300, 4999 increments come off at once
      // and leave 310.
      const double whole = std::trunc((o - t) / h);
      g -= whole * h;
      o -= whole * h;
    }
    for (int guard = 0; std::fabs(o - t) > std::fabs(0.59995 * dh) && guard < 10000; ++guard) {
      if (o > t) {
        g -= h;
        o -= h;
      } else {
        g += h;
        o += h;
      }
    }
    if (std::fabs(o) - h < 1e-4) {
      step = o;
      g += dh;
    } else {
      // The grid value lies more than one increment ahead. With x = 300, h = 10 and grid value 311
      // the step is 1, to 301, and 311 stays as the target of the next full step.
      step = o - dh;
    }
    clip_linear(g, lo, hi, h);
  } else {
    const double u = g / x;
    const double v = d > 0 ? u / h : u * h;
    if (v >= 1.0) {
      g = h * x;
      step = d > 0 ? h : 1.0 / h;
    } else if (std::fabs(v - 1.0) <= 1e-5) {
      step = d > 0 ? h : 1.0 / h;
    } else {
      // On a rising axis the grid value is less than a full factor away, as after a small start
      // step or after clipping, so the step goes exactly onto it.
      step = u;
    }
    if (d > 0) {
      g *= h;
    } else {
      g /= h;
    }
    clip_logarithmic(g, lo, hi);
  }
  storr(la + axw::kValue, w, logarithmic ? x * step : x + step);
  mode = 0;
}

void qextra(double /*step*/, Ws /*w*/, Ws /*g*/) {}

}  // namespace vn
