// The region integrator: input checks, the partition of the work array, the
// metric, and the θ-method iteration with the recovery of the end fluxes.
#include "diffusion/classic/region_integrator.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "diffusion/classic/block_band_algebra.hpp"
#include "diffusion/classic/stiffness_matrix.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/dispersed_phase_data.hpp"
#include "support/error_state.hpp"

namespace vn {

namespace {

// Kinds of an end condition (the boundary routine's codes).
constexpr i64 kFluxKind = 1;
// The end equation is replaced by a relation among the components: the boundary routine's bv is
// its residual and ba its derivatives.
constexpr i64 kRelationKind = 2;
// The end value is prescribed, and bv is that value.
constexpr i64 kValueKind = 3;
// Smallest volume fraction that weights the metric.
constexpr double kLeastFraction = 1e-14;

// The work array cut into the integrator's arrays.
struct Arrays {
  // The pointers all lead into the caller's work array; nothing is owned or freed here.
  double* w;      // metric (NX)
  double* h;      // spacings (NX, the last unused)
  double* m;      // mass matrix (2·NX)
  double* k;      // stiffness (block band)
  double* kt;     // thermal matrix (block band)
  double* e;      // explicit operator, then the Jacobian (block band)
  double* f;      // incomplete factors (3·NX·NC²)
  double* rhs;    // right side (NEQ)
  double* r;      // residual (NEQ)
  double* du;     // correction (NEQ)
  double* duold;  // previous correction (NEQ)
  double* s;      // solver scratch, also the boundary routine's (2·NEQ)
  double* bv;     // boundary values (NC)
  double* scale;  // component scales (NC)
  double* dbar;   // stiffness scratch: three NC×NC matrices and five vectors
  double* dprev;
  double* dnext;
  double* fvec;
  double* uprev;
  double* unext;
  double* a;
  double* lkt;
};

// The pieces add up to 9·NX·NC² + 6·NX·NC + 4·NX + 3·NC² + 7·NC words and must stay within
// zuzavo_work_length: for NC = 2 and NX = 10 that is 546 of 582. An array added here has to fit
// into that margin or be added to the length.
Arrays carve(double* work, i64 nc, i64 nx) {
  const i64 neq = nc * nx;
  const i64 band = 2 * nx * nc * nc;
  double* p = work;
  auto take = [&p](i64 count) {
    double* q = p;
    p += count;
    return q;
  };
  Arrays v{};
  v.w = take(nx);
  v.h = take(nx);
  v.m = take(2 * nx);
  v.k = take(band);
  v.kt = take(band);
  v.e = take(band);
  v.f = take(3 * nx * nc * nc);
  v.rhs = take(neq);
  v.r = take(neq);
  v.du = take(neq);
  v.duold = take(neq);
  v.s = take(2 * neq);
  v.bv = take(nc);
  v.scale = take(nc);
  v.dbar = take(nc * nc);
  v.dprev = take(nc * nc);
  v.dnext = take(nc * nc);
  v.fvec = take(nc);
  v.uprev = take(nc);
  v.unext = take(nc);
  v.a = take(nc);
  v.lkt = take(nc);
  return v;
}

// The call's arguments as muld1 works with them.
struct Call {
  i64 nc;
  i64 nx;
  i64 geometry;
  const double* shape;
  BoundaryRoutine boundary;
  double t0;
  double t1;
  double* u;
  const double* x;
  double theta;
  // Held by reference, so the count and the failure code set in muld1 reach the caller of zuzavo
  // directly.
  i64& iterations;
  i64& ifail;
  double* flux;
  i64 cell;
  i64 region;
  i64 phase;
  // With this set, or always_stiffness clear, the matrix built at T0 serves the whole iteration.
  bool fixed_stiffness;
  bool always_stiffness;
  Ws rez;
  Ws iw;
  Ws p3;
};

// Rebuilds k and kt from the present profile at time t. The array e is not touched, so jcbmul has
// to run afterwards before the new matrix takes effect.
void stiffness(const Arrays& v, Call& c, double t) {
  stfmat(v.k, v.kt, c.x, t, c.u, v.du, v.fvec, v.dbar, v.dprev, v.dnext, v.uprev, v.unext, v.a,
         v.w, v.h, c.nc, c.nx, v.scale, v.lkt, c.cell, c.region, c.phase, c.rez, c.iw, c.p3);
}

// The convergence measure of a correction: the squared change, relative
// and scaled by 1e-4 where the profile is non-zero, absolute where it is 0.
double change_measure(const double* du, const double* u, const double* scale, i64 nc, i64 nx) {
  double s = 0.0;
  for (i64 i = 1; i <= nc; ++i) {
    for (i64 j = 1; j <= nx; ++j) {
      const std::size_t l = profile_at(j, i, nx);
      // A relative change of 1e-5 at one point, such as du = 2e-6 on u = 0.2 with scale 1, gives q
      // = 1e-9 and adds about 1e-18, the limit at which muld1 stops.
      const double q = u[l] != 0.0 ? 1e-4 * du[l] / u[l] / scale[i - 1] : du[l] / scale[i - 1];
      s += q * q;
    }
  }
  return s;
}

// The integration proper.
void muld1(Call& c, const Arrays& v) {
  const i64 nc = c.nc;
  const i64 nx = c.nx;
  const i64 neq = nc * nx;
  const double theta = c.theta;
  // Kinds of the end being processed, right sides of the end points
  // (column 1 the first, 2 the last) and the Jacobian's end entries
  // J(1,1), J(NX−1,2), J(1,2), J(NX,1) of every pair (i, k), taken before
  // the conditions are applied.
  std::array<i64, kZuzavoComponents> ibcnd{};
  std::array<double, kZuzavoComponents * 2> t1stor{};
  std::array<double, 4 * kZuzavoComponents * kZuzavoComponents> t2stor{};
  std::array<double, kZuzavoComponents * kZuzavoComponents> ba{};
  auto t1 = [&](i64 i, i64 col) -> double& { return t1stor[static_cast<std::size_t>((col - 1) * nc + i - 1)]; };
  auto t2 = [&](i64 n, i64 i, i64 k) -> double& {
    return t2stor[static_cast<std::size_t>((n - 1) + 4 * ((i - 1) + nc * (k - 1)))];
  };
  auto bav = [&](i64 i, i64 k) { return ba[static_cast<std::size_t>((k - 1) * nc + i - 1)]; };
  auto at = [&](double* b, i64 j, i64 band, i64 i, i64 k) -> double& { return b[band_at(j, band, i, k, nx, nc)]; };
  auto uat = [&](double* p, i64 j, i64 i) -> double& { return p[profile_at(j, i, nx)]; };

  // At least 50 passes, otherwise three per unknown: NC = 2 and NX = 10 allow 60.
  const i64 maxit = std::max<i64>(50, 3 * neq);
  c.iterations = 0;
  std::fill(v.scale, v.scale + nc, 1.0);
  bool recover = false;

  fxmet(c.geometry, c.shape, c.x, v.w, nx, c.ifail, c.rez, c.iw, c.p3);
  if (c.ifail == 0) {
    for (i64 j = 1; j < nx; ++j) v.h[j - 1] = c.x[j] - c.x[j - 1];
    // Consistent mass matrix with a linearly interpolated weight.
    const double* w = v.w;
    const double* h = v.h;
    double* m1 = v.m;
    double* m2 = v.m + nx;
    // With unit weights and unit spacing the end entries are 1/3, the inner ones 2/3 and the
    // couplings 1/6, so an inner row adds up to 1.
    m1[0] = (3.0 * w[0] + w[1]) * h[0] / 12.0;
    for (i64 j = 2; j < nx; ++j) {
      m1[j - 1] = w[j - 1] * (h[j - 2] + h[j - 1]) / 4.0 + (w[j - 2] * h[j - 2] + w[j] * h[j - 1]) / 12.0;
    }
    m1[nx - 1] = (3.0 * w[nx - 1] + w[nx - 2]) * h[nx - 2] / 12.0;
    for (i64 j = 1; j < nx; ++j) m2[j - 1] = (w[j - 1] + w[j]) * h[j - 1] / 12.0;
    // The last point has no successor to couple to.
    m2[nx - 1] = 0.0;

    stiffness(v, c, c.t0);
    const double dt = c.t1 - c.t0;
    // An interval shorter than 1e-18, zero included, leaves the profile as it is and avoids
    // dividing by it below; only a negative one is a failure.
    if (dt < 1e-18) {
      if (dt < 0.0) c.ifail = zuzavo_fail::kNegativeInterval;
    } else {
      // The whole equation is carried at twice its size: the levels weigh 2·(1-θ) and 2·θ, so θ =
      // 0.5 gives 1 and 1. The factor 0.5 on the end fluxes at the bottom of this function takes
      // the doubling out again.
      const double a = 2.0 / dt;
      const double explicit_weight = 2.0 * (1.0 - theta);
      jcbmul(v.e, v.m, v.k, a, -explicit_weight, nc, nx);
      // The right side has to be formed now, while u still holds the old profile and e the
      // explicit operator; the iteration overwrites both.
      bndmlk(v.e, c.u, v.rhs, neq, nc, nx, v.kt, c.x, c.t0 + 0.5 * dt, c.region, c.iw, false);

      // Conditions of the old time level.
      for (i64 end = 0; end <= 1; ++end) {
        // jb is the end point, jn its neighbour and jm the index of the mass coupling between the
        // two.
        const i64 jb = end == 0 ? 1 : nx;
        const i64 jn = end == 0 ? 2 : nx - 1;
        const i64 jm = end == 0 ? 1 : nx - 1;
        c.boundary(nc, nx, c.t0, c.u, end, v.bv, ba.data(), v.s, ibcnd.data(), 1, v.scale, c.cell,
                   c.region, c.phase, c.rez, c.iw, c.p3);
        // This leaves at once, without recovering or rescaling the end fluxes.
        if (error_pending()) return;
        for (i64 i = 1; i <= nc; ++i) {
          // Kept before the condition changes it, because the flux recovery needs the plain
          // equation of the end point.
          t1(i, end + 1) = uat(v.rhs, jb, i);
          const double bv = v.bv[i - 1];
          switch (ibcnd[static_cast<std::size_t>(i - 1)]) {
            case kFluxKind:
              uat(v.rhs, jb, i) += explicit_weight * v.w[jb - 1] * bv;
              break;
            case kRelationKind:
              uat(v.rhs, jb, i) = 0.0;
              break;
            case kValueKind:
              uat(v.rhs, jb, i) = 0.0;
              // Allows for a jump between the old end value and the prescribed one in the
              // neighbour's equation; it is 0 when the two agree or when θ is 1.
              uat(v.rhs, jn, i) += a * explicit_weight * m2[jm - 1] * (bv - uat(c.u, jb, i));
              break;
            default:
              uat(v.rhs, jb, i) = explicit_weight * v.w[jb - 1] * bv;
              break;
          }
        }
      }

      // The iteration.
      double res = 1e30;
      // Starts above res, so the first pass does not count as an increase.
      double resold = 1e32;
      i64 ninc = 0;
      bool refresh = true;
      const double implicit_weight = 2.0 * theta;
      const i64 phase_word = c.phase > 0 ? c.iw[c.phase + phrec::kGrainBoundary] : 0;
      for (;;) {
        ++c.iterations;
        // Beyond maxit the iteration goes on as long as each pass lowers the measure by more than
        // about 1 percent. More than NX increases in a row end it at any time.
        if ((c.iterations > maxit && res > 0.99 * resold) || ninc > nx) {
          c.ifail = zuzavo_fail::kNoConvergence;
          break;
        }
        // Near the limit each pass is treated like a first one: the stiffness is no longer rebuilt
        // and the solver tolerance is 1e-10. With maxit = 60 this starts at pass 58.
        if (c.iterations > maxit - 3) refresh = true;
        ninc = resold < res ? ninc + 1 : 0;
        const bool first = refresh;
        // When the phase's grain-boundary word is positive, the stiffness is rebuilt only in even
        // passes.
        if (!first && !c.fixed_stiffness && c.always_stiffness &&
            (phase_word <= 0 || c.iterations % 2 == 0)) {
          stiffness(v, c, c.t1);
        }
        resold = res;
        jcbmul(v.e, v.m, v.k, a, implicit_weight, nc, nx);
        bndmul(v.e, c.u, v.r, neq, nc, nx, false);

        // Conditions of the new time level.
        for (i64 end = 0; end <= 1; ++end) {
          const i64 jb = end == 0 ? 1 : nx;
          c.boundary(nc, nx, c.t1, c.u, end, v.bv, ba.data(), v.s, ibcnd.data(), 3, v.scale,
                     c.cell, c.region, c.phase, c.rez, c.iw, c.p3);
          // Both ends are saved together, before the switch below overwrites rows of e. Each pass
          // replaces the copies, so the recovery works with the last Jacobian.
          if (end == 0) {
            for (i64 i = 1; i <= nc; ++i) {
              for (i64 k = 1; k <= nc; ++k) {
                t2(1, i, k) = at(v.e, 1, 1, i, k);
                t2(2, i, k) = at(v.e, nx - 1, 2, i, k);
                t2(3, i, k) = at(v.e, 1, 2, i, k);
                t2(4, i, k) = at(v.e, nx, 1, i, k);
              }
            }
          }
          for (i64 i = 1; i <= nc; ++i) {
            const double bv = v.bv[i - 1];
            switch (ibcnd[static_cast<std::size_t>(i - 1)]) {
              case kValueKind:
                uat(v.r, jb, i) = uat(c.u, jb, i) - bv;
                for (i64 k = 1; k <= nc; ++k) {
                  // A unit row makes the correction equal to bv less the present value, so the end
                  // takes the prescribed value in one pass.
                  at(v.e, jb, 1, i, k) = k == i ? 1.0 : 0.0;
                  // Band 2 of point j couples j with j + 1, so the coupling of the last point is
                  // stored under NX-1.
                  if (end == 1) at(v.e, nx - 1, 2, i, k) = 0.0;
                  at(v.e, jb, 2, i, k) = 0.0;
                }
                break;
              case kRelationKind:
                uat(v.r, jb, i) = bv;
                if (end == 1) at(v.e, nx - 1, 2, i, i) = 0.0;
                for (i64 k = 1; k <= nc; ++k) {
                  at(v.e, jb, 1, i, k) = bav(i, k);
                  at(v.e, jb, 2, i, k) = 0.0;
                }
                break;
              default:
                // The new level's share of the end flux; the old level's share is already in rhs.
                uat(v.r, jb, i) -= implicit_weight * v.w[jb - 1] * bv;
                for (i64 k = 1; k <= nc; ++k) at(v.e, jb, 1, i, k) -= v.w[jb - 1] * bav(i, k);
                break;
            }
          }
        }
        for (i64 l = 0; l < neq; ++l) v.r[l] = v.rhs[l] - v.r[l];

        double tol = 1e-10;
        if (first) {
          refresh = false;
        } else {
          // The solver is made stricter as the iteration settles: a previous measure of 1e-8 asks
          // for 1e-14, and one at or below 1e-13 for 1e-19.
          tol = res > 1e-13 ? 1e-6 * res : 1e-19;
        }
        i64 ierr = 0;
        bnd4(v.e, v.r, v.du, v.f, neq, nc, nx, true, v.s, tol, ierr);
        if (ierr != 0) {
          c.ifail = zuzavo_fail::kSolverFailed;
          break;
        }
        res = change_measure(v.du, c.u, v.scale, nc, nx);
        double tot = 0.0;
        // The sum of the last two corrections is near 0 when the profile flips between two states.
        // Half of the present correction then lands midway between them, and the small sum, taken
        // over as res, ends the iteration.
        for (i64 l = 0; l < neq; ++l) tot += (v.duold[l] + v.du[l]) * (v.duold[l] + v.du[l]);
        std::copy(v.du, v.du + neq, v.duold);
        if (tot < res && tot <= 1e-18) {
          for (i64 l = 0; l < neq; ++l) v.du[l] *= 0.5;
          res = tot;
        }
        // The correction is added before the test, so the accepted one is part of the result.
        for (i64 l = 0; l < neq; ++l) c.u[l] += v.du[l];
        if (res <= 1e-18) break;
      }
      // A failed iteration gets here too, so the end fluxes are computed even when ifail is set.
      recover = true;
    }
  }

  if (recover) {
    // The residuals of the end equations as they stood before the
    // conditions were applied.
    for (i64 i = 1; i <= nc; ++i) {
      double sl = -t1(i, 1);
      double sr = -t1(i, 2);
      for (i64 k = 1; k <= nc; ++k) {
        sl += t2(1, i, k) * uat(c.u, 1, k) + t2(3, i, k) * uat(c.u, 2, k);
        sr += t2(2, i, k) * uat(c.u, nx - 1, k) + t2(4, i, k) * uat(c.u, nx, k);
      }
      // The metric is 0 at a first point with x = 0 in geometries 1 and 2; no flux is derived
      // there.
      c.flux[i - 1] = v.w[0] > 0.0 ? sl / v.w[0] : 0.0;
      c.flux[nc + i - 1] = sr / v.w[nx - 1];
    }
  }
  for (i64 i = 0; i < nc; ++i) {
    // A positive bv adds to the content at either end. The minus sign turns the value at the last
    // point into a flux along increasing x, the same sense as at the first.
    c.flux[i] *= 0.5;
    c.flux[nc + i] *= -0.5;
  }
}

}  // namespace

i64 zuzavo_work_length(i64 nc, i64 nx) {
  return 9 * nx * nc * nc + 7 * nx * nc + 5 * nx + 3 * nc * nc + 10 * nc;
}

void fxmet(i64 geometry, const double* shape, const double* x, double* w, i64 nx, i64& ifail,
           Ws rez, Ws iw, Ws p3) {
  (void)rez;
  (void)p3;
  if (geometry < 0 || geometry >= 5) {
    ifail = zuzavo_fail::kGeometryCode;
    return;
  }
  if (geometry >= 3) {
    const double a = shape[0];
    const double b = shape[1];
    if (geometry == 3 && a < b) {
      ifail = zuzavo_fail::kShapeOrder;
      return;
    }
    if ((geometry == 3 && b < 0.0) || (geometry == 4 && a < 0.0)) {
      ifail = zuzavo_fail::kShapeNegative;
      return;
    }
    // A start below a would make x² - a² negative, and with it the metric.
    if (a > x[0]) {
      ifail = zuzavo_fail::kShapeBeyondStart;
      return;
    }
    for (i64 j = 0; j < nx; ++j) {
      const double x2 = x[j] * x[j];
      // Example: a = 3, b = 0 and x = 5 give 20 in geometry 3 and 16 in geometry 4. The volume
      // fraction plays no part in these two.
      w[j] = geometry == 3 ? std::sqrt((x2 - a * a) * (x2 - b * b)) : x2 - a * a;
    }
    return;
  }
  if (geometry > 0 && x[0] < 0.0) {
    ifail = zuzavo_fail::kShapeOrder;
    return;
  }
  // The weight of the phase's volume fraction at each point.
  const i64 main = iw[dws::kMainRecord];
  const bool effective = iw[main + mainrec::kSecondMatrix] == 1;
  const i64 current = iw[main + mainrec::kCurrentPhase];
  const i64 first = iw[main + mainrec::kAssembledPhases];
  for (i64 j = 1; j <= nx; ++j) {
    double g = 1.0;
    if (!effective) {
      // The floor keeps the metric, and so the mass matrix, from becoming 0 where the phase has no
      // volume.
      g = std::max(dgvfop(iw[current + phrec::kPhase], iw[current + phrec::kSet], j, first, iw),
                   kLeastFraction);
    }
    const double xj = x[j - 1];
    // At x = 2 with g = 0.5 the metric is 0.5, 1 and 2 for geometries 0, 1 and 2.
    w[j - 1] = geometry == 0 ? g : (geometry == 1 ? xj : xj * xj) * g;
  }
}

void zuzavo(i64 nc, i64 geometry, const double* shape, PhaseDefinitionRoutine,
            BoundaryRoutine boundary, double t0, double t1, double* u, i64, i64 nx,
            const double* x, double theta, double, double, i64, MonitorRoutine, i64, double*,
            double* w, i64 lw, i64, i64& iterations, i64& ifail, double* flux, i64 cell,
            i64 region, i64 phase, bool fixed_stiffness, bool always_stiffness, Ws rez, Ws iw,
            Ws p3) {
  // A code left over from an earlier call stops the integration before it starts, so the caller
  // has to pass 0.
  if (ifail != 0) return;
  // This case is reported through the error state and leaves ifail at 0, so a caller has to look
  // at both.
  if (nc < 1 || nc > kZuzavoComponents) {
    st2err(1000, "ZUZAVO", "NUMBER OF COMPONENTS OUTSIDE 1 TO 20");
    return;
  }
  if (geometry != 0 && x[0] < 0.0) {
    ifail = zuzavo_fail::kNegativeStart;
    return;
  }
  if (nx < 3) {
    ifail = zuzavo_fail::kTooFewPoints;
    return;
  }
  for (i64 j = 0; j + 1 < nx; ++j) {
    // Written as a negation so that equal neighbours and values that are not numbers are refused
    // too; a zero spacing would otherwise reach the matrices.
    if (!(x[j] < x[j + 1])) {
      ifail = zuzavo_fail::kNotIncreasing;
      return;
    }
  }
  const i64 need = zuzavo_work_length(nc, nx);
  if (lw < need) {
    // The length needed is handed back as the code: NC = 1 and NX = 3 give 76.
    ifail = need;
    return;
  }
  // Only the words the arrays are carved from: the rest of the caller's
  // work array is not this routine's.
  std::fill(w, w + need, 0.0);
  // The values are matched to the members of Call by position, so the two orders have to change
  // together.
  Call c{nc,    nx,    geometry, shape, boundary, t0,   t1,     u,     x,
         theta, iterations, ifail, flux, cell, region, phase, fixed_stiffness, always_stiffness,
         rez,   iw,    p3};
  // muld1 relies on the cleared array: duold is read in the first pass before anything has been
  // stored in it.
  muld1(c, carve(w, nc, nx));
}

}  // namespace vn
