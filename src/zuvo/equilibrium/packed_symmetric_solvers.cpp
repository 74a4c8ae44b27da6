#include "zuvo/equilibrium/packed_symmetric_solvers.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "numerics/lapack.hpp"
#include "support/error_state.hpp"
#include "support/fixed_sizes.hpp"
#include "zuvo/equilibrium/iteration_blocks.hpp"
#include "zuvo/equilibrium/rova3_setup.hpp"

namespace vn {

namespace {

// Largest dimension of the eigen-decomposition and its eigenvalue limits.
constexpr i64 kMaxEigenDimension = 200;
constexpr double kWideLimit = 0.04;
constexpr double kMediumLimit = 1.0e-4;
constexpr double kNarrowLimit = 1.0e-6;
constexpr double kWideLevel = 0.01;
constexpr double kMediumLevel = 1.0e-4;

// Eigenvalues and LAPACK's workspace of the regularisation (the workspace
// then holds the regularised eigenvalues).
struct EigenScratch {
  std::array<double, kMaxEigenDimension> values{};
  std::array<double, 3 * kMaxEigenDimension> work{};
};
EigenScratch eigen_scratch;

// The eigenvalue moved away from 0 as the regularisation level asks.
double regularised(double w, double level) {
  if (level > kWideLevel) {
    if (w < -kWideLimit) return std::fabs(w);
    if (w < kWideLimit) return w < 0.0 ? -kWideLimit : kWideLimit;
    return w;
  }
  const double limit = level > kMediumLevel ? kMediumLimit : kNarrowLimit;
  if (std::fabs(w) < limit) return w < 0.0 ? -limit : limit;
  return w;
}

// The smallest eigenvalue the regularisation at level leaves as it is.
double unmoved_from(double level) {
  if (level > kWideLevel) return kWideLimit;
  return level > kMediumLevel ? kMediumLimit : kNarrowLimit;
}

// The packed inverse of e by Cholesky factorisation, when e less the
// smallest unmoved eigenvalue on its diagonal is positive definite: every
// eigenvalue is then above that limit and the regularisation would leave
// them all, so the inverse is the plain one. e is replaced only on success;
// z (m*m places) is scratch.
// Cholesky factor and inverse of a packed matrix of one or two rows,
// written out: the square roots, divisions, products and sums of the
// packed factorisation and inversion, in their order, without the library
// calls' fixed cost. A factorisation fails on a diagonal element that is
// not above 0 (a NaN goes through, as there).
bool small_factor(const double* a, i64 m, double* u) {
  if (a[0] <= 0.0) return false;
  u[0] = std::sqrt(a[0]);
  if (m == 1) return true;
  u[1] = a[1] / u[0];
  const double last = a[2] - u[1] * u[1];
  if (last <= 0.0) return false;
  u[2] = std::sqrt(last);
  return true;
}

// The packed inverse from the factor u of small_factor: the inverse
// factor's diagonal 1/u(j, j) and off-diagonal -(u12 / u11) / u22, then
// that factor times its transpose.
void small_inverse(const double* u, i64 m, double* e) {
  const double v11 = 1.0 / u[0];
  if (m == 1) {
    e[0] = v11 * v11;
    return;
  }
  const double v22 = 1.0 / u[2];
  const double w12 = -v22 * (u[1] != 0.0 ? u[1] * v11 : u[1]);
  double e11 = v11 * v11;
  if (w12 != 0.0) e11 = e11 + w12 * w12;
  e[0] = e11;
  e[1] = v22 * w12;
  e[2] = v22 * v22;
}

bool small_factorised_inverse(double* e, i64 m, double level) {
  const double shift = unmoved_from(level);
  // One row: the eigenvalue is the element itself, and the inverse that
  // the regularisation leaves is its reciprocal.
  if (m == 1) {
    if (!(e[0] - shift > 0.0)) return false;
    const double inverse = 1.0 / e[0];
    if (!std::isfinite(inverse)) return false;
    e[0] = inverse;
    return true;
  }
  double shifted[3] = {e[0] - shift, m == 2 ? e[1] : 0.0, m == 2 ? e[2] - shift : 0.0};
  double u[3] = {};
  if (!small_factor(shifted, m, u) || !small_factor(e, m, u)) return false;
  double inverse[3] = {};
  small_inverse(u, m, inverse);
  const i64 packed = m * (m + 1) / 2;
  for (i64 k = 0; k < packed; ++k) {
    if (!std::isfinite(inverse[k])) return false;
  }
  std::copy_n(inverse, packed, e);
  return true;
}

bool factorised_inverse(double* z, double* e, i64 m, double level) {
  if (m <= 2) return small_factorised_inverse(e, m, level);
  const int n = static_cast<int>(m);
  const i64 packed = m * (m + 1) / 2;
  int info = 0;
  std::copy_n(e, packed, z);
  const double shift = unmoved_from(level);
  for (i64 i = 1; i <= m; ++i) z[packed_index(i, i) - 1] -= shift;
  dpptrf_("U", &n, z, &info, 1);
  if (info != 0) return false;
  std::copy_n(e, packed, z);
  dpptrf_("U", &n, z, &info, 1);
  if (info != 0) return false;
  dpptri_("U", &n, z, &info, 1);
  if (info != 0) return false;
  for (i64 k = 0; k < packed; ++k) {
    if (!std::isfinite(z[k])) return false;
  }
  std::copy_n(z, packed, e);
  return true;
}

// The regularised eigenvalues f (their inverses when invert) and the
// upper triangle of Z diag(f) Z^T into e, each element summed over the
// eigenvectors in order; Fixed above 0 is m when known when compiled (the
// loops then laid out in full).
template <i64 Fixed = 0>
void regularised_product(const double* z, const double* values, double* f, double* e, i64 m_given,
                         double level, bool invert) {
  const i64 m = Fixed > 0 ? Fixed : m_given;
  for (i64 k = 0; k < m; ++k) {
    const double w = regularised(values[k], level);
    f[k] = invert ? 1.0 / w : w;
  }
  for (i64 j = 0; j < m; ++j) {
    for (i64 i = 0; i <= j; ++i) {
      double sum = 0.0;
      for (i64 k = 0; k < m; ++k) sum += z[k * m + i] * f[k] * z[k * m + j];
      e[packed_index(i + 1, j + 1) - 1] = sum;
    }
  }
}

// Z diag(f(w)) Z^T into e (packed upper triangle); z receives the
// eigenvectors Z.
void regularise(double* z, double* e, i64 m, bool invert, i64& ier) {
  if (m > kMaxEigenDimension) {
    st2err(3660, "QINVR2", "MAXN.LT.N NEED REDIMENTIONING");
    ier = 1;
    return;
  }
  EigenScratch& s = eigen_scratch;
  const int n = static_cast<int>(m);
  int info = 0;
  dspev_("V", "U", &n, e, s.values.data(), z, &n, s.work.data(), &info, 1, 1);
  if (info != 0) {
    st2err(3661, "QINVR2", "EIGENVALUE SOLUTION FAILED");
    ier = 1;
    return;
  }
  qinvr2b.smallest_eigenvalue = s.values[0];
  const double level = qinvr2b.level;
  // The eigenvectors stay in z; the workspace receives f.
  double* f = s.work.data();
  with_fixed_size<2, 3, 4, 6>(m, [&](auto size) {
    regularised_product<decltype(size)::value>(z, s.values.data(), f, e, m, level, invert);
  });
  ier = 0;
}

}  // namespace

namespace {

// Gauss elimination on the packed upper triangle with the pivot always
// taken on the remaining diagonal (largest magnitude). Pivot rows and
// columns are swapped into place as the elimination goes; the interchange
// distance of each step is kept in the pivot's own place for the back
// substitution. All indices below are 1-based as in the packed layout.
// Fixed above 0 is both m and nrhs when known when compiled (an inverse of
// that size), so that the loops are laid out in full: the same operations
// in the same order.
template <i64 Fixed = 0>
void eliminate(double* r, double* e, i64 m_given, i64 nrhs_given, double tol, i64& ier,
               double* aux) {
  const i64 m = Fixed > 0 ? Fixed : m_given;
  const i64 nrhs = Fixed > 0 ? Fixed : nrhs_given;
  auto A = [e](i64 k) -> double& { return e[k - 1]; };
  auto R = [r](i64 k) -> double& { return r[k - 1]; };
  auto X = [aux](i64 k) -> double& { return aux[k - 1]; };
  if (m < 1) {
    ier = -1;
    return;
  }
  ier = 0;
  double piv = 0.0;
  i64 pivot_place = 0;  // packed place of the pivot
  i64 pivot_row = 0;    // its row (and column)
  for (i64 k = 1, l = 0; k <= m; ++k) {
    l += k;
    const double tb = std::fabs(A(l));
    if (tb > piv) {
      piv = tb;
      pivot_place = l;
      pivot_row = k;
    }
  }
  const double limit = tol * piv;
  const i64 nm = nrhs * m;
  const i64 lend = m - 1;
  i64 lst = 0;
  for (i64 k = 1; k <= m; ++k) {
    if (piv <= 0.0) {
      ier = -1;
      return;
    }
    if (ier == 0 && piv <= limit) ier = k - 1;
    i64 lt = pivot_row - k;
    lst += k;
    // Scale the pivot row of the right-hand sides and swap it with row k.
    double pivi = 1.0 / A(pivot_place);
    for (i64 l = k; l <= nm; l += m) {
      const i64 ll = l + lt;
      const double tb = pivi * R(ll);
      R(ll) = R(l);
      R(l) = tb;
    }
    if (k >= m) break;
    // Swap rows and columns of the remaining matrix, keep the pivot column
    // in aux and scale the pivot row.
    const i64 lr = lst + (lt * (k + pivot_row - 1)) / 2;
    i64 ll = lr;
    i64 l = lst;
    for (i64 ii = k; ii <= lend; ++ii) {
      l += ii;
      ++ll;
      double tb = 0.0;
      if (l == lr) {
        A(ll) = A(lst);
        tb = A(l);
      } else {
        if (l > lr) ll = l + lt;
        tb = A(ll);
        A(ll) = A(l);
      }
      X(ii) = tb;
      A(l) = pivi * tb;
    }
    A(lst) = static_cast<double>(lt);
    // Eliminate and look for the next pivot.
    piv = 0.0;
    i64 llst = lst;
    lt = 0;
    for (i64 ii = k; ii <= lend; ++ii) {
      pivi = -X(ii);
      i64 lq = llst;
      ++lt;
      for (i64 lld = ii; lld <= lend; ++lld) {
        lq += lld;
        A(lq + lt) += pivi * A(lq);
      }
      llst += ii;
      const i64 diag = llst + lt;
      const double tb = std::fabs(A(diag));
      if (tb > piv) {
        piv = tb;
        pivot_place = diag;
        pivot_row = ii + 1;
      }
      for (i64 lrr = k; lrr <= nm; lrr += m) R(lrr + lt) += pivi * R(lrr);
    }
  }
  // Back substitution, undoing the interchanges.
  if (lend <= 0) return;
  i64 ii = m;
  for (i64 i = 2; i <= m; ++i) {
    lst -= ii;
    --ii;
    const i64 shift = static_cast<i64>(A(lst) + 0.5);
    for (i64 j = ii; j <= nm; j += m) {
      double tb = R(j);
      i64 ll = j;
      i64 kk = lst;
      for (i64 lt = ii; lt <= lend; ++lt) {
        ++ll;
        kk += lt;
        tb -= A(kk) * R(ll);
      }
      const i64 target = j + shift;
      R(j) = R(target);
      R(target) = tb;
    }
  }
}

// The inverse by elimination against the unit matrix, with Fixed as in
// eliminate.
template <i64 Fixed = 0>
void invert_by_elimination(double* a, double* e, i64 m_given, double tol, i64& ier, double* aux) {
  const i64 m = Fixed > 0 ? Fixed : m_given;
  for (i64 k = 0; k < m * m; ++k) a[k] = 0.0;
  for (i64 k = 0; k < m; ++k) a[k * m + k] = 1.0;
  eliminate<Fixed>(a, e, m, m, tol, ier, aux);
  if (ier != 0) return;
  for (i64 j = 1; j <= m; ++j) {
    for (i64 i = 1; i <= j; ++i) e[packed_index(i, j) - 1] = a[(j - 1) * m + (i - 1)];
  }
}

}  // namespace

void qsymeq(double* r, double* e, i64 m, i64 nrhs, double tol, i64& ier, double* aux) {
  eliminate(r, e, m, nrhs, tol, ier, aux);
}

void qinvrt(double* a, double* e, i64 m, double tol, i64& ier, double* aux) {
  if (m == 1) {
    // The elimination's one step (its pivot is the element, the right-hand
    // side 1), as qsymeq takes it: a zero (or NaN) pivot fails, and no
    // tolerance is tested at the first step.
    a[0] = 1.0;
    if (!(std::fabs(e[0]) > 0.0)) {
      ier = -1;
      return;
    }
    ier = 0;
    a[0] = 1.0 / e[0];
    e[0] = a[0];
    return;
  }
  if (m == 2) {
    invert_by_elimination<2>(a, e, m, tol, ier, aux);
  } else {
    invert_by_elimination(a, e, m, tol, ier, aux);
  }
}

void qinvr2(double* z, double* e, i64 m, double /*tol*/, i64& ier, double* /*aux*/) {
  regularise(z, e, m, true, ier);
}

void qinvr2_definite(double* z, double* e, i64 m, i64& ier) {
  if (m >= 1 && m <= kMaxEigenDimension && factorised_inverse(z, e, m, qinvr2b.level)) {
    ier = 0;
    return;
  }
  regularise(z, e, m, true, ier);
}

void qinvrt3(double* z, double* e, i64 m, double /*tol*/, i64& ier, double* /*aux*/) {
  regularise(z, e, m, false, ier);
}

}  // namespace vn
