// Time-step control of a precipitation run: step selection, the per-class
// limits, the composition limit and its element uptake rates.
#include "precipitation/core/time_step_control.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <string_view>
#include <vector>

#include "precipitation/core/core.hpp"
#include "precipitation/core/distributions.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/sorting.hpp"
#include "support/units.hpp"

namespace vn {

namespace {

// Marks a limit that is not in force. Minima start from it, so a class without limits hands back
// 1e99 and cannot win.
constexpr double kNoLimit = 1e99;
// Limits and times at or below this count as not set. A previous step of 0, for instance, gives a
// step-growth limit of 0, which must not become the step.
constexpr double kNoneAtOrBelow = 1e-20;
// Floor for rates and relative changes that are later divided by or put into a logarithm.
constexpr double kTiny = 1e-99;
// Total nucleation rate above which a class nucleates noticeably.
constexpr double kNoticeableRate = 1e-5;
// The particles whose appearance times the first step.
constexpr double kFirstParticles = 1e5;
// Allowed error in the particle count: 1000 of 100000, or 1 %.
constexpr double kFirstParticlesTolerance = 1000.0;
constexpr i64 kNewtonSteps = 999;
constexpr double kFirstStepFallback = 1e-15;
constexpr double kQuadratureStart = 1e-15;
constexpr i64 kQuadraturePairs = 4;
// The limit numbers of the per-class limiter.
constexpr i64 kLimits = 9;
// The number of the winning limit goes back to the caller. Numbers 2 and 3 are never set in
// getdtp1, so they stay at kNoLimit.
constexpr i64 kNucleationChange = 1;
constexpr i64 kNucleatedVolume = 4;
constexpr i64 kCriticalRadiusChange = 5;
constexpr i64 kPrecipitatedVolume = 6;
constexpr i64 kRadiusChange = 7;
constexpr i64 kRadiiCrossing = 8;
constexpr i64 kStepGrowth = 9;
// Places of the step-parameter vector.
constexpr i64 kP13Place = 1;
constexpr i64 kP12Place = 4;
constexpr i64 kP14Place = 5;
constexpr i64 kP10Place = 7;
constexpr i64 kP11Place = 8;
// P10 after a class that stopped growing without an equilibrium amount.
constexpr double kShrinkingP10 = 0.1;
// A critical radius this large means no nucleus can form.
constexpr double kNoNucleusRadius = 10000.0;
constexpr double kSmallestCriticalRadius = 1e-30;
// Stepping over a node of the temperature table.
constexpr double kNodeStep = 1e-5;
// Composition limit: the largest fraction while nucleation is active.
constexpr double kNucleationFraction = 0.01;
// Matrix u-fraction below which an element counts as depleted, and the
// composition given to what a class takes of it.
constexpr double kDepleted = 1e-10;
constexpr double kClearedFraction = 1e-8;
// Negative-composition tests and repair.
constexpr double kRepairShare = 0.85;
// Below this step (and at it) dt4negcp cuts the rates of the classes instead of shortening the
// step further.
constexpr double kSmallRepairStep = 1e-4;
constexpr double kNegativeShare = 0.9;
constexpr double kNegativeWithin = 1e-8;
constexpr i64 kMaxRepairs = 100;
// Per-element work arrays.
constexpr i64 kMaxElements = 20;
using ElementRates = std::array<double, kMaxElements>;
using ParameterVector = std::array<double, kStepParameters>;

// Places and elements are counted from 1 here and in the functions below; the arrays start at 0.
double& place(double* parameters, i64 k) { return parameters[k - 1]; }
double& place(ParameterVector& parameters, i64 k) { return parameters[static_cast<std::size_t>(k - 1)]; }
double& entry(double* dn, i64 i) { return dn[i - 1]; }

// The per-element arrays hold 20 elements; a set-up with more is refused
// rather than written past them.
bool elements_fit(i64 root, std::string_view routine, Ws w) {
  if (element_count(root, w) <= kMaxElements) return true;
  // The error stays pending and callers return early, leaving outputs they have not yet set as
  // they were.
  st1err(2010, routine, "TOO MANY ELEMENTS (AT MOST 20) !");
  return false;
}

// The step parameters from the condition record.
ParameterVector step_parameters(i64 root, Ws w) {
  // The values are copied, so getdtp1 can overwrite P10 in the vector without touching the
  // condition record. Places not assigned here stay 0.
  const PrecipitationConditionView c = condition_of(root, w);
  ParameterVector p{};
  place(p, kP13Place) = c[pcond::kNucleationRateFactor];
  place(p, kP14Place) = c[pcond::kCriticalRadiusFactor];
  place(p, kP12Place) = c[pcond::kAmountChange];
  place(p, kP11Place) = c[pcond::kCrossingFraction];
  place(p, kP10Place) = c[pcond::kRadiusChange];
  return p;
}

i64 class_count(i64 root, Ws w) { return getnsize(root, w); }

// The class-state records of a time record: n of them from `first`.
template <class Body>
void for_each_state(i64 first, i64 n, Ws w, Body body) {
  i64 s = first;
  for (i64 k = 1; k <= n && s > 0; ++k) {
    // The link is read before body runs, so the walk does not depend on what body does to the
    // record.
    const i64 next = StateView(w, s)[pstate::kNext];
    body(s);
    s = next;
  }
}

// The size classes of a class-state record: its count of them along the
// list from the first.
template <class Body>
void for_each_size_class(i64 state, Ws w, Body body) {
  const StateView s(w, state);
  i64 n = s[pstate::kSizeClassCount];
  for (const i64 y : chain<SizeClass>(w, s[pstate::kFirstSizeClass])) {
    // The count ends the walk even if the list goes on. The flag given to body is false for the
    // last counted class: a count of 3 gives true, true, false.
    if (n-- <= 0) break;
    body(y, n > 0);
  }
}

// The transient nucleation rate of class-state record x over the sites of
// its class in time record t.
double nucleation_rate(i64 x, i64 t, Ws w) {
  const StateView s(w, x);
  // The number of sites comes from time record t, so an older state must be passed with its own
  // time record, as getdtp1 does for l1 with t1 and l2 with t2.
  return tnrate(s[pstate::kRatePerSite] * getsn(s[pstate::kClass], t, w), s[pstate::kIncubationClock],
                s[pstate::kIncubationTime]);
}

double matrix_moles(i64 first_state, Ws w) {
  return TimeView(w, StateView(w, first_state)[pstate::kTimeRecord])[ptime::kMatrixMoles];
}

double matrix_fraction(i64 time_record, i64 i, Ws w) {
  return TimeView(w, time_record)[nth(ptime::kMatrixComposition, i)];
}

void clear_rates(double* dn, i64 nel) { std::fill(dn, dn + nel, 0.0); }

bool counts(double limit) { return limit > kNoneAtOrBelow; }

}  // namespace

// --- Step selection ---

void jqgetdt(i64 root, i64 first_state, double& dt, i64& phase, i64& set, i64& limit, double /*unused*/,
             Ws w) {
  // One vector serves the whole walk. If getdtp1 sets P10 to 0.1 for one class, the classes after
  // it and getdtgrn are handed that value too, so the order of the classes matters.
  ParameterVector p = step_parameters(root, w);
  dt = kNoLimit;
  phase = 0;
  set = 1;
  limit = 0;
  for_each_state(first_state, class_count(root, w), w, [&](i64 s) {
    double class_dt = kNoLimit;
    i64 class_limit = 0;
    getdtp1(root, s, class_dt, class_limit, p.data(), w);
    // The strict comparison lets the first class win a tie. Phase, set and limit describe the
    // tightest class limit only; the grain and composition limits below change dt alone.
    if (class_dt < dt) {
      dt = class_dt;
      const PrecipitateView precipitate(w, StateView(w, s)[pstate::kPrecipitate]);
      phase = precipitate[pprec::kPhase];
      set = precipitate[pprec::kSet];
      limit = class_limit;
    }
  });
  double grain_dt = kNoLimit;
  i64 grain_limit = 0;
  getdtgrn(root, first_state, grain_dt, grain_limit, p.data(), w);
  dt = std::min(dt, grain_dt);
  // Runs last because it does not only shorten dt: it also raises it to the smallest step, which a
  // later minimum could undo.
  dt4compc(root, first_state, dt, w);
}

void jqgdtn0(i64 root, i64 first_state, double& dt, i64& phase, i64& set, Ws w) {
  // Here 0 means that no time has been found yet, unlike the 1e99 used in jqgetdt.
  dt = 0.0;
  phase = 0;
  set = 1;
  for_each_state(first_state, class_count(root, w), w, [&](i64 s) {
    const double js = bigjs(s, w);
    if (js <= kNoticeableRate) return;
    const double tn = jqgdtn1(js, StateView(w, s)[pstate::kIncubationTime]);
    // jqgdtn1 returns 0 for a rate too low to time the first particles, and this test drops it.
    // The dt == 0.0 part lets the first usable time in.
    if (tn > kNoneAtOrBelow && (dt == 0.0 || tn < dt)) {
      dt = tn;
      const PrecipitateView precipitate(w, StateView(w, s)[pstate::kPrecipitate]);
      phase = precipitate[pprec::kPhase];
      set = precipitate[pprec::kSet];
    }
  });
  if (!is_true(needgrw(root, w))) return;
  ParameterVector p = step_parameters(root, w);
  double grain_dt = kNoLimit;
  i64 grain_limit = 0;
  getdtgrn(root, first_state, grain_dt, grain_limit, p.data(), w);
  // A plain minimum with a dt of 0 would discard the grain limit, so 0 is replaced instead.
  dt = dt == 0.0 ? grain_dt : std::min(dt, grain_dt);
}

// Fills a table of limits by number and returns the smallest one that counts. When none does, dt
// is 1e99 and limit keeps the caller's value, so the caller must set it beforehand.
void getdtp1(i64 root, i64 state, double& dt, i64& limit, double* parameters, Ws w) {
  std::array<double, kLimits + 1> limits{};
  limits.fill(kNoLimit);
  const auto at = [&](i64 k) -> double& { return limits[static_cast<std::size_t>(k)]; };
  const StateView l(w, state);
  const i64 first = l[pstate::kFirstSizeClass];
  // A single size class with zero rate, radius and particle number holds nothing to limit. The
  // whole calculation is skipped and dt stays at 1e99.
  const bool placeholder = [&] {
    if (l[pstate::kSizeClassCount] != 1 || first <= 0) return false;
    const SizeClassView y(w, first);
    return y[psize::kRate] == 0.0 && y[psize::kRadius] == 0.0 && y[psize::kParticles] == 0.0;
  }();
  if (!placeholder) {
    const i64 t = l[pstate::kTimeRecord];
    const TimeView tv(w, t);
    const ClassView c(w, l[pstate::kClass]);
    const double f = c[pclass::kVolumeFactor];
    const double vm = tv[ptime::kMatrixVolume];
    const double aeq = c[pclass::kEquilibriumAmount];
    const double now = tv[ptime::kTime];
    const i64 l1 = l[pstate::kOlderCopy];
    const i64 t1 = tv[ptime::kPrevious];
    const i64 l2 = l1 > 0 ? StateView(w, l1)[pstate::kOlderCopy] : 0;
    const i64 t2 = t1 > 0 ? TimeView(w, t1)[ptime::kPrevious] : 0;
    // The copy two steps back is used only if its critical radius is not practically zero, because
    // r2 is a divisor below. Otherwise r2 falls back to r1 and j2 to the floor.
    const bool second = l2 > 0 && t2 > 0 && StateView(w, l2)[pstate::kCriticalRadius] >= kSmallestCriticalRadius;
    const double j0 = std::max(kTiny, nucleation_rate(state, t, w));
    const double j1 = l1 > 0 && t1 > 0 ? std::max(kTiny, nucleation_rate(l1, t1, w)) : 0.0;
    const double j2 = second ? std::max(kTiny, nucleation_rate(l2, t2, w)) : kTiny;
    const double r1 = l1 > 0 ? double(StateView(w, l1)[pstate::kCriticalRadius]) : 0.0;
    const double r2 = second ? double(StateView(w, l2)[pstate::kCriticalRadius]) : r1;
    const double previous_step = t1 > 0 ? double(TimeView(w, t1)[ptime::kStep]) : 0.0;
    const double rn = (l[pstate::kNucleusRadius] + l[pstate::kCriticalRadius]) / 2.0;
    // Change of the nucleation rate over the last full step in powers of ten: j1 = 1e3 and j2 =
    // 1e5 give q = 2. A rate at the floor gives q = kTiny and so a limit too large to matter.
    // Without a previous copy j1 is 0, but then j2 is at the floor and the logarithm is not taken.
    const double q = (j1 == kTiny || j2 == kTiny) ? kTiny : std::max(kTiny, std::abs(std::log10(j2 / j1)));
    const double threshold = l[pstate::kStepRadius];
    const double p11 = place(parameters, kP11Place);
    const double p12 = place(parameters, kP12Place);
    const double p13 = place(parameters, kP13Place);
    const double p14 = place(parameters, kP14Place);

    // Growth of the size classes: radius change and crossing radii.
    double sum = 0.0;
    for_each_size_class(state, w, [&](i64 k, bool has_next) {
      const SizeClassView y(w, k);
      const double n = y[psize::kParticles];
      const double r = y[psize::kRadius];
      const double u = y[psize::kUpper];
      const double vr = y[psize::kRate];
      const double vu = y[psize::kUpperRate];
      sum += n * r * r * vr;
      // Must come before the radius limit, which reads P10 from the same vector. It applies when
      // the moles of the class have not risen since the previous copy and it has no equilibrium
      // amount.
      if (l1 > 0 && StateView(w, l1)[pstate::kMoles] >= l[pstate::kMoles] && aeq == 0.0) {
        place(parameters, kP10Place) = kShrinkingP10;
      }
      // Time for the radius to change by the fraction P10. With r = 1e-8, a rate of 1e-10 and P10
      // = 0.1 this is 10 s. Classes at or below the step radius are left out, so the smallest
      // particles do not dictate the step.
      if (r > threshold) at(kRadiusChange) = std::min(at(kRadiusChange), place(parameters, kP10Place) * r / std::abs(vr));
      // The radius catches up with the upper radius when it grows faster. A gap of 2e-9 closing at
      // 1e-10 per second lasts 20 s, and P11 = 0.5 allows 10 s of that.
      if (u > r && vr > vu) at(kRadiiCrossing) = std::min(at(kRadiiCrossing), p11 * (u - r) / (vr - vu));
      const i64 next = y[psize::kNext];
      if (has_next && next > 0) {
        const SizeClassView z(w, next);
        const double u_next = z[psize::kUpper];
        const double vu_next = z[psize::kUpperRate];
        // The next class in the list lies below this one, so here its upper radius is the one that
        // may catch up with r.
        if (r > u_next && vu_next > vr) {
          at(kRadiiCrossing) = std::min(at(kRadiiCrossing), p11 * (r - u_next) / (vu_next - vr));
        }
      }
    });
    // The volume f r^3 of each particle changes by 3 f r^2 times the radius rate, which sum has
    // collected. Without an equilibrium amount the result is 0, or not a number if nothing grows
    // either; counts() rejects both.
    at(kPrecipitatedVolume) = p12 * aeq / std::abs(3.0 * f * sum / vm);

    // Nucleation: change of the rate, nucleated volume.
    if (c[pclass::kNucleation] > 0) {
      if (l1 > 0 && t1 > 0) at(kNucleationChange) = previous_step * p13 / q;
      const double nucleus = f * rn * rn * rn / vm;
      // Nucleation may use a tenth of the amount that P12 allows. The higher of the present and
      // previous rates decides, so a rate that has just dropped does not open the step at once.
      double volume_limit = 0.1 * p12 / (j0 * nucleus);
      if (l1 > 0 && t1 > 0) volume_limit = std::min(0.1 * p12 / (j1 * nucleus), volume_limit);
      at(kNucleatedVolume) = volume_limit;
    }

    const bool heating = is_true(isheating(root, w, now));
    // Change of the critical radius.
    if (aeq > 0.0 && l1 > 0 && t1 > 0) {
      // With no nucleus possible two steps back, a relative change from that radius would say
      // little, so the limit is P14 itself, not scaled by the previous step.
      if (heating && r2 >= kNoNucleusRadius) {
        at(kCriticalRadiusChange) = p14;
      } else if (is_true(issmooth(l[pstate::kClass], w))) {
        const double wr = l[pstate::kCriticalRadius];
        // Compares the current radius with the previous one. A step of 10 s, P14 = 0.1 and radii
        // of 1.0e-9 and then 1.25e-9 give a change of 0.2 and a limit of 5 s. The other branch
        // uses the two older radii instead.
        at(kCriticalRadiusChange) = previous_step * p14 / std::max(kTiny, std::abs((wr - r1) / wr));
      } else {
        at(kCriticalRadiusChange) = previous_step * p14 / std::max(kTiny, std::abs((r1 - r2) / r2));
      }
    }

    // Growth of the step itself.
    if (t1 > 0) {
      // At a table node the basis is cut to 1e-5, so the next step is at most 2e-5. Elsewhere a
      // step can at most double.
      const double d = is_true(ishtnode(root, now, w)) ? std::min(kNodeStep, previous_step) : previous_step;
      at(kStepGrowth) = 2.0 * d;
      if (heating) at(kStepGrowth) = std::min(at(kStepGrowth), double(condition_of(root, w)[pcond::kHeatingStep]));
    }
  }
  dt = kNoLimit;
  for (i64 k = 1; k <= kLimits; ++k) {
    // The strict comparison gives a tie to the lower limit number. Infinite limits from zero rates
    // lose, and values that are not numbers fail counts().
    if (counts(at(k)) && at(k) < dt) {
      dt = at(k);
      limit = k;
    }
  }
}

void dt4compc(i64 root, i64 first_state, double& dt, Ws w) {
  if (!elements_fit(root, "DT4COMPC", w)) return;
  const PrecipitationConditionView c = condition_of(root, w);
  const double x = std::abs(double(c[pcond::kElementShare]));
  // Active nucleation allows ten times the share, up to 0.01: a share of 0.0005 becomes 0.005, one
  // of 0.002 becomes 0.01.
  const double xn = std::min(kNucleationFraction, 10.0 * x);
  const double am = matrix_moles(first_state, w);
  if (am == 0.0) return;
  const double fraction = is_true(hasnucln(root, first_state, w)) ? xn : x;
  const i64 nel = element_count(root, w);
  ElementRates dn{};
  // This call can change the workspace: getdnall rewrites compositions of classes that take up a
  // depleted element.
  getdnall(root, first_state, dn.data(), w);
  const i64 t = StateView(w, first_state)[pstate::kTimeRecord];
  const i64 dependent = c[pcond::kDependent];
  const double smallest = c[pcond::kSmallestStep];
  for (i64 i = 1; i <= nel; ++i) {
    if (i == dependent) continue;
    // Time in which the allowed fraction of the element moves, in either direction. With am = 1, u
    // = 0.02, fraction = 0.01 and a rate of 1e-5 this is 20 s.
    const double li = am * matrix_fraction(t, i, w) * fraction / std::abs(entry(dn.data(), i));
    if (dt > li) sdebugmes("-----====   ADJUST DT DUE TO RELATIVIE AMOUNT CHANGE");
    // The smallest step wins over the element limit, and a dt that arrives below it is raised.
    dt = std::max(std::min(dt, li), smallest);
  }
}

i64 hasnucln(i64 root, i64 first_state, Ws w) {
  // The condition record's flag that an equilibrium was computed in a
  // temperature-changing segment, at which nucleation is flagged again.
  if (condition_of(root, w)[pcond::kNewEquilibrium] != 0) return kTrue;
  bool any = false;
  for_each_state(first_state, class_count(root, w), w,
                 [&](i64 s) { any = any || StateView(w, s)[pstate::kRatePerSite] > 0.0; });
  return logical_word(any);
}

// Newton iteration for the time t at which js times the integral of jnonsta up to t reaches 1e5
// particles. A rate of 1e5 or less returns 0, meaning no time.
double jqgdtn1(double js, double tau) {
  if (js <= kFirstParticles) return 0.0;
  const auto g = [&](double t) {
    return js * quadcs(jnonsta, tau, kQuadraturePairs, kQuadratureStart, t) - kFirstParticles;
  };
  double t = tau;
  double gt = g(t);
  if (std::abs(gt) <= kFirstParticlesTolerance) return t;
  for (i64 k = 1; k <= kNewtonSteps; ++k) {
    // The derivative of the integral is its integrand at t. With tau = 0 and js = 1e8 the start is
    // t = 0, the factor is 1 and one step lands on 1e-3 s; this needs jnonsta to give 1 there.
    t -= gt / (js * jnonsta(tau, t));
    gt = g(t);
    if (std::abs(gt) <= kFirstParticlesTolerance) return t;
  }
  // Reached when the iteration does not settle. The value lies above the 1e-20 test in jqgdtn0, so
  // it is accepted there as a time.
  return kFirstStepFallback;
}

// --- Element uptake rates ---

void getdnall(i64 root, i64 first_state, double* dn, Ws w) {
  // Sums the uptake of each element over the classes, then looks for depleted elements. Classes
  // still taking one up get a composition of 1e-8 for it, and the sum is repeated. Those changes
  // stay in the workspace after the return.
  if (!elements_fit(root, "GETDNALL", w)) return;
  const i64 nel = element_count(root, w);
  const i64 n = class_count(root, w);
  ElementRates one{};
  const auto sum_classes = [&] {
    clear_rates(dn, nel);
    for_each_state(first_state, n, w, [&](i64 s) {
      getdnf1(root, s, one.data(), w);
      for (i64 i = 1; i <= nel; ++i) entry(dn, i) += entry(one.data(), i);
    });
  };
  sum_classes();
  std::array<i64, kMaxElements> depleted{};
  i64 count = 0;
  chksoldp(root, StateView(w, first_state)[pstate::kTimeRecord], count, depleted.data(), w);
  if (count == 0) return;
  for_each_state(first_state, n, w, [&](i64 s) {
    // The rates are computed again because the work array holds only the last class of the sum.
    getdnf1(root, s, one.data(), w);
    for (i64 k = 1; k <= count; ++k) {
      const i64 i = depleted[static_cast<std::size_t>(k - 1)];
      if (entry(one.data(), i) > 0.0) clearsol(root, s, i, w);
    }
  });
  // The first sum used the compositions that clearsol may just have replaced.
  sum_classes();
}

void getdnf1(i64 root, i64 state, double* dn, Ws w) {
  // The order matters: getdnuc1 overwrites dn and getdngw adds to it. Reversed, the growth part
  // would be lost; as it stands, dn needs no clearing first.
  getdnuc1(root, state, dn, w);
  getdngw(root, state, dn, w);
}

void getdngw(i64 root, i64 state, double* dn, Ws w) {
  const i64 nel = element_count(root, w);
  const double vp = StateView(w, state)[pstate::kMolarVolume];
  for_each_size_class(state, w, [&](i64 k, bool) {
    const SizeClassView y(w, k);
    const double dv = getdvdt1(k, w);
    // The second half of the interface vector is used: with nel = 3, element 2 is entry 5.
    // Dividing by the molar volume turns the volume rate into moles.
    for (i64 i = 1; i <= nel; ++i) entry(dn, i) += y[nth(psize::kInterfaceComposition, nel + i)] / vp * dv;
  });
}

void getdnuc1(i64 root, i64 state, double* dn, Ws w) {
  const i64 nel = element_count(root, w);
  const StateView s(w, state);
  const ClassView c(w, s[pstate::kClass]);
  const double dv = calnudt1(state, w);
  const double vp = s[pstate::kMolarVolume];
  for (i64 i = 1; i <= nel; ++i) entry(dn, i) = c[nth(pclass::kComposition, i)] / vp * dv;
}

void getdnuca(i64 root, i64 first_state, double* dn, Ws w) {
  if (!elements_fit(root, "GETDNUCA", w)) return;
  const i64 nel = element_count(root, w);
  clear_rates(dn, nel);
  // getdnuc1 overwrites its output, so each class needs a separate array before it is added.
  // getdngwa can pass dn straight on because getdngw adds.
  ElementRates one{};
  for_each_state(first_state, class_count(root, w), w, [&](i64 s) {
    getdnuc1(root, s, one.data(), w);
    for (i64 i = 1; i <= nel; ++i) entry(dn, i) += entry(one.data(), i);
  });
}

void getdngwa(i64 root, i64 first_state, double* dn, Ws w) {
  clear_rates(dn, element_count(root, w));
  for_each_state(first_state, class_count(root, w), w, [&](i64 s) { getdngw(root, s, dn, w); });
}

// Zero and negative fractions count as depleted too.
i64 isdeplet(double u_fraction) { return logical_word(u_fraction < kDepleted); }

void chksoldp(i64 root, i64 time_record, i64& count, i64* list, Ws w) {
  count = 0;
  const i64 nel = element_count(root, w);
  for (i64 i = 1; i <= nel; ++i) {
    // Element numbers are stored from 1 in ascending order; the list must have room for all
    // elements.
    if (is_true(isdeplet(matrix_fraction(time_record, i, w)))) list[count++] = i;
  }
}

void clearsol(i64 root, i64 state, i64 element, Ws w) {
  const i64 nel = element_count(root, w);
  // This value lies in the class record, so other states naming the same class read it too. The
  // size classes hold their own copy, changed below.
  ClassView(w, StateView(w, state)[pstate::kClass])[nth(pclass::kComposition, element)] = kClearedFraction;
  for_each_size_class(state, w, [&](i64 k, bool) {
    SizeClassView(w, k)[nth(psize::kInterfaceComposition, nel + element)] = kClearedFraction;
  });
}

double getintdv(i64 /*root*/, i64 state, Ws w) {
  double dv = 0.0;
  for_each_size_class(state, w, [&](i64 k, bool) { dv += getdvdt1(k, w); });
  return dv;
}

void getdvgw(i64 root, i64 state, double& dv, Ws w) { dv = getintdv(root, state, w); }

// --- Imminent negative matrix compositions ---

namespace {

// The class-state records of the n classes from first_state, as a list.
std::vector<i64> listed_states(i64 first_state, i64 n, Ws w) {
  std::vector<i64> out;
  for_each_state(first_state, n, w, [&](i64 s) { out.push_back(s); });
  return out;
}

}  // namespace

// Shortens dt, or cuts rates in the workspace, until no element would lose more than 85 % of its
// matrix content in the step. After a repair flag is -1, unless a later pass shortens dt and sets
// it back to 0.
void dt4negcp(i64 root, i64 first_state, double& dt, double mode, i64& flag, Ws w) {
  flag = 0;
  const double dt0 = dt;
  const double am = matrix_moles(first_state, w);
  if (am == 0.0 || !elements_fit(root, "DT4NEGCP", w)) return;
  const i64 nel = element_count(root, w);
  const i64 t = StateView(w, first_state)[pstate::kTimeRecord];
  const i64 n = class_count(root, w);
  std::vector<i64> list;
  try {
    // Holds one entry per class, the most that findphas can write.
    list.assign(static_cast<std::size_t>(std::max<i64>(n, 1)), 0);
  } catch (const std::bad_alloc&) {
    st1err(2011, "DT4NEGCP", "FAILURE IN TAKING WORKSPACE !");
    return;
  }
  // Each repair clears rates that the next pass no longer sees; a repair
  // that finds no class to act on would repeat for ever, so the passes are
  // bounded.
  for (i64 repairs = 0;; ++repairs) {
    ElementRates dn{};
    getdnall(root, first_state, dn.data(), w);
    i64 element = 0;
    std::string_view message;
    for (i64 i = 1; i <= nel && element == 0; ++i) {
      const double rate = entry(dn.data(), i);
      // Written as a negation so that a rate that is not a number is skipped as well.
      if (!(rate > 0.0)) continue;
      // Time until 85 % of the element is used. With am = 1, u = 1e-3 and a rate of 10 it is
      // 8.5e-5 s, below 1e-4, so a longer dt leads to a repair and not to a shorter step.
      const double v = kRepairShare * am * matrix_fraction(t, i, w) / rate;
      if (dt > v) {
        if (mode > 0.0) {
          element = i;
          message = "NEGATIVE COMPOSITION FROM MASSLT2, FIXING...";
        } else if (v > kSmallRepairStep) {
          swarnmes("POSSIBLE NEGATIVE COMPOSITION, FIXING...");
          dt = v;
          flag = 0;
        } else {
          element = i;
          message = "POSSIBLE NEGATIVE COMPOSITION, ADV. FIXING...";
        }
      }
      // When the incoming step is already this small, a short depletion time calls for a repair
      // even if dt does not exceed it.
      if (element == 0 && v <= kSmallRepairStep && dt0 <= kSmallRepairStep) {
        element = i;
        message = "NEGATIVE COMPOSITION WITH SMALL TIME STEP,           MORE ADV. FIXING...";
      }
    }
    if (element == 0) return;
    if (repairs == kMaxRepairs) {
      st1err(2012, "DT4NEGCP", "NEGATIVE COMPOSITION CAN NOT BE FIXED !");
      return;
    }
    swarnmes(message);
    i64 count = 0;
    findphas(root, first_state, element, count, list.data(), w);
    if (fel1.code != 0) return;
    reddtadv(root, count, list.data(), w);
    // The repaired rates may allow the full step again, so the next pass starts from the incoming
    // dt and not from one shortened for the old rates.
    dt = dt0;
    flag = -1;
  }
}

namespace {

// The first element with a positive rate that would lose 90 % of its
// matrix content within 1e-8 s; 0 when none.
i64 first_negative(i64 first_state, i64 nel, double am, const double* dn, Ws w) {
  const i64 t = StateView(w, first_state)[pstate::kTimeRecord];
  for (i64 i = 1; i <= nel; ++i) {
    const double rate = dn[i - 1];
    // With am = 1, u = 1e-6 and a rate of 1e3 the time is 9e-10 s, below 1e-8, so this element is
    // returned.
    if (rate > 0.0 && kNegativeShare * am * matrix_fraction(t, i, w) / rate < kNegativeWithin) return i;
  }
  return 0;
}

}  // namespace

// Tests nucleation and growth together, while isnegcnu tests nucleation alone. Both write element
// only when they return true.
i64 isnegrow(i64 root, i64 first_state, i64& element, Ws w) {
  const double am = matrix_moles(first_state, w);
  if (am == 0.0 || !elements_fit(root, "ISNEGROW", w)) return kFalse;
  ElementRates dn{};
  getdnall(root, first_state, dn.data(), w);
  const i64 i = first_negative(first_state, element_count(root, w), am, dn.data(), w);
  if (i == 0) return kFalse;
  element = i;
  return kTrue;
}

i64 isnegcnu(i64 root, i64 first_state, i64& element, Ws w) {
  const double am = matrix_moles(first_state, w);
  if (am == 0.0 || !elements_fit(root, "ISNEGCNU", w)) return kFalse;
  ElementRates dn{};
  getdnuca(root, first_state, dn.data(), w);
  const i64 i = first_negative(first_state, element_count(root, w), am, dn.data(), w);
  if (i == 0) return kFalse;
  element = i;
  return kTrue;
}

void findphas(i64 root, i64 first_state, i64 element, i64& count, i64* list, Ws w) {
  count = 0;
  const i64 n = class_count(root, w);
  std::vector<double> excess;
  std::vector<i64> states;
  std::vector<i64> order;
  try {
    for (const i64 s : listed_states(first_state, n, w)) {
      const ClassView c(w, StateView(w, s)[pstate::kClass]);
      // A class draws the element from the matrix when its own composition exceeds that of the
      // matrix at the interface. Other classes stay off the list.
      const double e =
          c[nth(pclass::kComposition, element)] - c[nth(pclass::kInterfaceMatrixComposition, element)];
      if (e > 0.0) {
        excess.push_back(e);
        states.push_back(s);
      }
    }
    order.assign(excess.size(), 0);
  } catch (const std::bad_alloc&) {
    st1err(2011, "FINDPHAS", "FAILURE IN TAKING WORKSPACE !");
    return;
  }
  const i64 m = static_cast<i64>(excess.size());
  sortrd(excess.data(), m, order.data());
  // A single entry gets its place by hand, so the lookup below does not rely on sortrd for one
  // value.
  if (m == 1) order[0] = 1;
  for (i64 k = 0; k < m; ++k) list[k] = states[static_cast<std::size_t>(order[static_cast<std::size_t>(k)] - 1)];
  count = m;
}

void reddtadv(i64 root, i64 count, const i64* list, Ws w) {
  // Nucleation goes first: while any listed state still nucleates, only nucleation is cleared. A
  // later pass of dt4negcp that finds all these rates at zero turns to growth.
  if (is_true(isrzero(root, count, list, w))) {
    redgrort(root, count, list, w);
  } else {
    rednucrt(root, count, list, w);
  }
}

i64 isrzero(i64 /*root*/, i64 count, const i64* list, Ws w) {
  for (i64 k = 0; k < count; ++k) {
    if (StateView(w, list[k])[pstate::kRatePerSite] > 0.0) return kFalse;
  }
  return kTrue;
}

void rednucrt(i64 /*root*/, i64 count, const i64* list, Ws w) {
  write_list(output_unit(), {"CLEAR NUCLEATION RATE"});
  for (i64 k = 0; k < count; ++k) {
    const StateView s(w, list[k]);
    shutnuc(s[pstate::kClass], w);
    // isrzero reads this rate, so setting it to 0 is what lets the next repair of the same classes
    // move on to growth.
    s[pstate::kRatePerSite] = 0.0;
  }
}

void redgrort(i64 root, i64 count, const i64* list, Ws w) {
  write_list(output_unit(), {"CLEAR GROWTH RATE"});
  for (i64 k = 0; k < count; ++k) redgror1(root, list[k], w);
}

void redgror1(i64 /*root*/, i64 state, Ws w) {
  // The search needs its own pass, since the shift must be the same for every size class. It
  // starts at -1 so that a negative maximum is found too, provided it is above -1.
  double m = -1.0;
  for_each_size_class(state, w, [&](i64 k, bool) {
    const SizeClassView y(w, k);
    m = std::max({m, double(y[psize::kRate]), double(y[psize::kUpperRate])});
  });
  for_each_size_class(state, w, [&](i64 k, bool) {
    const SizeClassView y(w, k);
    // Rates of 3e-9, 1e-9 and -2e-9 become 0, -2e-9 and -5e-9: nothing grows any more, and the
    // differences between radii change as before. A second call finds a maximum of 0 and changes
    // nothing.
    y[psize::kRate] = y[psize::kRate] - m;
    y[psize::kUpperRate] = y[psize::kUpperRate] - m;
  });
}

// --- Integrals over time ---

double quadcs(ParametrisedFunction function, double parameter, i64 n, double a, double b) {
  // Simpson's rule over n pairs of intervals, with weights 1, 4, 2, ..., 4, 1. For x squared from
  // 0 to 2 with n = 1, h is 1 and the result (0 + 4 + 4) / 3 = 8/3 is exact.
  if (n < 1) return 0.0;
  const i64 intervals = 2 * n;
  const double h = (b - a) / static_cast<double>(intervals);
  double odd = 0.0;
  double even = 0.0;
  for (i64 k = 1; k < intervals; ++k) {
    const double x = a + static_cast<double>(k) * h;
    if (k % 2 == 1) {
      odd += function(parameter, x);
    } else {
      even += function(parameter, x);
    }
  }
  return h / 3.0 * (function(parameter, a) + 4.0 * odd + 2.0 * even + function(parameter, b));
}

double jnonsta(double tau, double s) {
  // No nucleation time yet: the factor's limit as s -> 0+ (0 with an
  // incubation time, 1 without), not the 0/0 of tau = s = 0.
  if (s <= 0.0) return tau > 0.0 ? 0.0 : 1.0;
  // The factor rises from 0 towards 1 as s grows past tau; at s = tau it is about 0.37.
  return std::exp(-tau / s);
}

}  // namespace vn
