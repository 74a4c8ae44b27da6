// Assembly of the region integrator's diffusion and thermal operators and
// of its right side.
#include "diffusion/classic/stiffness_matrix.hpp"

#include <array>
#include <cmath>
#include <span>

#include "database/mobility_parameters.hpp"
#include "diffusion/classic/block_band_algebra.hpp"
#include "diffusion/classic/classic_run_services.hpp"
#include "diffusion/classic/composition_checks.hpp"
#include "diffusion/classic/region_diffusion_step.hpp"
#include "database/constitution_cache.hpp"
#include "diffusion/data/diffusion_data_lookup.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/grid_integrals.hpp"
#include "diffusion/data/kinetic_coefficients.hpp"
#include "diffusion/data/phase_definition.hpp"
#include "diffusion/data/time_functions.hpp"
#include "rez/data/iterators.hpp"
#include "rez/gibbs/outside_services.hpp"
#include "support/engine_workspaces.hpp"
#include "support/error_state.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

// Largest number of components of the region integrator.
constexpr i64 kMostComponents = 20;
// Words of veltst that take the region's mean composition in trial mode.
constexpr i64 kTrialAverages = 10;

using Matrix = std::array<double, kMostComponents * kMostComponents>;

std::size_t entry(i64 i, i64 k, i64 nc) { return static_cast<std::size_t>((k - 1) * nc + i - 1); }

// True when the element fractions of phase iph can vary: some element of
// the phase sits in a sublattice of several constituents.
bool composition_can_vary(i64 iph, Ws rez) {
  i64 e = 0;
  for (ffel(e, rez); e != kMissingInt; fnel(e, rez)) {
    if (e >= 0 && ieliph(e, iph, rez) && !ielsip(e, iph, rez)) return true;
  }
  return false;
}

// What one stfmat call works with.
struct Assembly {
  double* k;
  double* kt;
  const double* x;
  double t;
  const double* u;
  double* work;
  double* fvec;
  double* a;
  const double* w;
  const double* h;
  i64 nc;
  i64 nx;
  const double* scale;
  i64 cell;
  i64 region;
  Ws rez;
  Ws iw;
  Ws p3;

  double& kat(i64 j, i64 b, i64 i, i64 c) const { return k[band_at(j, b, i, c, nx, nc)]; }

  // Temperature and pressure at position `at` handed to REZ.
  void set_state(double at) const {
    i64 ierr = 0;
    const double tp[2] = {dctemp(t, at, ierr, iw), dcpres(t, ierr, iw)};
    puttp(tp, rez);
  }
  // The diffusion matrix of pdef at grid point `point` for the composition
  // at comp (components `stride` apart), at the state last set.
  void evaluate(i64 point, const double* comp, i64 stride, double* d) const {
    i64 order = nc;
    pdef(0, order, stride, point, 0.0, comp, work, fvec, d, a, scale, cell, region, 1, rez, p3, iw);
  }
  double factor(i64 point) const { return derdm(point, celreg.cell, celreg.region, x[point - 1], iw, rez); }
};

void scale_matrix(double* d, i64 nc, double f) {
  for (i64 l = 0; l < nc * nc; ++l) d[l] *= f;
}

// The element contributions of point p (first, interior or last) with the
// coefficient matrix coef(i, k), into the block-band matrix m.
template <class Coef>
void contribute(double* m, i64 p, const Assembly& s, Coef coef) {
  const i64 nx = s.nx;
  const i64 nc = s.nc;
  auto at = [&](i64 j, i64 b, i64 i, i64 k) -> double& { return m[band_at(j, b, i, k, nx, nc)]; };
  for (i64 i = 1; i <= nc; ++i) {
    for (i64 k = 1; k <= nc; ++k) {
      const double d = coef(i, k);
      if (p == 1) {
        const double c = -s.w[0] / (2.0 * s.h[0] * s.a[i - 1]);
        at(1, 1, i, k) = c * d;
        at(2, 1, i, k) = c * d;
        at(1, 2, i, k) = -c * d;
      } else if (p < nx) {
        const double ca = -s.w[p - 1] / (2.0 * s.h[p - 2] * s.a[i - 1]);
        const double cb = -s.w[p - 1] / (2.0 * s.h[p - 1] * s.a[i - 1]);
        at(p - 1, 1, i, k) += ca * d;
        at(p, 1, i, k) += (ca + cb) * d;
        at(p + 1, 1, i, k) = cb * d;
        at(p - 1, 2, i, k) -= ca * d;
        at(p, 2, i, k) = -cb * d;
      } else {
        const double c = -s.w[nx - 1] / (2.0 * s.h[nx - 2] * s.a[i - 1]);
        at(nx - 1, 1, i, k) += c * d;
        at(nx, 1, i, k) += c * d;
        at(nx - 1, 2, i, k) -= c * d;
        at(nx, 2, i, k) = 0.0;
      }
    }
  }
}

// The contributions of point p to K with the matrix d, and to KT with the
// thermal-transport coefficients at p when the temperature depends on the
// position.
void add_point(i64 p, const double* d, bool thermal, double* lkt, const Assembly& s) {
  contribute(s.k, p, s, [&](i64 i, i64 k) { return d[entry(i, k, s.nc)]; });
  if (!thermal) return;
  i64 ierr = 0;
  const double tp = dctemp(s.t, s.x[p - 1], ierr, s.iw);
  for (i64 i = 1; i <= s.nc; ++i) {
    lkt[i - 1] = dglkt(tp, i, s.nc, p, s.nx, s.u, s.iw, s.p3, s.rez, vokstp());
  }
  contribute(s.kt, p, s, [&](i64 i, i64 k) { return i == k ? lkt[i - 1] : 0.0; });
}

}  // namespace

void mean_of_matrices(const double* const* matrices, i64 n, i64 nc, double* mean) {
  for (i64 l = 0; l < nc * nc; ++l) {
    bool positive = true;
    double sum = 0.0;
    double logs = 0.0;
    for (i64 m = 0; m < n; ++m) {
      const double d = matrices[m][l];
      sum += d;
      if (d > 0.0) {
        logs += std::log10(d);
      } else {
        positive = false;
      }
    }
    mean[l] = positive ? std::pow(10.0, logs / static_cast<double>(n)) : sum / static_cast<double>(n);
  }
}

void stfmat(double* k, double* kt, const double* x, double t, const double* u, double* work,
            double* fvec, double* dbar, double* dprev, double* dnext, double* uprev,
            double* unext, double* a, const double* w, const double* h, i64 nc, i64 nx,
            const double* scale, double* lkt, i64 cell, i64 region, i64& phase, Ws rez, Ws iw,
            Ws p3) {
  const i64 main = iw[dws::kMainRecord];
  phase = iw[main + mainrec::kCurrentPhase];
  const i64 iph = iw[phase + phrec::kPhase];
  i64 ldd = 0;
  const bool varies = composition_can_vary(iph, rez);
  if (!dfddph(iph, ldd, rez)) return;
  // An ordering word of the diffusion data switches the averaging of
  // neighbouring points' matrices off.
  const bool average = varies && rez[ldd + mobrec::kOrdering] == 0;
  // The caller's grid is absolute (the region's lower end is already in
  // each coordinate), so temperatures are read at X(j) itself.
  const Assembly s{k, kt, x, t, u, work, fvec, a, w, h, nc, nx, scale, cell, region, rez, iw, p3};
  const bool thermal = tisdot(t, iw) != 0;

  if (veltst.trial == kSwitchSet) {
    // One matrix at the region's mean composition serves every element.
    const std::span<const double> grid(x, static_cast<std::size_t>(nx));
    for (i64 i = 1; i <= nc; ++i) {
      double sum = 0.0;
      double length = 0.0;
      dinteg(x[0], x[nx - 1], std::span<const double>(u + (i - 1) * nx, static_cast<std::size_t>(nx)),
             grid, nx, sum, length, 0);
      uprev[i - 1] = length != 0.0 ? sum / length : 0.0;
      if (i <= kTrialAverages) veltst.averages[i - 1] = uprev[i - 1];
    }
    s.set_state(0.5 * (x[0] + x[nx - 1]));
    s.evaluate(1, uprev, 1, dbar);
    scale_matrix(dbar, nc, s.factor(nx / 2));
    for (i64 p = 1; p <= nx; ++p) add_point(p, dbar, thermal, lkt, s);
    return;
  }

  // The matrices of the current point and of the point after it, when
  // neighbouring points are averaged.
  Matrix own{};
  double* cur = own.data();
  auto composition = [&](i64 p, double* into) {
    for (i64 i = 1; i <= nc; ++i) into[i - 1] = u[profile_at(p, i, nx)];
  };

  // First point.
  s.set_state(x[0]);
  if (average) {
    s.evaluate(1, u, nx, dprev);
    scale_matrix(dprev, nc, s.factor(1));
    composition(2, unext);
    s.evaluate(2, unext, 1, cur);
    const double* pair[2] = {dprev, cur};
    mean_of_matrices(pair, 2, nc, dbar);
  } else {
    s.evaluate(1, u, nx, dbar);
    scale_matrix(dbar, nc, s.factor(1));
  }
  add_point(1, dbar, thermal, lkt, s);

  // Interior points.
  for (i64 p = 2; p < nx; ++p) {
    if (average) {
      s.set_state(x[p]);
      composition(p + 1, unext);
      s.evaluate(p + 1, unext, 1, dnext);
      const double* three[3] = {dprev, cur, dnext};
      mean_of_matrices(three, 3, nc, dbar);
      // Shift: the current point becomes the previous, the next the current.
      std::swap_ranges(dprev, dprev + nc * nc, cur);
      std::swap_ranges(cur, cur + nc * nc, dnext);
    } else {
      s.set_state(x[p - 1]);
      s.evaluate(p, u + (p - 1), nx, dbar);
      reserr();
    }
    scale_matrix(dbar, nc, s.factor(p));
    add_point(p, dbar, thermal, lkt, s);
  }

  // Last point.
  if (average) {
    const double* pair[2] = {dprev, cur};
    mean_of_matrices(pair, 2, nc, dbar);
  } else {
    s.set_state(x[nx - 1]);
    s.evaluate(nx, u + (nx - 1), nx, dbar);
    reserr();
  }
  scale_matrix(dbar, nc, s.factor(nx));
  add_point(nx, dbar, thermal, lkt, s);
}

void bndmlk(const double* e, const double* u, double* rhs, i64, i64 nc, i64 nx, const double* kt,
            const double* x, double t_half, i64, Ws iw, bool) {
  // Absolute coordinates, as in stfmat.
  auto temperature = [&](i64 q) {
    i64 ierr = 0;
    return dctemp(t_half, x[q - 1], ierr, iw);
  };
  for (i64 j = 1; j <= nx; ++j) {
    // The temperatures of the points that point j couples with.
    const double tl = j > 1 ? temperature(j - 1) : 0.0;
    const double tc = temperature(j);
    const double tr = j < nx ? temperature(j + 1) : 0.0;
    for (i64 i = 1; i <= nc; ++i) {
      double s = 0.0;
      for (i64 k = 1; k <= nc; ++k) {
        if (j > 1) {
          const std::size_t b = band_at(j - 1, 2, i, k, nx, nc);
          s += e[b] * u[profile_at(j - 1, k, nx)] + 2.0 * kt[b] * tl;
        }
        const std::size_t c = band_at(j, 1, i, k, nx, nc);
        s += e[c] * u[profile_at(j, k, nx)] + 2.0 * kt[c] * tc;
        if (j < nx) {
          const std::size_t r = band_at(j, 2, i, k, nx, nc);
          s += e[r] * u[profile_at(j + 1, k, nx)] + 2.0 * kt[r] * tr;
        }
      }
      rhs[profile_at(j, i, nx)] = s;
    }
  }
}

}  // namespace vn
