/*
 * Thins region grids between timesteps by dropping points that their neighbours can stand in for.
 * dremgp picks the cells and regions, thin_region loads the grid and its site-fraction profiles,
 * and kept_points decides which old indices survive. The decision is made on copies: the workspace
 * changes only when regrid_region receives the surviving coordinates, each with the old point it
 * comes from.
 */
#include "diffusion/classic/grid_point_removal.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "diffusion/classic/region_point_arrays.hpp"
#include "database/component_queries.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/site_fraction_profiles.hpp"
#include "support/host_messages.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

struct RemovalSettings {
  double arel;     // MAX RELATIVE ERROR
  double aabs;     // MAX ABSOLUTE ERROR
  double zone;     // share of the region at each end kept denser
  double spacing;  // target spacing in units of the region width
};

// The profiles of every constituent of the region's matrix, spheroid and
// second-matrix phases, each n values.
std::vector<std::vector<double>> region_profiles(i64 ldef, i64 n, Ws iw) {
  std::vector<std::vector<double>> rows;
  for (const i64 p : chain<DiffusionRecord>(iw, RegionView(iw, ldef)[regrec::kFirstPhase])) {
    const PhaseView lap(iw, p);
    if (!is_profile_phase(lap[phrec::kType])) continue;
    const i64 sf = lap[phrec::kSiteFractions];
    if (sf <= 0) continue;
    // Values lie constituent by constituent, n to a block, so n must be the count the array was
    // stored with. With n = 50, the fourth point (i = 3) of the third constituent (k = 2) is at
    // offset 103.
    for (i64 k = 0; k < iw[sf + kArrayCount]; ++k) {
      std::vector<double> y(static_cast<std::size_t>(n));
      for (i64 i = 0; i < n; ++i) {
        y[static_cast<std::size_t>(i)] = loadr(sf + yfarr::kFirstValue + k * n + i, iw);
      }
      rows.push_back(std::move(y));
    }
  }
  return rows;
}

// The points of one region that stay (0-based indices of the old grid).
std::vector<std::size_t> kept_points(const std::vector<double>& xo,
                                     const std::vector<std::vector<double>>& rows,
                                     const RemovalSettings& s) {
  // Dividing by the last coordinate puts the upper end at 1, so the spacing and zone limits are
  // shares of it. That coordinate must not be zero, which thin_region checks.
  std::vector<double> x = xo;
  const double width = xo.back();
  for (double& v : x) v /= width;
  std::vector<std::size_t> keep(x.size());
  for (std::size_t i = 0; i < keep.size(); ++i) keep[i] = i;
  // x and keep shrink together: entry m of both is the same surviving point, while keep[m] still
  // indexes the unshortened profiles.
  auto remove = [&](std::size_t m) {
    x.erase(x.begin() + static_cast<std::ptrdiff_t>(m));
    keep.erase(keep.begin() + static_cast<std::ptrdiff_t>(m));
  };
  // Compares every profile at m with the line through its present neighbours; points removed
  // earlier are not tested again. With neighbours 0.20 and 0.30 and f = 0.5 the line gives 0.25,
  // so a stored 0.251 passes if aabs is at least 0.001 or arel (in percent) at least 0.4.
  auto straight = [&](std::size_t m) {
    const std::size_t a = keep[m - 1], b = keep[m], c = keep[m + 1];
    const double f = (x[m] - x[m - 1]) / (x[m + 1] - x[m - 1]);
    for (const std::vector<double>& y : rows) {
      const double d = y[a] + (y[c] - y[a]) * f - y[b];
      if (std::fabs(d) <= s.aabs) continue;
      if (y[b] != 0.0 && std::fabs(d / y[b]) <= s.arel * 0.01) continue;
      return false;
    }
    return true;
  };
  auto in_end_zone = [&](std::size_t m) {
    return !(s.zone * x.back() < x[m] && x[m] < (1.0 - s.zone) * x.back());
  };
  // First pass: straight profiles on a dense grid; the point next to the
  // upper end stays.
  if (x.size() >= 4) {
    // Each removal gives the points beside it new neighbours, so the scan starts again from the
    // lower end until it removes nothing or three points are left.
    for (bool removed = true; removed && x.size() >= 4;) {
      removed = false;
      for (std::size_t m = 1; m + 2 < x.size(); ++m) {  // M = 2 .. J - 2
        const double gap = x[m + 1] - x[m - 1];
        // With a spacing of 0.02 and a zone of 0.1, a straight interior point goes when its
        // neighbours are 0.015 apart, but one at x = 0.05 needs them within 0.002.
        if (!straight(m) || gap > s.spacing) continue;
        if (in_end_zone(m) && !(gap <= s.zone * s.spacing)) continue;
        remove(m);
        removed = true;
        break;
      }
    }
  }
  // Second pass: points on tiny intervals.
  if (x.size() > 2) {
    // Here only the interval above a point counts, not the profiles. For a span of 1 and aabs =
    // 0.001, an interior interval up to 0.001 is tiny, one in an end zone only up to 0.000001.
    const double t = (x.back() - x.front()) * s.aabs;
    for (bool removed = true; removed && x.size() >= 3;) {
      removed = false;
      for (std::size_t m = 1; m + 1 < x.size(); ++m) {  // M = 2 .. J - 1
        const double interval = x[m + 1] - x[m];
        const bool end_zone = x[m] >= (1.0 - s.zone) * x.back() || x[m] <= s.zone * x.back();
        if (!(interval <= t) || (end_zone && !(interval <= s.aabs * t))) continue;
        remove(m);
        removed = true;
        break;
      }
    }
  }
  return keep;
}

// Thins one region; the points removed.
i64 thin_region(i64 ldef, const RemovalSettings& base, i64 removal_number, Ws iw) {
  const std::vector<double> x = region_grid(ldef, iw);
  const i64 n = static_cast<i64>(x.size());
  if (n < 3 || !(x.back() > 0.0)) return 0;
  const std::vector<std::vector<double>> rows = region_profiles(ldef, n, iw);
  // With no profile to compare, every point would pass as straight.
  if (rows.empty()) return 0;
  RemovalSettings s = base;
  // For a grid that starts at 0, a removal number of 50 gives 0.02.
  s.spacing = (1.0 - x.front() / x.back()) / static_cast<double>(removal_number);
  const std::vector<std::size_t> keep = kept_points(x, rows, s);
  if (static_cast<i64>(keep.size()) == n) return 0;
  std::vector<double> xn(keep.size());
  std::vector<PointSource> from(keep.size());
  for (std::size_t i = 0; i < keep.size(); ++i) {
    xn[i] = x[keep[i]];
    from[i] = {static_cast<i64>(keep[i]) + 1, 0.0, false};
  }
  regrid_region(ldef, xn, from, RegridPhases::kProfilePhases, iw);
  return n - static_cast<i64>(keep.size());
}

}  // namespace

void dremgp(i64 lts, i64 mode, double*, double*, Ws iw, Ws gw) {
  const MainView main(iw, iw[dws::kMainRecord]);
  const i64 removal_number = main[mainrec::kGridpointRemoval];
  if (removal_number < 1) return;
  const RemovalSettings settings{main[mainrec::kMaxRelativeError],
                                 main[mainrec::kMaxAbsoluteError],
                                 main[mainrec::kInterfaceFraction], 0.0};
  bool any = false;
  for (const i64 lc : chain<DiffusionRecord>(iw, TimeStepView(iw, lts)[tsrec::kFirstCell])) {
    const CellView cell(iw, lc);
    if (cell[cellrec::kLastBoundary] <= 2 && mode != 1) continue;
    i64 regions = 0, first = 0;
    for (const i64 lr : chain<DiffusionRecord>(iw, cell[cellrec::kFirstLink])) {
      const i64 ldef = LinkView(iw, lr)[linkrec::kRegion];
      if (ldef <= 0) continue;
      if (++regions == 1) first = ldef;
    }
    if (regions == 1) {
      // A single region is thinned only when its phase can vary in
      // composition.
      const i64 lap = RegionView(iw, first)[regrec::kFirstPhase];
      if (lap <= 0 || dcipis(PhaseView(iw, lap)[phrec::kPhase], gw)) continue;
    }
    for (const i64 lr : chain<DiffusionRecord>(iw, cell[cellrec::kFirstLink])) {
      const i64 ldef = LinkView(iw, lr)[linkrec::kRegion];
      if (ldef <= 0) continue;
      const i64 removed = thin_region(ldef, settings, removal_number, iw);
      if (removed == 0) continue;
      any = true;
      const std::string name = RegionView(iw, ldef).text(regrec::kName);
      logtofileandfirelogevent(
          output_unit(),
          concat({" ", std::to_string(removed), "  GRIDPOINT(S) REMOVED FROM CELL #",
                  std::to_string(cell[cellrec::kNumber]), "   REGION: ", trim_controls(name)}));
    }
  }
  if (any) output_line("");
}

}  // namespace vn
