/*
 * Moves the points of a region's grid along with its two ends and, where the settings allow,
 * carries the phases' profiles over to the new grid. dskrkg works in units of the last coordinate:
 * it lets remap_phases rewrite the site fractions while the old grid is still at hand, then moves
 * the points and stores them. shift_region_ends wraps it for plain displacements and afterwards
 * restores a grid that starts at 0.
 */
#include "diffusion/classic/grid_redistribution.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "diffusion/classic/profile_remap.hpp"
#include "diffusion/classic/region_point_arrays.hpp"
#include "diffusion/data/back_conversion_equilibria.hpp"
#include "database/component_queries.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/fatal_stop.hpp"
#include "diffusion/data/grid_point_equilibria.hpp"
#include "diffusion/data/site_fraction_conversions.hpp"
#include "diffusion/data/site_fraction_profiles.hpp"
#include "diffusion/data/u_fraction_conversions.hpp"
#include "support/error_state.hpp"
#include "support/record_chain.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

// A region smaller than this share of its cell (to the power g + 1) is
// only redistributed: its profiles are too short to remap.
constexpr double kSmallestRemappedShare = 0.005;

i64 independent_elements(PhaseView lap, Ws iw) {
  i64 ne = 0;
  for (const i64 e : chain<DiffusionRecord>(iw, lap[phrec::kElements])) {
    if (ElementView(iw, e)[elrec::kRole] == 1) ++ne;
  }
  return ne;
}

// Remaps the independent elements' u-fraction profiles of every matrix,
// spheroid and second-matrix phase of the region onto the grid that the
// displacements dl·dt and du·dt (in units of the region width) give; the
// old coordinates xo are normalised and absolute. dl or du may be set to 0.
void remap_phases(i64 ldef, const std::vector<double>& xo, double& dl, double& du,
                  double dt, i64 g, Ws iw, Ws pw, Ws gw, Ws sw) {
  const i64 n = static_cast<i64>(xo.size());
  const auto un = static_cast<std::size_t>(n);
  std::vector<double> xn(un), p(un), pn(un), w1(un), w2(un);
  for (const i64 l : chain<DiffusionRecord>(iw, RegionView(iw, ldef)[regrec::kFirstPhase])) {
    const PhaseView lap(iw, l);
    if (!is_profile_phase(lap[phrec::kType])) continue;
    const i64 sf = lap[phrec::kSiteFractions];
    if (sf <= 0) continue;
    const i64 nc = iw[sf + kArrayCount];
    const i64 ne = independent_elements(lap, iw);
    if (ne < 1 || nc < 1) continue;
    const auto une = static_cast<std::size_t>(ne);
    std::vector<double> y(static_cast<std::size_t>(nc)), u(une);
    std::vector<double> profiles(une * un);  // element-major
    // The profiles of all points are gathered before any point is written back, because the remap
    // needs each element's whole old profile.
    for (i64 i = 1; i <= n; ++i) {
      dlyfw(ldef, l, i, y.data(), iw);
      spy2ie(y.data(), u.data(), l, iw, pw, gw);
      for (std::size_t k = 0; k < une; ++k) profiles[k * un + static_cast<std::size_t>(i - 1)] = u[k];
    }
    for (std::size_t k = 0; k < une; ++k) {
      double* column = profiles.data() + k * un;
      std::copy(column, column + n, p.begin());
      const auto [lowest, highest] = std::minmax_element(p.begin(), p.end());
      // The old extremes bound the remapped values below, so the remap cannot create a new minimum
      // or maximum.
      const double low = *lowest, high = *highest;
      i64 split = 0;
      if (dzero(du)) {
        dnewgr(n, dl, du, dt, g, split, xo.data(), p.data(), xn.data(), pn.data(), w1.data(), w2.data());
      } else if (dzero(dl)) {
        dnewgl(n, dl, du, dt, g, split, xo.data(), p.data(), xn.data(), pn.data(), w1.data(), w2.data());
      } else {
        dnewgr(n, dl, du, dt, g, split, xo.data(), p.data(), xn.data(), pn.data(), w1.data(), w2.data());
        // With both ends moving, dnewgl takes the result of dnewgr as its input profile.
        p = pn;
        dnewgl(n, dl, du, dt, g, split, xo.data(), p.data(), xn.data(), pn.data(), w1.data(), w2.data());
      }
      for (std::size_t i = 0; i < un; ++i) column[i] = std::clamp(pn[i], low, high);
    }
    for (i64 i = 1; i <= n; ++i) {
      for (std::size_t k = 0; k < une; ++k) u[k] = profiles[k * un + static_cast<std::size_t>(i - 1)];
      // The stored fractions of point i are loaded again because y still holds those of another
      // point; spie2y gets them along with the new u-fractions.
      dlyfw(ldef, l, i, y.data(), iw);
      const GridPointConversionScope at_point(i);
      spie2y(y.data(), u.data(), l, iw, pw, gw, sw);
      dsyfw(ldef, l, i, y.data(), iw);
    }
  }
}

}  // namespace

// With a = 1 and b = 2 the result is 1, about 18.85 or about 29.32 for g = 0, 1 or 2. Constant
// factors cancel where two sizes of the same geometry are divided.
double span_size(double a, double b, i64 g) {
  if (g == 0) return b - a;
  if (g == 1) return 6.28318530718 * (b * b - a * a);
  return 4.188790204786667 * (b * b * b - a * a * a);
}

void dskrkg(i64 lrg, i64 ldef, i64 npts, double vl, double vu, double dt, double csize, Ws iw,
            double*, double*, Ws pw, Ws gw, Ws sw) {
  std::vector<double> x = region_grid(ldef, iw);
  const i64 n = std::min<i64>(npts, static_cast<i64>(x.size()));
  if (n < 2 || !(x[static_cast<std::size_t>(n - 1)] != 0.0)) return;
  x.resize(static_cast<std::size_t>(n));
  const double h = 1.0 / x.back();
  double dl = vl * h, du = vu * h;
  const double xl = x.front() * h + dl * dt;
  const double xu = 1.0 + du * dt;
  if (xl >= xu) {
    // The ends passed each other: only they move.
    const double width = x.back();
    x.front() = xl * width;
    x.back() = xu * width;
    store_region_grid(ldef, x, iw);
    return;
  }
  const double pos = LinkView(iw, lrg)[linkrec::kPosition];
  std::vector<double> b(x.size());
  // b holds absolute positions in units of the last coordinate; the remap needs them because in
  // curved geometries the amount at a point depends on its distance from the origin.
  for (std::size_t k = 0; k < x.size(); ++k) b[k] = (x[k] + pos) * h;

  const i64 g = iw[dws::kGeometry];
  const i64 m = iw[dws::kMainRecord];
  const double size = span_size(x.front() + pos, x.back() + pos, g);
  const i64 first = RegionView(iw, ldef)[regrec::kFirstPhase];
  // Each condition can turn the remap off while the points still move. The share limit follows the
  // geometry: 0.005 of the cell for g = 0, 0.000025 for g = 1 and 0.000000125 for g = 2.
  const bool remap =
      vokgs.linear_grid_motion == 0 && dzero(MainView(iw, m)[mainrec::kFluxCorrection] - 1.0) && csize > 0.0 &&
      !(size / csize < std::pow(kSmallestRemappedShare, static_cast<double>(g + 1))) &&
      first > 0 && !dcipis(PhaseView(iw, first)[phrec::kPhase], gw);
  // This must come before the grid is stored. dl and du go by reference, so the loop below moves
  // the points by the values the remap leaves.
  if (remap) remap_phases(ldef, b, dl, du, dt, g, iw, pw, gw, sw);

  const double b1 = b.front(), bn = b.back();
  for (std::size_t k = 0; k < x.size(); ++k) {
    // The first point moves by dl·dt, the last by du·dt. On a span from 0 to 1 with shifts 0.1 and
    // -0.1, the point at 0.25 moves by 0.05 and the middle one stays.
    const double moved = b[k] + ((b[k] - b1) * du + (bn - b[k]) * dl) * dt / (bn - b1);
    x[k] = moved / h - pos;
  }
  store_region_grid(ldef, x, iw);
}

void shift_region_ends(i64 lr, double lower, double upper, double csize, Ws iw, Ws pw, Ws gw,
                       Ws sw) {
  const i64 ldef = LinkView(iw, lr)[linkrec::kRegion];
  if (ldef <= 0) return;
  const std::vector<double> x = region_grid(ldef, iw);
  // Written as negated comparisons so that a NaN displacement is refused too.
  if (x.size() < 2 || !(x.back() - x.front() - lower + upper > 0.0) || !(x.back() > x.front())) {
    st2err(1234, "DSKRKG", "REGION WIDTH NOT POSITIVE");
    return;
  }
  dskrkg(lr, ldef, static_cast<i64>(x.size()), lower, upper, 1.0, csize, iw, nullptr, nullptr, pw,
         gw, sw);
  std::vector<double> moved = region_grid(ldef, iw);
  // dskrkg leaves the position alone, so a lower shift of 0.2 leaves the first point at 0.2.
  // Moving that offset into the position, say from 5 to 5.2, keeps every absolute coordinate.
  const double x1 = moved.front();
  for (double& v : moved) v -= x1;
  store_region_grid(ldef, moved, iw);
  LinkView(iw, lr)[linkrec::kPosition] += x1;
}

}  // namespace vn
