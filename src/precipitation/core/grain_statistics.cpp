// Quantities of the grain list of a time record: its volume, scaling,
// extreme and mean radii, the critical radius of each growth model, the
// model tests, the re-binning factors for grains, the rate of change of
// the critical radius, and the log-normal distribution helpers.
#include <algorithm>
#include <cmath>
#include <vector>

#include "precipitation/core/core.hpp"
#include "precipitation/core/distributions.hpp"
#include "precipitation/core/grain_list_ops.hpp"
#include "support/error_state.hpp"

namespace vn {

using precipitation_grains::kGrains;

namespace {

constexpr i64 kHillert = 0;
constexpr i64 kRayleigh = 1;
constexpr i64 kLogarithmic = 2;
constexpr i64 kMaxGridPoints = 2000;

// N, R, L, U of each counted grain class, in list order.
struct GrainClass {
  double n;
  double r;
  double lower;
  double upper;
  double width() const { return upper - lower; }
};
// Takes a copy of the classes, so records changed afterwards do not show in it. The walk ends at
// the end of the list or at the stored grain count, whichever comes first; a count of 0 gives an
// empty vector, which the callers turn into 0.
std::vector<GrainClass> grain_classes(i64 time_record, Ws w) {
  std::vector<GrainClass> out;
  const TimeView t(w, time_record);
  for (const i64 g : chain<GrainList>(w, t[ptime::kFirstGrain])) {
    if (static_cast<i64>(out.size()) >= t[ptime::kGrainCount]) break;
    const GrainView c(w, g);
    out.push_back({c[pgrain::kGrains], c[pgrain::kRadius], c[pgrain::kLower], c[pgrain::kUpper]});
  }
  return out;
}

i64 model_of(i64 time_record, Ws w) { return TimeView(w, time_record)[ptime::kGrainModel]; }

// The grain boundaries and numbers of the initial distribution: n, x(i)
// for i = 1 .. n + 1 and the number of class i.
i64 initial_count(const TimeView& t) { return t[ptime::kGrainIntervals]; }
// Boundaries run one further than the numbers: class i lies between x(i) and x(i + 1), so i may go
// up to n + 1 here.
double initial_boundary(const TimeView& t, i64 i) { return t[nth(ptime::kGrainSizes, i)]; }
double initial_number(const TimeView& t, i64 i) { return t[nth(ptime::kGrainValues, i)]; }

// Filled by lognorm4 and read by lognorm4_value. It outlives the call and holds one distribution
// at a time, whatever time record that came from.
RealBlock<ptime::kMaxGrainSizes> lognormal_table;

}  // namespace

double calgnvol(i64 time_record, Ws w) { return precipitation_grains::volume(kGrains, time_record, w); }

void scalegvol(i64 time_record, double factor, Ws w) { precipitation_grains::scale(kGrains, time_record, factor, w); }

double getgmin(i64 time_record, Ws w) { return precipitation_grains::smallest(kGrains, time_record, w); }

// Compares nothing: the first class of the list is taken as the largest, so the result holds only
// while the list runs from large to small radii.
double getgrmax(i64 time_record, Ws w) {
  const std::vector<GrainClass> g = grain_classes(time_record, w);
  return g.empty() ? 0.0 : g.front().r;
}

i64 getbinmx(i64 time_record, Ws w) {
  const std::vector<GrainClass> g = grain_classes(time_record, w);
  i64 best = 0;
  for (std::size_t k = 0; k < g.size(); ++k) {
    // The position counts from 1, and 0 means no class. The strict comparison lets the first of
    // equal classes win: numbers 5, 9, 9 give 2.
    if (best == 0 || g[k].n > g[static_cast<std::size_t>(best - 1)].n) best = static_cast<i64>(k) + 1;
  }
  return best;
}

// Cube root of the number-weighted mean of r cubed, so large grains dominate. One grain of radius
// 1 and one of 3 give cbrt(28 / 2) = 2.41, not 2.
double calmgra1(i64 time_record, Ws w) {
  double moment = 0.0;
  double total = 0.0;
  for (const GrainClass& g : grain_classes(time_record, w)) {
    moment += g.n * g.r * g.r * g.r;
    total += g.n;
  }
  return total > 0.0 ? std::cbrt(moment / total) : 0.0;
}

double calmgran(i64 time_record, Ws w) { return calmgra1(time_record, w); }

// As calmgra1, but n counts as a density over the class, so each weight is n times the class width
// and wide classes weigh more.
double calmgra2(i64 time_record, Ws w) {
  double moment = 0.0;
  double total = 0.0;
  for (const GrainClass& g : grain_classes(time_record, w)) {
    moment += g.n * g.width() * g.r * g.r * g.r;
    total += g.n * g.width();
  }
  return total > 0.0 ? std::cbrt(moment / total) : 0.0;
}

double calmgra3(i64 time_record, Ws w) {
  const std::vector<GrainClass> g = grain_classes(time_record, w);
  double moment = 0.0;
  double total = 0.0;
  for (std::size_t k = 0; k < g.size(); ++k) {
    double c = g[k].n;
    // An inner class is weighted with the value ylintp gives at its radius from its two
    // neighbours, not with its own number. The first and last class have one neighbour at most and
    // keep their own.
    if (k > 0 && k + 1 < g.size()) c = ylintp(g[k - 1].r, g[k + 1].r, g[k - 1].n, g[k + 1].n, g[k].r);
    moment += c * g[k].r * g[k].r * g[k].r;
    total += c;
  }
  return total > 0.0 ? std::cbrt(moment / total) : 0.0;
}

// With no grains calmgra1 gives 0 and the result is the offset alone, not 0.
double calmgra4(i64 time_record, Ws w) {
  return calmgra1(time_record, w) + double(TimeView(w, time_record)[ptime::kGrainRadiusOffset]);
}

double calimgrn(i64 time_record, Ws w) {
  const TimeView t(w, time_record);
  double moment = 0.0;
  double total = 0.0;
  for (i64 i = 1; i <= initial_count(t); ++i) {
    // The arithmetic middle of the class stands for its radius; caliigrn takes the geometric one.
    // For boundaries 1 and 4 that is 2.5 here and 2 there.
    const double m = (initial_boundary(t, i) + initial_boundary(t, i + 1)) / 2.0;
    moment += initial_number(t, i) * m * m * m;
    total += initial_number(t, i);
  }
  return total > 0.0 ? std::cbrt(moment / total) : 0.0;
}

double caliigrn(i64 time_record, Ws w) {
  const TimeView t(w, time_record);
  double sum = 0.0;
  double total = 0.0;
  for (i64 i = 1; i <= initial_count(t); ++i) {
    sum += initial_number(t, i) * std::sqrt(initial_boundary(t, i) * initial_boundary(t, i + 1));
    total += initial_number(t, i);
  }
  return total > 0.0 ? sum / total : 0.0;
}

// Second moment over first moment of the radii, with n as a density. Equal classes at radii 1 and
// 3 give 10 / 4 = 2.5. Under another grain model the result is 0, the same as for an empty list.
double calmghil(i64 time_record, Ws w) {
  if (model_of(time_record, w) != kHillert) return 0.0;
  double top = 0.0;
  double bottom = 0.0;
  double count = 0.0;
  for (const GrainClass& g : grain_classes(time_record, w)) {
    top += g.n * g.r * g.r * g.width();
    bottom += g.n * g.r * g.width();
    count += g.n;
  }
  return count > 0.0 && bottom > 0.0 ? top / bottom : 0.0;
}

// Root of the third moment over the first: equal classes at radii 1 and 3 give sqrt(28 / 4) =
// 2.65.
double calmgray(i64 time_record, Ws w) {
  if (model_of(time_record, w) != kRayleigh) return 0.0;
  double top = 0.0;
  double bottom = 0.0;
  double count = 0.0;
  for (const GrainClass& g : grain_classes(time_record, w)) {
    top += g.n * g.r * g.r * g.r * g.width();
    bottom += g.n * g.r * g.width();
    count += g.n;
  }
  return count > 0.0 && bottom > 0.0 ? std::sqrt(top / bottom) : 0.0;
}

double calmglog(i64 time_record, Ws w) {
  if (model_of(time_record, w) != kLogarithmic) return 0.0;
  double top = 0.0;
  double bottom = 0.0;
  double count = 0.0;
  for (const GrainClass& g : grain_classes(time_record, w)) {
    // The logarithm of 0 is kept out of the sum. Leaving out a class of radius 0 does not shift
    // the mean, since its weight n r is 0 in the lower sum too.
    if (g.r > 0.0) top += g.n * g.r * g.width() * std::log(g.r);
    bottom += g.n * g.r * g.width();
    count += g.n;
  }
  return count > 0.0 && bottom > 0.0 ? std::exp(top / bottom) : 0.0;
}

double calgcrr(i64 time_record, Ws w) {
  switch (model_of(time_record, w)) {
    case kHillert: return calmghil(time_record, w);
    case kRayleigh: return calmgray(time_record, w);
    case kLogarithmic: return calmglog(time_record, w);
    default: return 0.0;
  }
}

i64 ishillert(i64 time_record, Ws w) { return logical_word(model_of(time_record, w) == kHillert); }
i64 israylei(i64 time_record, Ws w) { return logical_word(model_of(time_record, w) == kRayleigh); }
i64 islogscl(i64 time_record, Ws w) { return logical_word(model_of(time_record, w) == kLogarithmic); }

void getgeomg(i64 root, double& f1, double& f2, double& f3, Ws w) {
  // Only f1 survives from this call; f2 and f3 are overwritten below.
  getgeomf(root, f1, f2, f3, w);
  const PrecipitationConditionView c = condition_of(root, w);
  // N steps of this ratio multiply a radius by ten. The floors of 300 and 150 also cover an unset
  // density of 0 and bound the ratios: f2 is at most 1.0077 and f3 at most 1.0155.
  f2 = std::pow(10.0, 1.0 / std::max(double(c[pcond::kMergeDensity]), 300.0));
  f3 = std::pow(10.0, 1.0 / std::max(double(c[pcond::kSplitDensity]), 150.0));
}

double calrccdt(i64 time_record, Ws w) {
  const TimeView t(w, time_record);
  const i64 previous = t[ptime::kPrevious];
  if (previous <= 0) return 0.0;
  const TimeView p(w, previous);
  const double dt = double(t[ptime::kTime]) - double(p[ptime::kTime]);
  if (dt <= 0.0) return 0.0;
  const double r = t[ptime::kCriticalGrainRadius];
  // This is the rate of the squared critical radius, 2 r dr/dt, with a backward difference for dr.
  // For r = 2, a previous 1.5 and dt = 0.5 it gives 4.
  return 2.0 * r * (r - double(p[ptime::kCriticalGrainRadius])) / dt;
}

double calgamma(i64 time_record, Ws w) {
  const double rate = calrccdt(time_record, w);
  // A rate of 0 stands both for no usable earlier record and for an unchanged critical radius;
  // neither may reach the division.
  if (rate == 0.0) return 0.0;
  const TimeView t(w, time_record);
  return 2.0 * double(t[ptime::kGrainBoundaryEnergy]) * double(t[ptime::kBoundaryMobility]) / rate;
}

// Fills a geometric grid from f up to the first point at or above top. Lower 0.1, centre 1, width
// 0.3, spread 2 and ratio 1.5 give f = 0.4, top = 0.916 and the points 0.4, 0.6, 0.9, 1.35. The
// ratio must exceed 1 for the points to rise, f must be positive for the logarithm, and grid needs
// room for 2000 values.
void allgrain(double lower, double centre, double& width, double spread, double ratio, double* grid,
              i64& count) {
  const double f = std::max(lower, centre - width * spread);
  // Changes the caller's width only when lower has cut the range short, so that centre - width *
  // spread is again the first grid point.
  width = (centre - f) / spread;
  const double top = centre * std::log(centre / f);
  count = 1;
  grid[0] = f;
  while (top > grid[count - 1]) {
    if (count == kMaxGridPoints) {
      st2err(2121, "ALLGRAIN", "TOO MANY GRIDS !");
      return;
    }
    grid[count] = grid[count - 1] * ratio;
    ++count;
  }
}

double lognormd(double r, double mu, double sigma) {
  // The shift by 1.5 sigma squared makes mu the cube root of the mean of r cubed, not the median.
  // For mu = 4e-7 and sigma = 0.5 the median is 2.75e-7.
  const double z = (std::log(r) - (std::log(mu) - 1.5 * sigma * sigma)) / sigma;
  return std::exp(-z * z / 2.0) / (sigma * 2.5066282746309994 * r);
}

double calgdis(double x1, double x2, double h, double r0, double mu, double sigma) {
  double sum = 0.0;
  const i64 from = static_cast<i64>((x1 - r0) / h);
  // Both ends are cut to whole cells, and the next class starts at the cell after this one. Ends
  // at 10.4 h and 20.7 h from r0 sum cells 10 to 19, and the neighbour begins with 20.
  const i64 to = static_cast<i64>((x2 - r0) / h) - 1;
  for (i64 k = from; k <= to; ++k) {
    const double r = (double(k) + 0.5) * h + r0;
    sum += lognormd(r, mu, sigma) * r * r * r;
  }
  const double mid = (x1 + x2) / 2.0;
  // The sum is not multiplied by h, so the result is only relative. Classes compare correctly as
  // long as they share one h, as in lognorm4.
  return sum / (mid * mid * mid);
}

void lognorm4(i64 time_record, Ws w) {
  const TimeView t(w, time_record);
  // One place is held back because boundary n + 1 is read as well.
  const i64 n = std::min<i64>(initial_count(t), ptime::kMaxGrainSizes - 1);
  if (n <= 0) return;
  const double h = (initial_boundary(t, n + 1) - 1e-9) / double(n + 1) / 500.0;
  double total = 0.0;
  for (i64 i = 1; i <= n; ++i) {
    lognormal_table[i] = calgdis(initial_boundary(t, i), initial_boundary(t, i + 1), h, 1e-9, 4e-7, 0.5);
    total += lognormal_table[i];
  }
  if (total > 0.0) {
    // Makes the n shares add up to 1. Entries beyond n keep what an earlier call left there.
    for (i64 i = 1; i <= n; ++i) lognormal_table[i] /= total;
  }
}

double lognorm4_value(i64 i) { return i >= 1 && i <= ptime::kMaxGrainSizes ? lognormal_table[i] : 0.0; }

}  // namespace vn
