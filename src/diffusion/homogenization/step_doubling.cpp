// Per-volume pieces of step doubling.
#include "diffusion/homogenization/step_doubling.hpp"

#include <algorithm>
#include <cmath>

namespace vn {

void mrxsolve_2(i64 n, const double* a, double* b) {
  for (i64 i = 0; i < n; ++i) b[i] = 0.5 * a[i];
}

void mrxsolve_3(i64 n, double* moles, const double* dn, double& total) {
  total = 0.0;
  for (i64 i = 0; i < n; ++i) {
    moles[i] += dn[i];
    total += moles[i];
  }
}

void mrxsolve_4(i64 n, const double* a, const double* b, double* c) {
  for (i64 i = 0; i < n; ++i) c[i] = a[i] - b[i];
}

void mrxsolve_5(i64 n, const double* f, const double* h1, const double* h2, const double* n0,
                double n_tot, double theta, double tol, double accuracy, double* dn,
                StepDoublingVerdict& verdict) {
  const bool second_order = theta == 0.5;
  for (i64 i = 0; i < n; ++i) {
    const double halves = h1[i] + h2[i];
    const double e = halves - f[i];
    dn[i] = second_order ? halves + e / 3.0 : 2.0 * halves - f[i];
    const double s = n_tot * tol + n0[i];
    if (std::fabs(e) > 0.5 * s * accuracy) verdict.no_growth = true;
    // A non-finite error rejects the step as well.
    if (!(std::fabs(e) <= 50.0 * s * accuracy)) verdict.reject = true;
  }
}

void mrxsolve_8(i64 n, const double* from, double* to) { std::copy(from, from + n, to); }

}  // namespace vn
