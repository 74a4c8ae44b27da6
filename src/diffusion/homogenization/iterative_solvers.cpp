// ILU(0), preconditioned BiCGSTAB and QMR on column-compressed matrices.
// Column j (1-based) holds the positions columns[j-1] .. columns[j]-1;
// position k (1-based) has row rows[k-1] and value values[k-1].
#include "diffusion/homogenization/iterative_solvers.hpp"

#include <cmath>

#include "ips/numeric_routines.hpp"

namespace vn {

namespace {

// A bound of its own on the iterations that keep lowering the residual
// (past the stagnation test's threshold): a residual sum that halves
// every few iterations reaches 0 well within it.
constexpr i64 kExtraIterations = 20'000;

double dot(i64 n, const double* a, const double* b) {
  double s = 0.0;
  for (i64 i = 0; i < n; ++i) s += a[i] * b[i];
  return s;
}

double norm2(i64 n, const double* a) { return std::sqrt(dot(n, a, a)); }

double abs_sum(i64 n, const double* a) {
  double s = 0.0;
  for (i64 i = 0; i < n; ++i) s += std::abs(a[i]);
  return s;
}

// True when no component exceeds tol (a NaN component does not).
bool within(i64 n, const double* r, double tol) {
  for (i64 i = 0; i < n; ++i)
    if (std::abs(r[i]) > tol) return false;
  return true;
}

// out = A u.
void multiply(i64 n, const i64* columns, const i64* rows, const double* values, const double* u,
              double* out) {
  // Entries are scattered by row, so out has to start at zero and must not overlap u.
  for (i64 i = 0; i < n; ++i) out[i] = 0.0;
  for (i64 j = 1; j <= n; ++j) {
    const double uj = u[j - 1];
    for (i64 k = columns[j - 1]; k < columns[j]; ++k) out[rows[k - 1] - 1] += values[k - 1] * uj;
  }
}

// out = A^T u.
void multiply_transposed(i64 n, const i64* columns, const i64* rows, const double* values,
                         const double* u, double* out) {
  for (i64 j = 1; j <= n; ++j) {
    double sum = 0.0;
    // Each column of A is a row of its transpose, so every result is a plain sum and needs no
    // clearing beforehand.
    for (i64 k = columns[j - 1]; k < columns[j]; ++k) sum += values[k - 1] * u[rows[k - 1] - 1];
    out[j - 1] = sum;
  }
}

}  // namespace

// Leaves both factors in one array: multipliers below the diagonal (the unit diagonal is implied),
// inverse pivots on it and the upper factor above it. Rows must ascend within each column. For the
// rows (4, 2) and (1, 3) the pivot is stored as 0.25, the multiplier is 0.25, and the last entry
// becomes 3 - 0.25 * 2 = 2.5, stored as 0.4.
void mrxilu(i64 n, const i64* columns, const i64* rows, const double* values, double* factor,
            i64* index_scratch, double* value_scratch, const i64* diagonal) {
  for (i64 i = 0; i < n; ++i) value_scratch[i] = 0.0;
  const i64 nnz = n > 0 ? columns[n] - 1 : 0;
  for (i64 k = 0; k < nnz; ++k) factor[k] = values[k];
  for (i64 i = 1; i <= n; ++i) {
    const i64 dpos = diagonal[i - 1];
    const double d = factor[dpos - 1];
    // A zero pivot is stored as 0, which also zeroes its multipliers, so this step changes no
    // later column.
    const double q = d == 0.0 ? 0.0 : 1.0 / d;
    factor[dpos - 1] = q;
    i64 listed = 0;
    for (i64 k = dpos + 1; k < columns[i]; ++k) {
      factor[k - 1] *= q;
      // Gathers the multipliers of column i in a short list, to be matched against every later
      // column that has an entry in row i.
      index_scratch[listed] = rows[k - 1];
      value_scratch[listed] = factor[k - 1];
      ++listed;
    }
    if (listed == 0) continue;
    const i64 last_listed = index_scratch[listed - 1];
    for (i64 col = i + 1; col <= n; ++col) {
      const i64 end = columns[col];  // one past the column's last position
      i64 k = columns[col - 1];
      // A column whose first row lies below row i cannot hold it.
      if (k >= end || rows[k - 1] > i) continue;
      while (k < end && rows[k - 1] < i) ++k;
      if (k >= end || rows[k - 1] != i) continue;
      // This upper entry is final, since the steps for all earlier rows are done.
      const double u = factor[k - 1];
      i64 a = k + 1;
      i64 l = 0;
      // Merges two ascending row lists and updates only rows present in both. A product that would
      // fall on a position outside the pattern is dropped, so the factor keeps the matrix's
      // pattern.
      while (a < end && l < listed) {
        const i64 ra = rows[a - 1];
        if (ra > last_listed) break;
        const i64 rl = index_scratch[l];
        if (ra == rl) {
          factor[a - 1] -= u * value_scratch[l];
          ++a;
          ++l;
        } else if (ra < rl) {
          ++a;
        } else {
          ++l;
        }
      }
    }
  }
}

// Applies the factors from mrxilu: z solves L U z = w, and w is left as it was. With the factors
// of the rows (4, 2) and (1, 3) and w = (4, 6), the forward pass gives (4, 5) and the backward
// pass (0, 2).
void mrxbcilu_1(const double* factor, const i64* columns, const i64* rows, const i64* diagonal,
                i64 n, double* z, const double* w) {
  for (i64 i = 0; i < n; ++i) z[i] = w[i];
  // Forward substitution by columns; the last column has nothing below its diagonal, so it is left
  // out.
  for (i64 i = 1; i < n; ++i) {
    const double zi = z[i - 1];
    for (i64 k = diagonal[i - 1] + 1; k < columns[i]; ++k) z[rows[k - 1] - 1] -= zi * factor[k - 1];
  }
  for (i64 i = n; i >= 1; --i) {
    // Multiplies instead of dividing because mrxilu stores the inverse pivot.
    const double zi = z[i - 1] * factor[diagonal[i - 1] - 1];
    z[i - 1] = zi;
    for (i64 k = columns[i - 1]; k < diagonal[i - 1]; ++k) z[rows[k - 1] - 1] -= factor[k - 1] * zi;
  }
}

void mrxbcilu(const i64* columns, const i64* rows, const double* values, i64 nel, i64 nvol,
              i64& error, double divisor, double scale, const double* b, double* x, double* y,
              double* p, double* r, double* r0, double* s, double* z, double* t, double* v,
              const double* factor, const i64* diagonal) {
  const i64 n = nel * nvol;
  // The limit applies to the largest residual component, not to a norm. The divisor must not be 0,
  // and a smaller one loosens the test.
  const double tol = 1.0e-6 * scale / divisor;
  // Starting from x = 0 makes the residual equal to b without a matrix product. r0 stays fixed for
  // the whole solve.
  for (i64 i = 0; i < n; ++i) {
    x[i] = 0.0;
    r[i] = b[i];
    r0[i] = b[i];
  }
  double rho_prev = 0.0, alpha = 0.0, omega = 0.0, previous_sum = 0.0;
  for (i64 iteration = 1;; ++iteration) {
    if (n <= 0) break;
    const double rho = dot(n, r0, r);
    if (rho == 0.0) break;
    if (iteration == 1) {
      for (i64 i = 0; i < n; ++i) p[i] = r[i];
    } else {
      // Neither divisor can be 0 here: the previous pass would have left the loop on rho or omega.
      const double beta = (rho / rho_prev) * (alpha / omega);
      for (i64 i = 0; i < n; ++i) p[i] = (p[i] - omega * v[i]) * beta + r[i];
    }
    // The preconditioner acts on the direction before A does, so r remains the residual of the
    // unscaled system and x is advanced by y and z, not by p and s.
    mrxbcilu_1(factor, columns, rows, diagonal, n, y, p);
    multiply(n, columns, rows, values, y, v);
    alpha = rho / dot(n, r0, v);
    for (i64 i = 0; i < n; ++i) s[i] = r[i] - alpha * v[i];
    mrxbcilu_1(factor, columns, rows, diagonal, n, z, s);
    multiply(n, columns, rows, values, z, t);
    omega = dot(n, t, s) / dot(n, t, t);
    for (i64 i = 0; i < n; ++i) {
      x[i] += alpha * y[i] + omega * z[i];
      r[i] = s[i] - omega * t[i];
    }
    const double sum = abs_sum(n, r);
    if (within(n, r, tol)) {
      error = 0;
      // A NaN residual passes the test above, so the solution itself is checked before success is
      // reported.
      for (i64 i = 0; i < n; ++i)
        if (double_is_inf_or_nan(x[i]) != 0) error = 1;
      return;
    }
    // Up to 10 n iterations the residual may rise and fall freely. After that each pass must cut
    // the sum by at least a tenth: for n = 50, from iteration 501 on, a sum going from 1.0 to 0.95
    // ends the solve.
    if (iteration > 10 * n && sum > 0.9 * previous_sum) break;
    if (iteration > 10 * n + kExtraIterations) break;
    previous_sum = sum;
    if (omega == 0.0) break;
    rho_prev = rho;
  }
  // Every break in the loop arrives here, including that for an empty system.
  error = 1;
}

void mrxqmr(const i64* columns, const i64* rows, const double* values, i64 nel, i64 nvol,
            i64& error, double tol, double& residual_sum, const double* b, double* x, double* r,
            double* v_tilde, double* y, double* w_tilde, double* z, double* v, double* w,
            double* y_tilde, double* z_tilde, double* p, double* q, double* p_tilde,
            double* v_tilde_next, double* w_tilde_next, double* d, double* s, bool warm_start) {
  const i64 n = nel * nvol;
  if (warm_start) {
    // r first holds A x and then becomes b - A x.
    multiply(n, columns, rows, values, x, r);
    for (i64 i = 0; i < n; ++i) r[i] = b[i] - r[i];
  } else {
    for (i64 i = 0; i < n; ++i) {
      x[i] = 0.0;
      r[i] = b[i];
    }
  }
  // Both Lanczos sequences start from the same residual. No preconditioner is applied, so y and z
  // begin as copies of v_tilde and w_tilde.
  for (i64 i = 0; i < n; ++i) {
    v_tilde[i] = r[i];
    y[i] = r[i];
    w_tilde[i] = r[i];
    z[i] = r[i];
  }
  double rho = norm2(n, y);
  double xi = norm2(n, z);
  double gamma_prev = 1.0, eta_prev = -1.0, theta_prev = 0.0, eps_prev = 0.0;
  double previous_sum = residual_sum;
  for (i64 iteration = 1;; ++iteration) {
    double rho_next = 0.0, xi_next = 0.0, theta = 0.0, gamma = 0.0, eta = 0.0, eps = 0.0;
    // One pass of the recurrences; false when a breakdown code was set.
    const bool stepped = [&] {
      // Each breakdown test stands before the division that needs it. x and r change only at the
      // end of a pass, so a breakdown leaves them as the previous pass did.
      if (rho == 0.0 || xi == 0.0) return (error = qmr::kLanczosVanished), false;
      for (i64 i = 0; i < n; ++i) {
        v[i] = v_tilde[i] / rho;
        y[i] /= rho;
        w[i] = w_tilde[i] / xi;
        z[i] /= xi;
      }
      const double delta = dot(n, z, y);
      if (delta == 0.0) return (error = qmr::kDeltaZero), false;
      for (i64 i = 0; i < n; ++i) {
        y_tilde[i] = y[i];
        z_tilde[i] = z[i];
      }
      if (iteration == 1) {
        for (i64 i = 0; i < n; ++i) {
          p[i] = y_tilde[i];
          q[i] = z_tilde[i];
        }
      } else {
        const double fp = xi * delta / eps_prev;
        const double fq = rho * delta / eps_prev;
        for (i64 i = 0; i < n; ++i) {
          p[i] = y_tilde[i] - fp * p[i];
          q[i] = z_tilde[i] - fq * q[i];
        }
      }
      // This product is kept for the update of s below, which saves a second multiplication by A.
      multiply(n, columns, rows, values, p, p_tilde);
      eps = dot(n, q, p_tilde);
      if (eps == 0.0) return (error = qmr::kEpsilonZero), false;
      const double beta = eps / delta;
      if (beta == 0.0) return (error = qmr::kBetaZero), false;
      for (i64 i = 0; i < n; ++i) {
        v_tilde_next[i] = p_tilde[i] - beta * v[i];
        y[i] = v_tilde_next[i];
      }
      rho_next = norm2(n, y);
      multiply_transposed(n, columns, rows, values, q, w_tilde_next);
      for (i64 i = 0; i < n; ++i) {
        w_tilde_next[i] -= beta * w[i];
        z[i] = w_tilde_next[i];
      }
      xi_next = norm2(n, z);
      theta = rho_next / (gamma_prev * std::abs(beta));
      gamma = 1.0 / std::sqrt(1.0 + theta * theta);
      // gamma falls to 0 when theta squared overflows to infinity.
      if (gamma == 0.0) return (error = qmr::kGammaZero), false;
      // The starting value eta_prev = -1 cancels the minus sign, so the first eta is rho * gamma^2
      // / beta.
      eta = -eta_prev * rho * gamma * gamma / (beta * gamma_prev * gamma_prev);
      if (iteration == 1) {
        for (i64 i = 0; i < n; ++i) {
          d[i] = eta * p[i];
          s[i] = eta * p_tilde[i];
        }
      } else {
        // d and s follow the same recurrence with p and A p, so s stays equal to A d and r can be
        // updated without forming b - A x again.
        const double c = (theta_prev * gamma) * (theta_prev * gamma);
        for (i64 i = 0; i < n; ++i) {
          d[i] = eta * p[i] + c * d[i];
          s[i] = eta * p_tilde[i] + c * s[i];
        }
      }
      for (i64 i = 0; i < n; ++i) {
        x[i] += d[i];
        r[i] -= s[i];
      }
      return true;
    }();
    // Set before the breakdown return too, so the caller gets the sum that belongs to the x it
    // receives.
    residual_sum = abs_sum(n, r);
    if (!stepped) return;
    // Must come before the tolerance test, which a NaN residual would pass.
    if (!std::isfinite(residual_sum)) {
      error = qmr::kNotFinite;
      return;
    }
    // Convergence leaves error untouched, so the caller has to clear it before the call.
    if (within(n, r, tol)) return;
    if (iteration > 100 * n &&
        (residual_sum > 0.9 * previous_sum || iteration > 100 * n + kExtraIterations)) {
      error = qmr::kStagnation;
      return;
    }
    previous_sum = residual_sum;
    // Only the unscaled Lanczos vectors move on; y and z already hold the new values.
    for (i64 i = 0; i < n; ++i) {
      w_tilde[i] = w_tilde_next[i];
      v_tilde[i] = v_tilde_next[i];
    }
    theta_prev = theta;
    gamma_prev = gamma;
    eta_prev = eta;
    eps_prev = eps;
    rho = rho_next;
    xi = xi_next;
  }
}

}  // namespace vn
