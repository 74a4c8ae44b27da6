// Grain growth of the matrix: the switches, the initial grain list built
// from the host's distribution, the boundary mobility and the growth rates
// of the Hillert, Rayleigh and logarithmic models held back by Zener
// pinning, the update of the list over a step, the filling of the matrix
// volume and the step limit that grain growth proposes.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "precipitation/core/core.hpp"
#include "precipitation/core/distributions.hpp"
#include "precipitation/core/grain_list_ops.hpp"
#include "precipitation/core/size_class_bins.hpp"
#include "support/error_state.hpp"
#include "support/units.hpp"

namespace vn {

using precipitation_bins::kGrainBin;

namespace {

constexpr double kNoLimit = 1e99;
constexpr double kSmallestLimit = 1e-20;
constexpr i64 kHillert = 0;
constexpr i64 kRayleigh = 1;
constexpr i64 kLogarithmic = 2;
constexpr i64 kCrashCode = 1690;

// The time record of a class-state record, or the newest one.
i64 time_record_of(i64 root, i64 state, Ws w) {
  if (state > 0) return StateView(w, state)[pstate::kTimeRecord];
  return condition_of(root, w)[pcond::kNewestTime];
}

// The pinning term 1/R_Z of the bulk and of the boundary precipitates
// (each where positive), 0 when the time record does not pin.
double pinning(i64 root, i64 time_record, i64 first_state, Ws w) {
  if (!is_true(needzpn(time_record, w))) return 0.0;
  const double bulk = calzerbk(root, first_state, w);
  const double boundary = calzergb(root, first_state, w);
  return (bulk > 0.0 ? 1.0 / bulk : 0.0) + (boundary > 0.0 ? 1.0 / boundary : 0.0);
}

// A driving term shrunk towards 0 by the pinning term z.
double dead_zone(double d, double z) {
  if (d > 0.0) return std::max(d - z, 0.0);
  if (d < 0.0) return std::min(d + z, 0.0);
  return d;
}

// Sets the rates at R and at U of every grain class from rate(x); a class
// without grains gets 0. The critical radius goes into the time record.
template <class Rate>
void set_rates(i64 time_record, double critical, Rate rate, Ws w) {
  const TimeView t(w, time_record);
  t[ptime::kCriticalGrainRadius] = critical;
  i64 i = 0;
  for (const i64 g : chain<GrainList>(w, t[ptime::kFirstGrain])) {
    if (++i > t[ptime::kGrainCount]) break;
    const GrainView c(w, g);
    const bool grows = double(c[pgrain::kGrains]) > 0.0 && critical > 0.0;
    c[pgrain::kRate] = grows ? rate(double(c[pgrain::kRadius])) : 0.0;
    c[pgrain::kUpperRate] = grows ? rate(double(c[pgrain::kUpper])) : 0.0;
  }
}

// gamma M of the time record.
double energy_mobility(i64 time_record, Ws w) {
  const TimeView t(w, time_record);
  return double(t[ptime::kGrainBoundaryEnergy]) * double(t[ptime::kBoundaryMobility]);
}

}  // namespace

i64 needgrw(i64 root, Ws w) { return logical_word(condition_of(root, w)[pcond::kGrainGrowth] != 0); }

void offgrain(i64 root, Ws w) {
  const PrecipitationConditionView c = condition_of(root, w);
  c[pcond::kGrainGrowth] = 0;
  c[pcond::kRecrystallisation] = 0;
}

void testigsd(i64 root, Ws w) {
  const TimeView t(w, RootView(w, root)[proot::kStartTime]);
  t[ptime::kSmallestGrainRadius] = 1e-9;
  t[ptime::kGrainModel] = kHillert;
}

void makeigsd(i64 root, i64 n, const double* boundaries, const double* numbers, Ws w) {
  const auto x = [&](i64 i) { return boundaries[i - 1]; };
  const auto number = [&](i64 i) { return numbers[i - 1]; };
  const i64 t_record = RootView(w, root)[proot::kStartTime];
  const TimeView t(w, t_record);
  // Empty classes at the top of the distribution are left out.
  i64 top = n;
  while (top >= 1 && number(top) <= 0.0) --top;
  i64 record = t[ptime::kFirstGrain];
  i64 kept = 0;
  for (i64 i = top; i >= 1; --i) {
    if (record <= 0) {
      addlgt(root, t_record, record, w);
      if (error_pending()) break;
    }
    const GrainView g(w, record);
    g[pgrain::kRadius] = (x(i) + x(i + 1)) / 2.0;
    g[pgrain::kUpper] = x(i + 1);
    g[pgrain::kLower] = x(i);
    g[pgrain::kGrains] = number(i);
    ++kept;
    record = g[pgrain::kNext];
  }
  t[ptime::kGrainCount] = kept;
  const PrecipitationConditionView c = condition_of(root, w);
  const double v = calgnvol(t_record, w);
  if (v > 0.0) scalegvol(t_record, double(t[ptime::kMatrixVolume]) * double(c[pcond::kSystemSize]) / v, w);
  t[ptime::kMatrixMoles] = double(c[pcond::kSystemSize]);
}

void setuigsd(i64 root, double* /*work1*/, double* /*work2*/, Ws w, double* /*work3*/) {
  if (!is_true(needgrw(root, w))) return;
  // The matrix molar volume is the one in the first time record: the
  // host's, or the one the start of the run computed for the matrix.
  const i64 t_record = RootView(w, root)[proot::kStartTime];
  const TimeView t(w, t_record);
  const i64 n = std::min<i64>(t[ptime::kGrainIntervals], ptime::kMaxGrainSizes - 1);
  // Without a distribution there is no list to build.
  if (n <= 0) return;
  std::vector<double> boundaries(static_cast<std::size_t>(std::max<i64>(n + 1, 0)));
  std::vector<double> numbers(static_cast<std::size_t>(std::max<i64>(n, 0)));
  for (i64 i = 1; i <= n + 1; ++i) boundaries[static_cast<std::size_t>(i - 1)] = t[nth(ptime::kGrainSizes, i)];
  for (i64 i = 1; i <= n; ++i) numbers[static_cast<std::size_t>(i - 1)] = t[nth(ptime::kGrainValues, i)];
  makeigsd(root, n, boundaries.data(), numbers.data(), w);
  const double m1 = calmgra1(t_record, w);
  const double m2 = calmgra2(t_record, w);
  t[ptime::kGrainRadiusOffset] = m2 - m1;
  const PrecipitationConditionView c = condition_of(root, w);
  c[pcond::kGrainSize] = 2.0 * m2;
  c[pcond::kGrainAspectRatio] = 1.0;
}

void calgbhil(i64 root, i64 time_record, i64 first_state, Ws w) {
  const double z = pinning(root, time_record, first_state, w);
  const double gm = energy_mobility(time_record, w);
  const double critical = calgcrr(time_record, w);
  set_rates(time_record, critical, [&](double x) { return 2.0 * gm * dead_zone(1.0 / critical - 1.0 / x, z); },
            w);
}

void calgbray(i64 /*root*/, i64 time_record, i64 /*first_state*/, Ws w) {
  const double gm = energy_mobility(time_record, w);
  const double critical = calgcrr(time_record, w);
  set_rates(time_record, critical,
            [&](double x) { return gm * ((x / critical) * (x / critical) - 1.0) / x; }, w);
}

void calgblog(i64 root, i64 time_record, i64 first_state, Ws w) {
  const double z = pinning(root, time_record, first_state, w);
  const double gm = energy_mobility(time_record, w);
  const double critical = calgcrr(time_record, w);
  set_rates(time_record, critical, [&](double x) { return gm * dead_zone(std::log(x / critical) / x, z); }, w);
}

// A model number that none of the three models has: without a critical
// radius of its own nothing grows.
void calgbmod(i64 /*root*/, i64 time_record, i64 /*first_state*/, Ws w) {
  set_rates(time_record, calgcrr(time_record, w), [](double) { return 0.0; }, w);
}

void calgbgrw(i64 root, i64 time_record, i64 first_state, Ws w) {
  if (!is_true(needgrw(root, w))) return;
  const PrecipitationConditionView c = condition_of(root, w);
  const TimeView t(w, time_record);
  t[ptime::kBoundaryMobility] = double(c[pcond::kBoundaryPrefactor]) *
                                std::exp(-double(c[pcond::kBoundaryActivation]) /
                                         (kMolarGasConstant * double(c[pcond::kTemperature])));
  switch (t[ptime::kGrainModel]) {
    case kHillert: calgbhil(root, time_record, first_state, w); break;
    case kRayleigh: calgbray(root, time_record, first_state, w); break;
    case kLogarithmic: calgblog(root, time_record, first_state, w); break;
    default: calgbmod(root, time_record, first_state, w); break;
  }
}

void volmresv(i64 root, i64 time_record, Ws w) {
  const bool grains = is_true(needgrw(root, w));
  const bool recrystallised = is_true(needxrx(root, w));
  if (!grains && !recrystallised) return;
  const double v = (grains ? calgnvol(time_record, w) : 0.0) + (recrystallised ? calgxvol(time_record, w) : 0.0);
  if (!(v > 0.0)) return;
  const TimeView t(w, time_record);
  const double s = double(t[ptime::kMatrixVolume]) * double(t[ptime::kMatrixMoles]) / v;
  if (grains) scalegvol(time_record, s, w);
  if (recrystallised) scalexvol(time_record, s, w);
}

void updgrain(i64 root, i64 first_state, double dt, Ws w) {
  if (!is_true(needgrw(root, w))) return;
  const i64 t_record = time_record_of(root, first_state, w);
  const TimeView t(w, t_record);
  const i64 first = t[ptime::kFirstGrain];
  const i64 count = t[ptime::kGrainCount];
  bool placeholder = false;
  if (count == 1 && first > 0) {
    const GrainView g(w, first);
    placeholder = g[pgrain::kRate] == 0.0 && g[pgrain::kRadius] == 0.0 && g[pgrain::kGrains] == 0.0;
  }
  bool crashed = false;
  if (!placeholder) {
    crashed = precipitation_bins::advance_bins(w, first, count, kGrainBin,
                                               [&](double x, double v) { return x + v * dt; }) != 0;
    if (crashed) swarnmes("UPDGRAIN: FOUND CRASHED BIN !");
  }
  // The list is tidied, scaled and re-binned after a crash too; the crash
  // is set once that is done, unless the upkeep left an error of its own.
  disgrain(0, root, t_record, t[ptime::kSmallestGrainRadius], w);
  volmresv(root, t_record, w);
  double f1 = 0.0;
  double f2 = 0.0;
  double f3 = 0.0;
  getgeomf(root, f1, f2, f3, w);
  regrain(root, t_record, f1, f2, f3, w);
  t[ptime::kMeanGrainRadius] = calmgran(t_record, w);
  if (crashed && !error_pending()) st2err(kCrashCode, "UPDGRAIN", "FOUND CRASHED BIN !");
}

void getdtgrn(i64 root, i64 first_state, double& step, i64& limit, const double* parameters, Ws w) {
  step = kNoLimit;
  if (!is_true(needgrw(root, w))) return;
  const auto p = [&](i64 k) { return parameters[k - 1]; };
  double candidate[10];
  std::fill(std::begin(candidate), std::end(candidate), kNoLimit);
  const auto limit_at = [&](i64 k) -> double& { return candidate[k]; };
  const i64 t_record = time_record_of(root, first_state, w);
  const TimeView t(w, t_record);
  const double critical = t[ptime::kCriticalGrainRadius];
  const double smallest = t[ptime::kSmallestGrainRadius];
  const double r_lim = std::max(0.25 * critical, smallest);
  // Limit 5: the relative change of the critical radius over the last two
  // records.
  const i64 previous = t[ptime::kPrevious];
  double t_p = 0.0;
  double r_p = critical;
  double r_q = 0.0;
  if (previous > 0) {
    const TimeView pv(w, previous);
    t_p = pv[ptime::kTime];
    r_p = pv[ptime::kCriticalGrainRadius];
    const i64 before = pv[ptime::kPrevious];
    if (before > 0) r_q = TimeView(w, before)[ptime::kCriticalGrainRadius];
  }
  if (r_q <= 0.0) r_q = r_p;
  const double change = r_q > 0.0 ? std::abs(r_p - r_q) / r_q : 0.0;
  limit_at(5) = t_p * p(5) / std::max(1e-99, change);
  // Limits 7, 8 and 9 from the classes.
  const double total = calgnvol(t_record, w);
  double running = 0.0;
  bool shrink_found = false;
  i64 i = 0;
  for (const i64 g : chain<GrainList>(w, t[ptime::kFirstGrain])) {
    if (++i > t[ptime::kGrainCount]) break;
    const GrainView c(w, g);
    const double r = c[pgrain::kRadius];
    const double u = c[pgrain::kUpper];
    const double vr = c[pgrain::kRate];
    const double vu = c[pgrain::kUpperRate];
    if (r > r_lim) limit_at(7) = std::min(limit_at(7), p(7) * r / std::abs(vr));
    if (u > r && vr > vu) limit_at(8) = std::min(limit_at(8), p(8) * (u - r) / (vr - vu));
    const i64 next = c[pgrain::kNext];
    if (next > 0 && i < t[ptime::kGrainCount]) {
      const GrainView x(w, next);
      const double u_next = x[pgrain::kUpper];
      const double vu_next = x[pgrain::kUpperRate];
      if (r > u_next && vu_next > vr) limit_at(8) = std::min(limit_at(8), p(8) * (r - u_next) / (vu_next - vr));
    }
    running += double(c[pgrain::kGrains]) * precipitation_grains::kSphereFactor * r * r * r;
    if (!shrink_found && running >= 0.999 * total && vr < 0.0) {
      shrink_found = true;
      limit_at(9) = (r - smallest) / std::abs(vr);
    }
  }
  for (i64 k = 1; k <= 9; ++k) {
    if (limit_at(k) > kSmallestLimit && limit_at(k) < step) {
      step = limit_at(k);
      limit = k;
    }
  }
}

}  // namespace vn
