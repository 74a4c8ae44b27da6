/*
 * Iterates nothing: the outcome is kComplete at once, with the arguments left untouched.
 */
#include "diffusion/region_status_iteration.hpp"

namespace vn {

RegionStatusOutcome region_status_iteration(RegionStatusState&, i64&, i64, double, i64, bool&,
                                            double*, double*, Ws, Ws, Ws, Ws) {
  return RegionStatusOutcome::kComplete;
}

}  // namespace vn
