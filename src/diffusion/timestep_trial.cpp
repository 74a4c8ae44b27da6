#include "diffusion/timestep_trial.hpp"

#include "diffusion/diffusion_workspace.hpp"
#include "support/error_state.hpp"
#include "support/workspace.hpp"

namespace vn {

void dgetts(i64& flag, Ws, double*, double*, double*, Ws, i64, double*, Ws, const double*) {
  flag = kFalse;
  st2err(1880, "DGETTS", "ERROR IN ZUZAVO");
}

void dgdtmn(i64, double& dt, Ws iw, Ws, Ws, double*) {
  dt = loadr(iw[dws::kMainRecord] + mainrec::kSmallestTimestep, iw);
}

void dgtvel(double& v1, double& v2, const double*, i64, i64, Ws, Ws) {
  v1 = 0.0;
  v2 = 0.0;
}

}  // namespace vn
