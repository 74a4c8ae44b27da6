#include "diffusion/console/grid_check.hpp"

#include "diffusion/data/data.hpp"
#include "support/support.hpp"

namespace vn {

void volken_check_grid(i64, double, i64 lts, Ws, Ws iw, Ws, Ws, Ws) {
  if (lts <= 0) return;
  for (i64 cell = iw[lts + tsrec::kFirstCell]; cell > 0; cell = iw[cell + 1]) {
    for (i64 r = iw[cell + cellrec::kFirstLink]; r > 0; r = iw[r + 1]) {
      const i64 d = iw[r + linkrec::kRegion];
      if (d != 0 && iw[d + 13] == 1) {
        st2err(1234, "VOLKEN", "AUTOMATIC GRID NOT AVAILABLE");
        return;
      }
    }
  }
}

}  // namespace vn
