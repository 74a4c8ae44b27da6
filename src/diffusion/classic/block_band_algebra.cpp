// Block-band products and the incomplete-factorisation solver of the
// region integrator. The factorisation keeps exactly the pattern of the
// matrix (three grid diagonals for every component pair); the refinement
// passes make up for the fill it drops.
#include "diffusion/classic/block_band_algebra.hpp"

#include <algorithm>

namespace vn {

namespace {

// Position of unknown (j, i) in the component-major order, from 1.
i64 unknown(i64 j, i64 i, i64 nx) { return (i - 1) * nx + j; }

// The entry of J that couples row (j, i) with column (j + d − 2, k).
double matrix_entry(const double* jm, i64 j, i64 d, i64 i, i64 k, i64 nx, i64 nc) {
  if (d == 2) return jm[band_at(j, 1, i, k, nx, nc)];
  if (d == 3) return jm[band_at(j, 2, i, k, nx, nc)];
  return jm[band_at(j - 1, 2, i, k, nx, nc)];
}

// Incomplete LU factorisation of J into F, row by row in the order of the
// unknowns and, within a row, column by column in that order.
void factorise(const double* jm, double* f, i64 nc, i64 nx) {
  for (i64 i = 1; i <= nc; ++i) {
    for (i64 j = 1; j <= nx; ++j) {
      const i64 row = unknown(j, i, nx);
      for (i64 k = 1; k <= nc; ++k) {
        for (i64 d = 1; d <= 3; ++d) {
          const i64 jc = j + d - 2;
          if (jc < 1 || jc > nx) continue;
          const bool lower = unknown(jc, k, nx) < row;
          const double v = matrix_entry(jm, j, d, i, k, nx, nc) - rwsum(j, d, i, k, lower, nx, nc, f);
          f[factor_at(j, d, i, k, nx, nc)] = lower ? v / f[factor_at(jc, 2, k, k, nx, nc)] : v;
        }
      }
    }
  }
}

// y = (L·U)⁻¹·r by a forward and a backward sweep.
void sweep(const double* f, const double* r, double* y, i64 nc, i64 nx) {
  for (i64 i = 1; i <= nc; ++i) {
    for (i64 j = 1; j <= nx; ++j) {
      const i64 row = unknown(j, i, nx);
      double s = r[profile_at(j, i, nx)];
      for (i64 k = 1; k <= i; ++k) {
        for (i64 d = 1; d <= 3; ++d) {
          const i64 jc = j + d - 2;
          if (jc < 1 || jc > nx || unknown(jc, k, nx) >= row) continue;
          s -= f[factor_at(j, d, i, k, nx, nc)] * y[profile_at(jc, k, nx)];
        }
      }
      y[profile_at(j, i, nx)] = s;
    }
  }
  for (i64 i = nc; i >= 1; --i) {
    for (i64 j = nx; j >= 1; --j) {
      const i64 row = unknown(j, i, nx);
      double s = y[profile_at(j, i, nx)];
      for (i64 k = i; k <= nc; ++k) {
        for (i64 d = 1; d <= 3; ++d) {
          const i64 jc = j + d - 2;
          if (jc < 1 || jc > nx || unknown(jc, k, nx) <= row) continue;
          s -= f[factor_at(j, d, i, k, nx, nc)] * y[profile_at(jc, k, nx)];
        }
      }
      y[profile_at(j, i, nx)] = s / f[factor_at(j, 2, i, i, nx, nc)];
    }
  }
}

}  // namespace

void bndmul(const double* b, const double* x, double* y, i64, i64 nc, i64 nx, bool) {
  for (i64 i = 1; i <= nc; ++i) {
    for (i64 j = 1; j <= nx; ++j) {
      double s = 0.0;
      for (i64 k = 1; k <= nc; ++k) {
        if (j > 1) s += b[band_at(j - 1, 2, i, k, nx, nc)] * x[profile_at(j - 1, k, nx)];
        s += b[band_at(j, 1, i, k, nx, nc)] * x[profile_at(j, k, nx)];
        if (j < nx) s += b[band_at(j, 2, i, k, nx, nc)] * x[profile_at(j + 1, k, nx)];
      }
      y[profile_at(j, i, nx)] = s;
    }
  }
}

void jcbmul(double* j, const double* m, const double* k, double a, double b, i64 nc, i64 nx) {
  for (i64 kc = 1; kc <= nc; ++kc) {
    for (i64 i = 1; i <= nc; ++i) {
      for (i64 band = 1; band <= 2; ++band) {
        for (i64 p = 1; p <= nx; ++p) {
          const std::size_t at = band_at(p, band, i, kc, nx, nc);
          if (p == nx && band == 2) {
            j[at] = 0.0;
            continue;
          }
          const double mass = i == kc ? a * m[static_cast<std::size_t>((band - 1) * nx + p - 1)] : 0.0;
          j[at] = mass - b * k[at];
        }
      }
    }
  }
}

double scamul(const double* x, const double* y, i64 n) {
  double s = 0.0;
  for (i64 l = 0; l < n; ++l) s += x[l] * y[l];
  return s;
}

double rwsum(i64 j, i64 d, i64 i, i64 k, bool lower, i64 nx, i64 nc, const double* f) {
  const i64 jc = j + d - 2;
  // Unknowns before this one in the order take part: before the column for
  // an entry of the lower factor, before the row for one of the upper.
  const i64 limit = lower ? unknown(jc, k, nx) : unknown(j, i, nx);
  double s = 0.0;
  for (i64 l = 1; l <= nc; ++l) {
    for (i64 jm = std::max<i64>(1, j - 1); jm <= std::min(nx, j + 1); ++jm) {
      if (jm < jc - 1 || jm > jc + 1 || unknown(jm, l, nx) >= limit) continue;
      s += f[factor_at(j, jm - j + 2, i, l, nx, nc)] * f[factor_at(jm, jc - jm + 2, l, k, nx, nc)];
    }
  }
  return s;
}

void bnd4(const double* j, const double* r, double* du, double* f, i64 neq, i64 nc, i64 nx,
          bool new_factor, double* s, double tol, i64& ierr) {
  if (nc * nx != neq) {
    ierr = 1;
    return;
  }
  ierr = 0;
  if (new_factor) factorise(j, f, nc, nx);
  double* residual = s;
  double* y = s + neq;
  double old = 1e10;
  double cur = 0.0;
  i64 growth = 0;
  const i64 limit = 10 * neq;
  for (i64 pass = 1;; ++pass) {
    if (pass > limit) {
      ierr = limit;
      return;
    }
    if (pass > 1) {
      growth = old < cur ? growth + 1 : 0;
      old = cur;
      if (growth > 10) {
        ierr = -pass;
        return;
      }
    }
    bndmul(j, du, residual, neq, nc, nx, false);
    for (i64 l = 0; l < neq; ++l) residual[l] = r[l] - residual[l];
    sweep(f, residual, y, nc, nx);
    for (i64 l = 0; l < neq; ++l) du[l] += y[l];
    cur = scamul(y, y, neq);
    if (cur <= tol) return;
    if (growth > 8 && cur <= 100.0 * tol) return;
  }
}

}  // namespace vn
