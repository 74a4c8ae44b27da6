// Small column-compressed matrices for the solver tests, built from dense
// ones (every non-zero and every diagonal entry stored), and a dense
// Gaussian elimination to compare with.
#pragma once

#include <cmath>
#include <utility>
#include <vector>

#include "support/types.hpp"

namespace vn::testing {

// Holds a square matrix by columns, with 1-based row numbers and positions. `to_csc` fills it from
// rows of dense values, while `dense_solve` works on the dense form alone, so its answer does not
// depend on the compressed one.
struct Csc {
  i64 n = 0;
  std::vector<i64> columns, rows, diagonal;
  std::vector<double> values;
};

// dense[r][c]
inline Csc to_csc(const std::vector<std::vector<double>>& dense) {
  Csc m;
  m.n = static_cast<i64>(dense.size());
  for (i64 c = 0; c < m.n; ++c) {
    m.columns.push_back(static_cast<i64>(m.rows.size()) + 1);
    for (i64 r = 0; r < m.n; ++r) {
      const double v = dense[r][c];
      // A zero on the diagonal is kept, so `diagonal` has exactly n entries.
      if (v == 0.0 && r != c) continue;
      if (r == c) m.diagonal.push_back(static_cast<i64>(m.rows.size()) + 1);
      m.rows.push_back(r + 1);
      m.values.push_back(v);
    }
  }
  // Closes the last column: {{4, 1}, {0, 3}} gives columns {1, 2, 4} and diagonal {1, 3}.
  m.columns.push_back(static_cast<i64>(m.rows.size()) + 1);
  return m;
}

inline std::vector<double> dense_solve(std::vector<std::vector<double>> a, std::vector<double> b) {
  const std::size_t n = b.size();
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t piv = i;
    for (std::size_t r = i + 1; r < n; ++r)
      if (std::abs(a[r][i]) > std::abs(a[piv][i])) piv = r;
    // Rows are swapped together with b, so x needs no reordering.
    std::swap(a[i], a[piv]);
    std::swap(b[i], b[piv]);
    for (std::size_t r = i + 1; r < n; ++r) {
      const double f = a[r][i] / a[i][i];
      for (std::size_t c = i; c < n; ++c) a[r][c] -= f * a[i][c];
      b[r] -= f * b[i];
    }
  }
  std::vector<double> x(n);
  for (std::size_t i = n; i-- > 0;) {
    double s = b[i];
    for (std::size_t c = i + 1; c < n; ++c) s -= a[i][c] * x[c];
    x[i] = s / a[i][i];
  }
  return x;
}

}  // namespace vn::testing
