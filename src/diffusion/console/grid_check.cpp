#include "diffusion/console/grid_check.hpp"

#include "diffusion/data/data.hpp"
#include "support/support.hpp"

namespace vn {

void volken_check_grid(i64, double, i64 lts, Ws, Ws iw, Ws, Ws, Ws) {
  if (lts <= 0) return;
  for (const i64 cell : chain<DiffusionRecord>(iw, iw[lts + tsrec::kFirstCell])) {
    for (const i64 r : chain<DiffusionRecord>(iw, iw[cell + cellrec::kFirstLink])) {
      const i64 d = iw[r + linkrec::kRegion];
      if (d != 0 && iw[d + regrec::kAutomaticGrid] == 1) {
        st2err(1234, "VOLKEN", "AUTOMATIC GRID NOT AVAILABLE");
        return;
      }
    }
  }
}

}  // namespace vn
