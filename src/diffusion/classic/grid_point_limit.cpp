/*
 * Looks through a time step, cell by cell and link by link, for a region with more grid points
 * than the classic model takes. It stops at the first one and raises error 1234 with a text giving
 * that region's name, its count and the limit, so further oversized regions stay unreported.
 */
#include "diffusion/classic/grid_point_limit.hpp"

#include "diffusion/data/diffusion_workspace.hpp"
#include "support/error_state.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/workspace.hpp"

namespace vn {

std::string classic_grid_limit_text(std::string_view region, i64 points, bool grows) {
  return concat({"REGION ", trim_blanks(region), grows ? " WOULD GROW TO " : " HAS ",
                 std::to_string(points), " GRID POINTS; THE CLASSIC MODEL TAKES AT MOST ",
                 std::to_string(kClassicGridPoints),
                 ": ENTER FEWER POINTS OR USE THE HOMOGENIZATION MODEL"});
}

bool grids_fit_the_classic_model(i64 lts, std::string_view routine, bool report, Ws iw) {
  for (const i64 c : chain<DiffusionRecord>(iw, TimeStepView(iw, lts)[tsrec::kFirstCell])) {
    for (const i64 l : chain<DiffusionRecord>(iw, CellView(iw, c)[cellrec::kFirstLink])) {
      const i64 d = LinkView(iw, l)[linkrec::kRegion];
      // A link without a region definition has no grid to count.
      if (d <= 0) continue;
      const i64 n = RegionView(iw, d)[regrec::kPoints];
      if (fits_the_classic_model(n)) continue;
      const std::string text = classic_grid_limit_text(RegionView(iw, d).text(regrec::kName), n, false);
      if (report) {
        st1err(1234, routine, text);
      } else {
        st2err(1234, routine, text);
      }
      return false;
    }
  }
  return true;
}

}  // namespace vn
