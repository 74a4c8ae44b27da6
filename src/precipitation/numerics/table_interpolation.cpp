// Piecewise quadratic, linear and cubic-spline interpolation in rising
// tables.
#include "precipitation/numerics/table_interpolation.hpp"

#include "precipitation/numerics/numerics_errors.hpp"
#include "support/error_state.hpp"

namespace vn {

namespace {

// 1-based reading of a caller's array.
struct Table {
  const double* p;
  double operator()(i64 k) const { return p[k - 1]; }
};
struct MutableTable {
  double* p;
  double& operator()(i64 k) const { return p[k - 1]; }
};

// The position i with x(i) <= xval < x(i+1), for x(1) < xval < x(n).
i64 bisect_interval(double xval, Table x, i64 n) {
  i64 lo = 1;
  i64 hi = n + 1;
  while (hi > lo + 1) {
    const i64 mid = (lo + hi) / 2;
    if (xval < x(mid)) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  return lo;
}

void quadratic_error(const char* reason) {
  st2err(kNumericsArgumentError, "SPLINE_QUADRATIC_VAL", reason);
}

}  // namespace

void r8vec_bracket(i64 n, const double* xs, double xval, i64& left, i64& right) {
  if (n < 2) {
    st2err(kNumericsArgumentError, "R8VEC_BRACKET", "N must be at least 2.");
    left = right = 1;
    return;
  }
  const Table x{xs};
  // For n = 2 the loop doesn't run and the only interval is returned.
  for (i64 i = 2; i <= n - 1; ++i) {
    if (xval < x(i)) {
      left = i - 1;
      right = i;
      return;
    }
  }
  left = n - 1;
  right = n;
}

void spline_quadratic_val(i64 n, const double* ts, const double* ys, double tval, double& yval,
                          double& ypval) {
  if (n < 3) {
    quadratic_error("NDATA .lt. 3.");
    return;
  }
  if (n % 2 == 0) {
    quadratic_error("NDATA must be odd.");
    return;
  }
  const Table t{ts};
  const Table y{ys};
  i64 left = 0;
  i64 right = 0;
  r8vec_bracket(n, ts, tval, left, right);
  // Parabolas start at odd positions: with n = 5, left = 4 becomes 3 and points 3, 4, 5 are used.
  // As n is odd, left + 2 never passes n.
  if (left % 2 == 0) left -= 1;
  const double t1 = t(left), t2 = t(left + 1), t3 = t(left + 2);
  if (t2 <= t1 || t3 <= t2) {
    quadratic_error("T2 .le. T1 or T3 .le. T2.");
    return;
  }
  const double y1 = y(left), y2 = y(left + 1), y3 = y(left + 2);
  const double dif1 = (y2 - y1) / (t2 - t1);
  // Newton's divided differences: points (0,0), (1,1), (2,4) give dif1 = 1 and dif2 = 1, so tval =
  // 1.5 yields 2.25 with slope 3.
  const double dif2 = ((y3 - y1) / (t3 - t1) - dif1) / (t3 - t2);
  yval = y1 + (tval - t1) * (dif1 + (tval - t2) * dif2);
  ypval = dif1 + dif2 * (2.0 * tval - t1 - t2);
}

double islinear(double xval, const double* xs, const double* ys, i64 n) {
  const Table x{xs};
  const Table y{ys};
  // The clamps also establish the strict bounds that bisect_interval requires.
  if (xval <= x(1)) return y(1);
  if (xval >= x(n)) return y(n);
  const i64 i = bisect_interval(xval, x, n);
  return y(i) + (y(i + 1) - y(i)) * (xval - x(i)) / (x(i + 1) - x(i));
}

void spline(const double* xs, const double* ys, double* bs, double* cs, double* ds, i64 n) {
  if (n < 2) return;
  const Table x{xs};
  const Table y{ys};
  const MutableTable b{bs};
  const MutableTable c{cs};
  const MutableTable d{ds};
  if (n < 3) {
    b(1) = (y(2) - y(1)) / (x(2) - x(1));
    c(1) = d(1) = 0.0;
    b(2) = b(1);
    c(2) = d(2) = 0.0;
    return;
  }
  // The tridiagonal system for the second-derivative coefficients: b the
  // diagonal, d the off-diagonal (the interval widths), c the right side.
  d(1) = x(2) - x(1);
  c(2) = (y(2) - y(1)) / d(1);
  for (i64 i = 2; i <= n - 1; ++i) {
    d(i) = x(i + 1) - x(i);
    b(i) = 2.0 * (d(i - 1) + d(i));
    c(i + 1) = (y(i + 1) - y(i)) / d(i);
    // c(i) held the slope of the interval before x(i); it becomes the change of slope there, while
    // c(i+1) keeps the next slope for the following pass.
    c(i) = c(i + 1) - c(i);
  }
  // End conditions: the third derivative at each end matches that of the
  // cubic through the four end points (zero right sides for three points).
  b(1) = -d(1);
  b(n) = -d(n - 1);
  c(1) = 0.0;
  c(n) = 0.0;
  if (n > 3) {
    c(1) = c(3) / (x(4) - x(2)) - c(2) / (x(3) - x(1));
    c(n) = c(n - 1) / (x(n) - x(n - 2)) - c(n - 2) / (x(n - 1) - x(n - 3));
    c(1) = c(1) * d(1) * d(1) / (x(4) - x(1));
    c(n) = -c(n) * d(n - 1) * d(n - 1) / (x(n) - x(n - 3));
  }
  // Elimination changes only b and c; d must survive as the interval widths used below.
  for (i64 i = 2; i <= n; ++i) {
    const double factor = d(i - 1) / b(i - 1);
    b(i) -= factor * d(i - 1);
    c(i) -= factor * c(i - 1);
  }
  c(n) /= b(n);
  for (i64 i = n - 1; i >= 1; --i) c(i) = (c(i) - d(i) * c(i + 1)) / b(i);
  // Must precede the loop, which overwrites d(n-1) and triples c(n-1).
  b(n) = (y(n) - y(n - 1)) / d(n - 1) + d(n - 1) * (c(n - 1) + 2.0 * c(n));
  for (i64 i = 1; i <= n - 1; ++i) {
    b(i) = (y(i + 1) - y(i)) / d(i) - d(i) * (c(i + 1) + 2.0 * c(i));
    d(i) = (c(i + 1) - c(i)) / d(i);
    // Tripled only after b(i) and d(i) have used the unscaled value; c(i+1) is still unscaled when
    // read. Points (0,0), (1,1), (2,4) solve to c = 1/3 throughout, giving b(1) = 0, c(1) = 1,
    // d(1) = 0, the parabola itself.
    c(i) *= 3.0;
  }
  c(n) *= 3.0;
  d(n) = d(n - 1);
}

double ispline(double u, const double* xs, const double* ys, const double* bs, const double* cs,
               const double* ds, i64 n) {
  const Table x{xs};
  const Table y{ys};
  if (u <= x(1)) return y(1);
  if (u >= x(n)) return y(n);
  // Here i is at most n - 1, so the coefficients stored for point n are not used.
  const i64 i = bisect_interval(u, x, n);
  const double dx = u - x(i);
  return y(i) + dx * (bs[i - 1] + dx * (cs[i - 1] + dx * ds[i - 1]));
}

}  // namespace vn
