/*
 * Replaces the grid of flagged regions by a linear or geometric one and carries the profiles over
 * to the new points. volken_check_grid sets temperature and pressure, sums the region widths of a
 * cell and decides which ends need close spacing. GridGenerator then loads the old coordinates,
 * derives growth factors from diffusion distances and composition steps, builds the points and
 * interpolates. The old coordinates x_ and their number n_ must stay unchanged until interpolation
 * is over, because the profile lookups and the sizes of the released records depend on them.
 */
#include "diffusion/console/grid_check.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <string>

#include "bridge/bridge.hpp"
#include "diffusion/classic/outside_services.hpp"
#include "diffusion/data/data.hpp"
#include "diffusion/data/site_fraction_profiles.hpp"
#include "rez/data/phase_queries.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

// Floor of the point count wanted for a region; the caller's maximum and the old number of points
// can still lower it.
constexpr i64 kLeastPoints = 32;
constexpr i64 kLeastHalfAtStep = 5;
constexpr double kLeastFactorWithPhases = 1.08;
constexpr double kDistanceFactor = 5.0;
constexpr double kSearchStart = 1.01;
constexpr double kSearchTolerance = 1.0e-5;
constexpr i64 kSearchLimit = 100;
constexpr double kRelativeStep = 0.001;
constexpr double kAbsoluteStep = 1.0e-6;
// Capacity of the local arrays; first_interval cuts a longer list of constituents at this number.
constexpr std::size_t kConstituents = 1000;
constexpr std::size_t kSublattices = 10;

std::string g12(double v) { return fmt_g(v, 12, 5); }

// The geometric grid of n points from xa to xb with factor r.
std::vector<double> geometric(double r, double xa, double xb, i64 n) {
  std::vector<double> a(static_cast<std::size_t>(std::max<i64>(n, 0)));
  if (n <= 0) return a;
  a.front() = xa;
  if (n == 1) return a;
  // Point j lies at the share (1 - r^(j-1)) / (1 - r^(n-1)) of the way. With r = 2 and n = 4 from
  // 0 to 7 the points are 0, 1, 3, 7. For r = 1 the denominator is zero and even spacing is used
  // instead.
  const double denominator = 1.0 - std::pow(r, static_cast<double>(n - 1));
  for (i64 j = 2; j < n; ++j) {
    const double share = denominator != 0.0
                             ? (1.0 - std::pow(r, static_cast<double>(j - 1))) / denominator
                             : static_cast<double>(j - 1) / static_cast<double>(n - 1);
    a[static_cast<std::size_t>(j - 1)] = xa + share * (xb - xa);
  }
  a.back() = xb;
  return a;
}

// Where the region whose grid is generated lies.
struct RegionPlace {
  i64 definition = 0;
  bool lower_dense = false;
  bool upper_dense = false;
  i64 regions = 0;     // regions of the cell
  double total = 0.0;  // their summed widths
};

// What one phase of the region asks of the grid.
struct GridPlan {
  i64 count = 0;  // points of a linear or single geometric grid
  // Points and factors of the two halves, which meet in the middle or at a step. A factor above 1
  // makes the intervals grow upward, one below 1 makes them shrink.
  i64 lower_count = 0, upper_count = 0;
  double single = 1.0, lower = 1.0, upper = 1.0;
  // Number of composition steps, and the one-based old point just above the last one found.
  i64 steps = 0;
  i64 step_point = 0;
};

// Handles one region at a time. generate sets n_ and x_ from the old grid; only then can y,
// first_interval and plan_phase be used. interpolate ends the work by exchanging the records.
class GridGenerator {
 public:
  GridGenerator(i64 most, double bound, bool homogenization, Ws iw, Ws rova3, Ws rez)
      : most_(most),
        bound_(bound),
        single_share_(homogenization ? 1.0 : 0.8),
        double_share_(homogenization ? 1.0 : 0.6),
        iw_(iw),
        rova3_(rova3),
        rez_(rez) {}

  void generate(const RegionPlace& place);

 private:
  // Constituent and point are one-based, and the values of one constituent lie together: with 50
  // points, constituent 3 starts 100 words after constituent 1.
  double y(i64 sf, i64 c, i64 i) const {
    return loadr(sf + yfarr::kPerPoint + (c - 1) * n_ + i, iw_);
  }
  double first_interval(i64 lap, i64 i) const;
  // The floor is applied last and so wins over the bound: with several phases and a bound of 1.05
  // the result is 1.08.
  double bounded(double r, bool several_phases) const {
    const double b = std::min(r, bound_);
    return several_phases ? std::max(b, kLeastFactorWithPhases) : b;
  }
  double factor(i64 n, double length, double dx) const {
    double r = 1.0;
    volken_find_r(r, n, length, dx);
    return r;
  }
  GridPlan plan_phase(i64 lap, i64 count, const RegionPlace& place, bool several);
  void interpolate(i64 definition, const std::vector<double>& fresh);

  i64 most_;
  double bound_;
  double single_share_, double_share_;
  Ws iw_, rova3_, rez_;
  i64 n_ = 0;
  std::vector<double> x_;
  // A step seen in several constituents at the same point must count once, so the point counted
  // last is skipped. Reset for each region.
  i64 last_step_point_ = 0;
};

// Five times the diffusion distance sqrt(2·D·dt·(k+1)), with the largest D at old point i, the
// main record's timestep and k from the geometry word. D = 1e-14, dt = 1 and k = 0 give about
// 7.1e-7. If D could not be found it is zero, and so is the interval.
double GridGenerator::first_interval(i64 lap, i64 i) const {
  const i64 sf = iw_[lap + phrec::kSiteFractions];
  std::array<double, kConstituents> fractions{};
  const i64 m = sf > 0 ? std::min<i64>(counted_reals(iw_, sf).count(), static_cast<i64>(kConstituents)) : 0;
  for (i64 c = 1; c <= m; ++c) fractions[static_cast<std::size_t>(c - 1)] = y(sf, c, i);
  double d = 0.0;
  vok_get_max_dt(iw_[lap + phrec::kPhase], iw_[lap + phrec::kSet], fractions.data(), d, iw_,
                 rova3_, rez_);
  const double dt0 = loadr(iw_[dws::kMainRecord] + mainrec::kTimestep, iw_);
  const double k = static_cast<double>(iw_[dws::kGeometry]);
  return kDistanceFactor * std::sqrt(std::max(0.0, 2.0 * d * dt0 * (k + 1.0)));
}

GridPlan GridGenerator::plan_phase(i64 lap, i64 count, const RegionPlace& place, bool several) {
  GridPlan p;
  p.count = count;
  const double end = x_.back();
  if (place.lower_dense && place.upper_dense) {
    // With count 100 each half gets 30 points, or 50 for homogenization. The upper factor is
    // inverted because the intervals must shrink toward the upper end.
    const i64 m = static_cast<i64>(static_cast<double>(count / 2) * double_share_);
    p.lower = bounded(factor(m, 0.5 * end, first_interval(lap, 1)), several);
    p.upper = 1.0 / bounded(factor(m, 0.5 * end, first_interval(lap, n_)), several);
    p.lower_count = p.upper_count = m;
  } else if (place.lower_dense || place.upper_dense) {
    // With count 100 this gives 80 points, or 100 for homogenization. The end that is dense
    // supplies the composition for the first interval and decides whether the factor is inverted.
    const i64 m = static_cast<i64>(static_cast<double>(count) * single_share_);
    const double r = bounded(factor(m, end, first_interval(lap, place.lower_dense ? 1 : n_)), several);
    p.single = place.lower_dense ? r : 1.0 / r;
    p.count = m;
  }
  const i64 sf = iw_[lap + phrec::kSiteFractions];
  const i64 m = sf > 0 ? counted_reals(iw_, sf).count() : 0;
  // A step lies between points l-1 and l when these differ while the pairs on both sides are
  // level: 0.1, 0.1, 0.3, 0.3 has one at l = 3. The test reaches from l-2 to l+1, which sets the
  // loop limits.
  for (i64 l = 3; l <= n_ - 1; ++l) {
    for (i64 c = 1; c <= m; ++c) {
      if (differs(y(sf, c, l - 2), y(sf, c, l - 1)) || differs(y(sf, c, l), y(sf, c, l + 1)) ||
          !differs(y(sf, c, l - 1), y(sf, c, l)) || l == last_step_point_)
        continue;
      last_step_point_ = l;
      p.step_point = l;
      ++p.steps;
      // At least 5 points on each side, but no more than count. These counts and the factors below
      // replace those planned for dense ends.
      const i64 half = std::min(
          std::max(kLeastHalfAtStep, static_cast<i64>(static_cast<double>(count / 2) * double_share_)),
          count);
      p.lower_count = p.upper_count = half;
      const double xm = 0.5 * (x_[static_cast<std::size_t>(l - 2)] + x_[static_cast<std::size_t>(l - 1)]);
      // The intervals shrink toward the step from below and grow away from it above. Each side
      // uses the diffusivity of its own composition, at l-1 and at l.
      p.lower = 1.0 / std::min(factor(half, xm, first_interval(lap, l - 1)), bound_);
      p.upper = std::min(factor(half, end - xm, first_interval(lap, l)), bound_);
    }
  }
  return p;
}

void GridGenerator::generate(const RegionPlace& place) {
  const i64 d = place.definition;
  n_ = iw_[d + regrec::kPoints];
  const i64 coordinates = iw_[d + regrec::kGrid];
  output_line(concat({" Region: ", trim_blanks(RegionView(iw_, d).text(regrec::kName))}));
  // A region without a grid of at least two points keeps what it has.
  if (coordinates <= 0 || n_ < 2) return;
  x_.assign(static_cast<std::size_t>(n_), 0.0);
  for (i64 i = 1; i <= n_; ++i) x_[static_cast<std::size_t>(i - 1)] = loadr(coordinates + i, iw_);
  const double width = x_.back() - x_.front();
  i64 count = n_;
  // The cell's regions share regions·most_ points in proportion to width. With most_ = 200 and two
  // regions of width 1 and 3, the first is given 1·2·200/4 = 100 and the second 300, which the
  // next limit cuts to 200.
  if (width > 0.0 && place.total > 0.0) {
    count = std::max({kLeastPoints, most_ / 10,
                      static_cast<i64>(width * static_cast<double>(place.regions * most_) /
                                           place.total +
                                       0.5)});
  }
  // The old number of points is a limit too. The final grid can still be longer, because
  // volken_geo_grid may add points in its linear part.
  count = std::min({count, most_, n_});
  double dense = 0.0;
  if (place.lower_dense) dense = x_.front();
  if (place.upper_dense) dense = x_.back();

  // Counted in a pass of its own, because plan_phase needs to know from the first phase on whether
  // there are several.
  i64 phases = 0;
  for (const i64 lap : chain<DiffusionRecord>(iw_, iw_[d + regrec::kFirstPhase])) {
    (void)lap;
    ++phases;
  }
  GridPlan plan;
  plan.count = count;
  last_step_point_ = 0;
  for (const i64 lap : chain<DiffusionRecord>(iw_, iw_[d + regrec::kFirstPhase]))
    plan = plan_phase(lap, count, place, phases > 1);
  // The grid is split midway between the two old points around the step; step_point is one-based,
  // x_ zero-based.
  if (plan.steps == 1) {
    const auto l = static_cast<std::size_t>(plan.step_point);
    dense = 0.5 * (x_[l - 1] + x_[l - 2]);
  }
  // 1 is one dense end; 2 is two dense ends or a single step. Other sums get a linear grid: 0 for
  // no demand, and 3 or more for combinations such as a dense end plus a step.
  const i64 type = (place.lower_dense ? 1 : 0) + (place.upper_dense ? 1 : 0) + 2 * plan.steps;
  // The longest interval allowed is that of an even grid. With one phase and a single geometric
  // grid this is the mean interval, so a factor other than 1 exceeds it at the coarse end, where
  // volken_geo_grid goes linear.
  const i64 intervals = phases > 1 ? most_ - 1 : plan.count - 1;
  const double dxmax = intervals > 0 ? width / static_cast<double>(intervals) : width;

  std::vector<double> fresh;
  if (type == 1) {
    if (plan.count < 2) return;
    const GeometricSplit g = volken_geo_grid(plan.single, x_.front(), x_.back(), dxmax, plan.count);
    fresh = g.points;
    output_line(concat({" single geometric dense at ", g12(dense)}));
    output_line(concat({g12(plan.single), " ", fmt_i(plan.count, 4)}));
  } else if (type == 2) {
    if (plan.lower_count < 2 || plan.upper_count < 2) return;
    output_line(" double geometric");
    if (plan.steps == 0) dense = 0.5 * width;
    const GeometricSplit low =
        volken_geo_grid(plan.lower, x_.front(), dense, dxmax, plan.lower_count);
    const std::size_t k = low.points.size();
    const double last_interval = k >= 2 ? low.points[k - 1] - low.points[k - 2] : 0.0;
    double start = 0.0;
    // The upper half must not repeat the point `dense`, so it starts one interval further on.
    // Growing intervals repeat the last length, or the linear tail after a split; shrinking ones
    // apply the factor once more, so factor 0.5 after an interval of 0.2 starts 0.1 above.
    if (plan.lower > 1.0) {
      start = dense + (low.split > 0 ? low.tail : last_interval);
    } else {
      start = dense + plan.lower * last_interval;
    }
    // The upper half starts above the lower one and short of the end.
    if (!(start > dense) || !(start < x_.back())) start = 0.5 * (dense + x_.back());
    const GeometricSplit up = volken_geo_grid(plan.upper, start, x_.back(), dxmax, plan.upper_count);
    fresh = low.points;
    fresh.insert(fresh.end(), up.points.begin(), up.points.end());
    if (place.lower_dense && place.upper_dense) {
      output_line(concat({" dense at outer boundaries, coarse at ", g12(0.5 * x_.back())}));
    } else {
      output_line(concat({" coarse at outer boundaries dense at ", g12(start)}));
    }
    output_line(concat({"lower part ", g12(plan.lower), " ", fmt_i(plan.lower_count, 4)}));
    output_line(concat({"upper part ", g12(plan.upper), " ", fmt_i(plan.upper_count, 4)}));
  } else {
    if (plan.count < 2) return;
    fresh.resize(static_cast<std::size_t>(plan.count));
    for (i64 j = 1; j <= plan.count; ++j)
      fresh[static_cast<std::size_t>(j - 1)] =
          x_.front() + static_cast<double>(j - 1) * width / static_cast<double>(plan.count - 1);
    fresh.back() = x_.back();
    output_line(concat({" linear grid ", " ", fmt_i(plan.count, 3)}));
  }
  interpolate(d, fresh);
}

void GridGenerator::interpolate(i64 definition, const std::vector<double>& fresh) {
  const i64 points = static_cast<i64>(fresh.size());
  i64 grid = 0;
  // Coordinates start at word 1 of the record, hence one word more than there are points.
  dtake(grid, points + 1, iw_);
  if (error_pending()) return;
  for (i64 j = 1; j <= points; ++j) storr(grid + j, iw_, fresh[static_cast<std::size_t>(j - 1)]);
  const std::span<const double> old(x_);
  for (const i64 lap : chain<DiffusionRecord>(iw_, iw_[definition + regrec::kFirstPhase])) {
    const i64 sf = iw_[lap + phrec::kSiteFractions];
    const i64 vf = iw_[lap + phrec::kVolumeFractions];
    const i64 m = sf > 0 ? counted_reals(iw_, sf).count() : 0;
    i64 fresh_sf = 0;
    i64 fresh_vf = 0;
    if (sf > 0) {
      dtake(fresh_sf, points * m + 2, iw_);
      // The count is stored before the values, as later readers take the number of constituents
      // from the record itself.
      counted_reals(iw_, fresh_sf).count() = m;
    }
    if (vf > 0) dtake(fresh_vf, points + 1, iw_);
    if (error_pending()) return;
    for (i64 j = 1; j <= points; ++j) {
      const double x = fresh[static_cast<std::size_t>(j - 1)];
      i64 i1 = 0;
      i64 i2 = 0;
      // i1 and i2 are the one-based old points between which the new value is interpolated; they
      // serve all constituents and the volume fraction at this x.
      dsridx(i1, i2, x, old, n_);
      const double x1 = x_[static_cast<std::size_t>(i1 - 1)];
      const double x2 = x_[static_cast<std::size_t>(i2 - 1)];
      for (i64 c = 1; c <= m; ++c) {
        storr(fresh_sf + yfarr::kPerPoint + (c - 1) * points + j, iw_,
              dinter(x, y(sf, c, i1), y(sf, c, i2), x1, x2));
      }
      if (vf > 0)
        storr(fresh_vf + j, iw_, dinter(x, loadr(vf + i1, iw_), loadr(vf + i2, iw_), x1, x2));
    }
    if (sf > 0) {
      // The size must match the old record, so it is computed from n_, not from the new number of
      // points.
      drels(sf, n_ * m + 2, iw_);
      iw_[lap + phrec::kSiteFractions] = fresh_sf;
    }
    if (vf > 0) {
      drels(vf, n_ + 1, iw_);
      iw_[lap + phrec::kVolumeFractions] = fresh_vf;
    }
    // Sites hold direct indices into the site fraction record. They are moved to the new record
    // and the new block length; with 40 points, running number 3 lies 80 words after the first
    // value.
    for (const i64 s : chain<DiffusionRecord>(iw_, iw_[lap + phrec::kSites]))
      iw_[s + siterec::kValueIndex] =
          fresh_sf + yfarr::kFirstValue + (iw_[s + siterec::kRunning] - 1) * points;
  }
  // The old size is needed for the release, so the region's point count is overwritten only
  // afterwards, together with the grid address.
  drels(iw_[definition + regrec::kGrid], n_ + 1, iw_);
  iw_[definition + regrec::kPoints] = points;
  iw_[definition + regrec::kGrid] = grid;
}

}  // namespace

// Relative test above 1e-6, absolute below. 0.5 and 0.501 differ (about 0.002 relative), 0.5 and
// 0.5004 do not; 1e-7 and 5e-7 count as equal although one is five times the other.
bool differs(double a, double b) {
  const double larger = std::abs(std::max(a, b));
  if (larger > kAbsoluteStep) return std::abs(a - b) / larger > kRelativeStep;
  return std::abs(a - b) > kAbsoluteStep;
}

// Finds the factor r for which n - 1 intervals starting with dx add up to l, by iterating r^(n-1)
// = 1 + (r-1)·l/dx from 1.01. For n = 4, l = 7 and dx = 1 it climbs toward 2, since 8 = 1 + 7. If
// dx exceeds the even interval, the first iterate falls below the start and is accepted, giving a
// factor near 1.
void volken_find_r(double& r, i64 n, double l, double dx) {
  const double c = dx > 0.0 ? l / dx : std::numeric_limits<double>::infinity();
  double a = kSearchStart;
  for (i64 k = 0; k < kSearchLimit; ++k) {
    const double next =
        std::exp(std::log(std::abs(1.0 + (a - 1.0) * c)) / static_cast<double>(n - 1));
    // Written as a negation so that NaN also ends the search. With dx = 0 the iterates become
    // infinite, their difference is NaN and r is infinite; plan_phase then cuts it to the bound.
    if (!(next - a > kSearchTolerance)) {
      r = next;
      return;
    }
    a = next;
  }
  // Without convergence in 100 rounds the factor means even spacing.
  r = 1.0;
}

// Builds the geometric grid and replaces its coarse end by even intervals once an interval exceeds
// dxmax. split stays 0 when nothing is replaced, which generate uses to choose the start of the
// upper half.
GeometricSplit volken_geo_grid(double r, double xa, double xb, double dxmax, i64 n) {
  GeometricSplit g;
  const std::vector<double> a = geometric(r, xa, xb, n);
  g.points = a;
  g.geometric = n;
  const auto at = [&](i64 j) { return a[static_cast<std::size_t>(j - 1)]; };
  if (r > 1.0) {
    for (i64 j = 1; j <= n - 1; ++j) {
      if (!(at(j + 1) - at(j) > dxmax)) continue;
      g.geometric = j;
      g.split = j;
      // Points 0, 1, 3, 7, 15 with dxmax = 3 split at j = 3, where the interval is 4. q = 8/3 +
      // 0.5 cut to 3, so the grid becomes 0, 1, 3, 7, 9.67, 12.33, 15: five points turn into
      // seven.
      const i64 q = static_cast<i64>((xb - at(j + 1)) / dxmax + 0.5);
      g.points.assign(a.begin(), a.begin() + j);
      if (q == 0) {
        // Only the last interval is too long: the grid ends at xb itself.
        g.tail = xb - at(j);
        g.linear = 1;
        g.points.push_back(xb);
        return g;
      }
      g.tail = (xb - at(j + 1)) / static_cast<double>(q);
      g.linear = q + 1;
      for (i64 t = 0; t <= q; ++t) g.points.push_back(at(j + 1) + static_cast<double>(t) * g.tail);
      g.points.back() = xb;
      return g;
    }
    return g;
  }
  if (n < 3) return g;
  // For r up to 1 the coarse end is the lower one, so the search runs down from the top. Points 0,
  // 8, 12, 14, 15 with dxmax = 3 split at j = 3; q = 3 gives 0, 4, 8, 12, and the geometric points
  // 14 and 15 follow.
  for (i64 j = n; j >= 3; --j) {
    if (!(at(j) - at(j - 1) > dxmax)) continue;
    // At least one interval up to A(j), so that the points increase.
    const i64 q = std::max<i64>(1, static_cast<i64>((at(j - 1) - xa) / dxmax + 0.5));
    g.tail = (at(j) - xa) / static_cast<double>(q);
    g.split = j;
    g.linear = q + 1;
    g.geometric = n - j;
    g.points.clear();
    for (i64 t = 0; t <= q; ++t) g.points.push_back(xa + static_cast<double>(t) * g.tail);
    g.points.back() = at(j);
    g.points.insert(g.points.end(), a.begin() + j, a.end());
    return g;
  }
  return g;
}

// Sets the composition of the phase in rez, reads its constituents back and keeps the largest
// value dtracd returns. Errors are cleared and leave zero, so a grid can still be planned.
void vok_get_max_dt(i64 phase, i64 set, const double* y, double& largest, Ws /*iw*/, Ws rova3,
                    Ws rez) {
  largest = 0.0;
  i64 s = set;
  gspyf(phase, s, y, rez);
  if (error_pending()) {
    reserr();
    return;
  }
  i64 sublattices = 0;
  std::array<i64, kSublattices> counts{};
  std::array<i64, kConstituents> species{};
  std::array<double, kConstituents> fractions{};
  std::array<double, kSublattices> sites{};
  std::array<double, 3> sums{};
  gsphs(phase, s, sublattices, counts.data(), species.data(), fractions.data(), sites.data(),
        sums.data(), rez);
  if (error_pending()) {
    reserr();
    return;
  }
  const i64 header = lgwvok(rez);
  const i64 vacancy = header > 0 ? rez[header + ddr::kVacancySpecies] : 0;
  // k runs on across the sublattices, because the species list is one flat sequence divided by
  // counts.
  i64 k = 0;
  for (i64 sub = 0; sub < sublattices && sub < static_cast<i64>(kSublattices); ++sub) {
    for (i64 j = 0; j < counts[static_cast<std::size_t>(sub)]; ++j, ++k) {
      const i64 sp = species[static_cast<std::size_t>(k)];
      if (sp == vacancy || ispsip(sp, phase, rez)) continue;
      std::array<i64, indy::kWords> index{};
      index[indy::kPhase - 1] = phase;
      index[indy::kSpecies - 1] = sp;
      index[indy::kSet - 1] = s;
      double d = 0.0;
      dtracd(d, index.data(), rova3, rez);
      // A species whose evaluation fails counts as zero, and the others still compete for the
      // largest value.
      if (error_pending()) {
        reserr();
        d = 0.0;
      }
      largest = std::max(largest, d);
    }
  }
}

void volken_check_grid(i64 points, double bound, i64 lts, Ws /*small*/, Ws iw, Ws rova3, Ws rez,
                       Ws /*scratch*/) {
  if (lts <= 0) return;
  vok_tag_inactive(lts, iw, rova3, rez);
  const double time = loadr(lts + tsrec::kTime, iw);
  i64 ierr = 0;
  // The conditions at this time step's time must be in rez before generate runs, since the
  // diffusivities are evaluated there.
  std::array<double, 2> tp = {dctemp(time, 0.0, ierr, iw), dcpres(time, ierr, iw)};
  puttp(tp.data(), rez);
  if (error_pending()) reserr();

  const i64 first_cell = iw[lts + tsrec::kFirstCell];
  // Both flags apply to all regions of all cells. A second cell or a non-zero upper boundary entry
  // makes upper ends dense, a non-zero lower entry makes lower ends dense.
  bool lower_flag = false;
  bool upper_flag = first_cell > 0 && iw[first_cell + cellrec::kNext] != 0;
  if (const i64 entry = iw[dws::kGlobalList]; entry > 0) {
    if (const i64 pair = iw[entry + glist::kBoundaries]; pair > 0) {
      lower_flag = iw[pair + glist::kLower] != 0;
      if (iw[pair + glist::kUpper] != 0) upper_flag = true;
    }
  }
  GridGenerator generator(points, bound, iw[dws::kModelSelection] == 1, iw, rova3, rez);
  for (const i64 cell : chain<DiffusionRecord>(iw, first_cell)) {
    // Widths and region count are gathered for the whole cell first, including regions that keep
    // their grid, because generate sets each region's share against this total.
    RegionPlace place;
    for (const i64 link : chain<DiffusionRecord>(iw, iw[cell + cellrec::kFirstLink])) {
      const i64 d = iw[link + linkrec::kRegion];
      if (d == 0) continue;
      ++place.regions;
      const i64 grid = iw[d + regrec::kGrid];
      const i64 n = iw[d + regrec::kPoints];
      if (grid > 0 && n > 0) place.total += loadr(grid + n, iw) - loadr(grid + 1, iw);
    }
    i64 i = 0;
    for (const i64 link : chain<DiffusionRecord>(iw, iw[cell + cellrec::kFirstLink])) {
      ++i;
      const i64 next = iw[link + linkrec::kNext];
      const bool last = next == 0 || iw[next + linkrec::kRegion] == 0;
      // Region i lies between boundaries i and i + 1, so an entry marked -1 at boundary 3 makes
      // region 2 dense above and region 3 dense below.
      bool inactive_below = false;
      bool inactive_above = false;
      for (const i64 e : chain<DiffusionRecord>(iw, iw[cell + cellrec::kDrivingForces])) {
        if (iw[e + dfrec::kToEvaluate] != -1) continue;
        if (iw[e + dfrec::kBoundary] == i) inactive_below = true;
        if (iw[e + dfrec::kBoundary] == i + 1) inactive_above = true;
      }
      const i64 d = iw[link + linkrec::kRegion];
      if (d == 0 || iw[d + regrec::kAutomaticGrid] != 1) continue;
      // Cleared before the work, so the region is not generated again unless the flag is set anew.
      iw[d + regrec::kAutomaticGrid] = 0;
      place.definition = d;
      place.lower_dense = lower_flag || i > 1 || inactive_below;
      place.upper_dense = upper_flag || !last || inactive_above;
      generator.generate(place);
    }
  }
}

}  // namespace vn
