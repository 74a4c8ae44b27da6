#include "zuvo/equilibrium/linear_rank_solvers.hpp"

#include <algorithm>
#include <cmath>

#include "support/error_state.hpp"

namespace vn {

namespace {

double& at(double* a, i64 lda, i64 i, i64 j) { return a[(i - 1) + (j - 1) * lda]; }

}  // namespace

void qlindp(double* a, i64 lda, i64 n, i64 m, double* b, i64* rows, i64* cols, double tol,
            i64& dependent, i64& inconsistent, double* smallest) {
  if (smallest != nullptr) *smallest = 0.0;
  for (i64 i = 0; i < n; ++i) rows[i] = 0;
  for (i64 j = 0; j < m; ++j) cols[j] = 0;
  double scale = 0.0;
  const i64 most = std::min(n, m);
  for (i64 k = 0; k < most; ++k) {
    i64 pi = 0;
    i64 pj = 0;
    double big = -1.0;
    for (i64 j = 1; j <= m; ++j) {
      if (cols[j - 1] != 0) continue;
      for (i64 i = 1; i <= n; ++i) {
        if (rows[i - 1] != 0) continue;
        const double v = std::fabs(at(a, lda, i, j));
        if (v > big) {
          big = v;
          pi = i;
          pj = j;
        }
      }
    }
    if (pi == 0 || big == 0.0) break;
    if (k == 0) scale = big;
    if (big / scale < tol) break;
    if (smallest != nullptr) *smallest = k == 0 ? 1.0 : std::min(*smallest, big / scale);
    rows[pi - 1] = pj;
    cols[pj - 1] = pi;
    const double pivot = at(a, lda, pi, pj);
    for (i64 i = 1; i <= n; ++i) {
      if (i == pi) continue;
      const double f = at(a, lda, i, pj) / pivot;
      if (f == 0.0) continue;
      for (i64 j = 1; j <= m; ++j) at(a, lda, i, j) -= f * at(a, lda, pi, j);
      b[i - 1] -= f * b[pi - 1];
    }
  }
  dependent = 0;
  inconsistent = 0;
  for (i64 i = 0; i < n; ++i) {
    if (rows[i] != 0) continue;
    ++dependent;
    if (std::fabs(b[i]) > scale * tol) ++inconsistent;
  }
}

void qlineq(double* a, i64 lda, i64 n, double* b, i64* work1, i64* work2, double tol,
            double fill, i64& rank, double* smallest) {
  i64 dependent = 0;
  i64 inconsistent = 0;
  qlindp(a, lda, n, n, b, work1, work2, tol, dependent, inconsistent, smallest);
  rank = n - dependent;
  // x(j) of every pivoted row i, gathered in the first column.
  for (i64 i = 1; i <= n; ++i) {
    const i64 j = work1[i - 1];
    if (j == 0) continue;
    if (work2[j - 1] != i) {
      st2err(1620, "QLINEQ", "FATAL ERROR IN QLINEQ");
      return;
    }
  }
  // After the elimination a pivoted row still holds the columns that were
  // never pivoted. Those unknowns take the fill value, so each determined
  // unknown is solved with them at that value: the solution then satisfies
  // every independent equation, whatever the fill.
  if (rank < n) {
    for (i64 i = 1; i <= n; ++i) {
      if (work1[i - 1] == 0) continue;
      for (i64 k = 1; k <= n; ++k) {
        if (work2[k - 1] == 0) b[i - 1] -= at(a, lda, i, k) * fill;
      }
    }
  }
  for (i64 i = 1; i <= n; ++i) {
    const i64 j = work1[i - 1];
    at(a, lda, i, 1) = j == 0 ? fill : b[i - 1] / at(a, lda, i, j);
  }
  if (rank < n) {
    for (i64 j = 0; j < n; ++j) b[j] = fill;
  }
  for (i64 i = 1; i <= n; ++i) {
    const i64 j = work1[i - 1];
    if (j != 0) b[j - 1] = at(a, lda, i, 1);
  }
}

}  // namespace vn
