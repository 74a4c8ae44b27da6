/*
 * Moves a region's stored data from one set of grid points to another inside the integer
 * workspace. Each array is rebuilt the same way: take a new block, fill it from the old one
 * through the point sources, release the old block, then store the new index in its owner. The
 * phases go first; the grid and the point count change last.
 */
#include "diffusion/classic/region_point_arrays.hpp"

#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/site_fraction_profiles.hpp"
#include "support/record_chain.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

// The value of a new point from the n old values stored from word `first`.
double value_at(i64 first, i64 n, const PointSource& s, Ws iw) {
  // Points count from 1, so point 2 with t = 0.25 between stored values 10 and 14 gives 11.
  const double lo = loadr(first + s.from - 1, iw);
  // The last old point has no right neighbour, so its value is returned whatever t is; reading on
  // would leave this profile.
  if (s.t == 0.0 || s.from >= n) return lo;
  const double hi = loadr(first + s.from, iw);
  return lo + s.t * (hi - lo);
}

}  // namespace

bool is_profile_phase(i64 kind) {
  return kind == phrec::kMatrix || kind == phrec::kSpheroid || kind == phrec::kSecondMatrix;
}

std::vector<double> region_grid(i64 ldef, Ws iw) {
  const RegionView def(iw, ldef);
  const i64 n = def[regrec::kPoints];
  const i64 grid = def[regrec::kGrid];
  // A region without points or without a grid array gives an empty vector.
  std::vector<double> x(static_cast<std::size_t>(n > 0 && grid > 0 ? n : 0));
  for (std::size_t i = 0; i < x.size(); ++i) x[i] = loadr(grid + static_cast<i64>(i) + 1, iw);
  return x;
}

void store_region_grid(i64 ldef, const std::vector<double>& x, Ws iw) {
  const i64 grid = RegionView(iw, ldef)[regrec::kGrid];
  for (std::size_t i = 0; i < x.size(); ++i) storr(grid + static_cast<i64>(i) + 1, iw, x[i]);
}

void regrid_region(i64 ldef, const std::vector<double>& xn, const std::vector<PointSource>& sources,
                   RegridPhases which, Ws iw) {
  const RegionView def(iw, ldef);
  const i64 n = def[regrec::kPoints];
  const i64 nn = static_cast<i64>(xn.size());
  for (const i64 p : chain<DiffusionRecord>(iw, def[regrec::kFirstPhase])) {
    const PhaseView lap(iw, p);
    // A skipped phase keeps its present arrays, still laid out for n points.
    if (which == RegridPhases::kProfilePhases && !is_profile_phase(lap[phrec::kType])) continue;
    const i64 sf = lap[phrec::kSiteFractions];
    if (sf > 0) {
      const i64 nc = iw[sf + kArrayCount];
      i64 a = 0;
      dtake(a, nn * nc + 2, iw);
      if (a <= 0) return;
      iw[a + kArrayCount] = nc;
      for (i64 k = 0; k < nc; ++k) {
        for (i64 i = 0; i < nn; ++i) {
          const PointSource& source = sources[static_cast<std::size_t>(i)];
          // Values lie constituent by constituent, so constituent k starts k * nn words into the
          // new profile but k * n into the old.
          storr(a + yfarr::kFirstValue + k * nn + i, iw,
                value_at(sf + yfarr::kFirstValue + k * n, n, source, iw));
        }
      }
      for (const i64 c : chain<DiffusionRecord>(iw, lap[phrec::kSites])) {
        i64& first = SiteView(iw, c)[siterec::kValueIndex];
        if (first > 0 && n > 0)
          first = a + yfarr::kFirstValue + (first - sf - yfarr::kFirstValue) / n * nn;
      }
      drels(sf, iw[sf], iw);
      lap[phrec::kSiteFractions] = a;
    }
    const i64 pp = lap[phrec::kVolumeFractions];
    if (pp > 0) {
      i64 a = 0;
      dtake(a, nn + 1, iw);
      if (a <= 0) return;
      for (i64 i = 0; i < nn; ++i) {
        const PointSource& s = sources[static_cast<std::size_t>(i)];
        storr(a + 1 + i, iw, s.fresh ? 0.0 : value_at(pp + 1, n, s, iw));
      }
      drels(pp, iw[pp], iw);
      lap[phrec::kVolumeFractions] = a;
    }
  }
  i64 g = 0;
  dtake(g, nn + 1, iw);
  if (g <= 0) return;
  for (i64 i = 0; i < nn; ++i) storr(g + 1 + i, iw, xn[static_cast<std::size_t>(i)]);
  if (def[regrec::kGrid] > 0) drels(def[regrec::kGrid], iw[def[regrec::kGrid]], iw);
  def[regrec::kGrid] = g;
  def[regrec::kPoints] = nn;
}

}  // namespace vn
