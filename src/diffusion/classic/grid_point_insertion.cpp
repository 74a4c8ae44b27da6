#include "diffusion/classic/grid_point_insertion.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "diffusion/classic/grid_point_limit.hpp"
#include "diffusion/classic/region_point_arrays.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "support/error_state.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

// Intervals are compared with this share of the region's width.
constexpr double kWidthShare = 1.0 / 21.0;

bool has_per_point_array(i64 ldef, Ws iw) {
  for (const i64 p : chain<DiffusionRecord>(iw, RegionView(iw, ldef)[regrec::kFirstPhase])) {
    if (PhaseView(iw, p)[phrec::kVolumeFractions] > 0) return true;
  }
  return false;
}

// The points added to one region; 0 when none, and none when the region
// would pass the classic model's limit (error 1234 written, the region
// left as it was).
i64 split_long_intervals(i64 ldef, Ws iw) {
  const std::vector<double> x = region_grid(ldef, iw);
  const std::size_t n = x.size();
  if (n < 2) return 0;
  double h = x.back() * kWidthShare;
  double smallest = x[1] - x[0];
  for (std::size_t j = 1; j + 1 < n; ++j) smallest = std::min(smallest, x[j + 1] - x[j]);
  h = std::max(h, smallest);
  if (!(h > 0.0)) return 0;
  // Every new point lies inside one old interval, where the midpoints of
  // midpoints are the straight line between the two old values.
  std::vector<double> xn = x;
  std::vector<i64> old_left(n);
  for (std::size_t i = 0; i < n; ++i) old_left[i] = static_cast<i64>(i) + 1;
  std::size_t start = 0;  // 0-based index of the first interval to look at
  for (;;) {
    std::size_t j = start;
    while (j + 1 < xn.size() && !(xn[j + 1] - xn[j] > h)) ++j;
    if (j + 1 >= xn.size()) break;
    const std::size_t last = xn.size() - 2;
    xn.insert(xn.begin() + static_cast<std::ptrdiff_t>(j) + 1, 0.5 * (xn[j] + xn[j + 1]));
    old_left.insert(old_left.begin() + static_cast<std::ptrdiff_t>(j) + 1, old_left[j]);
    if (j == last) {
      start = last + 1;
    } else if (j == 0) {
      start = 2;
    }
  }
  const i64 added = static_cast<i64>(xn.size() - n);
  if (added == 0) return 0;
  if (!fits_the_classic_model(static_cast<i64>(xn.size()))) {
    st1err(1234, "DRADGP",
           classic_grid_limit_text(RegionView(iw, ldef).text(regrec::kName),
                                   static_cast<i64>(xn.size()), true));
    return 0;
  }
  std::vector<PointSource> from(xn.size());
  for (std::size_t i = 0; i < xn.size(); ++i) {
    const i64 k = old_left[i];
    const double lo = x[static_cast<std::size_t>(k - 1)];
    const bool inside = static_cast<std::size_t>(k) < n && xn[i] != lo;
    from[i] = {k, inside ? (xn[i] - lo) / (x[static_cast<std::size_t>(k)] - lo) : 0.0, false};
  }
  regrid_region(ldef, xn, from, RegridPhases::kAllPhases, iw);
  return added;
}

}  // namespace

void dradgp(i64 lts, double*, double*, Ws iw) {
  const i64 m = iw[dws::kMainRecord];
  const bool quiet = MainView(iw, m)[mainrec::kQuiet] != 0;
  for (const i64 lc : chain<DiffusionRecord>(iw, TimeStepView(iw, lts)[tsrec::kFirstCell])) {
    for (const i64 lr : chain<DiffusionRecord>(iw, CellView(iw, lc)[cellrec::kFirstLink])) {
      const i64 ldef = LinkView(iw, lr)[linkrec::kRegion];
      if (ldef <= 0 || has_per_point_array(ldef, iw)) continue;
      const i64 added = split_long_intervals(ldef, iw);
      if (error_pending()) return;
      if (added > 0 && !quiet) {
        const std::string name = RegionView(iw, ldef).text(regrec::kName);
        output_line(concat({" ", std::to_string(added), "  GRIDPOINT(S) ADDED   TO   CELL #",
                            std::to_string(CellView(iw, lc)[cellrec::kNumber]), "   REGION: ",
                            trim_controls(name)}));
      }
    }
  }
}

}  // namespace vn
