/*
 * Sizes the integrator's work area (npde = 2, npts = 10 give 240) and integrates nothing: an ifail
 * of 0 becomes kNoConvergence, other values stay.
 */
#include "diffusion/region_integrator.hpp"

namespace vn {

i64 zuzavo_work_length(i64 npde, i64 npts) { return npts * (4 * npde * npde + 4 * npde); }

void zuzavo(i64, i64, const double*, PhaseDefinitionRoutine, BoundaryRoutine, double, double,
            double*, i64, i64, const double*, double, double, double, i64, MonitorRoutine, i64,
            double*, double*, i64, i64, i64&, i64& ifail, double*, i64, i64, i64, bool, bool, Ws,
            Ws, Ws) {
  if (ifail == 0) ifail = zuzavo_fail::kNoConvergence;
}

}  // namespace vn
