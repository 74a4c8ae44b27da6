#include "precipitation/core/nucleated_classes.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "precipitation/core/core.hpp"
#include "precipitation/core/distributions.hpp"
#include "support/error_state.hpp"

namespace vn {

namespace {

// Total nucleation rate above which a class nucleates noticeably.
constexpr double kNoticeableRate = 1e-5;
// The start of the nucleation clock for the integral over a step.
constexpr double kClockStart = 1e-15;
// Simpson's rule on 2 x 4 intervals.
constexpr i64 kSimpsonPairs = 4;
// A top interval below the distribution narrower than this share of a grid
// step is joined with the one below it.
constexpr double kNarrowTop = 0.99;
// The grid of new nuclei spans mu +- 3 sigma.
constexpr double kWindowSpread = 3.0;
constexpr double kFewest = 1e-99;

// The class-state records of a time record from `state`, at most the
// set-up's number of classes.
template <class Body>
void for_classes(i64 root, i64 state, Ws w, Body body) {
  const i64 classes = getnsize(root, w);
  i64 seen = 0;
  for (const i64 s : chain<ClassState>(w, state)) {
    if (++seen > classes) break;
    if (!body(s)) return;
  }
}

// The nucleus window of a class: its centre between the two nucleus radii
// and its width as a share of their distance.
struct NucleusWindow {
  double mu;
  double sigma;
};
NucleusWindow nucleus_window(i64 root, i64 state, Ws w) {
  const PrecipitationConditionView c = condition_of(root, w);
  const StateView s(w, state);
  const double r1 = s[pstate::kCriticalRadius];
  const double r2 = s[pstate::kNucleusRadius];
  return {r1 + double(c[pcond::kNucleusCentre]) * (r2 - r1), double(c[pcond::kNucleusWidth]) * (r2 - r1)};
}

}  // namespace

void nucbgrow(i64 root, i64 state, i64& failed, Ws rova3, Ws rez, Ws w, Ws scratch) {
  failed = 0;
  nucgrid(root, state, rova3, rez, w, scratch);
  const double qinv = qscrinv(state, getnsize(root, w), w);
  for_classes(root, state, w, [&](i64 s) {
    growrate(root, s, qinv, rova3, rez, w, scratch);
    if (!error_pending()) return true;
    sdebugmes("ERROR CALCULATING GROWTH RATE!");
    failed = 1;
    reserr();
    return false;
  });
  if (failed != 0) return;
  calgbgrw(root, StateView(w, state)[pstate::kTimeRecord], state, w);
}

void nucgrid(i64 root, i64 state, Ws /*rova3*/, Ws /*rez*/, Ws w, Ws /*scratch*/) {
  const PrecipitationConditionView c = condition_of(root, w);
  double rmin = c[pcond::kSmallestClassRadius];
  const double t = TimeView(w, StateView(w, state)[pstate::kTimeRecord])[ptime::kTime];
  // The grid density of new nuclei is the first re-binning density.
  double q = 0.0;
  double merge = 0.0;
  double split = 0.0;
  getgeomf(root, q, merge, split, w);
  for_classes(root, state, w, [&](i64 s) {
    const StateView sv(w, s);
    if (bigjs(s, w) > kNoticeableRate) {
      rmin = std::min(rmin, double(sv[pstate::kCriticalRadius]));
      rmin = std::max(rmin, double(ClassView(w, sv[pstate::kClass])[pclass::kCutOffRadius]));
      c[pcond::kSmallestClassRadius] = rmin;
      const NucleusWindow window = nucleus_window(root, s, w);
      nucgrid1(root, s, rmin, window.mu, window.sigma, q, w);
      return !error_pending();
    }
    if (is_true(needshun(root, t, w))) {
      shutnuc(sv[pstate::kClass], w);
      sv[pstate::kRatePerSite] = 0.0;
    }
    return true;
  });
}

void nucgrid1(i64 root, i64 state, double rmin, double mu, double sigma, double q, Ws w) {
  std::vector<double> g(static_cast<std::size_t>(kMaxGridRadii));
  i64 n = 0;
  allocategrid(rmin, mu, sigma, kWindowSpread, q, g.data(), n);
  // Grid radius i, counted from 1 as g_1 < g_2 < ... < g_n.
  const auto grid = [&](i64 i) { return g[static_cast<std::size_t>(i - 1)]; };
  const StateView s(w, state);
  double lowest = 0.0;
  i64 after_last = 0;
  if (!is_true(existbin(1, lowest, after_last, root, state, w))) {
    // No particles yet: the n - 1 intervals from the largest down, in the
    // records the class has and in new ones when they run out.
    i64 y = s[pstate::kFirstSizeClass];
    for (i64 i = n - 1; i >= 1; --i) {
      stnbinr(0, grid(i + 1), grid(i), root, state, y, w);
      if (error_pending()) return;
      y = SizeClassView(w, y)[psize::kNext];
    }
    s[pstate::kSizeClassCount] = std::max<i64>(n - 1, 0);
    return;
  }
  const i64 old_count = s[pstate::kSizeClassCount];
  i64 added = 0;
  i64 k = 1;
  while (k <= n && grid(k) < lowest) ++k;
  // Below the distribution, appended at the end of the list.
  i64 j = k - 1;
  if (j >= 1 && lowest / grid(j) < kNarrowTop * q) j = k - 2;
  if (j >= 1) {
    i64 y = 0;
    stnbinr(0, lowest, grid(j), root, state, y, w);
    if (error_pending()) return;
    ++added;
    for (i64 i = j; i >= 2; --i) {
      y = 0;
      stnbinr(0, grid(i), grid(i - 1), root, state, y, w);
      if (error_pending()) return;
      ++added;
    }
  }
  // Above it, each placed at the head of the list.
  if (k < n) {
    const double top = SizeClassView(w, s[pstate::kFirstSizeClass])[psize::kUpper];
    i64 kk = k;
    while (kk <= n && grid(kk) < q * top) ++kk;
    if (kk <= n) {
      i64 unused = 0;
      stnbinr(1, grid(kk), top, root, state, unused, w);
      if (error_pending()) return;
      ++added;
      for (i64 i = kk; i <= n - 1; ++i) {
        stnbinr(1, grid(i + 1), grid(i), root, state, unused, w);
        if (error_pending()) return;
        ++added;
      }
    }
  }
  s[pstate::kSizeClassCount] = old_count + added;
}

void stnbinr(i64 mode, double upper, double lower, i64 root, i64 state, i64& size_class, Ws w) {
  i64 y = size_class;
  if (y <= 0) {
    addlpt(root, state, y, w);
    if (error_pending()) return;
  }
  const SizeClassView z(w, y);
  z[psize::kRadius] = (upper + lower) / 2.0;
  z[psize::kUpper] = upper;
  z[psize::kLower] = lower;
  if (mode == 1) {
    inslpt(state, 0, StateView(w, state)[pstate::kFirstSizeClass], y, w);
  } else {
    size_class = y;
  }
}

i64 needshun(i64 root, double t, Ws w) {
  if (is_true(isotherm(root, w)) && !is_true(haveini(root, w))) return kTrue;
  return logical_word(is_true(laststge(root, t, w)) && !is_true(noniso(root, w, t)));
}

void kzgetdjt(i64 /*root*/, i64 state, double dt, double& nucleated, Ws w) {
  nucleated = 0.0;
  const StateView s(w, state);
  const double js = bigjs(state, w);
  if (!(js > kNoticeableRate)) {
    s[pstate::kIncubationClock] = 0.0;
    return;
  }
  const double a = std::max(double(s[pstate::kIncubationClock]), kClockStart);
  const double b = a + dt;
  nucleated = js * quadcs(jnonsta, s[pstate::kIncubationTime], kSimpsonPairs, a, b);
  s[pstate::kIncubationClock] = b;
}

void updatpn(i64 root, i64 state, double nucleated, Ws w) {
  const StateView s(w, state);
  const NucleusWindow window = nucleus_window(root, state, w);
  const double f = ClassView(w, s[pstate::kClass])[pclass::kVolumeFactor];
  const double vp = s[pstate::kMolarVolume];
  const i64 nel = element_count(root, w);
  std::vector<bool> zero_volume(static_cast<std::size_t>(nel));
  for (i64 e = 1; e <= nel; ++e) zero_volume[static_cast<std::size_t>(e - 1)] = is_true(iszerovl(e, w));
  const i64 n = s[pstate::kSizeClassCount];
  i64 i = 0;
  for (const i64 y : chain<SizeClass>(w, s[pstate::kFirstSizeClass])) {
    if (++i > n) break;
    const SizeClassView z(w, y);
    const double added = nucleated * normal_fraction(window.mu, window.sigma, z[psize::kLower], z[psize::kUpper]);
    const double before = z[psize::kParticles];
    z[psize::kParticles] = std::max(before + added, kFewest);
    const i64 source = z[psize::kSource];
    if (!(before > 0.0) || source <= 0) continue;
    // Matter of the new particles, at the radius of the copy they join.
    const double rp = SizeClassView(w, source)[psize::kRadius];
    const double moles = f * added * rp * rp * rp / vp;
    if (double(z[psize::kRate]) >= 0.0) {
      for (i64 e = 1; e <= nel; ++e) {
        z[nth(psize::kElementMoles, e)] =
            double(z[nth(psize::kElementMoles, e)]) + moles * double(z[nth(psize::kInterfaceComposition, nel + e)]);
      }
    } else {
      double held = 0.0;
      for (i64 e = 1; e <= nel; ++e) {
        if (!zero_volume[static_cast<std::size_t>(e - 1)]) held += z[nth(psize::kElementMoles, e)];
      }
      held = std::max(held, kFewest);
      for (i64 e = 1; e <= nel; ++e) {
        const double amount = z[nth(psize::kElementMoles, e)];
        z[nth(psize::kElementMoles, e)] = amount + moles * amount / held;
      }
    }
  }
}

void setrmin(i64 root, i64 state, Ws /*rova3*/, Ws /*rez*/, Ws w, Ws /*scratch*/) {
  double smallest = 2.0 * double(ClassView(w, StateView(w, state)[pstate::kClass])[pclass::kCutOffRadius]);
  for_classes(root, state, w, [&](i64 s) {
    if (bigjs(s, w) > kNoticeableRate) {
      smallest = std::min(smallest, double(StateView(w, s)[pstate::kCriticalRadius]));
      ClassView(w, StateView(w, s)[pstate::kClass])[pclass::kCutOffRadius] = smallest;
    }
    return true;
  });
}

}  // namespace vn
