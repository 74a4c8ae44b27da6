#include "numerics/matrix_inverse.hpp"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>
#include <vector>

namespace vn {

double fm02ad(i64 n, const double* a, i64 ia, const double* b, i64 ib) {
  double sum = 0.0;
  for (i64 k = 0; k < n; ++k) sum += a[k * ia] * b[k * ib];
  return sum;
}

namespace {

constexpr double kTinyPivot = 1.0e-33;

// A pivot of magnitude below 1e-33 becomes -1e-33 when negative and 1e-33
// otherwise (0 counts as positive), so no division by zero can happen.
double guarded_pivot(double p) {
  if (p > -kTinyPivot && p < kTinyPivot) return p < 0.0 ? -kTinyPivot : kTinyPivot;
  return p;
}

// Row order of the factorisation and the row buffer, kept between calls so
// that an inversion allocates nothing; made at the first inversion with
// room for orders up to 1000 (zero, as they grow), larger only for larger
// orders.
constexpr std::size_t kFirstOrders = 1000;
std::vector<i64> row_order;
std::vector<double> row_buffer;

}  // namespace

void mb01b(double* a, i64 n, i64 ia) {
  if (n <= 0) return;
  if (static_cast<std::size_t>(n) > row_order.size()) {
    try {
      const std::size_t size = std::max(static_cast<std::size_t>(n), kFirstOrders);
      row_order.resize(size);
      row_buffer.resize(size);
    } catch (const std::bad_alloc&) {
      return;  // no room for the bookkeeping: the matrix is left as it was
    }
  }
  auto A = [a, ia](i64 i, i64 j) -> double& { return a[(j - 1) * ia + (i - 1)]; };
  auto idx = [](i64 i) -> i64& { return row_order[static_cast<std::size_t>(i - 1)]; };
  auto C = [](i64 i) -> double& { return row_buffer[static_cast<std::size_t>(i - 1)]; };

  // Largest magnitude in column col among rows from..n, the first on ties;
  // when all are 0 the row `from` itself (no interchange).
  auto pivot_row = [&](i64 col, i64 from) {
    i64 best = from;
    double big = std::fabs(A(from, col));
    for (i64 i = from + 1; i <= n; ++i) {
      if (std::fabs(A(i, col)) > big) {
        big = std::fabs(A(i, col));
        best = i;
      }
    }
    return best;
  };

  for (i64 i = 1; i <= n; ++i) idx(i) = i;

  // Crout factorisation P*A = L*U, L unit lower triangular.
  i64 p = pivot_row(1, 1);
  for (i64 k = 1; k <= n - 1; ++k) {
    if (p != k) {
      for (i64 j = 1; j <= n; ++j) std::swap(A(k, j), A(p, j));
      std::swap(idx(k), idx(p));
    }
    if (k >= 2) {
      for (i64 j = k + 1; j <= n; ++j) A(k, j) -= fm02ad(k - 1, &A(k, 1), ia, &A(1, j), 1);
    }
    const double piv = guarded_pivot(A(k, k));
    for (i64 i = k + 1; i <= n; ++i) A(i, k) /= piv;
    for (i64 i = k + 1; i <= n; ++i) A(i, k + 1) -= fm02ad(k, &A(i, 1), ia, &A(1, k + 1), 1);
    p = pivot_row(k + 1, k + 1);
  }

  // Replace L by its inverse, from the last row up (X*L = I row by row).
  for (i64 m = n; m >= 2; --m) {
    for (i64 j = m - 1; j >= 1; --j) {
      C(j) = -A(m, j) - fm02ad(m - 1 - j, &A(j + 1, j), 1, &row_buffer[static_cast<std::size_t>(j)], 1);
    }
    for (i64 j = 1; j <= m - 1; ++j) A(m, j) = C(j);
  }

  // Rows of (P*A)^-1 = U^-1 * L^-1, from the last row up.
  for (i64 m = n; m >= 1; --m) {
    for (i64 i = 1; i <= n; ++i) {
      const double linv = i < m ? A(m, i) : (i == m ? 1.0 : 0.0);
      C(i) = linv - (m < n ? fm02ad(n - m, &A(m, m + 1), ia, &A(m + 1, i), 1) : 0.0);
    }
    const double d = guarded_pivot(A(m, m));
    for (i64 i = 1; i <= n; ++i) A(m, i) = C(i) / d;
  }

  // A^-1 = (P*A)^-1 * P: move column k to the original row number idx(k).
  for (i64 j = 1; j <= n; ++j) {
    while (idx(j) != j) {
      const i64 e = idx(j);
      for (i64 i = 1; i <= n; ++i) std::swap(A(i, j), A(i, e));
      idx(j) = idx(e);
      idx(e) = e;
    }
  }
}

}  // namespace vn
