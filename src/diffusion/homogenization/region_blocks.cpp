// The region blocks' tridiagonal integration matrices.
#include "diffusion/homogenization/region_blocks.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace vn {

namespace {

double weight(double x, i64 geometry) {
  if (geometry == 0) return 1.0;
  if (geometry == 1) return x;
  return x * x;
}

// Integrals over [a, b] (inside the hat interval [lo, hi]) of the falling
// hat (1 at lo) and the rising hat (1 at hi), each times the weight. The
// integrands are polynomials of degree 3 at most, which the two-point
// Gauss rule integrates exactly.
std::array<double, 2> hat_integrals(double a, double b, double lo, double hi, i64 geometry) {
  std::array<double, 2> r{0.0, 0.0};
  if (b <= a) return r;
  const double half = 0.5 * (b - a);
  const double mid = 0.5 * (a + b);
  const double g = half / std::sqrt(3.0);
  const double h = hi - lo;
  for (const double x : {mid - g, mid + g}) {
    const double w = weight(x, geometry) * half;
    const double rising = (x - lo) / h;
    r[0] += (1.0 - rising) * w;
    r[1] += rising * w;
  }
  return r;
}

// The pattern: column j holds the rows j-1, j, j+1 that exist.
void fill_pattern(i64 n, i64* p, i64* ix) {
  p[0] = 1;
  ix[0] = 1;
  ix[1] = 2;
  i64 k = 3;
  for (i64 j = 2; j <= n - 1; ++j) {
    p[j - 1] = k;
    ix[k - 1] = j - 1;
    ix[k] = j;
    ix[k + 1] = j + 1;
    k += 3;
  }
  p[n - 1] = k;
  ix[k - 1] = n - 1;
  ix[k] = n;
  p[n] = k + 2;
}

// Position (1-based) of entry (i, j), |i - j| <= 1, in the value array.
i64 position(i64 i, i64 j) { return i + 2 * j - 2; }

}  // namespace

void mrxaun2(i64 n, i64* p, i64* ix, double* v, const double* x, const double* f, double* s,
             i64 geometry) {
  fill_pattern(n, p, ix);
  for (i64 i = 1; i <= n; ++i) {
    double below = 0.0;  // A(i, i-1)
    double diagonal = 0.0;
    double above = 0.0;  // A(i, i+1)
    if (i > 1) {
      const auto r = hat_integrals(f[i - 1], x[i - 1], x[i - 2], x[i - 1], geometry);
      below += r[0];
      diagonal += r[1];
    }
    if (i < n) {
      const auto r = hat_integrals(x[i - 1], f[i], x[i - 1], x[i], geometry);
      diagonal += r[0];
      above += r[1];
    }
    double largest = diagonal;
    if (i > 1) largest = std::max(largest, below);
    if (i < n) largest = std::max(largest, above);
    const double scale = 1.0 / largest;
    s[i - 1] = scale;
    if (i > 1) v[position(i, i - 1) - 1] = scale * below;
    v[position(i, i) - 1] = scale * diagonal;
    if (i < n) v[position(i, i + 1) - 1] = scale * above;
  }
}

void mrxaun(i64 n, i64* p, i64* ix, double* v, const double* x, double* s, i64 geometry) {
  std::vector<double> f(static_cast<std::size_t>(n + 1), 0.0);
  for (i64 i = 2; i <= n; ++i) f[i - 1] = x[i - 2] + 0.5 * (x[i - 1] - x[i - 2]);
  f[0] = x[0];
  f[n] = x[n - 1];
  mrxaun2(n, p, ix, v, x, f.data(), s, geometry);
}

void mrxaun_1(i64 n, const i64* p, const i64* ix, const double* v, double* y, const double* u,
              const double* s) {
  std::fill(y, y + n, 0.0);
  for (i64 j = 1; j <= n; ++j) {
    for (i64 k = p[j - 1]; k < p[j]; ++k) y[ix[k - 1] - 1] += v[k - 1] * u[j - 1];
  }
  for (i64 i = 0; i < n; ++i) y[i] /= s[i];
}

}  // namespace vn
