// One θ-method step of the diffusion equations of a region on its fixed
// grid, solved as a block-tridiagonal system (one N×N block per point and
// neighbour) and iterated with the diffusion matrices and the end
// conditions taken at the latest iterate.
#include "diffusion/classic/region_integrator.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "diffusion/classic/outer_boundary_conditions.hpp"
#include "diffusion/classic/region_diffusion_step.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/host_messages.hpp"
#include "support/units.hpp"

namespace vn {

namespace {

constexpr i64 kMaxIterations = 50;
constexpr i64 kOutputUnitWord = 2;
// Largest order of the diffusion matrix (that of the phase definition).
constexpr i64 kMaxOrder = 80;

// The work array cut into its parts. Matrices are column by column.
struct Work {
  i64 n = 0;    // equations
  i64 np = 0;   // points
  double* d;    // np matrices: the diffusion matrix at each point
  double* l;    // np blocks: coupling to the point below
  double* b;    // np blocks: the point itself
  double* cr;   // np blocks of n×(n+1): coupling to the point above, then the right-hand side
  double* old;  // n·np: the profiles at the start of the step
  double* rold; // n·np: the explicit part of the net fluxes
  double* prev; // n·np: the previous iterate
  double* jlo;  // n: old flux through the face above point 1
  double* jhi;  // n: old flux through the face below point np
  double* ga;   // 2n: end condition values at the latest iterate, lower end then upper
  double* aa;   // 2 n×n: their coefficients
  double* gold_lo;  // n: old end condition values, lower end
  double* gold_hi;  // n: old end condition values, upper end
  double* scratch;  // 2n: pdef's f and c
  double* ones;     // n: scales
  double* zeros;    // n: derivative input of pdef

  double* dmat(i64 i) const { return d + i * n * n; }
  double* lmat(i64 i) const { return l + i * n * n; }
  double* bmat(i64 i) const { return b + i * n * n; }
  double* crmat(i64 i) const { return cr + i * n * (n + 1); }
};

std::size_t at(i64 k, i64 j, i64 n) { return static_cast<std::size_t>(j * n + k); }

Work carve(double* w, i64 n, i64 np) {
  Work v;
  v.n = n;
  v.np = np;
  double* p = w;
  auto take = [&p](i64 count) {
    double* q = p;
    p += count;
    return q;
  };
  v.d = take(np * n * n);
  v.l = take(np * n * n);
  v.b = take(np * n * n);
  v.cr = take(np * n * (n + 1));
  v.old = take(np * n);
  v.rold = take(np * n);
  v.prev = take(np * n);
  v.jlo = take(n);
  v.jhi = take(n);
  v.ga = take(2 * n);
  v.aa = take(2 * n * n);
  v.gold_lo = take(n);
  v.gold_hi = take(n);
  v.scratch = take(2 * n);
  v.ones = take(n);
  v.zeros = take(n);
  return v;
}

// The grid's control volumes and face areas in geometry m (0, 1, 2):
// x^m per unit of the geometry's factor.
double power(double x, i64 m) { return m == 0 ? 1.0 : (m == 1 ? x : x * x); }
double volume(double lo, double hi, i64 m) {
  return (power(hi, m) * hi - power(lo, m) * lo) / static_cast<double>(m + 1);
}

struct Grid {
  const double* x;
  i64 np;
  i64 m;
  double face(i64 i) const { return 0.5 * (x[i] + x[i + 1]); }  // between i and i+1
  double area_face(i64 i) const { return power(face(i), m); }
  double h(i64 i) const { return x[i + 1] - x[i]; }
  double vol(i64 i) const {
    const double lo = i == 0 ? x[0] : face(i - 1);
    const double hi = i == np - 1 ? x[np - 1] : face(i);
    return volume(lo, hi, m);
  }
  double area_end(i64 side) const { return power(side == 0 ? x[0] : x[np - 1], m); }
};

// Flux through the face between points i and i+1 of profile u (blocks of
// np values), positive towards larger x, with the mean of the two
// points' diffusion matrices.
void face_flux(const Work& v, const Grid& gr, const double* u, i64 i, double* j) {
  const i64 n = v.n;
  const double* d1 = v.dmat(i);
  const double* d2 = v.dmat(i + 1);
  const double h = gr.h(i);
  for (i64 k = 0; k < n; ++k) {
    double s = 0.0;
    for (i64 q = 0; q < n; ++q) {
      const double dm = 0.5 * (d1[at(k, q, n)] + d2[at(k, q, n)]);
      s += dm * (u[q * v.np + i + 1] - u[q * v.np + i]);
    }
    j[k] = -s / h;
  }
}

// The diffusion matrix at every point of profile u; false when the
// phase-definition routine left an error.
bool matrices(const Work& v, PhaseDefinitionRoutine pdef, const double* u, i64 cell, i64 region,
              Ws rez, Ws iw, Ws p3) {
  for (i64 i = 0; i < v.np; ++i) {
    i64 order = v.n;
    double* g = v.dmat(i);
    std::fill(g, g + v.n * v.n, 0.0);
    pdef(0, order, v.np, i + 1, 0.0, u + i, v.zeros, v.scratch, g, v.scratch + v.n, v.ones, cell,
         region, 1, rez, p3, iw);
    if (error_pending()) return false;
  }
  return true;
}

// Gaussian elimination with partial pivoting of a (n×n) against the
// `columns` right-hand sides in rhs (n×columns), which become the
// solutions; a is destroyed. False when a pivot vanishes.
bool eliminate(double* a, double* rhs, i64 n, i64 columns) {
  for (i64 c = 0; c < n; ++c) {
    i64 pivot = c;
    for (i64 r = c + 1; r < n; ++r) {
      if (std::fabs(a[at(r, c, n)]) > std::fabs(a[at(pivot, c, n)])) pivot = r;
    }
    const double p = a[at(pivot, c, n)];
    if (p == 0.0 || !std::isfinite(p)) return false;
    if (pivot != c) {
      for (i64 q = 0; q < n; ++q) std::swap(a[at(c, q, n)], a[at(pivot, q, n)]);
      for (i64 q = 0; q < columns; ++q) std::swap(rhs[at(c, q, n)], rhs[at(pivot, q, n)]);
    }
    for (i64 r = c + 1; r < n; ++r) {
      const double f = a[at(r, c, n)] / p;
      if (f == 0.0) continue;
      for (i64 q = c; q < n; ++q) a[at(r, q, n)] -= f * a[at(c, q, n)];
      for (i64 q = 0; q < columns; ++q) rhs[at(r, q, n)] -= f * rhs[at(c, q, n)];
    }
  }
  for (i64 c = n - 1; c >= 0; --c) {
    const double p = a[at(c, c, n)];
    for (i64 q = 0; q < columns; ++q) {
      double s = rhs[at(c, q, n)];
      for (i64 r = c + 1; r < n; ++r) s -= a[at(c, r, n)] * rhs[at(r, q, n)];
      rhs[at(c, q, n)] = s / p;
    }
  }
  return true;
}

// Solves the block-tridiagonal system in place: on return column n of
// each cr block holds the solution at that point. False when a pivot
// vanishes.
bool solve_blocks(const Work& v) {
  const i64 n = v.n;
  for (i64 i = 0; i < v.np; ++i) {
    double* bi = v.bmat(i);
    double* cri = v.crmat(i);
    if (i > 0) {
      // B_i -= L_i C'_{i-1}; r_i -= L_i r'_{i-1}.
      const double* li = v.lmat(i);
      const double* crp = v.crmat(i - 1);
      for (i64 k = 0; k < n; ++k) {
        for (i64 q = 0; q < n; ++q) {
          const double lkq = li[at(k, q, n)];
          if (lkq == 0.0) continue;
          for (i64 j = 0; j < n; ++j) bi[at(k, j, n)] -= lkq * crp[at(q, j, n)];
          cri[at(k, n, n)] -= lkq * crp[at(q, n, n)];
        }
      }
    }
    if (!eliminate(bi, cri, n, n + 1)) return false;
  }
  for (i64 i = v.np - 2; i >= 0; --i) {
    double* cri = v.crmat(i);
    const double* next = v.crmat(i + 1);
    for (i64 k = 0; k < n; ++k) {
      double s = cri[at(k, n, n)];
      for (i64 j = 0; j < n; ++j) s -= cri[at(k, j, n)] * next[at(j, n, n)];
      cri[at(k, n, n)] = s;
    }
  }
  return true;
}

}  // namespace

i64 zuzavo_work_length(i64 npde, i64 npts) {
  return npts * (4 * npde * npde + 4 * npde) + 2 * npde * npde + 10 * npde;
}

void zuzavo(i64 npde, i64 geometry, const double*, PhaseDefinitionRoutine phase_definition,
            BoundaryRoutine boundary, double t, double tout, double* u, i64, i64 npts,
            const double* x, double theta, double rtol, double atol, i64, MonitorRoutine monitor,
            i64, double* rout, double* w, i64 lw, i64, i64& iterations, i64& ifail, double* flux,
            i64 cell, i64 region, i64 phase, bool, bool always_stiffness, Ws rez, Ws iw, Ws p3) {
  if (ifail != 0) return;
  iterations = 0;
  if (geometry != 0 && x[0] < 0.0) {
    ifail = zuzavo_fail::kNegativeStart;
    return;
  }
  if (npts < 3) {
    ifail = zuzavo_fail::kTooFewPoints;
    return;
  }
  for (i64 i = 0; i + 1 < npts; ++i) {
    if (!(x[i] < x[i + 1])) {
      ifail = zuzavo_fail::kNotIncreasing;
      return;
    }
  }
  if (npde < 1 || npde > kMaxOrder) {
    ifail = zuzavo_fail::kSingular;
    return;
  }
  const i64 need = zuzavo_work_length(npde, npts);
  if (lw < need) {
    ifail = need;
    return;
  }
  const i64 n = npde;
  const i64 np = npts;
  const Work v = carve(w, n, np);
  const Grid gr{x, np, std::clamp<i64>(geometry, 0, 2)};
  std::fill(v.ones, v.ones + n, 1.0);
  std::fill(v.zeros, v.zeros + n, 0.0);
  const double dt = tout - t;
  if (rout != nullptr) rout[0] = dt;
  std::copy(u, u + n * np, v.old);
  i64 kind_lo[kMaxOrder] = {};
  i64 kind_hi[kMaxOrder] = {};

  // The explicit part: the net fluxes of the start profile, with the end
  // conditions at the start time.
  boundary(n, np, t, v.old, 0, v.gold_lo, v.aa, nullptr, kind_lo, 1, v.ones, cell, region, phase,
           rez, iw, p3);
  if (error_pending()) return;
  boundary(n, np, t, v.old, 1, v.gold_hi, v.aa, nullptr, kind_hi, 1, v.ones, cell, region, phase,
           rez, iw, p3);
  if (error_pending()) return;
  if (!matrices(v, phase_definition, v.old, cell, region, rez, iw, p3)) return;
  {
    double j[kMaxOrder];
    std::fill(v.rold, v.rold + n * np, 0.0);
    for (i64 i = 0; i + 1 < np; ++i) {
      face_flux(v, gr, v.old, i, j);
      const double a = gr.area_face(i);
      for (i64 k = 0; k < n; ++k) {
        v.rold[k * np + i] -= a * j[k];
        v.rold[k * np + i + 1] += a * j[k];
      }
      if (i == 0) std::copy(j, j + n, v.jlo);
      if (i == np - 2) std::copy(j, j + n, v.jhi);
    }
    for (i64 k = 0; k < n; ++k) {
      if (kind_lo[k] == kFluxCondition) v.rold[k * np] += gr.area_end(0) * v.gold_lo[k];
      if (kind_hi[k] == kFluxCondition) v.rold[k * np + np - 1] -= gr.area_end(1) * v.gold_hi[k];
    }
  }

  const double w1 = 1.0 - theta;
  bool converged = false;
  for (i64 it = 0; it < kMaxIterations && !converged; ++it) {
    ++iterations;
    ++mdit.count;
    std::copy(u, u + n * np, v.prev);
    // The diffusion matrices of the start profile serve the whole step
    // unless they are to be recomputed at every iterate.
    if (it > 0 && always_stiffness && !matrices(v, phase_definition, u, cell, region, rez, iw, p3)) {
      return;
    }
    // Interior rows.
    for (i64 i = 0; i < np; ++i) {
      double* li = v.lmat(i);
      double* bi = v.bmat(i);
      double* cri = v.crmat(i);
      std::fill(li, li + n * n, 0.0);
      std::fill(bi, bi + n * n, 0.0);
      std::fill(cri, cri + n * (n + 1), 0.0);
      const double vi = gr.vol(i);
      for (i64 k = 0; k < n; ++k) {
        bi[at(k, k, n)] = dt > 0.0 ? vi / dt : 1.0;
        cri[at(k, n, n)] = dt > 0.0 ? vi / dt * v.old[k * np + i] + w1 * v.rold[k * np + i]
                                    : v.old[k * np + i];
      }
      if (!(dt > 0.0)) continue;
      if (i > 0) {
        const double c = theta * gr.area_face(i - 1) / gr.h(i - 1);
        const double* d1 = v.dmat(i - 1);
        const double* d2 = v.dmat(i);
        for (i64 k = 0; k < n; ++k) {
          for (i64 q = 0; q < n; ++q) {
            const double dm = 0.5 * (d1[at(k, q, n)] + d2[at(k, q, n)]) * c;
            bi[at(k, q, n)] += dm;
            li[at(k, q, n)] -= dm;
          }
        }
      }
      if (i + 1 < np) {
        const double c = theta * gr.area_face(i) / gr.h(i);
        const double* d1 = v.dmat(i);
        const double* d2 = v.dmat(i + 1);
        for (i64 k = 0; k < n; ++k) {
          for (i64 q = 0; q < n; ++q) {
            const double dm = 0.5 * (d1[at(k, q, n)] + d2[at(k, q, n)]) * c;
            bi[at(k, q, n)] += dm;
            cri[at(k, q, n)] -= dm;
          }
        }
      }
    }
    // End rows: a flux condition linearised at the iterate, or a value.
    for (i64 side = 0; side <= 1; ++side) {
      i64* kind = side == 0 ? kind_lo : kind_hi;
      double* ga = v.ga + side * n;
      double* aa = v.aa + side * n * n;
      boundary(n, np, tout, u, side, ga, aa, nullptr, kind, 3, v.ones, cell, region, phase, rez,
               iw, p3);
      if (error_pending()) return;
      const i64 i = side == 0 ? 0 : np - 1;
      const double sign = side == 0 ? 1.0 : -1.0;
      const double a = gr.area_end(side) * theta * sign;
      double* bi = v.bmat(i);
      double* cri = v.crmat(i);
      double* li = v.lmat(i);
      for (i64 k = 0; k < n; ++k) {
        if (kind[k] == kValueCondition) {
          for (i64 q = 0; q < n; ++q) {
            bi[at(k, q, n)] = 0.0;
            cri[at(k, q, n)] = 0.0;
            li[at(k, q, n)] = 0.0;
          }
          const double akk = aa[at(k, k, n)];
          bi[at(k, k, n)] = akk != 0.0 ? akk : 1.0;
          cri[at(k, n, n)] = ga[k];
          continue;
        }
        if (!(dt > 0.0)) continue;
        double lin = ga[k];
        for (i64 q = 0; q < n; ++q) {
          lin -= aa[at(k, q, n)] * u[q * np + i];
          bi[at(k, q, n)] -= a * aa[at(k, q, n)];
        }
        cri[at(k, n, n)] += a * lin;
      }
    }
    if (!solve_blocks(v)) {
      ifail = zuzavo_fail::kSingular;
      return;
    }
    converged = true;
    for (i64 i = 0; i < np; ++i) {
      const double* cri = v.crmat(i);
      for (i64 k = 0; k < n; ++k) {
        const double value = cri[at(k, n, n)];
        if (!std::isfinite(value)) {
          ifail = zuzavo_fail::kNotFinite;
          return;
        }
        if (std::fabs(value - v.prev[k * np + i]) > rtol * std::fabs(value) + atol) converged = false;
        u[k * np + i] = value;
      }
    }
  }
  if (veltst.trial != kSwitchSet) {
    logtofileandfirelogevent(sgteio[kOutputUnitWord], "PDE iterating: " + fmt_i(mdit.count, 6));
  }
  if (!converged) {
    ifail = zuzavo_fail::kNoConvergence;
    return;
  }

  // End fluxes over the step: the θ-weighted condition where a flux was
  // prescribed, the balance of the end's control volume where a value was.
  double jin[kMaxOrder];
  double jout[kMaxOrder];
  face_flux(v, gr, u, 0, jin);
  face_flux(v, gr, u, np - 2, jout);
  for (i64 side = 0; side <= 1; ++side) {
    const i64* kind = side == 0 ? kind_lo : kind_hi;
    const double* ga = v.ga + side * n;
    const double* aa = v.aa + side * n * n;
    const i64 i = side == 0 ? 0 : np - 1;
    const double aend = gr.area_end(side);
    const double vi = gr.vol(i);
    for (i64 k = 0; k < n; ++k) {
      double f = 0.0;
      if (kind[k] == kFluxCondition) {
        // The condition as the last solve used it, linearised at the
        // iterate before.
        double lin = ga[k];
        for (i64 q = 0; q < n; ++q) lin += aa[at(k, q, n)] * (u[q * np + i] - v.prev[q * np + i]);
        f = theta * lin + w1 * (side == 0 ? v.gold_lo[k] : v.gold_hi[k]);
      } else if (aend > 0.0) {
        const double change = dt > 0.0 ? vi * (u[k * np + i] - v.old[k * np + i]) / dt : 0.0;
        if (side == 0) {
          f = (change + gr.area_face(0) * (theta * jin[k] + w1 * v.jlo[k])) / aend;
        } else {
          f = (gr.area_face(np - 2) * (theta * jout[k] + w1 * v.jhi[k]) - change) / aend;
        }
      }
      flux[side * n + k] = f;
    }
  }
  if (monitor != nullptr) monitor();
}

}  // namespace vn
