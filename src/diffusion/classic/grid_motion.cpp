/*
 * Decides from the stored grid offsets whether a growing end can simply move its end point or
 * needs new ones, and supplies the minimum region width.
 */
#include "diffusion/classic/grid_motion.hpp"

#include <algorithm>
#include <cmath>

#include "diffusion/classic/classic_step_services.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "support/workspace.hpp"

namespace vn {
namespace {

double offset(i64 lrg, i64 i, Ws iw) { return loadr(iw[lrg + regrec::kGrid] + i, iw); }

}  // namespace

bool dchklm(i64 lrg, double vl, double dt, double, Ws iw) {
  if (std::fabs(vl * dt) < 1e-16) return false;
  if (vokfst.fresh_copy != kFalse) return true;
  const double c1 = offset(lrg, 1, iw), c2 = offset(lrg, 2, iw), c3 = offset(lrg, 3, iw);
  // Needs three points. Offsets 0, 1, 3 with vl * dt = -0.7 give 1.7 against 0.8 * 2 = 1.6, so the
  // result is true.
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
