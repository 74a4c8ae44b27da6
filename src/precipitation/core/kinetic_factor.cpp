#include "precipitation/core/kinetic_factor.hpp"

#include <array>
#include <cmath>
#include <vector>

#include "numerics/lapack.hpp"
#include "precipitation/core/element_utilities.hpp"
#include "precipitation/core/precipitation_records.hpp"
#include "support/units.hpp"

namespace vn {

namespace {

constexpr i64 kLead = kMobilityLead;
using Matrix = std::array<double, kLead * kLead>;
using Vector = std::array<double, kLead>;

// Entry (a, b), 1-based, of a column-major matrix of leading dimension ld.
inline double& at(double* m, i64 ld, i64 a, i64 b) { return m[(a - 1) + ld * (b - 1)]; }
inline double at(const double* m, i64 ld, i64 a, i64 b) { return m[(a - 1) + ld * (b - 1)]; }

// The determinant of the k x k submatrix (k <= 4) of the compact n x n
// matrix a on the rows and columns listed, by expansion along its first
// row.
double minor_det(const double* a, i64 n, const i64* rows, const i64* cols, i64 k) {
  if (k == 1) return at(a, n, rows[0], cols[0]);
  if (k == 2) {
    return at(a, n, rows[0], cols[0]) * at(a, n, rows[1], cols[1]) -
           at(a, n, rows[0], cols[1]) * at(a, n, rows[1], cols[0]);
  }
  double d = 0.0;
  for (i64 j = 0; j < k; ++j) {
    i64 sub_cols[4];
    i64 m = 0;
    for (i64 q = 0; q < k; ++q) {
      if (q != j) sub_cols[m++] = cols[q];
    }
    const double term = at(a, n, rows[0], cols[j]) * minor_det(a, n, rows + 1, sub_cols, k - 1);
    d += (j % 2 == 0) ? term : -term;
  }
  return d;
}

// The adjugate of the compact n x n matrix (n = 2 .. 4) over its
// determinant.
void adjugate_inverse(i64 n, const double* a, double* b) {
  const i64 all[4] = {1, 2, 3, 4};
  const double det = minor_det(a, n, all, all, n);
  for (i64 i = 1; i <= n; ++i) {
    for (i64 j = 1; j <= n; ++j) {
      // Entry (i, j) of the inverse is the cofactor of (j, i).
      i64 rows[4];
      i64 cols[4];
      i64 r = 0;
      i64 c = 0;
      for (i64 q = 1; q <= n; ++q) {
        if (q != j) rows[r++] = q;
        if (q != i) cols[c++] = q;
      }
      const double cofactor = minor_det(a, n, rows, cols, n - 1);
      at(b, n, i, j) = ((i + j) % 2 == 0 ? cofactor : -cofactor) / det;
    }
  }
}

// c := a b for the leading n x n blocks of 19 x 19 matrices.
void multiply(i64 n, const double* a, const double* b, double* c) {
  for (i64 i = 1; i <= n; ++i) {
    for (i64 j = 1; j <= n; ++j) {
      double s = 0.0;
      for (i64 q = 1; q <= n; ++q) s += at(a, kLead, i, q) * at(b, kLead, q, j);
      at(c, kLead, i, j) = s;
    }
  }
}

// x' m y over the leading n entries.
double bilinear(i64 n, const double* x, const double* m, const double* y) {
  double s = 0.0;
  for (i64 i = 1; i <= n; ++i) {
    double row = 0.0;
    for (i64 j = 1; j <= n; ++j) row += at(m, kLead, i, j) * y[j - 1];
    s += x[i - 1] * row;
  }
  return s;
}

// The record matrix from `first` (NEL x NEL, entry (a, b) at offset
// (a - 1) NEL + b - 1) into the leading n x n block of m.
template <class Kind>
void read_matrix(RecordView<Kind> record, RealWord<Kind> first, i64 nel, double* m) {
  const i64 n = nel - 1;
  for (i64 a = 1; a <= n; ++a) {
    for (i64 b = 1; b <= n; ++b) at(m, kLead, a, b) = record[nth(first, (a - 1) * nel + b)];
  }
}

// x_b(j) - x_a(j) over the elements j other than the dependent one, in
// increasing order.
void difference(i64 nel, i64 dependent, const double* xa, const double* xb, double* delta) {
  i64 m = 0;
  for (i64 j = 1; j <= nel; ++j) {
    if (j != dependent) delta[m++] = xb[j - 1] - xa[j - 1];
  }
}

PrecipitateView precipitate_of(i64 state, Ws w) {
  return PrecipitateView(w, StateView(w, state)[pstate::kPrecipitate]);
}
ClassView class_of(i64 state, Ws w) { return ClassView(w, StateView(w, state)[pstate::kClass]); }

}  // namespace

void inverma2(const double* a, double* b) { adjugate_inverse(2, a, b); }
void inverma3(const double* a, double* b) { adjugate_inverse(3, a, b); }
void inverma4(const double* a, double* b) { adjugate_inverse(4, a, b); }

void invermat(i64 n, const double* a, double* b) {
  const int order = static_cast<int>(n);
  std::vector<double> copy(a, a + n * n);
  std::vector<int> pivots(static_cast<std::size_t>(n));
  std::vector<double> work(static_cast<std::size_t>(n));
  int info = 0;
  dgetrf_(&order, &order, copy.data(), &order, pivots.data(), &info);
  dgetri_(&order, copy.data(), &order, pivots.data(), work.data(), &order, &info);
  std::copy(copy.begin(), copy.end(), b);
}

void invert_block(i64 n, i64 lead, const double* a, double* b) {
  if (n <= 0 || n > lead) return;
  std::vector<double> compact(static_cast<std::size_t>(n * n));
  std::vector<double> result(static_cast<std::size_t>(n * n));
  iniarr2d(n, n, compact.data());
  iniarr2d(n, n, result.data());
  for (i64 i = 1; i <= n; ++i) {
    for (i64 j = 1; j <= n; ++j) at(compact.data(), n, i, j) = at(a, lead, i, j);
  }
  switch (n) {
    case 1: result[0] = 1.0 / compact[0]; break;
    case 2: inverma2(compact.data(), result.data()); break;
    case 3: inverma3(compact.data(), result.data()); break;
    case 4: inverma4(compact.data(), result.data()); break;
    default: invermat(n, compact.data(), result.data()); break;
  }
  for (i64 i = 1; i <= n; ++i) {
    for (i64 j = 1; j <= n; ++j) at(b, lead, i, j) = at(result.data(), n, i, j);
  }
}

void invermob(i64 n, const double* a, double* b) { invert_block(n, kLead, a, b); }

void calkfac2(i64 root, i64 state, double r, double sigma, double vm, double& k, double& g, Ws w) {
  const PrecipitationConditionView c = condition_of(root, w);
  const double t = c[pcond::kTemperature];
  const i64 dependent = c[pcond::kDependent];
  const i64 nel = element_count(root, w);
  const i64 n = nel - 1;
  const StateView s(w, state);
  const ClassView klass = class_of(state, w);
  const PrecipitateView prec = precipitate_of(state, w);
  const TimeView time(w, s[pstate::kTimeRecord]);

  Vector deltac{};
  Vector deltbac{};
  Matrix dcij{}, chemmob{}, dcij2{}, chemmob2{}, invmob{}, thermfa1{}, thermfa2{}, thermfac{}, invdc{};
  read_matrix(klass, pclass::kDiffusionMatrix, nel, dcij.data());
  read_matrix(klass, pclass::kMobilityMatrix, nel, chemmob.data());
  read_matrix(prec, pprec::kDiffusionMatrix2, nel, dcij2.data());
  read_matrix(prec, pprec::kMobilityMatrix2, nel, chemmob2.data());

  invermob(n, chemmob.data(), invmob.data());
  multiply(n, invmob.data(), dcij.data(), thermfa1.data());
  // The precipitate record's factor matrix is formed as the class's is,
  // though only the class's enters K.
  invermob(n, chemmob2.data(), invmob.data());
  multiply(n, invmob.data(), dcij2.data(), thermfa2.data());

  const double rstar = s[pstate::kCriticalRadius];
  i64 m = 0;
  for (i64 j = 1; j <= nel; ++j) {
    if (j == dependent) continue;
    const double cmat = time[nth(ptime::kMatrixComposition, j)];
    deltac[static_cast<std::size_t>(m)] = double(klass[nth(pclass::kComposition, j)]) - cmat;
    deltbac[static_cast<std::size_t>(m)] = cmat - double(klass[nth(pclass::kInterfaceMatrixComposition, j)]);
    ++m;
  }

  // Scale the factor matrix so that dc' Phi db equals the driving force.
  const double o = bilinear(n, deltac.data(), thermfa1.data(), deltbac.data());
  const double dg = double(s[pstate::kDrivingForce]) * kMolarGasConstant * t;
  const double scale = (o <= 0.0 && dg >= 0.0) ? 1.0 : dg / o;
  for (i64 a = 1; a <= n; ++a) {
    for (i64 b = 1; b <= n; ++b) at(thermfac.data(), kLead, a, b) = scale * at(thermfa1.data(), kLead, a, b);
  }

  // Blend the class's diffusion matrix with the precipitate record's: the
  // class's own well below 100 r*, the mean of both well above.
  const double e = std::erf(kMolarGasConstant * t * (r - 100.0 * rstar) / (200.0 * sigma * vm));
  for (i64 a = 1; a <= n; ++a) {
    for (i64 b = 1; b <= n; ++b) {
      const double d1 = at(dcij.data(), kLead, a, b);
      const double d2 = at(dcij2.data(), kLead, a, b);
      at(dcij.data(), kLead, a, b) = 0.25 * (3.0 * d1 + d2 + (d2 - d1) * e);
    }
  }
  invermob(n, dcij.data(), invdc.data());
  multiply(n, thermfac.data(), invdc.data(), invmob.data());
  k = 1.0 / bilinear(n, deltac.data(), invmob.data(), deltac.data());
  g = bilinear(n, deltac.data(), thermfac.data(), deltbac.data());
}

double mobsign(double a, double b) { return (a > 0.0 && b > 0.0) ? 1.0 : -1.0; }

void reconmob(i64 /*unused*/, i64 state, i64 nel, double* m, Ws w) {
  Matrix mp{};
  read_matrix(precipitate_of(state, w), pprec::kMobilityMatrix2, nel, mp.data());
  for (i64 a = 1; a < nel; ++a) {
    for (i64 b = 1; b < nel; ++b) {
      double& v = at(m, kLead, a, b);
      const double p = at(mp.data(), kLead, a, b);
      v = mobsign(v, p) * 0.5 * (v + p);
    }
  }
}

void recondc(i64 /*unused*/, i64 state, i64 nel, double* d, Ws w) {
  Matrix dp{};
  read_matrix(precipitate_of(state, w), pprec::kDiffusionMatrix2, nel, dp.data());
  recondc2(0, state, nel, d, dp.data(), w);
}

void recondc2(i64 /*unused*/, i64 /*state*/, i64 nel, double* d, const double* d2, Ws /*w*/) {
  for (i64 a = 1; a < nel; ++a) {
    for (i64 b = 1; b < nel; ++b) at(d, kLead, a, b) = 0.5 * (at(d, kLead, a, b) + at(d2, kLead, a, b));
  }
}

void calmobm1(i64 unused, i64 state, i64 nel, i64 dependent, const double* xa, const double* xb,
              double* m, double& s, Ws w) {
  reconmob(unused, state, nel, m, w);
  Vector delta{};
  difference(nel, dependent, xa, xb, delta.data());
  Matrix inverse{};
  invermob(nel - 1, m, inverse.data());
  s = bilinear(nel - 1, delta.data(), inverse.data(), delta.data());
}

void calmobmp(i64 unused, i64 state, i64 nel, i64 dependent, const double* xa, const double* xb,
              double* m, Ws w) {
  double s = 0.0;
  calmobm1(unused, state, nel, dependent, xa, xb, m, s, w);
  class_of(state, w)[pclass::kInverseKineticFactor] = s;
}

void calmobm2(i64 unused, i64 state, i64 nel, i64 dependent, const double* xa, const double* xb,
              const double* m, double* d, Ws w) {
  const i64 n = nel - 1;
  Matrix inverse{}, thermfac{}, invdc{}, invmob{};
  invermob(n, m, inverse.data());
  multiply(n, inverse.data(), d, thermfac.data());
  Vector delta{};
  difference(nel, dependent, xa, xb, delta.data());
  recondc(unused, state, nel, d, w);
  invermob(n, d, invdc.data());
  multiply(n, thermfac.data(), invdc.data(), invmob.data());
  class_of(state, w)[pclass::kInverseKineticFactor] = bilinear(n, delta.data(), invmob.data(), delta.data());
}

}  // namespace vn
