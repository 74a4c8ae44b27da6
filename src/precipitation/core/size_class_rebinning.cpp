// Re-binning of the size classes of a class after an accepted step:
// neighbours that came closer than one bin-to-bin factor are merged,
// classes wider than one factor are split, with the particle volume and
// every element amount kept; and the whole-list refinement that fills wide
// gaps of a list.
#include <algorithm>
#include <cmath>
#include <vector>

#include "precipitation/core/core.hpp"
#include "precipitation/core/distributions.hpp"
#include "precipitation/core/shape.hpp"
#include "precipitation/core/size_class_bins.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/units.hpp"

namespace vn {

using precipitation_bins::Bin;
using precipitation_bins::kParticleBin;
using precipitation_bins::read_bin;

namespace {

constexpr i64 kMaxBinElements = 20;
constexpr i64 kCuboid = 3;

// The work arrays of a merge or split hold 20 element amounts.
bool elements_fit(i64 nel, std::string_view routine) {
  if (nel <= kMaxBinElements) return true;
  st1err(2010, routine, "TOO MANY ELEMENTS IN SIZE CLASS !");
  return false;
}

// The particle volume factor of the class of a class-state record.
double volume_factor(i64 state, Ws w) {
  return ClassView(w, StateView(w, state)[pstate::kClass])[pclass::kVolumeFactor];
}

// Writes only the three radii and the number; rates, aspect ratios and element amounts stay as
// they are and are the caller's to set.
void store(const SizeClassView& y, const Bin& b) {
  y[psize::kLower] = b.lower;
  y[psize::kRadius] = b.radius;
  y[psize::kUpper] = b.upper;
  y[psize::kParticles] = b.number;
}

// The volume of the particles of a class: v R^3 N.
double particle_volume(double v, const Bin& b) { return v * b.radius * b.radius * b.radius * b.number; }

RealWord<SizeClass> element_word(i64 k) { return nth(psize::kElementMoles, k); }

// Turns a number of bins per decade into the ratio between neighbouring bins: 10 gives 10^0.1,
// about 1.26. A value of 1 or less is passed through unchanged.
double factor(double density) { return density > 1.0 ? std::pow(10.0, 1.0 / density) : density; }

}  // namespace

double sampsd2(double x1, double x2, double& y1, double& y2, double x) {
  return precipitation_bins::power_law_density(x1, x2, y1, y2, x, "SAMPSD2");
}

double sampsd3(double x1, double x2, double x3, double y1, double y2, double y3, double x) {
  return precipitation_bins::three_point_density(x1, x2, x3, y1, y2, y3, x, sampsd2);
}

void getgeomf(i64 root, double& f1, double& f2, double& f3, Ws w) {
  const PrecipitationConditionView c = condition_of(root, w);
  f1 = factor(c[pcond::kRebinDensity]);
  f2 = factor(c[pcond::kMergeDensity]);
  f3 = factor(c[pcond::kSplitDensity]);
}

// The next class in the list is the smaller neighbour. The last class has none, so its neighbour's
// words are replaced by zeros and the flag next > 0 tells the two cases apart.
i64 isbinsml(i64 size_class, Ws w) {
  const SizeClassView y(w, size_class);
  const i64 next = y[psize::kNext];
  const SizeClassView x(w, next);
  return logical_word(precipitation_bins::about_to_crush(
      y[psize::kRadius], y[psize::kUpper], y[psize::kRate], y[psize::kUpperRate], next > 0,
      next > 0 ? double(x[psize::kUpper]) : 0.0, next > 0 ? double(x[psize::kUpperRate]) : 0.0));
}

// Turns three neighbours into two: the middle class is spread over the outer ones and unlinked.
// The values are computed from copies before any record is written, so a failed merge leaves all
// three classes as they were.
void mergebin(i64 /*root*/, i64 state, i64 smaller, i64 middle, i64 larger, i64 nel, Ws w) {
  if (!elements_fit(nel, "MERGEBIN")) return;
  const Bin x = read_bin(w, smaller, kParticleBin);
  const Bin m = read_bin(w, middle, kParticleBin);
  const Bin p = read_bin(w, larger, kParticleBin);
  precipitation_bins::MergedPair merged;
  if (!precipitation_bins::merge_values(p, m, x, sampsd2, merged)) {
    reserr();
    st1err(2009, "MERGEBIN", "FAILURE IN MERGING SIZE CLASSES !");
    return;
  }
  const SizeClassView xs(w, smaller);
  const SizeClassView ms(w, middle);
  const SizeClassView ps(w, larger);
  store(xs, merged.smaller);
  store(ps, merged.larger);
  store(ms, {merged.middle, merged.middle, merged.middle, 0.0});
  const double v = volume_factor(state, w);
  // The element amounts of all three classes are pooled and shared out by the new particle
  // volumes. With shares 0.75 and 0.25, a pool of 8 moles gives 6 to the larger class and 2 to the
  // smaller.
  const precipitation_bins::Shares share =
      precipitation_bins::volume_shares(particle_volume(v, merged.larger), particle_volume(v, merged.smaller));
  for (i64 k = 1; k <= nel; ++k) {
    const double total = double(xs[element_word(k)]) + double(ms[element_word(k)]) + double(ps[element_word(k)]);
    ps[element_word(k)] = total * share.first;
    xs[element_word(k)] = total * share.second;
    ms[element_word(k)] = 0.0;
  }
  // Comes last because the middle class's moles must be read before dellpt, which may release its
  // record.
  dellpt(state, larger, smaller, middle, w);
}

// The given record becomes the upper half and a second one, linked right after it, the lower half,
// which keeps the list running from large to small. The caller's n grows only when the split has
// succeeded.
void splitbin(i64 i, i64& n, i64 root, i64 state, i64 size_class, i64& spare, i64 nel, Ws w) {
  if (!elements_fit(nel, "SPLITBIN")) return;
  const SizeClassView c(w, size_class);
  const i64 next = c[psize::kNext];
  const i64 previous = c[psize::kPrevious];
  const Bin smaller = next > 0 ? read_bin(w, next, kParticleBin) : Bin{};
  const Bin larger = previous > 0 ? read_bin(w, previous, kParticleBin) : Bin{};
  precipitation_bins::SplitHalves halves;
  if (!precipitation_bins::split_values(i, n, read_bin(w, size_class, kParticleBin), smaller, larger,
                                        sampsd2, halves)) {
    reserr();
    sdebugmes("SPLITBIN: FAILURE IN SPLITTING A SIZE CLASS !");
    st1err(2009, "SPLITBIN", "FAILURE IN SPLITTING A SIZE CLASS !");
    return;
  }
  // The record of the lower half is had before anything is written, so
  // that a full workspace leaves the class whole.
  i64 lower = spare;
  if (lower > 0) {
    // The next spare must be read now, since inslpt rewrites the next word of the record it moves.
    spare = SizeClassView(w, lower)[psize::kNext];
  } else {
    addlpt(root, state, lower, w);
    if (error_pending()) {
      reserr();
      sdebugmes("SPLITBIN: FAILURE IN TAKING WORKSPACE !");
      st1err(2011, "SPLITBIN", "FAILURE IN TAKING WORKSPACE !");
      return;
    }
  }
  // A record from addlpt stands at the tail and has to be moved up. When the spare already follows
  // the class, next equals lower and inslpt returns at once.
  inslpt(state, size_class, next, lower, w);
  const SizeClassView y(w, lower);
  store(c, halves.upper_half);
  store(y, halves.lower_half);
  // store does not set the aspect ratio, so the lower half takes that of the class it came from.
  y[psize::kAspectRatio] = double(c[psize::kAspectRatio]);
  const double v = volume_factor(state, w);
  const precipitation_bins::Shares share = precipitation_bins::volume_shares(
      particle_volume(v, halves.upper_half), particle_volume(v, halves.lower_half));
  for (i64 k = 1; k <= nel; ++k) {
    const double amount = c[element_word(k)];
    c[element_word(k)] = amount * share.first;
    y[element_word(k)] = amount * share.second;
  }
  n += 1;
}

// A single class has no neighbour to merge with and is left alone. The callbacks return false once
// an error is pending, to report the failure to rebin_bins.
void rebin1(i64 root, i64 state, double /*f1*/, double f2, double f3, i64 nel, Ws w) {
  const StateView s(w, state);
  i64 count = s[pstate::kSizeClassCount];
  if (count == 1) return;
  if (count <= 0) return;
  const bool changed = precipitation_bins::rebin_bins(
      w, s[pstate::kFirstSizeClass], count, kParticleBin, f2, f3,
      [&](i64 m) { return is_true(isbinsml(m, w)); },
      [&](i64 x, i64 m, i64 p) {
        mergebin(root, state, x, m, p, nel, w);
        return !error_pending();
      },
      [&](i64 i, i64& n, i64 c, i64& spare) {
        splitbin(i, n, root, state, c, spare, nel, w);
        return !error_pending();
      });
  // The count kept during the pass replaces the stored word, which addlpt has raised for new
  // records but dellpt has not lowered for merged ones.
  s[pstate::kSizeClassCount] = count;
  if (changed && !error_pending() && ClassView(w, s[pstate::kClass])[pclass::kShape] == kCuboid) {
    upintasp(root, state, w);
  }
}

// The factors and the element number come from the root and are read once for all classes. An
// error in one class ends the walk, leaving the later classes as they were.
void jqrebin(i64 root, i64 first_state, Ws w) {
  double f1 = 0.0;
  double f2 = 0.0;
  double f3 = 0.0;
  getgeomf(root, f1, f2, f3, w);
  const i64 nel = element_count(root, w);
  const i64 classes = getnsize(root, w);
  i64 i = 0;
  for (const i64 s : chain<ClassState>(w, first_state)) {
    if (++i > classes) break;
    rebin1(root, s, f1, f2, f3, nel, w);
    if (error_pending()) return;
  }
}

// Puts a new class halfway between two neighbours wherever the gap is wider than a target, then
// rescales the particle numbers to restore the sum of N r^3. The radii come from the caller and
// must match the list in reverse order, because positions are paired by number alone.
void split(i64 state, const double* radii, i64 n, i64 nel, i64 /*unused*/, Ws w) {
  if (n < 2 || !elements_fit(nel, "SPLIT")) return;
  const StateView s(w, state);
  const i64 root = w[kRootWord];
  const ClassView k(w, s[pstate::kClass]);
  const double added_limit = double(condition_of(root, w)[pcond::kAddedSizeClasses]);
  // v(j), j = 1 .. n, ascending; list position p holds v(n - p + 1).
  const auto v = [&](i64 j) { return radii[j - 1]; };
  double target = std::abs(v(1) - v(n)) / (added_limit + double(dlpt.refinement_base));
  std::vector<double> gap(static_cast<std::size_t>(n + 1), 0.0);  // by list position
  // The gap of an inner class is half the distance between its two neighbours; an end class takes
  // the full distance to its only one. Radii 1, 2, 4 give gaps 2, 1.5 and 1 in list order.
  for (i64 p = 1; p <= n; ++p) {
    const i64 j = n - p + 1;
    double g = 0.0;
    if (j == 1) {
      g = std::abs(v(1) - v(2));
    } else if (j == n) {
      g = std::abs(v(n - 1) - v(n));
    } else {
      g = std::abs(v(j - 1) - v(j + 1)) / 2.0;
    }
    gap[static_cast<std::size_t>(p)] = g;
  }
  std::vector<i64> record(static_cast<std::size_t>(n + 1), 0);
  // The sum of N r^3 before any insertion, needed for the rescaling at the end.
  double moment = 0.0;
  i64 p = 0;
  for (const i64 y : chain<SizeClass>(w, s[pstate::kFirstSizeClass])) {
    if (++p > n) break;
    record[static_cast<std::size_t>(p)] = y;
    const SizeClassView c(w, y);
    moment += double(c[psize::kParticles]) * std::pow(double(c[psize::kRadius]), 3);
  }
  const auto wide = [&] {
    i64 m = 0;
    for (i64 q = 1; q <= n; ++q) m += gap[static_cast<std::size_t>(q)] > target ? 1 : 0;
    return m;
  };
  i64 above = wide();
  // The target rises by 1 percent at a time until the number of wide gaps is within the limit. The
  // loop ends at the latest when no gap is wider.
  while (above > 0 && double(above) > added_limit) {
    target *= 1.01;
    above = wide();
  }
  i64 added = 0;
  if (above == 0) {
    const i64 t = s[pstate::kTimeRecord];
    report2file("NO NEW CLASS GENERATED (IN SPLIT) AT        TIME = ",
                t > 0 ? double(TimeView(w, t)[ptime::kTime]) : 0.0);
  } else {
    // Particles per unit of radius, taken before the first insertion, so that each pair is worked
    // out from the original distribution even after its neighbour has been changed.
    std::vector<double> density(static_cast<std::size_t>(n + 1), 0.0);
    for (i64 q = 1; q <= n && record[static_cast<std::size_t>(q)] > 0; ++q) {
      density[static_cast<std::size_t>(q)] =
          double(SizeClassView(w, record[static_cast<std::size_t>(q)])[psize::kParticles]) /
          gap[static_cast<std::size_t>(q)];
    }
    const double radius_bound = k[pclass::kCutOffRadius];
    const double number_bound = PrecipitateView(w, s[pstate::kPrecipitate])[pprec::kRefinementNumberBound];
    // Records linked beyond position n are used up before addlpt is asked for new ones.
    i64 spare = record[static_cast<std::size_t>(n)] > 0
                    ? i64(SizeClassView(w, record[static_cast<std::size_t>(n)])[psize::kNext])
                    : 0;
    for (i64 q = 1; q <= n - 1; ++q) {
      const i64 ci = record[static_cast<std::size_t>(q)];
      const i64 di = ci > 0 ? i64(SizeClassView(w, ci)[psize::kNext]) : 0;
      if (di <= 0) {
        // The list is shorter than its radii say: nothing more is added.
        swarnmes("SPLIT ERROR (IN SPLIT)");
        return;
      }
      const SizeClassView c(w, ci);
      const SizeClassView d(w, di);
      const double rc = v(n - q + 1);
      const double rd = v(n - q);
      // Radii fall along the list, so once one is at or below the bound all later ones are too.
      if (!(rd > radius_bound)) break;
      const double nc = c[psize::kParticles];
      const double nd = d[psize::kParticles];
      if (nc < number_bound && nd < number_bound && double(k[pclass::kEquilibriumAmount]) == 0.0) continue;
      double& gc = gap[static_cast<std::size_t>(q)];
      double& gd = gap[static_cast<std::size_t>(q + 1)];
      if (!(gc > target)) continue;
      const double r = (rc + rd) / 2.0;
      // Both gaps shrink to make room for the new radius. With radii 4, 2, 1 the first pair gives
      // r = 3: gc becomes 1, and gd goes from 1.5 to 1, half the distance from 3 to 1.
      gc = q == 1 ? std::abs(rc - r) : gc - std::abs(r - rd) / 2.0;
      gd -= std::abs(rc - r) / 2.0;
      const double fc = density[static_cast<std::size_t>(q)];
      const double fd = density[static_cast<std::size_t>(q + 1)];
      i64 fresh = spare;
      if (fresh > 0) {
        spare = SizeClassView(w, fresh)[psize::kNext];
      } else {
        addlpt(root, state, fresh, w);
        if (error_pending()) return;
      }
      inslpt(state, ci, d.address(), fresh, w);
      const SizeClassView y(w, fresh);
      c[psize::kParticles] = gc * fc;
      d[psize::kParticles] = gd * fd;
      y[psize::kRadius] = r;
      // The mean of the two densities times the new class's gap, which is half the distance:
      // densities 10 and 20 at radii 4 and 2 give 30 / 4 * 2 = 15.
      y[psize::kParticles] = (fc + fd) / 4.0 * std::abs(rd - rc);
      // The fraction of its particles a class keeps is also the fraction of its moles it keeps. An
      // empty class keeps everything, which avoids a division by zero.
      const double keep_c = nc != 0.0 ? double(c[psize::kParticles]) / nc : 1.0;
      const double keep_d = nd != 0.0 ? double(d[psize::kParticles]) / nd : 1.0;
      for (i64 e = 1; e <= nel; ++e) {
        const double ac = c[element_word(e)];
        const double ad = d[element_word(e)];
        c[element_word(e)] = ac * keep_c;
        d[element_word(e)] = ad * keep_d;
        // The new class gets exactly what the two neighbours give up, so the sum of each element
        // stays the same. If c holds 8 moles and keeps half, 4 go over.
        y[element_word(e)] = ac * (1.0 - keep_c) + ad * (1.0 - keep_d);
      }
      ++added;
    }
    // Interpolated numbers do not preserve the sum of N r^3, so each number is scaled by the old
    // sum over the new one. The element amounts already balance and are not scaled. Both walks
    // stop at n + added, short of leftover spare records.
    if (added > 0) {
      double now = 0.0;
      i64 m = 0;
      for (const i64 y : chain<SizeClass>(w, s[pstate::kFirstSizeClass])) {
        if (++m > n + added) break;
        const SizeClassView c(w, y);
        now += double(c[psize::kParticles]) * std::pow(double(c[psize::kRadius]), 3);
      }
      m = 0;
      for (const i64 y : chain<SizeClass>(w, s[pstate::kFirstSizeClass])) {
        if (++m > n + added) break;
        if (now > 0.0) SizeClassView(w, y)[psize::kParticles] *= moment / now;
      }
      // Set outright rather than increased, because addlpt has already counted the records it took
      // while reused spares were not counted.
      s[pstate::kSizeClassCount] = n + added;
    }
  }
  write_list(output_unit(), {"SPLIT PARTICLE CLASSES BY ADDING", added});
}

double rsplit() { return 0.0; }

void chkbin1(i64 /*root*/, i64 /*state*/, Ws /*w*/) {}

// Visits the class states in the same way as jqrebin, with getnsize as the upper limit on the
// walk.
void chkbin(i64 root, i64 first_state, Ws w) {
  const i64 classes = getnsize(root, w);
  i64 i = 0;
  for (const i64 s : chain<ClassState>(w, first_state)) {
    if (++i > classes) break;
    chkbin1(root, s, w);
  }
}

}  // namespace vn
