// Size distributions of a precipitate class, of its aspect ratios and of
// the grains at a requested time, rebuilt from the size classes of the
// stored time records around that time, and the reference distribution of
// Lifshitz-Slyozov-Wagner coarsening.
#include <algorithm>
#include <cmath>
#include <string>

#include "precipitation/core/distributions.hpp"
#include "precipitation/core/grain_list_ops.hpp"
#include "precipitation/core/mass_balance.hpp"
#include "precipitation/core/nucleation_sites.hpp"
#include "precipitation/core/precipitation_records.hpp"
#include "precipitation/core/results.hpp"
#include "precipitation/core/size_distribution_kernels.hpp"
#include "precipitation/core/stored_image_walk.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"

namespace vn {

namespace {

using stored_images::inside;

// Particle shapes whose diameter takes a factor of the aspect ratio.
constexpr i64 kNeedle = 1;
constexpr i64 kPlate = 2;
// Kinds of rlndsd2 on a fixed grid.
constexpr i64 kGridKind = 3;
constexpr i64 kReducedGridKind = 4;
constexpr i64 kRadiusOption = 1;

// The two work arrays of the readers, for the records before and after
// the requested time.
DistributionPoints& first_points() {
  // Static storage keeps the 10,000 points off the stack, but all callers share this one array. A
  // reader has to finish with its points before another reader fills them, so calls must not
  // overlap.
  static DistributionPoints points;
  return points;
}
DistributionPoints& second_points() {
  // A separate array, because rlndsd2 holds the points of both neighbouring records at the same
  // time to blend them.
  static DistributionPoints points;
  return points;
}

// One size class as the kernels see it.
struct SizeClassValues {
  // The words are handed over as stored. Kernels that work on the boundary scale multiply the
  // radius and the bounds by it themselves, so scaling here as well would apply it twice.
  double particles;
  double radius;
  double lower;
  double upper;
  double aspect;
};

// The size classes of the class-state record in list order, at most
// kMaxDistributionPoints of them; a link outside the workspace (a damaged
// stored image) ends the list.
template <class F>
i64 for_listed_classes(i64 state, Ws w, F f) {
  i64 n = 0;
  for (const i64 p : chain<SizeClass>(w, StateView(w, state)[pstate::kFirstSizeClass])) {
    // The record check comes before the view is made, so a bad link is never read through. Because
    // n counts from zero, the index passed to f stays below kMaxDistributionPoints and can be used
    // on the point arrays directly.
    if (n >= kMaxDistributionPoints || !inside<SizeClass>(p, w)) break;
    const SizeClassView z(w, p);
    f(n, SizeClassValues{z[psize::kParticles], z[psize::kRadius], z[psize::kLower], z[psize::kUpper],
                         z[psize::kAspectRatio]});
    ++n;
  }
  return n;
}

ClassView class_of(i64 state, Ws w) { return ClassView(w, StateView(w, state)[pstate::kClass]); }

// The size reported for radius r: r itself for option 1, else the
// diameter with the shape's factor of the aspect ratio.
double reported_size(double r, double aspect, i64 option, const ClassView& c) {
  if (option == kRadiusOption) return r;
  const i64 shape = c[pclass::kShape];
  double d = 2.0 * r;
  // For a radius of 3 and an aspect ratio of 8, a needle gives 6 * 8^(2/3) = 24, a plate gives 6 *
  // 2 = 12, and any other shape keeps the plain diameter 6.
  if (shape == kNeedle) d *= std::pow(aspect, 2.0 / 3.0);
  if (shape == kPlate) d *= std::cbrt(aspect);
  return d;
}

double system_volume(i64 root, i64 state, Ws w) {
  double system = 0.0;
  double particles = 0.0;
  // calvsys also takes a variable for a particle figure, which is dropped here; the kernels need
  // just the volume as their divisor.
  calvsys(root, state, system, particles, w);
  return system;
}

// Zero stands in for a quotient whose divisor is exactly zero, so an empty system or an unset mean
// radius gives zero points and not infinities. Small or negative divisors are still divided by.
double ratio(double a, double b) { return b != 0.0 ? a / b : 0.0; }

// Neighbour bounds of sizes x1 > x2 > ... > xn: the half gaps to the next
// smaller size (the smallest's half its size) added above and taken below.
void neighbour_bounds(const double* x, i64 n, double* upper, double* lower) {
  // For sizes 10, 6, 4 the half gaps are 2, 1 and 2. The uppers become 12, 8, 5 and the lowers 8,
  // 5, 2, so each lower bound meets the next upper bound and the intervals join without holes. The
  // largest size has no larger neighbour and uses its own gap on both sides.
  const auto half_gap = [&](i64 k) { return k + 1 < n ? (x[k] - x[k + 1]) / 2.0 : x[k] / 2.0; };
  for (i64 k = 0; k < n; ++k) {
    upper[k] = x[k] + half_gap(k == 0 ? 0 : k - 1);
    lower[k] = x[k] - half_gap(k);
  }
}

// Steps 1 .. 6 of the particle density kernel: values per unit size,
// weighted by the mean width, rescaled to add up to the particle density.
i64 density_per_size(i64 root, i64 state, i64 option, DistributionPoints& p, Ws w) {
  const double volume = system_volume(root, state, w);
  const ClassView c = class_of(state, w);
  const double scale = boundary_radius_scale(c.address(), w);
  double width_sum = 0.0;
  const i64 n = for_listed_classes(state, w, [&](i64 k, const SizeClassValues& s) {
    // Bounds and radius take the same scale, so the width stays in the unit of the reported
    // radius.
    const double width = (s.upper - s.lower) * scale;
    auto& q = p[static_cast<std::size_t>(k)];
    q.first = reported_size(s.radius * scale, s.aspect, option, c);
    q.value = width != 0.0 ? ratio(s.particles / width, volume) : 0.0;
    q.second = width;  // kept until the mean width is known
  });
  for (i64 k = 0; k + 1 < n; ++k) width_sum += p[static_cast<std::size_t>(k)].second;
  const double mean_width = n > 0 ? width_sum / static_cast<double>(n) : 0.0;
  double sum = 0.0;
  for (i64 k = 0; k < n; ++k) {
    auto& q = p[static_cast<std::size_t>(k)];
    q.second = 0.0;
    // The mean width is the same factor on every value, so it cancels in the rescaling below as
    // long as the sum is positive.
    q.value *= mean_width;
    sum += q.value;
  }
  const StateView s(w, state);
  const double mean = s[pstate::kMeanRadius];
  // The particle density comes from the class volume divided by the volume of one particle of mean
  // radius, not from adding up the particles of the size classes. A zero mean radius or volume
  // factor gives density 0.
  const double one_particle = mean * mean * mean * double(c[pclass::kVolumeFactor]);
  const double density = one_particle != 0.0 ? ratio(double(s[pstate::kVolume]) / one_particle, volume) : 0.0;
  // Values 2 and 6 with a density of 4 have the sum 8 and become 1 and 3: the proportions stay and
  // the total becomes the density. With a sum of zero the values are left alone, which also avoids
  // dividing by zero.
  if (n >= 1 && sum > 0.0) {
    for (i64 k = 0; k < n; ++k) p[static_cast<std::size_t>(k)].value = density * p[static_cast<std::size_t>(k)].value / sum;
  }
  return n;
}

// The first and the last radius of the leading run of size classes with
// particles (the first counting whatever its number).
void radius_range(i64 state, double& smallest, double& largest, Ws w) {
  bool first = true;
  i64 seen = 0;
  for (const i64 p : chain<SizeClass>(w, StateView(w, state)[pstate::kFirstSizeClass])) {
    if (++seen > kMaxDistributionPoints || !inside<SizeClass>(p, w)) break;
    const SizeClassView z(w, p);
    // The first class is exempt from this test, so a non-empty list always sets both ends. An
    // empty list leaves them untouched, which is why the callers start them at 0.
    if (!first && double(z[psize::kParticles]) <= 0.0) break;
    if (first) largest = z[psize::kRadius];
    smallest = z[psize::kRadius];
    first = false;
  }
}

// The equal bins from `largest` down: value(sum, width) of each bin.
template <class Value>
void fixed_grid(i64 state, double smallest, double largest, i64 bins, double size_scale, DistributionPoints& p,
                Ws w, Value value) {
  // The caller's points have room for kMaxDistributionPoints, so a larger request is cut to that.
  // With fewer than one bin nothing is written.
  bins = std::min(bins, kMaxDistributionPoints);
  if (bins < 1) return;
  // From 10 down to 2 in 4 bins the width is 2, and the bins are (8, 10], (6, 8], (4, 6] and (2,
  // 4]: open below and closed above.
  const double width = (largest - smallest) / static_cast<double>(bins);
  i64 bin = 0;
  double upper = largest;
  double lower = largest - width;
  double sum = 0.0;
  // Writes the sizes of the current bin as soon as it is entered, so bins passed over without
  // particles still carry their bounds. The scale touches the reported sizes only; the comparisons
  // stay in plain radii.
  const auto open = [&] {
    auto& q = p[static_cast<std::size_t>(bin)];
    q.first = upper * size_scale;
    q.second = lower * size_scale;
  };
  // Closes the current bin with what has gathered in sum. A range of zero width gives value 0 and
  // never reaches the division inside the callback.
  const auto finish = [&] {
    p[static_cast<std::size_t>(bin)].value = width > 0.0 ? value(sum, width) : 0.0;
  };
  open();
  i64 seen = 0;
  for (const i64 c : chain<SizeClass>(w, StateView(w, state)[pstate::kFirstSizeClass])) {
    if (++seen > kMaxDistributionPoints || !inside<SizeClass>(c, w)) break;
    const SizeClassView z(w, c);
    const double r = z[psize::kRadius];
    const double n = z[psize::kParticles];
    bool last_taken = false;
    // Bins are only ever stepped downwards, which works because the list runs from the largest
    // radius to the smallest. A radius equal to the lower end of the range fits no half-open bin:
    // with the bins above, radius 2 runs to the last bin, is counted there and ends the walk.
    while (!(lower < r && r <= upper)) {
      if (bin + 1 >= bins) {
        last_taken = true;
        break;
      }
      finish();
      ++bin;
      upper = lower;
      lower = upper - width;
      sum = 0.0;
      open();
    }
    sum += n;
    if (last_taken) {
      finish();
      return;
    }
  }
  // Reached when the list ends before the last bin has been overrun. Bins below the current one
  // have not been opened and keep what the caller had in p, so p must be cleared beforehand.
  finish();
}

// One point per grain of the time record's list: the size (R, or 2R for
// an option other than 1), the grains and the width of the grain class.
template <class F>
i64 for_grains(const precipitation_grains::GrainListWords& list, i64 time_record, i64 option, Ws w, F f) {
  const TimeView t(w, time_record);
  const i64 count = t[list.count];
  i64 n = 0;
  for (const i64 g : chain<GrainList>(w, t[list.first])) {
    // The walk stops at the record's own count, at the array limit, at the end of the chain or at
    // a bad link, whichever comes first. The return value is therefore the number of classes
    // really visited, not the stored count.
    if (n >= count || n >= kMaxDistributionPoints || !inside<GrainList>(g, w)) break;
    const GrainView v(w, g);
    const double r = v[pgrain::kRadius];
    f(n, option == kRadiusOption ? r : 2.0 * r, r, double(v[pgrain::kGrains]),
      double(v[pgrain::kUpper]) - double(v[pgrain::kLower]));
    ++n;
  }
  return n;
}

void grain_density(const precipitation_grains::GrainListWords& list, i64 time_record, i64 option, i64& count,
                   DistributionPoints& p, Ws w) {
  count = for_grains(list, time_record, option, w, [&](i64 k, double size, double, double grains, double width) {
    p[static_cast<std::size_t>(k)] = {ratio(grains, width), size, 0.0};
  });
}

// The reduced (normalised) and the plain fractions of a uniform width:
// the mean radius from the time record's word, or computed when that is
// not set.
void grain_fractions(const precipitation_grains::GrainListWords& list, RealWord<TimeRecord> mean_word,
                     double (*mean_of)(i64, Ws), bool reduced, i64 time_record, i64 option, i64& count,
                     DistributionPoints& p, Ws w) {
  const TimeView t(w, time_record);
  double mean = t[mean_word];
  // The fallback gives the mean of the same kind of grain, since the wrappers pass the word and
  // the function as a pair.
  if (mean <= 0.0) mean = mean_of(time_record, w);
  // The largest radius and the lower bound of the smallest grain class.
  double largest = 0.0;
  double smallest = 0.0;
  // This first pass only counts the usable classes and picks up the largest radius. The uniform
  // width depends on both, so the values have to wait for the second pass further down.
  const i64 records = for_grains(list, time_record, option, w, [&](i64 k, double, double r, double, double) {
    if (k == 0) largest = r;
  });
  i64 seen = 0;
  for (const i64 g : chain<GrainList>(w, t[list.first])) {
    if (++seen > records || !inside<GrainList>(g, w)) break;
    // Overwritten at each step, so the last and smallest class leaves its lower bound here. The
    // limit keeps this walk to the classes counted above.
    smallest = GrainView(w, g)[pgrain::kLower];
  }
  // Three classes reaching from 9 down to 3 give a uniform width of 2. A class of 12 grains that
  // is 4 wide then counts as 12 / 4 * 2 = 6 grains per uniform interval.
  const double delta = records > 0 ? (largest - smallest) / static_cast<double>(records) : 0.0;
  i64 taken = 0;
  double sum = 0.0;
  for_grains(list, time_record, option, w, [&](i64, double size, double r, double grains, double width) {
    // The taken + 1 keeps one place free for the closing point. Skipped classes do not advance
    // taken, so the points stay contiguous.
    if (ratio(r, mean) < 0.0 || taken + 1 >= kMaxDistributionPoints) return;
    const double value = ratio(grains, width) * delta;
    // The divisor is the mean radius whatever the option. A radius of 3 with a mean of 2 is
    // reported as 1.5 for option 1 and as 3 for diameters.
    p[static_cast<std::size_t>(taken++)] = {value, reduced ? ratio(size, mean) : size, 0.0};
    sum += value;
  });
  // The closing point is part of the count, so an empty grain list still returns one point, (0,
  // 0).
  p[static_cast<std::size_t>(taken)] = {0.0, 0.0, 0.0};
  count = taken + 1;
  if (!reduced) return;
  for (i64 k = 0; k < count; ++k) p[static_cast<std::size_t>(k)].value = ratio(p[static_cast<std::size_t>(k)].value, sum);
}

// The states of the class around t: false (n = -1) when nothing is stored.
struct Around {
  // After a successful look_up both are set. Equal records mean that there is one state only, so
  // there is nothing to choose or blend.
  i64 a = 0;
  i64 b = 0;
  double ta = 0.0;
  double tb = 0.0;
  // True when the record after t is the nearer one (a tie gives a).
  bool later_nearer(double t) const { return a != b && !(std::abs(tb - t) >= std::abs(ta - t)); }
};
bool look_up(i64 root, i64 class_record, double t, i64& n, Around& around, Ws w) {
  i64 extrapolated = 0;
  findt(root, t, class_record, around.a, around.b, extrapolated, w);
  if (around.a == 0 && around.b == 0) {
    n = -1;
    return false;
  }
  // With a state on one side only, that state serves for both sides, so the later code needs no
  // special case for times before the first or after the last record.
  if (around.a == 0) around.a = around.b;
  if (around.b == 0) around.b = around.a;
  // States of a damaged image count as nothing stored.
  for (const i64 s : {around.a, around.b}) {
    // The state is checked before its links are followed, and the time and class records before
    // the kernels use them. The order of the conditions matters, since each later one reads
    // through the state.
    if (!inside<ClassState>(s, w) || !inside<TimeRecord>(StateView(w, s)[pstate::kTimeRecord], w) ||
        !inside<ClassRecord>(StateView(w, s)[pstate::kClass], w)) {
      n = -1;
      return false;
    }
  }
  around.ta = TimeView(w, StateView(w, around.a)[pstate::kTimeRecord])[ptime::kTime];
  around.tb = TimeView(w, StateView(w, around.b)[pstate::kTimeRecord])[ptime::kTime];
  return true;
}

// Needed before each kernel, as kernels write just the points they reach and would otherwise leave
// those of an earlier call behind them.
void clear(DistributionPoints& p) { p.fill(DistributionPoint{}); }

// A grain reader: the kernel on the time record of the first class's state
// nearer to t.
template <class Kernel>
void read_grains(i64 root, i64 option, double t, i64& n, double* sizes, double* values, Ws w, Kernel kernel) {
  // The grain lists hang on the time record, not on a class, so the first class merely leads to
  // the right time.
  const i64 first_class = RootView(w, root)[proot::kFirstClass];
  Around around;
  if (!look_up(root, first_class, t, n, around, w)) return;
  DistributionPoints& p = first_points();
  clear(p);
  // Grain distributions are not blended between records: their class sizes need not match, so the
  // nearer record is taken whole. With records at 10 and 20, time 15 gives the earlier one and 16
  // the later.
  const i64 state = around.later_nearer(t) ? around.b : around.a;
  kernel(root, StateView(w, state)[pstate::kTimeRecord], option, n, p, w);
  for (i64 k = 0; k < n; ++k) {
    sizes[k] = p[static_cast<std::size_t>(k)].first;
    values[k] = p[static_cast<std::size_t>(k)].value;
  }
}

}  // namespace

void rgsizejl(i64 root, i64 state, i64 option, i64& count, DistributionPoints& p, Ws w) {
  count = density_per_size(root, state, option, p, w);
}

void rgsizeln(i64 root, i64 state, i64 option, i64& count, DistributionPoints& p, Ws w) {
  count = density_per_size(root, state, option, p, w);
  double sum = 0.0;
  for (i64 k = 0; k < count; ++k) sum += p[static_cast<std::size_t>(k)].value;
  const double mean = StateView(w, state)[pstate::kMeanRadius];
  for (i64 k = 0; k < count; ++k) {
    auto& q = p[static_cast<std::size_t>(k)];
    // The particle density cancels here, which leaves fractions. A sum of zero keeps the zero
    // values.
    if (sum > 0.0) q.value /= sum;
    // Divides by the mean radius for diameters too, so a sphere of mean size sits at 2 when the
    // option is not 1, leaving aside the boundary scale.
    q.first = ratio(q.first, mean);
  }
}

void rgsize(i64 root, i64 state, i64 option, i64& count, DistributionPoints& p, Ws w) {
  const double volume = system_volume(root, state, w);
  const ClassView c = class_of(state, w);
  // Static because three arrays of 10,000 reals are large for the stack. They are shared between
  // calls, and entries from count on are leftovers of earlier calls.
  static std::array<double, kMaxDistributionPoints> sizes, upper, lower;
  count = for_listed_classes(state, w, [&](i64 k, const SizeClassValues& s) {
    // The radius goes in without the boundary scale, unlike in rgsizejq, as the widths here come
    // from the gaps between sizes and not from the class bounds.
    sizes[static_cast<std::size_t>(k)] = reported_size(s.radius, s.aspect, option, c);
    p[static_cast<std::size_t>(k)].value = ratio(s.particles, volume);
  });
  neighbour_bounds(sizes.data(), count, upper.data(), lower.data());
  for (i64 k = 0; k < count; ++k) {
    auto& q = p[static_cast<std::size_t>(k)];
    const std::size_t i = static_cast<std::size_t>(k);
    q.value = ratio(q.value, std::abs(upper[i] - lower[i]));
    q.first = upper[i];
    q.second = lower[i];
  }
}

void rgsizejq(i64 root, i64 state, i64 option, i64& count, DistributionPoints& p, Ws w) {
  const double volume = system_volume(root, state, w);
  const ClassView c = class_of(state, w);
  const double scale = boundary_radius_scale(c.address(), w);
  count = for_listed_classes(state, w, [&](i64 k, const SizeClassValues& s) {
    const double width = (s.upper - s.lower) * scale;
    p[static_cast<std::size_t>(k)] = {width != 0.0 ? ratio(s.particles / width, volume) : 0.0,
                                      reported_size(s.radius * scale, s.aspect, option, c), 0.0};
  });
}

void rgsizeg(i64, i64 state, i64& count, DistributionPoints& p, Ws w) {
  const StateView s(w, state);
  const double mean = s[pstate::kMeanRadius];
  const double total = s[pstate::kParticles];
  static std::array<double, kMaxDistributionPoints> radii, upper, lower;
  count = for_listed_classes(state, w, [&](i64 k, const SizeClassValues& v) {
    radii[static_cast<std::size_t>(k)] = v.radius;
    p[static_cast<std::size_t>(k)].value = v.particles;
  });
  neighbour_bounds(radii.data(), count, upper.data(), lower.data());
  for (i64 k = 0; k < count; ++k) {
    auto& q = p[static_cast<std::size_t>(k)];
    const std::size_t i = static_cast<std::size_t>(k);
    // With 50 of 1000 particles, a width of 2 and a mean radius of 10 the value is 50 / 2 * 10 /
    // 1000 = 0.25. Times the reduced width 0.2 this gives back the fraction 0.05.
    q.value = ratio(ratio(q.value, std::abs(upper[i] - lower[i])) * mean, total);
    q.first = ratio(upper[i], mean);
    q.second = ratio(lower[i], mean);
  }
}

void rgsizea(i64 root, i64 state, double smallest, double largest, i64 bins, DistributionPoints& p, Ws w) {
  const double volume = system_volume(root, state, w);
  // After the message p is left as the caller passed it. Equal ends are accepted and give values
  // of 0, since the bins then have no width.
  if (smallest > largest) {
    output_line(" ERROR IN RGSIZEA: MIN. SIZE > MAX. SIZE");
    return;
  }
  fixed_grid(state, smallest, largest, bins, 1.0, p, w,
             [&](double sum, double width) { return ratio(sum / width, volume); });
}

void rgsizem(i64, i64 state, double smallest, double largest, i64 bins, DistributionPoints& p, Ws w) {
  if (smallest > largest) {
    output_line(" ERROR IN RGSIZEM: MIN. SIZE > MAX. SIZE");
    return;
  }
  const StateView s(w, state);
  const double mean = s[pstate::kMeanRadius];
  const double total = s[pstate::kParticles];
  // The sizes are divided by the mean radius and the value is multiplied by it, so value times
  // reduced bin width remains the particle fraction of the bin.
  fixed_grid(state, smallest, largest, bins, ratio(1.0, mean), p, w,
             [&](double sum, double width) { return ratio(sum / width, total) * mean; });
}

void rdaspdis(i64, i64 state, i64 option, i64& count, DistributionPoints& p, Ws w) {
  const ClassView c = class_of(state, w);
  count = for_listed_classes(state, w, [&](i64 k, const SizeClassValues& s) {
    p[static_cast<std::size_t>(k)] = {s.aspect, reported_size(s.radius, s.aspect, option, c), 0.0};
  });
}

void rdgspdis(i64, i64 time_record, i64 option, i64& count, DistributionPoints& p, Ws w) {
  grain_density(precipitation_grains::kGrains, time_record, option, count, p, w);
}
void rdxspdis(i64, i64 time_record, i64 option, i64& count, DistributionPoints& p, Ws w) {
  grain_density(precipitation_grains::kRecrystallised, time_record, option, count, p, w);
}
// The four grain_fractions wrappers differ in the list, the matching mean radius and whether the
// result is reduced.
void rdgspdi2(i64, i64 time_record, i64 option, i64& count, DistributionPoints& p, Ws w) {
  grain_fractions(precipitation_grains::kGrains, ptime::kMeanGrainRadius, calmgran, true, time_record, option,
                  count, p, w);
}
void rdxspdi2(i64, i64 time_record, i64 option, i64& count, DistributionPoints& p, Ws w) {
  grain_fractions(precipitation_grains::kRecrystallised, ptime::kRecrystallisedMeanRadius, calmgrax, true,
                  time_record, option, count, p, w);
}
void rdgspdid(i64, i64 time_record, i64 option, i64& count, DistributionPoints& p, Ws w) {
  grain_fractions(precipitation_grains::kGrains, ptime::kMeanGrainRadius, calmgran, false, time_record, option,
                  count, p, w);
}
void rdxspdid(i64, i64 time_record, i64 option, i64& count, DistributionPoints& p, Ws w) {
  grain_fractions(precipitation_grains::kRecrystallised, ptime::kRecrystallisedMeanRadius, calmgrax, false,
                  time_record, option, count, p, w);
}

// On entry n is the number of bins wanted for the two grid kinds; on return it is the number of
// points, or -1 when nothing is stored. The output arrays need room for n points, which for the
// other kinds can reach kMaxDistributionPoints.
void rlndsd2(i64 kind, i64 root, i64 class_record, double t, i64 option, i64& n, double* sizes, double* lower,
             double* values, double* values2, Ws w) {
  output_line(concat({" IN RLNDSD2, NUMSCL = ", std::to_string(n)}));
  Around around;
  if (!look_up(root, class_record, t, n, around, w)) return;
  const bool grid = kind == kGridKind || kind == kReducedGridKind;
  double smallest = 0.0;
  double largest = 0.0;
  if (grid) {
    // The range spans both records, so bin k covers the same sizes in each of them. Without that
    // the values could not be blended bin by bin.
    radius_range(around.a, smallest, largest, w);
    if (around.b != around.a) {
      double s = 0.0;
      double l = 0.0;
      radius_range(around.b, s, l, w);
      smallest = std::min(smallest, s);
      largest = std::max(largest, l);
    }
  }
  DistributionPoints& pa = first_points();
  DistributionPoints& pb = second_points();
  clear(pa);
  clear(pb);
  const i64 bins = std::clamp<i64>(n, 0, kMaxDistributionPoints);
  const auto kernel = [&](i64 state, i64& count, DistributionPoints& p) {
    count = 0;
    switch (kind) {
      case 1: rgsizejl(root, state, option, count, p, w); break;
      case 2:
        // In mode 0 the widths come from the gaps between neighbouring sizes, in other modes from
        // the stored class bounds.
        if (condition_of(root, w)[pcond::kSizeClassMode] == 0) {
          rgsize(root, state, option, count, p, w);
        } else {
          rgsizejq(root, state, option, count, p, w);
        }
        break;
      // The grid kernels return no count. It is set to the number of bins, even if the kernel
      // stopped early on its message.
      case kGridKind: rgsizea(root, state, smallest, largest, bins, p, w); count = bins; break;
      case kReducedGridKind: rgsizem(root, state, smallest, largest, bins, p, w); count = bins; break;
      case 5: rgsizeg(root, state, count, p, w); break;
      case 6: rgsizeln(root, state, option, count, p, w); break;
      default: break;
    }
  };
  i64 na = 0;
  i64 nb = 0;
  kernel(around.a, na, pa);
  if (around.b != around.a) kernel(around.b, nb, pb);
  const bool later = around.later_nearer(t);
  n = grid ? bins : (later ? nb : na);
  for (i64 k = 0; k < n; ++k) {
    const std::size_t i = static_cast<std::size_t>(k);
    DistributionPoint q = pa[i];
    if (around.a != around.b) {
      if (grid) {
        const double va = pa[i].value;
        const double vb = pb[i].value;
        // Linear in time: values 2 at time 10 and 6 at time 20 give 6 - 4 * 5 / 10 = 4 at time 15.
        // Outside the two times the same line is continued.
        q.value = vb - (vb - va) * (around.tb - t) / (around.tb - around.ta);
      } else if (later) {
        // Size classes of two records need not line up, so without a fixed grid the nearer record
        // is copied unblended. Its count was already taken for n above.
        q = pb[i];
      }
    }
    sizes[k] = q.first;
    lower[k] = q.second;
    values[k] = q.value;
    values2[k] = q.value;
  }
  output_line(concat({" END OF RLNDSD2, NUMSCL = ", std::to_string(n)}));
}

void rdlnasp(i64 root, i64 class_record, i64 option, double t, i64& n, double* sizes, double* aspect, Ws w) {
  Around around;
  if (!look_up(root, class_record, t, n, around, w)) return;
  DistributionPoints& p = first_points();
  clear(p);
  const i64 state = around.later_nearer(t) ? around.b : around.a;
  rdaspdis(root, state, option, n, p, w);
  for (i64 k = 0; k < n; ++k) {
    sizes[k] = p[static_cast<std::size_t>(k)].first;
    aspect[k] = p[static_cast<std::size_t>(k)].value;
  }
}

// The six grain readers differ only in the kernel they pass; record choice, clearing and copying
// are common to them in read_grains.
void readgsp(i64 root, i64 option, double t, i64& n, double* sizes, double* values, Ws w) {
  read_grains(root, option, t, n, sizes, values, w, rdgspdis);
}
void readxsp(i64 root, i64 option, double t, i64& n, double* sizes, double* values, Ws w) {
  read_grains(root, option, t, n, sizes, values, w, rdxspdis);
}
void readgsp2(i64 root, i64 option, double t, i64& n, double* sizes, double* values, Ws w) {
  read_grains(root, option, t, n, sizes, values, w, rdgspdi2);
}
void readxsp2(i64 root, i64 option, double t, i64& n, double* sizes, double* values, Ws w) {
  read_grains(root, option, t, n, sizes, values, w, rdxspdi2);
}
void readgspd(i64 root, i64 option, double t, i64& n, double* sizes, double* values, Ws w) {
  read_grains(root, option, t, n, sizes, values, w, rdgspdid);
}
void readxspd(i64 root, i64 option, double t, i64& n, double* sizes, double* values, Ws w) {
  read_grains(root, option, t, n, sizes, values, w, rdxspdid);
}

double glsw(double u) {
  // The distribution ends at 1.5 times the mean radius. Returning here also keeps 1.5 - u positive
  // for the powers and the exponent below; at u = 1 the formula gives about 1.73.
  if (u >= 1.5) return 0.0;
  return 4.0 / 9.0 * u * u * std::pow(3.0 / (3.0 + u), 7.0 / 3.0) * std::pow(1.5 / (1.5 - u), 11.0 / 3.0) *
         std::exp(-u / (1.5 - u));
}

}  // namespace vn
