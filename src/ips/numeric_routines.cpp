// Non-finite test and dense linear solves; the factorisation and the
// triangular solves are LAPACK's.
#include "ips/numeric_routines.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "numerics/lapack.hpp"

namespace vn {

namespace {

constexpr double kResidualLimit = 1e-10;

// LU factors of a copy of a in `factors`; false on a zero pivot or a size
// that LAPACK's integers cannot hold.
bool factorise(i64 n, const double* a, double* factors, std::vector<int>& pivots) {
  if (n > 46'000) return false;  // n * n must fit LAPACK's 4-byte integers
  const int m = static_cast<int>(n);
  std::copy(a, a + n * n, factors);
  pivots.assign(static_cast<std::size_t>(n), 0);
  int info = 0;
  dgetrf_(&m, &m, factors, &m, pivots.data(), &info);
  return info == 0;
}

void solve_with(i64 n, const double* factors, const std::vector<int>& pivots, double* rhs) {
  const int m = static_cast<int>(n);
  const int one = 1;
  int info = 0;
  dgetrs_("N", &m, &one, factors, &m, pivots.data(), rhs, &m, &info, 1);
}

}  // namespace

i64 double_is_inf_or_nan(double x) {
  return logical_word(std::isnan(x) || std::fabs(x) > std::numeric_limits<double>::max());
}

void gauss_partial_pivot_vector(i64 n, const double* a, const double* b, double* x, i64& err,
                                i64* perm, double* a_work, double* b_work) {
  if (n < 1) return;
  std::vector<int> pivots;
  if (!factorise(n, a, a_work, pivots)) {
    err = 1;
    return;
  }
  std::copy(pivots.begin(), pivots.end(), perm);
  std::copy(b, b + n, b_work);
  solve_with(n, a_work, pivots, b_work);
  std::copy(b_work, b_work + n, x);
}

void gauss_partial_pivot(i64 n, const double* a, const double* b, double* x, i64& err) {
  if (n < 1) return;
  std::vector<double> factors(static_cast<std::size_t>(n * n));
  std::vector<int> pivots;
  if (!factorise(n, a, factors.data(), pivots)) {
    err = 1;
    return;
  }
  std::vector<double> r(b, b + n);
  solve_with(n, factors.data(), pivots, r.data());
  std::copy(r.begin(), r.end(), x);

  const int m = static_cast<int>(n);
  const int one = 1;
  const double minus_one = -1.0;
  const double plus_one = 1.0;
  for (i64 corrections = 1;; ++corrections) {
    // r := b - a x
    std::copy(b, b + n, r.begin());
    dgemv_("N", &m, &m, &minus_one, a, &m, x, &one, &plus_one, r.data(), &one, 1);
    if (dnrm2_(&m, r.data(), &one) < kResidualLimit) return;
    if (corrections > 2 * n) {
      err = 1;
      return;
    }
    solve_with(n, factors.data(), pivots, r.data());
    for (i64 k = 0; k < n; ++k) x[k] += r[static_cast<std::size_t>(k)];
  }
}

}  // namespace vn
