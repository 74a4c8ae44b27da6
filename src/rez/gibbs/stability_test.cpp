// Stability test of a phase after its calculation.

#include "rez/gibbs/stability_test.hpp"

#include <cmath>

#include "numerics/symmetric_eigen.hpp"
#include "rez/data/data.hpp"
#include "support/error_state.hpp"
#include "support/packed_text.hpp"

namespace vn {

namespace {

constexpr i64 kDim = 200;
constexpr double kUntestable = 1.0e-20;
constexpr double kLimit = 1.0e5;
constexpr double kTiny = 1.0e-36;
constexpr double kHuge = 1.0e36;
constexpr double kZeroBand = 0.001;

// Static scratch: no allocation per call.
double z[kDim * kDim];
double xm[kDim * kDim];
double ym[kDim * kDim];
double rm[kDim * kDim];
double im[kDim * kDim];
double rval[kDim];
double ival[kDim];
double vectors[kDim * kDim];
double work[1000];

inline double& at(double* a, i64 r, i64 c) { return a[(c - 1) * kDim + (r - 1)]; }
inline i64 pair(i64 i, i64 j) { return i <= j ? i + j * (j - 1) / 2 : j + i * (i - 1) / 2; }

void clear_basis(double* basis, i64 n, i64 m) {
  for (i64 c = 1; c <= m; ++c) {
    for (i64 r = 1; r <= n; ++r) at(basis, r, c) = 0.0;
  }
}

// The smallest eigenvalue below 1e5 and its position (first on ties), or
// the largest eigenvalue's position and 1e5 when none lies below.
void smallest(const double* values, i64 m, double& lambda, i64& pos) {
  lambda = kLimit;
  pos = 0;
  i64 largest = 1;
  for (i64 i = 1; i <= m; ++i) {
    if (values[i - 1] > values[largest - 1]) largest = i;
    if (values[i - 1] < kLimit && (pos == 0 || values[i - 1] < lambda)) {
      lambda = values[i - 1];
      pos = i;
    }
  }
  if (pos == 0) pos = largest;
}

double divide(double lambda, double mu) { return std::fabs(mu) <= kTiny ? lambda / kTiny : lambda / mu; }

// Eigenvalues of the m x m matrix a (lower triangle used) into values;
// false when the solver failed (its error cleared).
bool eigenvalues(double* a, double* values, i64 m) {
  ea06cd(a, values, vectors, m, kDim, kDim, work);
  if (error_pending()) {
    reserr();
    return false;
  }
  return true;
}

}  // namespace

void gstaba(Ws /*w*/) { gzsta.on = 1; }
void gstabb(Ws /*w*/) { gzsta.on = 0; }

bool native_gstabt(double& value, Ws /*w*/) {
  if (gzsta.on == 1) {
    value = gzstab.value;
    return true;
  }
  value = 0.0;
  return false;
}

void gzicbf(i64 /*lokph*/, i64& flag, double* basis, i64& nrow, i64& ncol, Ws /*w*/) {
  const i64 n = gsq5.count;
  const i64 ns = gsq5.sublattices;
  nrow = n;
  ncol = 0;
  flag = -1;
  if (n > kDim) return;
  const i64 m = n - ns;
  clear_basis(basis, n, m > 0 ? m : 0);
  i64 first = 1;
  for (i64 s = 1; s <= ns && s <= kMaxResultSublattices; ++s) {
    const i64 last = gsq5.end(s);
    const i64 f = last - first + 1;
    for (i64 k = 1; k < f; ++k) {
      ++ncol;
      at(basis, first, ncol) = -1.0;
      at(basis, first + k, ncol) = 1.0;
    }
    first = last + 1;
  }
  if (ncol > 0) flag = 1;
}

void gzjcbf(i64 /*lokph*/, i64& flag, double* basis, i64& nrow, i64& ncol, Ws /*w*/) {
  const i64 n = gsq5.count;
  nrow = n;
  ncol = 0;
  flag = -1;
  if (n > kDim || n < 2) return;
  clear_basis(basis, n, n - 1);
  for (i64 k = 1; k < n; ++k) {
    ++ncol;
    at(basis, 1, ncol) = -1.0;
    at(basis, 1 + k, ncol) = 1.0;
  }
  flag = 1;
}

namespace {

// The result word of a stability value: 1e5 or -1e5 beyond those bounds,
// 0 inside the zero band.
double clamped(double value) {
  if (value > kLimit) return kLimit;
  if (value < -kLimit) return -kLimit;
  if (std::fabs(value) < kZeroBand) return 0.0;
  return value;
}

// The first constituent of the only sublattice with two constituents when
// the basis of gzicbf has exactly one column (every other sublattice holds
// one constituent), else 0: the same sublattices as gzicbf walks.
i64 single_direction(i64 n) {
  if (n > kDim) return 0;
  i64 columns = 0;
  i64 at_first = 0;
  i64 first = 1;
  for (i64 s = 1; s <= gsq5.sublattices && s <= kMaxResultSublattices; ++s) {
    const i64 last = gsq5.end(s);
    const i64 f = last - first + 1;
    if (f > 1) {
      columns += f - 1;
      if (columns > 1) return 0;
      at_first = first;
    }
    first = last + 1;
  }
  return columns == 1 ? at_first : 0;
}

}  // namespace

void gzisc(i64 lokph, double* result, Ws w) {
  const i64 bits = lokph + phw::kBits;
  if (testb(phase_bit::kMayBeCharged, w.at(bits)) || testb(phase_bit::kCellModel, w.at(bits))) {
    result[0] = kUntestable;
    return;
  }
  const bool ideal = testb(phase_bit::kIdeal, w.at(bits));
  auto hessian = [&](i64 k, i64 j) {
    if (ideal) return k == j ? gsq2(k, 1) : 0.0;
    return gsq2(pair(k, j), 1);
  };
  auto ideal_diagonal = [&](i64 k) { return ideal ? gsq2(k, 1) : gsq9.ideal_diagonal(k); };
  // One direction (a binary sublattice beside one-constituent ones, the
  // usual case): the basis column is -1 at constituent a and +1 at a + 1,
  // and the sums below are those of the general loops in the same order,
  // without the basis and the work matrices.
  if (const i64 a = single_direction(gsq5.count); a > 0) {
    const i64 b = a + 1;
    const auto projected = [&](i64 k) {
      double sum = 0.0;
      sum += hessian(k, a) * -1.0;
      sum += hessian(k, b) * 1.0;
      return sum;
    };
    double r = 0.0;
    r += projected(a) * -1.0;
    r += projected(b) * 1.0;
    double s = 0.0;
    s += -1.0 * ideal_diagonal(a) * -1.0;
    s += 1.0 * ideal_diagonal(b) * 1.0;
    result[0] = clamped(r / s);
    return;
  }
  i64 flag = 0;
  i64 n = 0;
  i64 m = 0;
  gzicbf(lokph, flag, z, n, m, w);
  if (flag == -1) {
    result[0] = kUntestable;
    return;
  }
  for (i64 c = 1; c <= m; ++c) {
    for (i64 k = 1; k <= n; ++k) {
      double sum = 0.0;
      for (i64 j = 1; j <= n; ++j) {
        const double zj = at(z, j, c);
        if (zj != 0.0) sum += hessian(k, j) * zj;
      }
      at(xm, c, k) = sum;
      at(ym, c, k) = at(z, k, c) * ideal_diagonal(k);
    }
  }
  for (i64 c = 1; c <= m; ++c) {
    for (i64 d = 1; d <= m; ++d) {
      double r = 0.0;
      double s = 0.0;
      for (i64 h = 1; h <= n; ++h) {
        const double zh = at(z, h, d);
        if (zh == 0.0) continue;
        r += at(xm, c, h) * zh;
        s += at(ym, c, h) * zh;
      }
      at(rm, c, d) = r;
      at(im, c, d) = s;
    }
  }
  double value = 0.0;
  if (m == 1) {
    value = at(rm, 1, 1) / at(im, 1, 1);
  } else {
    const double r11 = at(rm, 1, 1);
    if (r11 <= -kHuge || r11 >= kHuge || std::isnan(r11)) return;
    if (!eigenvalues(rm, rval, m) || !eigenvalues(im, ival, m)) return;
    double lambda = 0.0;
    double mu = 0.0;
    i64 p = 0;
    i64 q = 0;
    smallest(rval, m, lambda, p);
    smallest(ival, m, mu, q);
    if (lambda >= kLimit) {
      value = kLimit;
    } else if (q == p) {
      value = divide(lambda, ival[p - 1]);
    } else {
      const double a = ival[q - 1] == 0.0 ? 1.0 / kTiny : std::fabs(rval[p - 1] / ival[q - 1]);
      const double b = ival[p - 1] == 0.0 ? 1.0 / kTiny : std::fabs(rval[q - 1] / ival[p - 1]);
      value = a > b ? divide(lambda, ival[q - 1]) : divide(lambda, ival[p - 1]);
    }
  }
  result[0] = clamped(value);
}

}  // namespace vn
