/*
 * Solves an over- or underdetermined linear system through LAPACK and then lets a caller test the
 * result. run_dgelsd works on private copies, so its inputs stay unchanged, while is_solution
 * recomputes the residuals from the original matrix and also bounds the values of x. Both read a
 * by columns: element (i, j) is at i + j * m.
 */
#include "database/least_squares_solution.hpp"

#include <algorithm>
#include <climits>
#include <cmath>

#include "numerics/lapack.hpp"

namespace vn {

namespace {
// Singular values up to this fraction of the largest one count as zero, which decides the rank:
// with a largest value of 2 the cut is 2.0E-10.
constexpr double kReciprocalCondition = 1.0e-10;
}

void run_dgelsd(i64 m, i64 n, const std::vector<double>& a, const std::vector<double>& b,
                std::vector<double>& x, i64& rank, i64& info) {
  rank = 0;
  info = -1;
  // On a refusal here info stays -1, rank stays 0 and x keeps its old contents.
  if (m < 1 || n < 1 || m > INT_MAX || n > INT_MAX ||
      a.size() < static_cast<std::size_t>(m * n) || b.size() < static_cast<std::size_t>(m)) {
    return;
  }
  const int rows = static_cast<int>(m);
  const int cols = static_cast<int>(n);
  const int ldb = std::max(rows, cols);
  const int one = 1;
  std::vector<double> copy(a.begin(), a.begin() + m * n);  // dgelsd overwrites it
  // The right-hand side goes in and the solution comes out in the same array, so it needs the
  // larger dimension: for m = 2 and n = 3 it takes 2 values in and gives 3 back.
  std::vector<double> rhs(static_cast<std::size_t>(ldb), 0.0);
  std::copy(b.begin(), b.begin() + m, rhs.begin());
  std::vector<double> s(static_cast<std::size_t>(std::min(rows, cols)), 0.0);
  int r = 0;
  int status = 0;
  double query = 0.0;
  int iquery = 0;
  const int ask = -1;
  dgelsd_(&rows, &cols, &one, copy.data(), &rows, rhs.data(), &ldb, s.data(),
          &kReciprocalCondition, &r, &query, &ask, &iquery, &status);
  if (status != 0) {
    info = status;
    return;
  }
  const int lwork = std::max(1, static_cast<int>(query));
  std::vector<double> work(static_cast<std::size_t>(lwork), 0.0);
  std::vector<int> iwork(static_cast<std::size_t>(std::max(1, iquery)), 0);
  dgelsd_(&rows, &cols, &one, copy.data(), &rows, rhs.data(), &ldb, s.data(),
          &kReciprocalCondition, &r, work.data(), &lwork, iwork.data(), &status);
  // x is filled even when the second call reports a failure, so info must be tested before x is
  // used.
  x.assign(rhs.begin(), rhs.begin() + n);
  rank = r;
  info = status;
}

bool is_solution(i64 m, i64 n, const std::vector<double>& a, const std::vector<double>& x,
                 const std::vector<double>& b, double tol) {
  if (a.size() < static_cast<std::size_t>(m * n) || x.size() < static_cast<std::size_t>(n) ||
      b.size() < static_cast<std::size_t>(m)) {
    return false;
  }
  for (i64 i = 0; i < m; ++i) {
    double r = -b[static_cast<std::size_t>(i)];
    for (i64 j = 0; j < n; ++j) {
      r += a[static_cast<std::size_t>(i + j * m)] * x[static_cast<std::size_t>(j)];
    }
    // Negated so that a NaN residual fails the test too; the range test on x below is written the
    // same way.
    if (!(std::fabs(r) <= tol)) return false;
  }
  for (i64 j = 0; j < n; ++j) {
    const double v = x[static_cast<std::size_t>(j)];
    if (!(v >= -tol && v <= 1.0 + tol)) return false;
  }
  return true;
}

}  // namespace vn
