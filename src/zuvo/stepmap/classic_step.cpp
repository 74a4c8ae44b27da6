/*
 * Chooses the next axis value of a traced line, and holds the helpers that evaluate an axis
 * quantity in one phase and put duplicate composition sets aside. qbxstp first decides whether the
 * line's memory must restart, then hands over to the tie-line method or to the general method.
 * Both write the new value to the axis record and apply it with qaxval, and both report the end of
 * a line by setting nstep to 0. What they remember between calls sits in the shared records st and
 * tie, so the points of one line must be stepped in order, without another line in between.
 */
#include "zuvo/stepmap/classic_step.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "support/error_state.hpp"
#include "support/process_services.hpp"
#include "support/record_chain.hpp"
#include "support/sorting.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/axes.hpp"
#include "zuvo/stepmap/classic_tracer_state.hpp"
#include "zuvo/stepmap/mapping_calculation.hpp"
#include "zuvo/stepmap/mapping_messages.hpp"
#include "zuvo/stepmap/mapping_node_services.hpp"
#include "zuvo/stepmap/stepping_mapping_blocks.hpp"

namespace vn {

namespace {

// The record of equilibrium leq that duplicates lph: a positive status,
// the phase of lph and another set with the same constitution; 0 when none.
i64 duplicate_of(i64 leq, i64 lph, Ws w, Ws g) {
  const i64 phase = w[lph + zpw::kPhase];
  for (const i64 r : chain(w, w[leq + eqw::kPhases])) {
    // lph is itself in this chain; the test on the set number keeps it from matching itself.
    if (w[r + zpw::kStatus] <= 0 || w[r + zpw::kPhase] != phase ||
        w[r + zpw::kSet] == w[lph + zpw::kSet]) {
      continue;
    }
    i64 s = w[lph + zpw::kSet];
    i64 t = w[r + zpw::kSet];
    i64 result = 0;
    gsscsx(phase, s, t, result, g);
    // A failed comparison counts as no duplicate, and the error stays pending for the caller.
    if (error_pending()) return 0;
    if (result == 2) return r;
  }
  return 0;
}

// Marks an axis without an earlier value. It is compared with ==, which works because it is stored
// and tested as the same constant.
constexpr double kNone = -1e-36;

// What qbxstp keeps from call to call along one line.
struct StepState {
  // Axis of the last step; a call with another kax restarts the memory.
  i64 lastax = 0;
  // Set to 2 after the tie-line method changed ends or axis, which makes the next call restart
  // with the tiny first step.
  i64 laxbyt = 0;
  // -1 when the general method cut its last step at an axis limit; the point reached is then the
  // last one of the line.
  i64 loop = 0;
  // 1 when the tie-line method has placed its last point just inside a limit; the next call ends
  // the line.
  i64 nomore = 0;
  // Negative while the tie-line method has no previous point; otherwise an axis number.
  i64 notie = -1;
  i64 nya = 0;
  // Countdown that holds the stepping axis after a change. It is set to 3 and lowered at once to
  // 2, so the next two steps stay on the axis unless a limit is near.
  i64 knax = 0;
  double vaxstp = 0.0;
  // Size of each axis's last change, counted in increments; jsig holds its sign.
  std::array<double, axl::kMaxAxes> valdif{};
  std::array<i64, axl::kMaxAxes> jsig{};
  std::array<double, axl::kMaxAxes> valold{kNone, kNone, kNone, kNone, kNone};
};
StepState st;

i64 axis_record_of(i64 i) { return qispax.record(i); }
double maximum(i64 i) { return qaspax.maximum(i); }
double minimum(i64 i) { return qaspax.minimum(i); }
double increment(i64 i) { return qaspax.increment(i); }
bool logarithmic(i64 i, Ws w) { return w[axis_record_of(i) + axw::kStepType] == axw::kLogarithmic; }
// Axis numbers run from 1, the arrays here from 0.
std::size_t slot(i64 i) { return static_cast<std::size_t>(i - 1); }

// Swaps the ends of a tie-line that does not move in one axis: the last
// stable record with composition freedom is held at zero amount and the
// last held record made stable. True when the swap is accepted.
bool swap_ends(i64 k, i64& nstep, i64& kmode, Ws w, Ws g) {
  // Works by writing the swap into the records, recalculating, and putting statuses and amounts
  // back when the result is not acceptable.
  const i64 eq = w[r3h::kCurrent];
  i64 s = 0;
  i64 z = 0;
  for (const i64 p : chain(w, w[eq + eqw::kPhases])) {
    if (w[p + zpw::kStatus] == 1 && w[p + zpw::kMatrixDimension] > 0) s = p;
    if (w[p + zpw::kStatus] == 3) z = p;
  }
  if (s == 0 || z == 0) return false;
  const double amount = loadr(s + zpw::kAmount, w);
  // Each trial restarts the iteration count and reports through add and remove which record wants
  // to appear or vanish.
  const auto calculate = [&](i64& add, i64& remove) {
    cl_prepare(eq, false, w, g);
    w[eq + eqw::kIterations] = 0;
    i64 counter = 0;
    i64 flag = 1;
    add = 0;
    remove = 0;
    if (!error_pending()) qthiss(1, counter, flag, add, remove, w, g);
    return !error_pending();
  };
  w[s + zpw::kStatus] = 3;
  storr(s + zpw::kAmount, w, 0.0);
  storr(s + zpw::kAmountChange, w, 0.0);
  w[z + zpw::kStatus] = 1;
  storr(z + zpw::kAmount, w, 1.0);
  i64 add = 0;
  i64 remove = 0;
  // A record that wants to vanish rejects the swap at once; one that wants to appear gets a second
  // trial below.
  bool accepted = calculate(add, remove) && remove < 1;
  if (accepted && add >= 1) {
    const i64 fresh = add;
    const i64 la = axis_record_of(k);
    const i64 dir = w[la + axw::kDirection];
    // The newcomer is held at zero amount and axis k is released in exchange, so the second trial
    // looks for the point where the new phase just appears. Its status and the axis direction are
    // put back whatever the outcome.
    w[fresh + zpw::kStatus] = 3;
    w[la + axw::kDirection] = 0;
    accepted = calculate(add, remove) && add < 1 && remove < 1;
    w[fresh + zpw::kStatus] = 0;
    w[la + axw::kDirection] = dir;
  }
  if (accepted) {
    const i64 la = axis_record_of(k);
    double v = 0.0;
    // Axis k may have been free in the second trial, so its value is read back from the result
    // before the limits are tested.
    qcncal(v, w[la + axw::kCondition], w, g);
    accepted = !error_pending();
    if (accepted) storr(la + axw::kValue, w, v);
    for (i64 i = 1; accepted && i <= qispax.count; ++i) {
      const double x = loadr(axis_record_of(i) + axw::kValue, w);
      // The limits have a slack of 1e-9 increments: with minimum 0 and increment 10, a value of
      // -5e-9 still passes.
      accepted = x >= minimum(i) - 1e-9 * increment(i) && x <= maximum(i) + 1e-9 * increment(i);
    }
  }
  if (!accepted) {
    reserr();
    w[s + zpw::kStatus] = 1;
    storr(s + zpw::kAmount, w, amount);
    w[z + zpw::kStatus] = 3;
    storr(z + zpw::kAmount, w, 0.0);
    return false;
  }
  for (i64 i = 1; i <= qispax.count; ++i) {
    // The other end has other values on the released axes; a difference from the old end would be
    // taken for movement along the line.
    if (w[axis_record_of(i) + axw::kDirection] == 0) st.valold[slot(i)] = kNone;
  }
  // With counter 1 and mode 2 the tracer does not store the next point but counts on to 2, which
  // restarts the step memory.
  nstep = 1;
  kmode = 2;
  return true;
}

// The general method: the axis whose value changes fastest is stepped.
void general_step(i64 big_w, i64& nstep, i64& kax, double& dax, double& fact, i64& kmode,
                  double scale, Ws w, Ws g) {
  const i64 k = kax;
  const i64 n = qispax.count;
  // The last step was cut at a limit and that point has now been calculated, so the line ends.
  if (big_w != 0 && st.loop == -1) {
    nstep = 0;
    return;
  }
  i64 limax = 0;
  for (i64 i = 1; i <= n; ++i) {
    const i64 la = axis_record_of(i);
    const i64 dir = w[la + axw::kDirection];
    double x = 0.0;
    double o = 0.0;
    const bool stepped = dir == 1 || dir == -1;
    // The value of an axis that is not stepped is an outcome of the equilibrium; it is read back
    // from the condition and kept in the axis record.
    if (!stepped) {
      qcncal(x, w[la + axw::kCondition], w, g);
      if (error_pending()) return;
      storr(la + axw::kValue, w, x);
      o = st.valold[slot(i)] == kNone ? x - 2e-14 : st.valold[slot(i)];
      st.valold[slot(i)] = x;
    } else {
      x = loadr(la + axw::kValue, w);
      if (big_w != 0) {
        // The earlier value of the stepped axis follows from the last step, so dax must be the
        // difference really applied.
        o = x - dax;
        if (std::fabs(st.vaxstp - x) < 1e-14) nstep = 0;
        // After the fourth point a linear step below 1e-5 increments ends the line: with increment
        // 10, a step of 5e-5 is below the bound of 1e-4.
        if (!logarithmic(i, w) && big_w > 4 && std::fabs(dax) < 1e-5 * increment(i)) nstep = 0;
      }
    }
    if (big_w != 0) {
      // Changes are counted in increments to make the axes comparable. On a logarithmic axis the
      // increment is a factor: x/o = 1.1 with increment 1.21 gives 0.5.
      double change = logarithmic(i, w) ? std::log(x / o) / std::log(increment(i)) : (x - o) / increment(i);
      st.jsig[slot(i)] = change < 0.0 ? -1 : 1;
      st.valdif[slot(i)] = std::fabs(change);
      if (nstep >= 6 &&
          (x < minimum(i) + 1e-9 * increment(i) || x > maximum(i) - 1e-9 * increment(i))) {
        nstep = 0;
      }
      // Looks one and a half steps ahead on both sides, whichever way the axis moves. With maximum
      // 100, x = 98 and o = 96 the forecast is 101, so this axis becomes limax.
      const double d = 1.5 * std::fabs(x - o);
      if (x + d > maximum(i) || x - d < minimum(i)) limax = i;
      st.valold[slot(i)] = x;
    } else {
      // On a restart there is no change to measure; the present values become the base for the
      // next call.
      st.valdif[slot(i)] = 0.0;
      st.valold[slot(i)] = x;
      st.loop = 0;
      st.vaxstp = x;
      if (stepped) {
        kax = i;
        // The first step is 1e-5 of an increment, just enough to show which way and how fast the
        // axes move: 1000 with increment 10 becomes 1000.0001.
        const double v = logarithmic(i, w) ? x * std::exp(1e-5 * increment(i) * dir)
                                           : x + 1e-5 * increment(i) * dir;
        dax = v - x;
        storr(la + axw::kValue, w, v);
        qaxval(w, g);
        if (error_pending()) return;
      }
    }
  }
  // An axis that did not move means that this end of the tie-line has stopped there, so the other
  // end is tried. An accepted swap also replaces an nstep of 0 set above.
  if (big_w > 3 && qdtyp.kind != 1) {
    bool still = false;
    for (i64 i = 1; i <= n; ++i) still = still || st.valdif[slot(i)] < 1e-14;
    if (still && swap_ends(k, nstep, kmode, w, g)) return;
  }
  if (nstep == 0) map_log("OUTSIDE AXIS LIMITS");
  if (big_w == 0) return;
  std::array<double, axl::kMaxAxes> sorted = st.valdif;
  // Brings two axes with very unequal increments closer together before their changes are
  // compared; qbxstp leaves scale at 1 for ordinary ratios.
  if (n == 2 && scale != 1.0) sorted[0] *= scale;
  std::array<i64, axl::kMaxAxes> maxx{};
  sortrd(sorted.data(), n, maxx.data());
  i64 a = k;
  double gfac = 1.0;
  if (limax == 0) {
    // The sort leaves the index of the largest change in the last place. The axis is kept while
    // the countdown runs.
    if (st.knax <= 0) a = maxx[slot(n)];
  } else {
    // A near limit overrides the countdown, and the step shrinks to a twentieth.
    a = limax;
    gfac = 0.05;
  }
  if (a != k) st.knax = 3;
  st.knax -= 1;
  // The step factor recovers by doubling, for example 0.3, 0.6, 1, and the step never falls below
  // a thousandth of an increment.
  if (fact != 1.0) fact = std::min(2.0 * fact, 1.0);
  const double f = std::max(0.001, gfac * fact);
  const i64 s = st.jsig[slot(a)];
  const i64 la = axis_record_of(a);
  const double x = loadr(la + axw::kValue, w);
  double v = 0.0;
  st.loop = 0;
  if (!logarithmic(a, w)) {
    v = x + s * increment(a) * f;
    // A step past the limit is cut to just inside it, and loop makes the next call end the line. A
    // line standing exactly on the limit is not cut here.
    if (v < minimum(a) && x != minimum(a)) {
      v = minimum(a) + 4e-7 * increment(a);
      st.loop = -1;
    } else if (v > maximum(a) && x != maximum(a)) {
      v = maximum(a) - 4e-7 * increment(a);
      st.loop = -1;
    }
  } else {
    // The increment is a factor here: x = 100, increment 10, f = 0.5 and s = -1 give about 31.6.
    v = x * std::pow(increment(a), s * f);
    if (v < minimum(a)) {
      v = minimum(a);
      st.loop = -1;
    } else if (v > maximum(a)) {
      v = maximum(a);
      st.loop = -1;
    }
  }
  // The old axis is cleared before the new one is set, because both may be the same axis.
  w[axis_record_of(k) + axw::kDirection] = 0;
  w[la + axw::kDirection] = s;
  kax = a;
  dax = v - x;
  storr(la + axw::kValue, w, v);
  qaxval(w, g);
  st.lastax = a;
}

// What the tie-line method keeps from call to call: the two ends of the
// tie-line and the axis quantities in them (index 1, 2 for the axes), and
// the relative changes (1, 2 of the stable end on axes 1, 2; 3, 4 of the
// end held at zero amount). Index 0 is not used.
struct TieState {
  // Record of the stable end, and in ltie2 that of the end held at zero amount; 0 when there is
  // none.
  i64 ltie1 = 0;
  i64 ltie2 = 0;
  // p belongs to the stable end and q to the held end; 1 is the previous point and 2 the present
  // one.
  std::array<double, 3> p1val{};
  std::array<double, 3> p2val{};
  std::array<double, 3> q1val{};
  std::array<double, 3> q2val{};
  std::array<double, 5> vd{};
  // Signed changes of this call, with those of the call before in vdl. Their product ss is
  // negative where a quantity has turned round.
  std::array<double, 5> vds{};
  std::array<double, 5> vdl{};
  std::array<double, 5> ss{};
  // Signs of the present changes; js keeps those of the last call.
  std::array<i64, 5> is{};
  std::array<i64, 5> js{};
};
TieState tie;

std::size_t ix(i64 i) { return static_cast<std::size_t>(i); }
i64 sign_of(double x) { return x < 0.0 ? -1 : 1; }
i64 axis_code(i64 i, Ws w) { return w[w[axis_record_of(i) + axw::kCondition] + cnw::kCode]; }

// The axis quantity of axis j in phase record lph; false, with the error
// set, when it cannot be evaluated (no such record included).
bool tie_value(i64 lph, i64 j, double& value, Ws w, Ws g) {
  const i64 lc = w[axis_record_of(j) + axw::kCondition];
  // A potential does not depend on the phase record, so a missing record matters only for codes
  // above 10.
  if (lph <= 0 && w[lc + cnw::kCode] > 10) {
    st2err(1645, "QBBPCC", "ILLEGAL CONDITION FOR PHASE DIAGRAM");
    return false;
  }
  qbbpcc(lph, lc, value, w, g);
  return !error_pending();
}

// The trial calculation after a swap of the ends or a change of axis.
// new_phase: the record that wants to appear, 0 when none.
bool tie_trial(i64& new_phase, Ws w, Ws g) {
  const i64 eq = w[r3h::kCurrent];
  if (!cl_prepare(eq, false, w, g)) return false;
  // A record that wants to vanish is not passed on; callers learn only of one that wants to
  // appear.
  i64 remove = 0;
  return full_iteration(eq, new_phase, remove, w, g);
}

// The tie-line method: both ends of the tie-line are followed and the
// roles of the ends and of the axes may change.
void tie_line_step(i64 big_w, i64& nstep, i64& kax, double& dax, double& fact, i64& kmode,
                   Ws w, Ws g) {
  if (st.nomore == 1) {
    nstep = 0;
    return;
  }
  const i64 k = kax;
  // Turns axis 1 into 2 and 2 into 1; qbxstp calls this method with exactly two axes.
  const i64 other = 3 - k;
  const i64 d = w[axis_record_of(k) + axw::kDirection];
  const i64 eq = w[r3h::kCurrent];
  tie.ltie1 = 0;
  tie.ltie2 = 0;
  for (const i64 p : chain(w, w[eq + eqw::kPhases])) {
    if (w[p + zpw::kStatus] == 1) tie.ltie1 = p;
    if (w[p + zpw::kStatus] == 3) tie.ltie2 = p;
  }
  bool evaluated = true;
  for (i64 j = 1; j <= 2 && evaluated; ++j) {
    evaluated = tie_value(tie.ltie1, j, tie.p2val[ix(j)], w, g) &&
                tie_value(tie.ltie2, j, tie.q2val[ix(j)], w, g);
  }
  double fs = 0.0;
  double gfac = 1.0;
  i64 use = k;  // the axis stepped from here on
  double step_d = 0.0;
  bool normal = true;
  if (!evaluated) {
    reserr();
    // Without a previous point the step starts from the axis value.
    if (st.notie < 0) tie.p1val[ix(k)] = loadr(axis_record_of(k) + axw::kValue, w);
  } else {
    // Without a previous point the present one stands in for it, which makes all changes zero.
    if (st.notie < 0) {
      tie.p1val = tie.p2val;
      tie.q1val = tie.q2val;
    }
    st.notie = k;
    if (big_w == 0) {
      // First step after a re-initialisation: 1e-5 increments.
      step_d = d * 1e-5 * increment(k);
      // On a logarithmic axis the step is a factor, since the new value is formed by
      // multiplication further down.
      if (logarithmic(k, w)) step_d = std::exp(step_d);
      tie.is.fill(0);
      tie.is[ix(k)] = d;
      normal = false;
    } else {
      for (i64 j = 1; j <= 2; ++j) {
        // Changes are relative to the whole axis range, so that both axes and both ends can be
        // compared: from 10 to 12 on an axis from 0 to 100 gives 0.02. The bounds of 1e-30 keep
        // the logarithmic form from dividing by zero.
        const double range = maximum(j) - minimum(j);
        const auto change = [&](double now, double before) {
          if (!logarithmic(j, w)) return (now - before) / range;
          const double span = std::max(std::fabs(maximum(j)) / std::max(std::fabs(minimum(j)), 1e-30), 1e-30);
          return std::log(std::fabs(now) / std::max(std::fabs(before), 1e-30)) / std::log(span);
        };
        tie.vd[ix(j)] = change(tie.p2val[ix(j)], tie.p1val[ix(j)]);
        tie.vd[ix(j + 2)] = change(tie.q2val[ix(j)], tie.q1val[ix(j)]);
      }
      // From here on p1val and q1val hold the present point; the new axis value is built on them.
      tie.p1val = tie.p2val;
      tie.q1val = tie.q2val;
      for (std::size_t m = 1; m <= 4; ++m) {
        // vdl must take the old vds before vds is overwritten, otherwise ss could never show a
        // reversal.
        tie.vdl[m] = tie.vds[m];
        tie.vds[m] = tie.vd[m];
        tie.ss[m] = tie.vds[m] * tie.vdl[m];
        tie.is[m] = sign_of(tie.vd[m]);
        tie.vd[m] = std::fabs(tie.vd[m]);
      }
      // During the first steps a per-phase axis keeps its given direction instead of the measured
      // sign.
      if (big_w < 4 && axis_code(k, w) > 10) tie.is[ix(k)] = d;
      // The faster the other axis moves against the stepped one, the shorter the step: a ratio of
      // 0.3 or less gives about 0.71, 0.5 gives about 0.41, and from 1 on it is 0.4.
      const double rho = std::max(tie.vd[ix(other)] / std::max(tie.vd[ix(k)], 1e-12), 0.3);
      fs = rho < 1.0 ? std::max(1.0 / std::pow(1.0 + rho * rho, 4), 0.4) : 0.4;

      bool choose = false;
      // The axis and end are chosen anew at the fourth point and in mode 1. After a swap, mode 2
      // skips one choice from the fifth point on and then returns to 1, so the ends do not swap
      // straight back.
      if (big_w == 4 || (big_w < 4 && kmode == 1 && axis_code(k, w) > 9) ||
          (big_w >= 5 && kmode == 1)) {
        choose = true;
      } else if (big_w >= 5) {
        kmode = 1;
      }
      i64 c = k;
      if (choose) {
        std::array<double, 4> sorted{tie.vd[1], tie.vd[2], tie.vd[3], tie.vd[4]};
        std::array<i64, 4> mm{};
        sortrd(sorted.data(), 4, mm.data());
        // Quantity with the largest change: 1 and 2 are the axes at the stable end, 3 and 4 the
        // same axes at the held end.
        c = mm[3];
        const double amount = loadr(tie.ltie1 + zpw::kAmount, w);
        const i64 c_axis = c > 2 ? c - 2 : c;
        if (big_w > 3 && !logarithmic(c_axis, w)) {
          i64 crossing = 0;
          // Looks three steps ahead. On an axis from 0 to 100, a stable end at 95 with change 0.02
          // would reach 101. If the quantity that crosses is not the fastest one, the step is
          // halved.
          for (i64 j = 1; j <= 2; ++j) {
            if (tie.vds[ix(j)] == 0.0) continue;
            const double range = maximum(j) - minimum(j);
            const double e1 = tie.p2val[ix(j)] + 3.0 * tie.vds[ix(j)] * range;
            if (e1 >= minimum(j) && e1 <= maximum(j)) continue;
            const double e2 = tie.q2val[ix(j)] + 3.0 * tie.vds[ix(j + 2)] * range;
            const bool inside = e2 >= minimum(j) && e2 <= maximum(j);
            crossing = inside || std::fabs(e2) <= std::fabs(e1) ? j : j + 2;
          }
          if (crossing != 0 && crossing != c) gfac = 0.5;
        }
        const bool two_sets = tie.ltie1 > 0 && tie.ltie2 > 0 &&
                              w[tie.ltie1 + zpw::kPhase] == w[tie.ltie2 + zpw::kPhase];
        if (c > 2 && two_sets && tie.ss[ix(7 - c)] < 0.0) {
          // The gap between two sets of one phase closes.
          c = k;
          // The line ends here if either axis is a potential; otherwise it goes on along the
          // present axis.
          if (axis_code(1, w) < 11 || axis_code(2, w) < 11) nstep = 0;
        } else if (c > 2) {
          st.notie = c - 2;
          // The ends change roles: the held record becomes stable with amount 1, the stable one is
          // held at zero.
          w[tie.ltie1 + zpw::kStatus] = 3;
          storr(tie.ltie1 + zpw::kAmount, w, 0.0);
          w[tie.ltie2 + zpw::kStatus] = 1;
          storr(tie.ltie2 + zpw::kAmount, w, 1.0);
          const i64 nt = st.notie;
          if (k == nt) {
            w[axis_record_of(k) + axw::kDirection] = tie.is[ix(c)];
          } else {
            w[axis_record_of(k) + axw::kDirection] = 0;
            // A held end that did not move has no direction of its own and borrows that of the
            // stable end.
            if (tie.vd[ix(c)] == 0.0) {
              tie.is[ix(c)] = tie.is[ix(nt)];
              tie.js[ix(c)] = tie.js[ix(nt)];
            }
            const i64 jc = tie.js[ix(c)];
            w[axis_record_of(nt) + axw::kDirection] = jc == 1 || jc == -1 ? jc : tie.is[ix(nt)];
          }
          // The line goes on from the value in the record that has just become stable.
          storr(axis_record_of(nt) + axw::kValue, w, tie.q1val[ix(nt)]);
        } else if (c != k) {
          w[axis_record_of(k) + axw::kDirection] = 0;
          w[axis_record_of(c) + axw::kDirection] = tie.is[ix(c)];
          storr(axis_record_of(c) + axw::kValue, w, tie.p1val[ix(c)]);
          st.notie = c;
        }
        if (c != k) {
          // Trial of the swap or the axis change.
          bool accepted = false;
          for (i64 attempt = 1; attempt <= 2; ++attempt) {
            i64 fresh = 0;
            const bool ok = tie_trial(fresh, w, g);
            if (ok && (fresh < 1 || big_w != 2)) {
              accepted = true;
              break;
            }
            if (!ok || attempt == 2) break;
            const i64 la = axis_record_of(st.notie);
            storr(la + axw::kValue, w, loadr(la + axw::kValue, w) - 2.0 * dax);
          }
          if (accepted) {
            st.lastax = kax;
            // Makes the next call restart, because differences across a swap or an axis change are
            // not steps along the line.
            st.laxbyt = 2;
            if (c > 2) {
              // Keeps ltie1 and p1val with the end that is stable now; the new value is computed
              // from p1val.
              std::swap(tie.ltie1, tie.ltie2);
              std::swap(tie.p1val, tie.q1val);
              kmode = 2;
              use = c - 2;
            } else {
              use = c;
            }
            kax = use;
            step_d = tie.is[ix(c)] * 1e-5 * increment(use);
            if (logarithmic(use, w)) step_d = std::exp(step_d);
            normal = false;
          } else {
            reserr();
            w[tie.ltie1 + zpw::kStatus] = 1;
            storr(tie.ltie1 + zpw::kAmount, w, amount);
            w[tie.ltie2 + zpw::kStatus] = 3;
            // The tried axis is cleared before axis k gets its direction back, since after a swap
            // both can be the same axis.
            w[axis_record_of(st.notie) + axw::kDirection] = 0;
            w[axis_record_of(k) + axw::kDirection] = d;
            storr(axis_record_of(k) + axw::kValue, w, tie.p1val[ix(k)]);
          }
        }
      }
      if (big_w == 3) fs = 0.04;
    }
  }
  if (normal) {
    reserr();
    if (fact <= 1.0) fact = std::min(3.0 * fact, 1.0);
    const double i = tie.is[ix(k)];
    // Linear example: increment 10, fact 0.9, fs 0.4, gfac 1 and a rising axis give a step of 3.6.
    step_d = logarithmic(k, w) ? std::exp(gfac * fs * fact * i * increment(k))
                               : gfac * fact * fs * i * increment(k);
  }
  double v = logarithmic(use, w) ? tie.p1val[ix(use)] * step_d : tie.p1val[ix(use)] + step_d;
  dax = step_d;
  if (big_w < 3) {
    st.nomore = 0;
  } else if (v > maximum(use) || v < minimum(use)) {
    const bool above = v > maximum(use);
    const double limit = above ? maximum(use) : minimum(use);
    // True when the held end lies more than one increment inside the limit being crossed. If that
    // holds on both axes, the step past the limit is left as it is.
    const auto far = [&](i64 j) {
      const double q = tie.q1val[ix(j)];
      return above ? q < maximum(j) - increment(j) : q > minimum(j) + increment(j);
    };
    bool kept = false;
    if (far(use)) {
      kept = far(3 - use);
      if (!kept) nstep = 0;
    }
    if (!kept) {
      // More than 0.4 increments from the limit the step goes halfway: limit 100, point 96 and
      // increment 5 give 98. Nearer, as at 99, it goes to 99.99995 and the next call ends the
      // line.
      const double h = (limit - tie.p1val[ix(use)]) / 2.0;
      const double edge = 1e-5 * increment(use);
      if (logarithmic(use, w)) {
        v = above ? limit / std::exp(edge) : limit * std::exp(edge);
        st.nomore = 1;
      } else if (std::fabs(h) > 0.2 * increment(use)) {
        v = (limit + tie.p1val[ix(use)]) / 2.0;
        dax = h;
      } else {
        v = above ? limit - edge : limit + edge;
        st.nomore = 1;
      }
    }
  }
  tie.js = tie.is;
  storr(axis_record_of(use) + axw::kValue, w, v);
  qaxval(w, g);
  st.lastax = kax;
}

}  // namespace

void qbxstp(i64& nstep, i64& kax, double& dax, double& fact, i64& kmode, Ws w, Ws g) {
  // The local counter becomes 0 on a restart, while nstep goes on counting the points of the line.
  i64 big_w = nstep;
  const i64 k = kax;
  if (big_w > 2 && st.nomore == 1) {
    nstep = 0;
    st.nomore = 0;
    st.lastax = k;
    return;
  }
  double scale = 1.0;
  if (qispax.count >= 2 && qaspax.increment(2) != 0.0) {
    // Ratios between 2.5e-5 and 250000 count as 1. Increments of 1000 and 0.001 give 1e6, hence a
    // scale of 4.
    scale = qaspax.increment(1) / qaspax.increment(2);
    if (scale < 2.5e-5) {
      scale /= 2.5e-5;
    } else if (scale > 250000.0) {
      scale /= 250000.0;
    } else {
      scale = 1.0;
    }
  }
  if (big_w < 3) {
    st.knax = 0;
    st.laxbyt = 0;
  }
  // A restart is due at the first step of a line, after a change of axis from outside, or when the
  // tie-line method asked for it.
  if (big_w == 2 || k != st.lastax || st.laxbyt > 0) {
    big_w = 0;
    st.laxbyt = 0;
    st.loop = 0;
    st.notie = -1;
    st.nomore = 0;
    st.lastax = k;
    iqfri(w);
    // With two axes and more than one fixed phase the general method is used; this is decided at a
    // restart and holds until the next one.
    st.nya = qispax.count == 2 && qkod.fixed_phases > 1 ? -1 : 0;
  }
  if (kabort("QBXSTP") == 1) {
    nstep = 0;
    return;
  }
  if (qdtyp.kind == 0 && qispax.count == 2 && st.nya == 0) {
    tie_line_step(big_w, nstep, kax, dax, fact, kmode, w, g);
    return;
  }
  general_step(big_w, nstep, kax, dax, fact, kmode, scale, w, g);
}

void qbbpcc(i64 lph, i64 lcond, double& val, Ws w, Ws g) {
  val = 0.0;
  const i64 code = w[lcond + cnw::kCode];
  if (code <= 10) {
    qcncal(val, lcond, w, g);
    return;
  }
  // The code splits into tens and units: 23 is family 2, kind 3 and accepted, while 21 or 75 is
  // refused.
  const i64 family = code / 10;
  const i64 kind = code % 10;
  const bool per_phase = ((family >= 1 && family <= 6) || family == 10 || family == 11) &&
                         kind >= 2 && kind <= 4;
  if (!per_phase) {
    st2err(1645, "QBBPCC", "ILLEGAL CONDITION FOR PHASE DIAGRAM");
    return;
  }
  double sum = 0.0;
  for (const i64 t : chain(w, w[lcond + cnw::kTerms])) {
    // Families 10 and 11 name a component in each term; the others pass 0.
    const i64 component = family >= 10 ? w[t + cnw::kTermIndices] : 0;
    const i64 indices[4] = {w[lph + zpw::kPhase], w[lph + zpw::kSet], component, 0};
    double value = 0.0;
    qvacal(0, code + 4, indices, value, w, g);
    // val is assigned after the last term, so a failure leaves it at 0 and not at a partial sum.
    if (error_pending()) return;
    sum += loadr(t + cnw::kTermFactor, w) * value;
  }
  val = sum;
}

bool qbspm(i64 lph, Ws w, Ws g) {
  if (duplicate_of(w[r3h::kCurrent], lph, w, g) == 0) return false;
  w[lph + zpw::kStatus] = kStatusPutAside;
  return true;
}

void qbsusx(i64 leq, i64& lph, Ws w, Ws g) {
  // lph must be a real record here, because its phase is read before any test.
  if (duplicate_of(leq, lph, w, g) == 0) return;
  w[lph + zpw::kStatus] = kStatusPutAside;
  lph = 0;
}

void qbsfs(i64& n, i64* list, Ws w) {
  i64 kept = 0;
  // Packs the list in place; kept never runs ahead of k, so no unread entry is overwritten.
  for (i64 k = 0; k < n; ++k) {
    if (list[k] > 0 && w[list[k] + zpw::kStatus] == kStatusPutAside) list[kept++] = list[k];
  }
  for (i64 k = kept; k < n; ++k) list[k] = 0;
  n = kept;
}

void qbmopd(Ws w, Ws g) {
  const i64 eq = w[r3h::kCurrent];
  for (const i64 r : chain(w, w[eq + eqw::kPhases])) {
    if (w[r + zpw::kStatus] != 0 || !gsphdd(w[r + zpw::kPhase], w[r + zpw::kSet], g)) continue;
    qgdyf(r, w, g);
    // The first failure stops the loop with the error pending; records further down the chain keep
    // their constitution.
    if (error_pending()) return;
  }
}

}  // namespace vn
