/*
 * Refines the end interval of an existing region where it meets a thin neighbour. Both entry
 * points share one routine, which reads the two grids, builds a longer grid for the existing
 * region and interpolates its profiles onto it through regrid_region. A missing record raises an
 * error, while a grid of fewer than two points or an end interval already narrow enough ends the
 * call silently.
 */
#include "diffusion/classic/thin_region_points.hpp"

#include <string_view>
#include <vector>

#include "diffusion/classic/region_point_arrays.hpp"
#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "support/error_state.hpp"
#include "support/host_messages.hpp"
#include "support/packed_text.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

// Where the values of the new grid xn come from on the old grid x (which
// xn contains): the straight line between the old neighbours.
std::vector<PointSource> sources(const std::vector<double>& x, const std::vector<double>& xn) {
  std::vector<PointSource> from(xn.size());
  // The index is not reset between points, so xn must not descend; x needs at least two points,
  // which the caller checks.
  std::size_t j = 1;
  for (std::size_t i = 0; i < xn.size(); ++i) {
    while (j + 1 < x.size() && x[j] < xn[i]) ++j;
    const double span = x[j] - x[j - 1];
    // The weight is 0 at x[j - 1] and 1 at x[j]. With x = {0, 10, 20}, the new point 2 gives j =
    // 1, t = 0.2, and the old point 10 gives j = 1, t = 1, keeping its value.
    const double t = span != 0.0 ? (xn[i] - x[j - 1]) / span : 0.0;
    from[i] = {static_cast<i64>(j), t, false};
  }
  return from;
}

// The definition record of region record r with its grid, or an error
// naming what is missing.
RegionView region_of(i64 r, std::string_view record, std::string_view definition,
                     std::string_view grid, std::string_view routine, Ws iw) {
  if (r <= 0) {
    st1err(1234, routine, record);
    return {};
  }
  const i64 d = LinkView(iw, r)[linkrec::kRegion];
  if (d <= 0) {
    st1err(1234, routine, definition);
    return {};
  }
  const RegionView def(iw, d);
  if (def[regrec::kGrid] <= 0) {
    st1err(1234, routine, grid);
    return {};
  }
  return def;
}

void add_two_points(bool lower, i64 lir, i64 nir, std::string& name, Ws iw) {
  const std::string_view routine = lower ? "DADGPU" : "DADGPL";
  const RegionView thin = region_of(nir, "NIR = 0 ", "NRG = 0 ", "NGR = 0 ", routine, iw);
  if (!thin) return;
  const RegionView wide = region_of(lir, "LIR = 0 ", "LRG = 0 ", "LGR = 0 ", routine, iw);
  if (!wide) return;
  const std::vector<double> t = region_grid(thin.address(), iw);
  const std::vector<double> x = region_grid(wide.address(), iw);
  if (t.size() < 2 || x.size() < 2) return;
  const double width = t.back();
  // The thin region's interval at the common interface.
  const double d = lower ? t.back() - t[t.size() - 2] : t[1] - t[0];
  const std::size_t m = x.size();
  const double next = lower ? x[1] - x[0] : x[m - 1] - x[m - 2];
  // Otherwise the point at distance width would reach or pass the next old point and break the
  // grid order; the negated test also stops on a NaN.
  if (!(next > width)) return;
  name = wide.text(regrec::kName);
  logtofileandfirelogevent(output_unit(), concat({" ADDING 2 POINTS TO GRID IN ", lower ? "LOWER" : "UPPER",
                                                  " PART OF REGION ", name}));
  std::vector<double> xn;
  xn.reserve(m + 2);
  // For x = {0, 10, 20} and t = {0, 0.5, 2}, the lower case gives {0, 1.5, 2, 10, 20} and the
  // upper {0, 10, 18, 19.5, 20}.
  if (lower) {
    xn = {x[0], x[0] + d, x[0] + width};
    xn.insert(xn.end(), x.begin() + 1, x.end());
  } else {
    xn.assign(x.begin(), x.end() - 1);
    xn.push_back(x[m - 1] - width);
    xn.push_back(x[m - 1] - d);
    xn.push_back(x[m - 1]);
  }
  regrid_region(wide.address(), xn, sources(x, xn), RegridPhases::kAllPhases, iw);
}

}  // namespace

// Here the thin region lies below, so its last interval is the one copied across the interface.
void dadgpu(i64 lir, i64 nir, std::string& name, double*, double*, Ws iw, i64) {
  add_two_points(true, lir, nir, name, iw);
}

// The thin region lies above, so its first interval is used.
void dadgpl(i64 lir, i64 nir, std::string& name, double*, double*, Ws iw, i64) {
  add_two_points(false, lir, nir, name, iw);
}

}  // namespace vn
