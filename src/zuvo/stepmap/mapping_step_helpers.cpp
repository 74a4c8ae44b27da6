/*
 * Judges and moves the current point of a line being traced through a diagram. qaxlim tests the
 * point against the axis limits and can hand its per-phase axis values to
 * tie_line_at_fraction_end. The moves between the last points give a step axis (qaxch), a
 * curvature ratio (qaxrad) and a direction and factor (qmjsnd), and qmbtipnav turns axis,
 * direction and factor into the next step. The routines share the workspace `w` and the axis table
 * qispax. Both limit tests set phase amounts to zero for a while, so they read the amounts first
 * and put them back afterwards.
 */
#include "zuvo/stepmap/mapping_step_helpers.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <vector>

#include "support/error_state.hpp"
#include "support/console_units.hpp"
#include "support/fortran_format.hpp"
#include "support/record_chain.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/stepmap/axes.hpp"
#include "zuvo/stepmap/mapping_node_services.hpp"

namespace vn {

namespace {

// Axis-value arrays hold one value per axis, numbered from 1.
double at(const double* values, i64 axis) { return values[axis - 1]; }

i64 axis_count() { return qispax.count; }
i64 axis_at(i64 k) { return qispax.record(k); }

// Code of the state variable that an axis varies.
constexpr i64 kPotentialCodes = 10;
// Compared with the absolute value of an axis code. An axis with one of these codes is held to the
// range 0 to 1: qmbtipnav gives up when a step leaves it, and tie_line_at_fraction_end looks for
// phases gathered at its ends.
constexpr std::array<i64, 4> kFractionCodes = {102, 106, 113, 117};

// The line's phase set: records with mark 1 or 3, in list order.
std::vector<i64> line_phase_set(Ws w) {
  // The order of this vector matters to the callers: amounts, masses and per-phase axis values are
  // kept in parallel arrays indexed by position in it.
  std::vector<i64> set;
  const i64 eq = iqpreq(w);
  if (eq == 0) return set;
  for (const i64 r : chain(w, w[eq + eqw::kPhases])) {
    const i64 mark = w[r + zpw::kStatus];
    if (mark == 1 || mark == 3) set.push_back(r);
  }
  return set;
}

// True when the end (x, y) lies in the box, limits included.
bool inside(double x, double y, double a1, double b1, double a2, double b2) {
  return x >= a1 && x <= b1 && y >= a2 && y <= b2;
}

bool strictly_between(double v, double lo, double hi) { return v > lo && v < hi; }

// True when the straight line through the tie-line (x1, y1)-(x2, y2) meets
// the box [a1, b1] x [a2, b2] or the test cannot tell.
bool tie_line_meets_box(double x1, double y1, double x2, double y2, double a1, double b1, double a2,
                        double b2) {
  if (inside(x1, y1, a1, b1, a2, b2) || inside(x2, y2, a1, b1, a2, b2)) return true;
  const double dx = x2 - x1;
  if (dx < 1e-7 * x1) return true;
  // The line is cut with the two vertical sides first and, further down, with the two level ones.
  // For the box 0..1 by 0..1 and the tie-line (2, 0.5)-(3, 1.5), s is 1 and c0 is -1.5, which
  // gives y = -1.5 and -0.5 at the sides; the level sides are met at x = 1.5 and 2.5, so the line
  // misses.
  const double s = (y2 - y1) / dx;
  const double c0 = y1 - s * x1;
  if (strictly_between(s * a1 + c0, a2, b2) || strictly_between(s * b1 + c0, a2, b2)) return true;
  if (y2 - y1 < 1e-7 * y1) return true;
  const double t = dx / (y2 - y1);
  const double c1 = x1 - t * y1;
  return strictly_between(t * a2 + c1, a1, b1) || strictly_between(t * b2 + c1, a1, b1);
}

// Slope of the chord from (xa, ya) to (xb, yb), kept away from 0 and
// infinity.
double chord_slope(double xa, double ya, double xb, double yb) {
  // radio3 divides by these slopes, so neither 0 nor infinity may come out. A level chord gives
  // 1e-10; a vertical one from (2, 1) to (2, 3) gives 2 * -1e10 = -2e10.
  double m = 0.0;
  if (std::fabs(xb - xa) <= 1e-10 * xb) {
    m = (yb - ya) * (xb - xa > 0.0 ? 1e10 : -1e10);
  } else {
    m = (yb - ya) / (xb - xa);
  }
  if (std::fabs(m) < 1e-10) m = m < 0.0 ? -1e-10 : 1e-10;
  return m;
}

}  // namespace

bool AxisValuesInPhases::holds(i64 k, const std::vector<i64>& set,
                               const std::vector<double>& now) const {
  // The range of k is tested first because k - 1 is the index into `known`.
  if (k < 1 || k > axl::kMaxAxes || !known[static_cast<std::size_t>(k - 1)]) return false;
  if (set != phases || now.size() != amounts.size()) return false;
  // The amounts bit for bit: the values were taken with these very words.
  for (std::size_t l = 0; l < now.size(); ++l) {
    // Comparing bits rather than values means that 0.0 and -0.0 count as different, while two
    // identical NaN words count as equal.
    if (std::bit_cast<i64>(now[l]) != std::bit_cast<i64>(amounts[l])) return false;
  }
  return true;
}

void qaxlim(i64& iaxl, Ws w, Ws g) {
  AxisValuesInPhases unused;
  qaxlim(iaxl, unused, w, g);
}

void qaxlim(i64& iaxl, AxisValuesInPhases& found, Ws w, Ws g) {
  // Cleared before anything can return, so an early exit cannot leave values of a former point
  // marked as known.
  found = AxisValuesInPhases{};
  iaxl = 0;
  const i64 n = axis_count();
  std::array<double, 10> limit{};  // minima, then maxima, of composition axes
  // values[m][l]: composition axis m in phase l alone.
  std::array<std::array<double, kTieLinePhases>, axl::kMaxAxes> values{};
  i64 compositions = 0;
  std::vector<i64> set;
  for (i64 k = 1; k <= n; ++k) {
    const i64 la = axis_at(k);
    const i64 code = w[la + axw::kCode];
    const double lo = loadr(la + axw::kMinimum, w);
    const double hi = loadr(la + axw::kMaximum, w);
    // A potential is the same in all phases, so one evaluation decides. The loop goes on after a
    // failure, which lets later composition axes still fill `found` and lets a later failing axis
    // replace the number in iaxl.
    if (std::llabs(code) < kPotentialCodes) {
      double v = 0.0;
      qcncal(v, w[la + axw::kCondition], w, g);
      if (v < lo || v > hi) iaxl = k;
      continue;
    }
    // Composition axes have a count of their own: axis m keeps its minimum in limit[m] and its
    // maximum in limit[m + 5], whatever its number k among all axes.
    const i64 m = compositions++;
    limit[static_cast<std::size_t>(m)] = lo;
    limit[static_cast<std::size_t>(m + 5)] = hi;
    set = line_phase_set(w);
    if (set.empty()) {
      iaxl = k;
      return;
    }
    // A row of `values` has room for kTieLinePhases phases, so this test must come before the row
    // is filled.
    if (set.size() > kTieLinePhases) {
      st2err(99998, "QAXLIM", "TOO MANY PHASES OR ELEMENTS");
      iaxl = k;
      return;
    }
    std::vector<double> amounts;
    for (const i64 r : set) {
      amounts.push_back(loadr(r + zpw::kAmount, w));
      // With the whole set at zero, the loop below can bring back one phase at a time and so
      // evaluate the condition for that phase alone.
      storr(r + zpw::kAmount, w, 0.0);
    }
    bool above = false;
    bool below = false;
    for (std::size_t l = 0; l < set.size(); ++l) {
      storr(set[l] + zpw::kAmount, w, amounts[l]);
      double v = 0.0;
      qcncal(v, w[la + axw::kCondition], w, g);
      values[static_cast<std::size_t>(m)][l] = v;
      storr(set[l] + zpw::kAmount, w, 0.0);
      // The axis fails only when the phases all lie at or beyond the same limit. With limits 0 and
      // 0.3, phases at 0.4 and 0.5 leave `below` false and fail; phases at 0.2 and 0.5 pass.
      above = above || v > lo;
      below = below || v < hi;
    }
    // The amounts go back before the returns below, so the equilibrium leaves here as it came in.
    for (std::size_t l = 0; l < set.size(); ++l) storr(set[l] + zpw::kAmount, w, amounts[l]);
    found.phases = set;
    found.amounts = amounts;
    found.value[static_cast<std::size_t>(k - 1)] = values[static_cast<std::size_t>(m)];
    found.known[static_cast<std::size_t>(k - 1)] = true;
    if (!above || !below) {
      iaxl = k;
      return;
    }
  }
  // The straight-line test needs a plane of two composition axes and exactly two phases; otherwise
  // the per-axis results stand.
  if (compositions != 2 || set.size() != 2) return;
  if (!tie_line_meets_box(values[0][0], values[1][0], values[0][1], values[1][1], limit[0], limit[5],
                          limit[1], limit[6])) {
    iaxl = n + 1;
  }
}

i64 tie_line_at_fraction_end(const AxisValuesInPhases& found, Ws w, Ws g) {
  const std::vector<i64> set = line_phase_set(w);
  if (set.size() < 2) return 0;
  std::vector<double> amounts;
  for (const i64 r : set) amounts.push_back(loadr(r + zpw::kAmount, w));
  i64 end_axis = 0;
  for (i64 k = 1; k <= axis_count() && end_axis == 0 && !error_pending(); ++k) {
    const i64 la = axis_at(k);
    const i64 kind = std::llabs(w[la + axw::kCode]);
    if (std::find(kFractionCodes.begin(), kFractionCodes.end(), kind) == kFractionCodes.end()) continue;
    // `amounts` was read before the loop, so this comparison stays right even after an earlier
    // axis has set amounts to zero in the workspace.
    const bool kept = found.holds(k, set, amounts);
    bool at_zero = true;
    bool at_one = true;
    // The axis variable in each phase alone, as qaxlim evaluates it.
    for (std::size_t l = 0; l < set.size() && !error_pending(); ++l) {
      double v = 0.0;
      if (kept) {
        v = found.value[static_cast<std::size_t>(k - 1)][l];
      } else {
        for (std::size_t m = 0; m < set.size(); ++m)
          storr(set[m] + zpw::kAmount, w, m == l ? amounts[m] : 0.0);
        qcncal(v, w[la + axw::kCondition], w, g);
      }
      // Both flags start true and one phase away from an end clears them, so the whole set has to
      // lie at the same end: 0 and 1e-10 count, 0 and 1 do not.
      at_zero = at_zero && v <= kFractionEndGap;
      at_one = at_one && v >= 1.0 - kFractionEndGap;
    }
    if (!error_pending() && (at_zero || at_one)) end_axis = k;
  }
  // Reached after an error as well, so the amounts are restored on that path too.
  for (std::size_t l = 0; l < set.size(); ++l) storr(set[l] + zpw::kAmount, w, amounts[l]);
  return end_axis;
}

void radio3(double& r, double x1, double y1, double x2, double y2, double x3, double y3) {
  const double m2 = chord_slope(x2, y2, x3, y3);
  const double m1 = chord_slope(x1, y1, x2, y2);
  if (std::fabs(m1 - m2) < 1e-10 * m1) {
    r = 10.0;
    return;
  }
  // The centre is where the perpendicular bisectors of the two chords meet. For (-1, 0), (0, 1),
  // (1, 0) the slopes are 1 and -1, xc and yc come out as 0 and the radius as 1.
  const double xc = (m1 * m2 * (y1 - y3) + m2 * (x1 + x2) - m1 * (x2 + x3)) / (2.0 * (m2 - m1));
  const double yc = (y1 + y2) / 2.0 - (xc - (x1 + x2) / 2.0) / m1;
  const double square = (x1 - xc) * (x1 - xc) + (y1 - yc) * (y1 - yc);
  if (square < 0.0) output_line(" RADIO3: negative square " + fmt_g(square, 12, 5));
  r = std::sqrt(square);
}

void qaxrad(double& fr, i64& newax, i64 npts, i64 iax, double fact, const double* a, const double* b,
            const double* c, Ws w, Ws /*g*/) {
  fr = 1.0;
  newax = 0;
  if (npts <= 1) return;
  const i64 n = axis_count();
  double sum = 0.0;
  std::array<double, axl::kMaxAxes> increment{};
  for (i64 i = 1; i <= n && i <= axl::kMaxAxes; ++i) {
    const double h = loadr(axis_at(i) + axw::kIncrement, w);
    increment[static_cast<std::size_t>(i - 1)] = h;
    const double dx = std::fabs(at(a, i) - at(b, i)) / h;
    sum += dx * dx;
  }
  if (n < 2) return;
  const double d = std::sqrt(sum);
  const double h1 = increment[0];
  const double h2 = increment[1];
  double r = 0.0;
  // Dividing by the increments puts both axes on one scale, so the radius and the distance d are
  // counted in increments and can be compared.
  radio3(r, at(a, 1) / h1, at(a, 2) / h2, at(b, 1) / h1, at(b, 2) / h2, at(c, 1) / h1, at(c, 2) / h2);
  if (r >= 2.0 * d) return;
  // A line still bending sharply at a small factor is better followed along the other axis; 3 -
  // iax turns 1 into 2 and 2 into 1. Otherwise the ratio is below 1: a radius of 1 with a distance
  // of 1 gives 0.5.
  if (d / fact > 5.0 && fact < 0.1) {
    newax = 3 - iax;
  } else if (fact > 1e-4) {
    fr = r / (2.0 * d);
  }
}

void qaxch(i64& iaxn, double& dxmax, i64 npts, i64 iax, double step, const double* a,
           const double* b, const double* /*unused*/, Ws w, Ws /*g*/) {
  iaxn = iax;
  dxmax = 0.0;
  if (npts <= 0) return;
  const i64 n = std::min(axis_count(), axl::kMaxAxes);
  std::array<double, axl::kMaxAxes> dx{};
  for (i64 i = 1; i <= n; ++i) {
    const i64 la = axis_at(i);
    const double h = loadr(la + axw::kIncrement, w);
    const double d = at(a, i) - at(b, i);
    double scale = h;
    if (w[la + axw::kStepType] == axw::kLogarithmic) scale = d < 0.0 ? at(b, i) / h : h * at(b, i);
    dx[static_cast<std::size_t>(i - 1)] = std::fabs(d) / scale;
  }
  const double own = dx[static_cast<std::size_t>(iax - 1)];
  double best = own;
  i64 candidate = iax;
  for (i64 i = 1; i <= n; ++i) {
    if (dx[static_cast<std::size_t>(i - 1)] >= best) {
      best = dx[static_cast<std::size_t>(i - 1)];
      candidate = i;
      dxmax = best;
    }
  }
  // Another axis must have moved more than four times as far as the step axis, which keeps the
  // choice from flickering. With 0.2 on the step axis, 0.9 on another one switches and 0.7 does
  // not.
  iaxn = best > 4.0 * own ? candidate : iax;
  // at(a) - at(b) is the real move, so the right side is twice the part of the step that was
  // missed. For a step of 1, a move of 0.4 misses 0.6 and makes the number negative; a move of 0.6
  // does not.
  if (npts > 1 && std::fabs(step) < 2.0 * std::fabs(at(b, iax) - at(a, iax) + step)) iaxn = -iaxn;
}

void qsetamount(Ws w, Ws g) {
  const std::vector<i64> set = line_phase_set(w);
  if (set.empty()) return;
  std::vector<double> atoms;
  double total = 0.0;
  for (const i64 r : set) {
    qtrany(r, w, g);
    double m = 0.0;
    qpmass(0, -1, w[r + zpw::kPhase], w[r + zpw::kSet], m, w, g);
    if (error_pending()) return;
    atoms.push_back(m);
    total += m * loadr(r + zpw::kAmount, w);
  }
  // Two phases with 1 and 2 atoms per formula unit and amounts 0.8 and 0.1 hold 1.0 atoms
  // together; each is given 0.5, so the amounts become 0.5 and 0.25 and the total is kept.
  const double each = total / static_cast<double>(set.size());
  for (std::size_t l = 0; l < set.size(); ++l) {
    storr(set[l] + zpw::kAmount, w, each / atoms[l]);
    qtrany(set[l], w, g);
    if (error_pending()) return;
  }
}

void qmjrph(Ws w) {
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  for (const i64 r : chain(w, w[eq + eqw::kPhases])) {
    if (w[r + zpw::kStatus] == kStatusPutAside) w[r + zpw::kStatus] = 0;
  }
}

void qmpwldf(i64& iph, Ws w, Ws /*g*/) {
  iph = 0;
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  double best = -1.0;
  for (const i64 r : chain(w, w[eq + eqw::kPhases])) {
    if (w[r + zpw::kStatus] != 0) continue;
    const double force = loadr(r + zpw::kDrivingForce, w);
    if (force > best) {
      best = force;
      iph = r;
    }
  }
  // Covers both an empty search, where best is still -1, and forces too small to count.
  if (best < 1e-11) iph = 0;
}

void qlastused(i64& nw, Ws w) { nw = std::max<i64>(1, highest_used_word(w)); }

std::vector<i64> used_words_copy(Ws w) {
  i64 nw = 0;
  qlastused(nw, w);
  return std::vector<i64>(w.data(), w.data() + nw);
}

void put_back_used_words(const std::vector<i64>& copy, Ws w) {
  // Words beyond the end of the copy are not touched and keep their present contents.
  std::copy(copy.begin(), copy.end(), w.data());
}

void qmjphpresent(i64& found, Ws w) {
  found = 0;
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  for (const i64 r : chain(w, w[eq + eqw::kPhases])) {
    if (w[r + zpw::kPhase] == qbpp.present_phase && w[r + zpw::kSet] == qbpp.present_set &&
        w[r + zpw::kStatus] > 0) {
      found = 1;
      return;
    }
  }
}

void qmjswitch(i64 l1, i64 l2, Ws w, Ws g) {
  // Static storage keeps two arrays of 2000 values off the stack; the calls share them, so
  // qmjswitch must not run twice at the same time.
  static std::array<double, kSwitchFractions> yfrph1;
  static std::array<double, kSwitchFractions> yfrph2;
  const i64 phase = w[l1 + zpw::kPhase];
  if (w[l2 + zpw::kPhase] != phase) return;
  i64 ndim = 0;
  i64 nsub = 0;
  i64 mdim = 0;
  qphdim(phase, ndim, nsub, mdim, g);
  if (error_pending()) return;
  if (ndim > kSwitchFractions) {
    st2err(1676, "QMJSWI", "TOO MANY SITE FRACTIONS TO SWITCH COMPOSITION SETS");
    return;
  }
  i64 set1 = w[l1 + zpw::kSet];
  i64 set2 = w[l2 + zpw::kSet];
  i64 n = 0;
  // Both constitutions are read before either is written, as the first write would otherwise
  // destroy the one still needed.
  gsphgy(phase, set1, n, yfrph1.data(), g);
  if (!error_pending()) gsphgy(phase, set2, n, yfrph2.data(), g);
  if (!error_pending()) gspyf(phase, set1, yfrph2.data(), g);
  if (!error_pending()) qtrany(l1, w, g);
  if (!error_pending()) gspyf(phase, set2, yfrph1.data(), g);
  if (!error_pending()) qtrany(l2, w, g);
}

void qmjsnd(i64& code, i64 iax, const double* a, const double* b, i64& idir, double& fact,
            i64 npts, Ws w) {
  const double v = at(a, iax);
  // At a value of 1000 the axis must have moved by more than 1e-4 with two points and 1e-2 with
  // more; the floor of 1e-8 serves values near 0. `code` is written only when the move is too
  // small.
  const double tol = std::max((npts == 2 ? 1e-7 : 1e-5) * std::fabs(v), 1e-8);
  const double delta = v - at(b, iax);
  i64 direction = idir;
  if (npts >= 2) {
    if (delta > tol) {
      direction = 1;
    } else if (delta < -tol) {
      direction = -1;
    } else {
      code = tracer_code::kNoMove;
      return;
    }
    idir = direction;
  }
  const i64 la = axis_at(iax);
  // The axis record gets the direction too; with fewer than two points it is the caller's idir,
  // unchanged.
  w[la + axw::kDirection] = direction;
  double factor = fact;
  if (npts == 1) {
    factor = 1.0;
  } else if (npts == 2) {
    factor = std::fabs(delta) / loadr(la + axw::kIncrement, w);
  }
  fact = std::clamp(factor, 1e-4, 1.0);
}

void qmbtipnav(i64& code, double& step, i64 /*npts*/, i64 iax, double fact, i64 idir, double* a,
               Ws w, Ws g) {
  code = tracer_code::kNothing;
  const i64 la = axis_at(iax);
  const double h = loadr(la + axw::kIncrement, w);
  const double d = static_cast<double>(idir);
  const double v = a[iax - 1];
  if (w[la + axw::kStepType] == axw::kLogarithmic) {
    // On a logarithmic axis h is a factor. From 100 with h = 2 and fact = 1, upwards gives (2 - 1)
    // * 100 = 100 and so 200; downwards gives -(1 - 1/2) * 100 = -50 and so 50.
    step = d * v < 0.0 ? d * (1.0 - 1.0 / h) * fact * v : (h - 1.0) * fact * v * d;
  } else {
    step = h * fact * d;
  }
  const double moved = v + step;
  a[iax - 1] = moved;
  const i64 kind = std::llabs(w[la + axw::kCode]);
  const bool fraction = std::find(kFractionCodes.begin(), kFractionCodes.end(), kind) != kFractionCodes.end();
  if (fraction && (moved > 1.0 || moved < 0.0)) code = tracer_code::kGiveUp;
  // The values of all axes are stored before qaxval runs, and this happens even when `code`
  // already says to give up.
  for (i64 i = 1; i <= axis_count(); ++i) storr(axis_at(i) + axw::kValue, w, at(a, i));
  qaxval(w, g);
  if (error_pending()) return;
  qiniid(w, g);
}

i64 start_step_axis(i64 lstart, Ws w) {
  // Condition code of the temperature.
  constexpr i64 temperature_code = 1;
  const i64 n = qispax.count;
  i64 temperature = 0;
  for (i64 k = 1; k <= n; ++k) {
    if (w[qispax.record(k) + axw::kCode] == temperature_code) temperature = k;
  }
  if (lstart >= 1 && temperature > 0) {
    for (i64 k = 1; k <= n; ++k) {
      if (k == temperature) {
        if (axis_direction(k, w) == 0) axis_direction(k, w) = 1;
      } else {
        axis_direction(k, w) = 0;
      }
    }
    return temperature;
  }
  i64 iax = 0;
  for (i64 k = 1; k <= n; ++k) {
    // The first axis with a direction wins, and later ones lose theirs so that a single step axis
    // remains.
    if (axis_direction(k, w) == 0) continue;
    if (iax == 0) {
      iax = k;
    } else {
      axis_direction(k, w) = 0;
    }
  }
  return iax;
}

}  // namespace vn
