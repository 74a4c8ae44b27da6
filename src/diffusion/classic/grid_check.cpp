/*
 * Reports the first failure found and stops there; equal neighbours count as an illegal mesh, so
 * 0, 1, 1 gives error 1903.
 */
#include "diffusion/classic/grid_check.hpp"

#include "support/error_state.hpp"

namespace vn {

void dchgrd(bool skip, i64 npts, const double* x) {
  if (skip && npts >= 1 && x[0] < 0.0) return;
  if (npts < 3) {
    st1err(1902, "DCHGRD", "ERROR IN GRID, NPTS TOO SMALL");
    return;
  }
  for (i64 j = 0; j + 1 < npts; ++j) {
    if (x[j] >= x[j + 1]) {
      st1err(1903, "DCHGRD", "ERROR IN GRID, ILLEGAL MESH");
      return;
    }
  }
}

}  // namespace vn
