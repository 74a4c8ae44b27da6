#include "diffusion/classic/grid_motion.hpp"

#include <algorithm>
#include <cmath>

#include "diffusion/classic/classic_step_services.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "support/workspace.hpp"

namespace vn {
namespace {

void move_grid(i64 n, double vl, double vr, double dt, const double* x, const double* u,
               double* xnew, double* unew) {
  const double width = x[n - 1] - x[0];
  for (i64 i = 0; i < n; ++i) {
    const double shift = width != 0.0 ? ((x[i] - x[0]) * vr + (x[n - 1] - x[i]) * vl) / width : vl;
    xnew[i] = x[i] + dt * shift;
  }
  for (i64 i = 0; i < n; ++i) unew[i] = profile_at(n, x, u, xnew[i]);
}

}  // namespace

double profile_at(i64 n, const double* x, const double* u, double at) {
  if (n < 1) return 0.0;
  if (!(at > x[0])) return u[0];  // also a position that is not a number
  if (at >= x[n - 1]) return u[n - 1];
  const double* hi = std::upper_bound(x, x + n, at);
  const i64 k = std::min<i64>(hi - x, n - 1);  // x[k - 1] <= at < x[k]
  const double t = (at - x[k - 1]) / (x[k] - x[k - 1]);
  return u[k - 1] + t * (u[k] - u[k - 1]);
}

namespace {

double offset(i64 lrg, i64 i, Ws iw) { return loadr(iw[lrg + regrec::kGrid] + i, iw); }

}  // namespace

void dnewgr(i64 n, double vl, double& vr, double dt, i64, i64, const double* x, const double* u,
            double* xnew, double* unew, double*, double*) {
  if (vl == vr) vr = 0.0;
  move_grid(n, vl, vr, dt, x, u, xnew, unew);
}

void dnewgl(i64 n, double& vl, double vr, double dt, i64, i64, const double* x, const double* u,
            double* xnew, double* unew, double*, double*) {
  if (vl == vr) vl = 0.0;
  move_grid(n, vl, vr, dt, x, u, xnew, unew);
}

bool dchklm(i64 lrg, double vl, double dt, double, Ws iw) {
  if (std::fabs(vl * dt) < 1e-16) return false;
  if (vokfst.fresh_copy != kFalse) return true;
  const double c1 = offset(lrg, 1, iw), c2 = offset(lrg, 2, iw), c3 = offset(lrg, 3, iw);
  return c2 - c1 - vl * dt > 0.8 * (c3 - c2);
}

bool dchkrm(i64 lrg, i64 n, double vr, double dt, double, Ws iw) {
  if (std::fabs(vr * dt) < 1e-16) return false;
  if (vokfst.fresh_copy != kFalse) return true;
  const double cn = offset(lrg, n, iw), cn1 = offset(lrg, n - 1, iw), cn2 = offset(lrg, n - 2, iw);
  return cn - cn1 + vr * dt > 0.8 * (cn1 - cn2);
}

double drgmns(i64 k, double& w) {
  const double v = static_cast<double>(k + 1) * 0.9e-15;
  w = v / 3.0;
  return v;
}

}  // namespace vn
