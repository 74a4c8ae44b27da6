#include "diffusion/classic/grid_end_growth.hpp"

#include <cmath>
#include <vector>

#include "diffusion/classic/region_point_arrays.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "support/record_chain.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

constexpr i64 kMostNewPoints = 32;

// The number of points that a displacement d adds beside an end interval
// of length `interval`: 1 to 32, so that the new spacing is at least the
// old interval over 1.01.
i64 added_points(double d, double interval) {
  const double q = std::fabs(d) / (interval * 1.01);
  if (q >= static_cast<double>(kMostNewPoints)) return kMostNewPoints;
  if (!(q > 1.0)) return 1;  // also an interval of length 0
  return static_cast<i64>(q);
}

void move_end(i64 ldef, i64 point, double d, Ws iw) {
  const RegionView def(iw, ldef);
  const i64 grid = def[regrec::kGrid];
  storr(grid + point, iw, loadr(grid + point, iw) + d);
  for (const i64 p : chain<DiffusionRecord>(iw, def[regrec::kFirstPhase])) {
    const PhaseView lap(iw, p);
    const i64 pp = lap[phrec::kVolumeFractions];
    if (pp > 0 && is_profile_phase(lap[phrec::kType])) storr(pp + point, iw, 0.0);
  }
}

// Adds ml points below and mu points above the n old points for the
// displacements dl and du of the two ends.
void add_points(i64 ldef, i64 ml, double dl, i64 mu, double du, Ws iw) {
  const std::vector<double> x = region_grid(ldef, iw);
  const i64 n = static_cast<i64>(x.size());
  std::vector<double> xn;
  std::vector<PointSource> from;
  xn.reserve(static_cast<std::size_t>(ml + n + mu));
  from.reserve(xn.capacity());
  for (i64 k = 1; k <= ml; ++k) {
    xn.push_back(x.front() + dl * static_cast<double>(ml - k + 1) / static_cast<double>(ml));
    from.push_back({1, 0.0, true});
  }
  for (i64 i = 1; i <= n; ++i) {
    xn.push_back(x[static_cast<std::size_t>(i - 1)]);
    from.push_back({i, 0.0, false});
  }
  for (i64 k = 1; k <= mu; ++k) {
    xn.push_back(x.back() + du * static_cast<double>(k) / static_cast<double>(mu));
    from.push_back({n, 0.0, true});
  }
  regrid_region(ldef, xn, from, RegridPhases::kProfilePhases, iw);
}

}  // namespace

void dmv1pb(i64 ldef, double vl, double dt, Ws iw) { move_end(ldef, 1, vl * dt, iw); }

void dmv1pe(i64 ldef, i64 npts, double vu, double dt, Ws iw) { move_end(ldef, npts, vu * dt, iw); }

void dad1pb(i64 ldef, i64 npts, double vl, double dt, Ws iw, double*) {
  if (npts < 2) return;
  const std::vector<double> x = region_grid(ldef, iw);
  add_points(ldef, added_points(vl * dt, x[1] - x[0]), vl * dt, 0, 0.0, iw);
}

void dad1pe(i64 ldef, i64 npts, double vu, double dt, Ws iw, double*) {
  if (npts < 2) return;
  const std::vector<double> x = region_grid(ldef, iw);
  const std::size_t n = x.size();
  add_points(ldef, 0, 0.0, added_points(vu * dt, x[n - 1] - x[n - 2]), vu * dt, iw);
}

void dadd2p(i64 ldef, i64 npts, double vl, double vu, double dt, Ws iw, double*) {
  if (npts < 2) return;
  const std::vector<double> x = region_grid(ldef, iw);
  const std::size_t n = x.size();
  add_points(ldef, added_points(vl * dt, x[1] - x[0]), vl * dt,
             added_points(vu * dt, x[n - 1] - x[n - 2]), vu * dt, iw);
}

}  // namespace vn
