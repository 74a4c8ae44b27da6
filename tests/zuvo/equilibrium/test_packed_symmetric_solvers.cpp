// Packed symmetric solvers (elimination with diagonal pivoting, inverse,
// eigenvalue-regularised inverse), the guarded logarithm and exponential
// and the products with inverse phase matrices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "common/test_helpers.hpp"
#include "numerics/lapack.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/stepmap.hpp"
#include "zuvo/console/console.hpp"

namespace vn::testing {
namespace {

using Matrix = std::vector<std::vector<double>>;

std::vector<double> packed(const Matrix& a) {
  const i64 m = static_cast<i64>(a.size());
  std::vector<double> e(static_cast<std::size_t>(m * (m + 1) / 2));
  for (i64 j = 1; j <= m; ++j) {
    for (i64 i = 1; i <= j; ++i) {
      e[static_cast<std::size_t>(iqind(i, j) - 1)] =
          a[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
    }
  }
  return e;
}
double at(const std::vector<double>& e, i64 i, i64 j) {
  return e[static_cast<std::size_t>(iqind(i, j) - 1)];
}

// Q diag(values) Q^T with Q the rotation of the first two axes by 0.3 and
// of the last two by 0.7.
Matrix with_eigenvalues(const std::vector<double>& values) {
  const double c1 = std::cos(0.3), s1 = std::sin(0.3), c2 = std::cos(0.7), s2 = std::sin(0.7);
  const Matrix r1 = {{c1, -s1, 0}, {s1, c1, 0}, {0, 0, 1}};
  const Matrix r2 = {{1, 0, 0}, {0, c2, -s2}, {0, s2, c2}};
  Matrix q(3, std::vector<double>(3, 0.0));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) q[i][j] += r1[i][k] * r2[k][j];
  Matrix a(3, std::vector<double>(3, 0.0));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) a[i][j] += q[i][k] * values[static_cast<std::size_t>(k)] * q[j][k];
  return a;
}

class PackedSolvers : public ::testing::Test {
 protected:
  void SetUp() override { reserr(); }
  void TearDown() override {
    reserr();
    qinvr2b.level = 1.0;
  }
  std::vector<double> a_ = std::vector<double>(201 * 201);
  std::vector<double> aux_ = std::vector<double>(201);
};

TEST_F(PackedSolvers, EliminationSolvesIndefiniteSystemsWithSeveralRightHandSides) {
  const Matrix a = {{2.0, -1.0, 0.5, 3.0}, {-1.0, -4.0, 1.0, 0.0},
                    {0.5, 1.0, 0.1, 2.0}, {3.0, 0.0, 2.0, 1.0}};
  std::vector<double> e = packed(a);
  // Two right-hand sides made from known solutions.
  const std::vector<std::vector<double>> x = {{1.0, -2.0, 0.5, 3.0}, {0.0, 1.0, -1.0, 2.0}};
  std::vector<double> r(8, 0.0);
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) r[c * 4 + i] += a[i][j] * x[c][j];
  i64 ier = 99;
  qsymeq(r.data(), e.data(), 4, 2, 0.0, ier, aux_.data());
  EXPECT_EQ(ier, 0);
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(r[c * 4 + i], x[c][i], 1e-12) << c << i;
}

TEST_F(PackedSolvers, EliminationFlags) {
  i64 ier = 0;
  // A largest diagonal of 0 fails at once.
  std::vector<double> e = packed({{0.0, 1.0}, {1.0, 0.0}});
  std::vector<double> r = {1.0, 1.0};
  qsymeq(r.data(), e.data(), 2, 1, 0.0, ier, aux_.data());
  EXPECT_EQ(ier, -1);
  // No equations.
  qsymeq(r.data(), e.data(), 0, 1, 0.0, ier, aux_.data());
  EXPECT_EQ(ier, -1);
  // A second pivot not above tol times the first: warning k - 1 = 1, the
  // solution still formed.
  e = packed({{4.0, 0.0}, {0.0, 1.0}});
  r = {8.0, 3.0};
  qsymeq(r.data(), e.data(), 2, 1, 0.5, ier, aux_.data());
  EXPECT_EQ(ier, 1);
  EXPECT_NEAR(r[0], 2.0, 1e-15);
  EXPECT_NEAR(r[1], 3.0, 1e-15);
  // A singular matrix whose remaining pivot becomes exactly 0.
  e = packed({{1.0, 2.0}, {2.0, 4.0}});
  r = {1.0, 1.0};
  qsymeq(r.data(), e.data(), 2, 1, 0.0, ier, aux_.data());
  EXPECT_EQ(ier, -1);
}

TEST_F(PackedSolvers, InverseInPackedForm) {
  const Matrix a = {{3.0, 1.0, -2.0}, {1.0, -1.0, 0.5}, {-2.0, 0.5, 2.0}};
  std::vector<double> e = packed(a);
  i64 ier = 99;
  qinvrt(a_.data(), e.data(), 3, 0.0, ier, aux_.data());
  ASSERT_EQ(ier, 0);
  for (i64 i = 1; i <= 3; ++i) {
    for (i64 j = 1; j <= 3; ++j) {
      double s = 0.0;
      for (i64 k = 1; k <= 3; ++k) s += a[i - 1][k - 1] * at(e, k, j);
      EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-13) << i << j;
    }
  }
}

// Two rows, each pivot order: the inverse is the closed form
// (d, -b; -b, a) / (ad - b^2), and the very numbers the elimination gives
// against the unit right-hand sides; a zero largest diagonal or a singular
// matrix fails.
TEST_F(PackedSolvers, InverseOfTwoRows) {
  struct Case {
    double a, b, d;
    bool fails;
  };
  const Case cases[] = {{4.0, 1.0, 3.0, false},    // first pivot the larger
                        {0.3, -2.0, 7.0, false},   // second pivot larger: rows swapped
                        {-1.5, 0.25, 1.5, false},  // equal sizes, indefinite
                        {0.0, 1.0, 0.0, true},     // no non-zero diagonal
                        {1.0, 2.0, 4.0, true}};    // singular
  for (const Case& c : cases) {
    std::vector<double> e = {c.a, c.b, c.d};
    i64 ier = 99;
    qinvrt(a_.data(), e.data(), 2, 0.0, ier, aux_.data());
    if (c.fails) {
      EXPECT_EQ(ier, -1) << c.a << " " << c.b << " " << c.d;
      continue;
    }
    ASSERT_EQ(ier, 0);
    const double det = c.a * c.d - c.b * c.b;
    EXPECT_NEAR(e[0], c.d / det, 1e-14);
    EXPECT_NEAR(e[1], -c.b / det, 1e-14);
    EXPECT_NEAR(e[2], c.a / det, 1e-14);
    std::vector<double> unit = {1.0, 0.0, 0.0, 1.0};
    std::vector<double> f = {c.a, c.b, c.d};
    qsymeq(unit.data(), f.data(), 2, 2, 0.0, ier, aux_.data());
    ASSERT_EQ(ier, 0);
    EXPECT_EQ(std::memcmp(&e[0], &unit[0], sizeof(double)), 0);
    EXPECT_EQ(std::memcmp(&e[1], &unit[2], sizeof(double)), 0);
    EXPECT_EQ(std::memcmp(&e[2], &unit[3], sizeof(double)), 0);
  }
}

// The regularised inverse and matrix: each eigenvalue w replaced as the
// level asks, checked against Q diag(f(w)) Q^T built here.
TEST_F(PackedSolvers, EigenvaluesAreMovedAwayFromZeroByLevel) {
  const std::vector<double> w = {-1.0, 0.01, 5.0};
  struct Case {
    double level;
    std::vector<double> used;
  };
  const Case cases[] = {
      {1.0, {1.0, 0.04, 5.0}},       // negatives turned, small ones to 0.04
      {0.001, {-1.0, 0.01, 5.0}},    // only |w| < 1E-4 would change
      {0.00001, {-1.0, 0.01, 5.0}},  // only |w| < 1E-6 would change
  };
  for (const Case& c : cases) {
    qinvr2b.level = c.level;
    std::vector<double> e = packed(with_eigenvalues(w));
    i64 ier = 99;
    qinvr2(a_.data(), e.data(), 3, 0.0, ier, nullptr);
    ASSERT_EQ(ier, 0);
    EXPECT_NEAR(qinvr2b.smallest_eigenvalue, -1.0, 1e-12);
    const Matrix inverse = with_eigenvalues({1.0 / c.used[0], 1.0 / c.used[1], 1.0 / c.used[2]});
    const Matrix direct = with_eigenvalues(c.used);
    std::vector<double> e3 = packed(with_eigenvalues(w));
    qinvrt3(a_.data(), e3.data(), 3, 0.0, ier, nullptr);
    ASSERT_EQ(ier, 0);
    for (i64 i = 1; i <= 3; ++i) {
      for (i64 j = i; j <= 3; ++j) {
        EXPECT_NEAR(at(e, i, j), inverse[i - 1][j - 1], 1e-10) << c.level << " " << i << j;
        EXPECT_NEAR(at(e3, i, j), direct[i - 1][j - 1], 1e-12) << c.level << " " << i << j;
      }
    }
  }
  // Tiny eigenvalues at the lower levels keep their sign.
  const Case tiny[] = {{0.001, {-1e-4, 1e-4, 1.0}}, {0.0001, {-1e-6, 1e-6, 1.0}}};
  const std::vector<double> small[] = {{-1e-5, 2e-5, 1.0}, {-1e-7, 5e-7, 1.0}};
  for (int k = 0; k < 2; ++k) {
    qinvr2b.level = tiny[k].level;
    std::vector<double> e = packed(with_eigenvalues(small[k]));
    i64 ier = 0;
    qinvrt3(a_.data(), e.data(), 3, 0.0, ier, nullptr);
    const Matrix expected = with_eigenvalues(tiny[k].used);
    for (i64 i = 1; i <= 3; ++i)
      for (i64 j = i; j <= 3; ++j) EXPECT_NEAR(at(e, i, j), expected[i - 1][j - 1], 1e-13);
  }
}

// Q diag(values) Q^T for an m x m Q made of plane rotations of every pair
// of axes by angles that differ from pair to pair.
Matrix rotated_diagonal(const std::vector<double>& values) {
  const std::size_t m = values.size();
  Matrix q(m, std::vector<double>(m, 0.0));
  for (std::size_t i = 0; i < m; ++i) q[i][i] = 1.0;
  double angle = 0.17;
  for (std::size_t p = 0; p + 1 < m; ++p) {
    for (std::size_t r = p + 1; r < m; ++r, angle += 0.23) {
      const double c = std::cos(angle), s = std::sin(angle);
      for (std::size_t k = 0; k < m; ++k) {
        const double a = q[k][p], b = q[k][r];
        q[k][p] = c * a - s * b;
        q[k][r] = s * a + c * b;
      }
    }
  }
  Matrix a(m, std::vector<double>(m, 0.0));
  for (std::size_t i = 0; i < m; ++i)
    for (std::size_t j = 0; j < m; ++j)
      for (std::size_t k = 0; k < m; ++k) a[i][j] += q[i][k] * values[k] * q[j][k];
  return a;
}

// Sizes from one fraction to thirteen: the regularised inverse and matrix
// and the smallest eigenvalue match the construction, repeated eigenvalues
// included.
TEST_F(PackedSolvers, RegularisationAgreesAtEverySize) {
  struct Case {
    std::vector<double> w;     // eigenvalues of the matrix
    std::vector<double> used;  // as the level 1.0 turns them
  };
  const Case cases[] = {
      {{-0.5}, {0.5}},
      {{0.01, 3.0}, {0.04, 3.0}},
      {{2.0, 2.0}, {2.0, 2.0}},
      {{-2.0, 0.3, 0.3, 7.0, 1e3}, {2.0, 0.3, 0.3, 7.0, 1e3}},
      {{5.0, -1.0, 0.02, 4.0, 4.0, 9.0, 0.5, 1.5, 30.0, -0.03},
       {5.0, 1.0, 0.04, 4.0, 4.0, 9.0, 0.5, 1.5, 30.0, -0.04}},
      {{1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0, 11.0, -12.0, 0.001},
       {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0, 11.0, 12.0, 0.04}},
  };
  for (const Case& c : cases) {
    const i64 m = static_cast<i64>(c.w.size());
    std::vector<double> inv_used, smallest_first = c.w;
    for (const double u : c.used) inv_used.push_back(1.0 / u);
    qinvr2b.level = 1.0;
    std::vector<double> e = packed(rotated_diagonal(c.w));
    i64 ier = 99;
    qinvr2(a_.data(), e.data(), m, 0.0, ier, nullptr);
    ASSERT_EQ(ier, 0) << m;
    EXPECT_NEAR(qinvr2b.smallest_eigenvalue, *std::min_element(c.w.begin(), c.w.end()), 1e-12) << m;
    std::vector<double> e3 = packed(rotated_diagonal(c.w));
    qinvrt3(a_.data(), e3.data(), m, 0.0, ier, nullptr);
    ASSERT_EQ(ier, 0) << m;
    const Matrix inverse = rotated_diagonal(inv_used);
    const Matrix direct = rotated_diagonal(c.used);
    for (i64 i = 1; i <= m; ++i) {
      for (i64 j = i; j <= m; ++j) {
        EXPECT_NEAR(at(e, i, j), inverse[i - 1][j - 1], 1e-12) << m << " " << i << j;
        EXPECT_NEAR(at(e3, i, j), direct[i - 1][j - 1], 1e-11) << m << " " << i << j;
      }
    }
  }
}

// The sizes whose product loops are laid out in full (two, three, four and
// six rows) and those that are not give, to the last bit, LAPACK's
// eigenvectors Z times the moved eigenvalues f times Z^T, each element
// summed over the eigenvectors in order as formed here: the regularised
// inverse (f = 1/w) and matrix (f = w).
TEST_F(PackedSolvers, RegularisedProductsAreTheEigenSumsToTheBit) {
  const std::vector<double> all = {3.0, -0.7, 0.01, 1.9, 25.0, 0.6, -0.02};
  for (const bool invert : {true, false}) {
    for (i64 m = 2; m <= 7; ++m) {
      const std::vector<double> w(all.begin(), all.begin() + m);
      qinvr2b.level = 1.0;
      const std::vector<double> e0 = packed(rotated_diagonal(w));
      const int n = static_cast<int>(m);
      std::vector<double> ap = e0, values(m), z(m * m), work(3 * m);
      int info = 0;
      dspev_("V", "U", &n, ap.data(), values.data(), z.data(), &n, work.data(), &info, 1, 1);
      ASSERT_EQ(info, 0);
      std::vector<double> f(m);
      for (i64 k = 0; k < m; ++k) {
        const double v = values[k];
        const double moved = v < -0.04 ? -v : (v < 0.04 ? (v < 0.0 ? -0.04 : 0.04) : v);
        f[k] = invert ? 1.0 / moved : moved;
      }
      std::vector<double> e = e0;
      i64 ier = 99;
      if (invert) {
        qinvr2(a_.data(), e.data(), m, 0.0, ier, nullptr);
      } else {
        qinvrt3(a_.data(), e.data(), m, 0.0, ier, nullptr);
      }
      ASSERT_EQ(ier, 0) << m;
      for (i64 j = 0; j < m; ++j) {
        for (i64 i = 0; i <= j; ++i) {
          double sum = 0.0;
          for (i64 k = 0; k < m; ++k) sum += z[k * m + i] * f[k] * z[k * m + j];
          const double got = at(e, i + 1, j + 1);
          EXPECT_EQ(std::memcmp(&got, &sum, sizeof(double)), 0)
              << invert << " " << m << " " << i << j << ": " << got << " " << sum;
        }
      }
    }
  }
}

// The phase-matrix inverse: positive definite matrices whose eigenvalues
// all lie above the level's limit get the plain inverse; one below the
// limit, or a negative one, is moved exactly as the eigen-decomposition
// moves it.
TEST_F(PackedSolvers, DefiniteInverseRegularisesOnlyBelowTheLimit) {
  struct Case {
    double level;
    std::vector<double> w;     // eigenvalues of the matrix
    std::vector<double> used;  // as the level turns them
  };
  const Case cases[] = {
      {1.0, {0.3, 2.0, 7.0, 1e3}, {0.3, 2.0, 7.0, 1e3}},
      {1.0, {0.05, 4.0}, {0.05, 4.0}},
      {1.0, {0.02, 3.0, 5.0}, {0.04, 3.0, 5.0}},
      {1e-3, {0.02, 3.0, 5.0}, {0.02, 3.0, 5.0}},
      {1e-3, {5e-5, 3.0}, {1e-4, 3.0}},
      {1e-5, {5e-5, 3.0}, {5e-5, 3.0}},
      {1e-5, {5e-7, 3.0}, {1e-6, 3.0}},
      {1.0, {-2.0, 0.3, 7.0}, {2.0, 0.3, 7.0}},
      {1e-3, {-2.0, 0.3, 7.0}, {-2.0, 0.3, 7.0}},
      {1.0, {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0, 11.0, 12.0, 13.0},
       {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0, 11.0, 12.0, 13.0}},
  };
  for (const Case& c : cases) {
    const i64 m = static_cast<i64>(c.w.size());
    std::vector<double> inv_used;
    for (const double u : c.used) inv_used.push_back(1.0 / u);
    qinvr2b.level = c.level;
    std::vector<double> e = packed(rotated_diagonal(c.w));
    i64 ier = 99;
    qinvr2_definite(a_.data(), e.data(), m, ier);
    ASSERT_EQ(ier, 0) << m;
    const Matrix inverse = rotated_diagonal(inv_used);
    // Relative to the largest element: the inverses of nearly singular
    // matrices are large.
    double scale = 0.0;
    for (const auto& row : inverse)
      for (const double v : row) scale = std::max(scale, std::fabs(v));
    for (i64 i = 1; i <= m; ++i) {
      for (i64 j = i; j <= m; ++j) {
        EXPECT_NEAR(at(e, i, j), inverse[i - 1][j - 1], 1e-9 * scale)
            << c.level << " " << c.w[0] << " " << i << j;
      }
    }
  }
}

// One- and two-row phase matrices are inverted without the library calls:
// a two-row inverse must be the one LAPACK's packed Cholesky factorisation
// and inversion give, to the last bit, a one-row inverse the reciprocal of
// the element (what the eigen-decomposition gives), and a matrix whose
// shifted form the factorisation refuses must go to the regularisation.
TEST_F(PackedSolvers, SmallDefiniteInversesAreLapacksToTheBit) {
  struct Case {
    double level;
    std::vector<double> e;  // packed
  };
  const Case cases[] = {
      {1.0, {0.3}},
      {1.0, {7.25e3}},
      {1e-3, {3.3e-3}},
      {1.0, {2.0, -0.7, 1.1}},
      {1.0, {1.0 / 3.0, 0.0, 2.0}},
      {1.0, {1.0 / 3.0, -0.0, 2.0}},
      {1e-5, {4.1e5, 1.3, 3.7e-3}},
      {1e-3, {1.0e4, 0.999e2, 1.0}},
      {1.0, {3.0, 2.9, 3.0}},  // eigenvalue 0.1: above the limit
  };
  for (const Case& c : cases) {
    const i64 m = c.e.size() == 1 ? 1 : 2;
    const int n = static_cast<int>(m);
    qinvr2b.level = c.level;
    const double shift = c.level > 0.01 ? 0.04 : (c.level > 1e-4 ? 1e-4 : 1e-6);
    std::vector<double> shifted = c.e;
    shifted[0] -= shift;
    if (m == 2) shifted[2] -= shift;
    int info = 0;
    dpptrf_("U", &n, shifted.data(), &info, 1);
    ASSERT_EQ(info, 0) << c.e[0];
    std::vector<double> expected = c.e;
    dpptrf_("U", &n, expected.data(), &info, 1);
    ASSERT_EQ(info, 0);
    dpptri_("U", &n, expected.data(), &info, 1);
    ASSERT_EQ(info, 0);
    if (m == 1) expected[0] = 1.0 / c.e[0];
    std::vector<double> e = c.e;
    i64 ier = 99;
    qinvr2_definite(a_.data(), e.data(), m, ier);
    ASSERT_EQ(ier, 0);
    for (std::size_t k = 0; k < e.size(); ++k) {
      EXPECT_EQ(std::memcmp(&e[k], &expected[k], sizeof(double)), 0)
          << c.e[0] << " " << k << ": " << e[k] << " " << expected[k];
    }
  }
  // Below the limit or indefinite: the eigenvalues are moved as the
  // regularisation moves them (one row: the value itself).
  const std::pair<double, double> moved[] = {{0.02, 0.04}, {-2.0, 2.0}, {0.0, 0.04}};
  for (const auto& [value, used] : moved) {
    qinvr2b.level = 1.0;
    std::vector<double> e = {value};
    i64 ier = 99;
    qinvr2_definite(a_.data(), e.data(), 1, ier);
    ASSERT_EQ(ier, 0);
    EXPECT_NEAR(e[0], 1.0 / used, 1e-12 / used) << value;
  }
  {
    // Eigenvalues 0.01 and 5.99: the shifted factorisation fails.
    qinvr2b.level = 1.0;
    std::vector<double> e = {3.0, 2.99, 3.0};
    i64 ier = 99;
    qinvr2_definite(a_.data(), e.data(), 2, ier);
    ASSERT_EQ(ier, 0);
    // Inverse of Q diag(0.04, 5.99) Q^T with Q the 45-degree rotation.
    const double p = 0.5 * (1.0 / 0.04 + 1.0 / 5.99);
    const double q = 0.5 * (1.0 / 5.99 - 1.0 / 0.04);
    EXPECT_NEAR(e[0], p, 1e-9 * p);
    EXPECT_NEAR(e[1], q, 1e-9 * p);
    EXPECT_NEAR(e[2], p, 1e-9 * p);
  }
}

TEST_F(PackedSolvers, EigenDecompositionRefusesMoreThan200Rows) {
  std::vector<double> e(201 * 202 / 2, 0.0);
  i64 ier = 0;
  qinvr2(a_.data(), e.data(), 201, 0.0, ier, nullptr);
  EXPECT_EQ(ier, 1);
  EXPECT_EQ(fel1.code, 3660);
  EXPECT_EQ(std::string(trim_blanks(fel2.message)), "MAXN.LT.N NEED REDIMENTIONING");
  EXPECT_EQ(std::string(trim_blanks(fel2.name)), "QINVR2");
}

TEST(GuardedFunctions, LogarithmAndExponential) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_DOUBLE_EQ(qmjdln(0.0, 1e-30), std::log(1e-30));
  EXPECT_DOUBLE_EQ(qmjdln(1e-30, 1e-30), std::log(1e-30));
  EXPECT_DOUBLE_EQ(qmjdln(2.5, 1e-30), std::log(2.5));
  EXPECT_EQ(qmjdln(3e307, 1e-30), 0.0);
  EXPECT_EQ(qmjdln(1e308, 1e-30), 708.0);
  EXPECT_EQ(qmjex(709.0), 10.0);
  EXPECT_EQ(qmjex(-709.0), 0.0);
  EXPECT_EQ(qmjex(708.0), 1.0);
  EXPECT_EQ(qmjex(nan), 1.0);
  EXPECT_DOUBLE_EQ(qmjex(-708.0), std::exp(-708.0));
  EXPECT_DOUBLE_EQ(qmjex(1.5), std::exp(1.5));
}

// The ideal-solution products keep the sum of the fractions; the kind 1
// product keeps the charge, the kind 0 product changes it by zbar, which
// the Newton step subtracts.
TEST(IdealProducts, KeepSumsAndBringTheChargeBack) {
  const std::vector<double> y = {0.2, 0.5, 0.3};
  const std::vector<double> z = {2.0, 3.0, -2.0};
  const std::vector<double> g = {0.7, -1.2, 0.4};
  double zbar = 0.0, z2bar = 0.0;
  for (int i = 0; i < 3; ++i) {
    zbar += y[i] * z[i];
    z2bar += y[i] * z[i] * z[i];
  }
  for (i64 kind : {0, 1}) {
    std::vector<double> out(3);
    qveqmu(kind, 3, out.data(), y.data(), z.data(), g.data(), zbar, z2bar);
    double sum = 0.0, charge = 0.0;
    for (int i = 0; i < 3; ++i) {
      sum += out[i];
      charge += z[i] * out[i];
    }
    EXPECT_NEAR(sum, 0.0, 1e-14) << kind;
    EXPECT_NEAR(charge, kind == 0 ? zbar : 0.0, 1e-14) << kind;
  }
  std::vector<double> out(3);
  qvecmu(3, out.data(), y.data(), g.data());
  for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(out[i], y[i] * g[i]);
  const std::vector<double> e = packed({{1.0, 2.0, 3.0}, {2.0, 4.0, 5.0}, {3.0, 5.0, 6.0}});
  qmatmu(3, out.data(), e.data(), g.data());
  EXPECT_DOUBLE_EQ(out[0], 0.7 - 2.4 + 1.2);
  EXPECT_DOUBLE_EQ(out[2], 2.1 - 6.0 + 2.4);
}

// The product with a packed matrix kept in the workspace is the product
// with the same matrix in memory, to the last bit, at the sizes laid out in
// full and at the others; the matrix is read from the word given on.
TEST(PackedProducts, KeptMatrixGivesTheProductInMemory) {
  for (i64 m = 1; m <= 7; ++m) {
    const i64 packed_size = m * (m + 1) / 2;
    std::vector<double> e(static_cast<std::size_t>(packed_size));
    std::vector<double> g(static_cast<std::size_t>(m));
    for (i64 k = 0; k < packed_size; ++k) e[k] = std::sin(0.37 * static_cast<double>(k + 1)) / 3.0;
    for (i64 k = 0; k < m; ++k) g[k] = std::cos(0.91 * static_cast<double>(k + 1)) * 1.0e3;
    constexpr i64 first = 5;
    std::vector<i64> words(static_cast<std::size_t>(first + packed_size + 3), -1);
    const Ws w(words.data(), static_cast<i64>(words.size()));
    for (i64 k = 0; k < packed_size; ++k) storr(first + k, w, e[k]);
    std::vector<double> in_memory(static_cast<std::size_t>(m)), kept(in_memory.size());
    qmatmu(m, in_memory.data(), e.data(), g.data());
    qmatmu_kept(m, kept.data(), first, w, g.data());
    for (i64 i = 0; i < m; ++i) {
      double by_hand = 0.0;
      for (i64 j = 1; j <= m; ++j) by_hand += e[iqind(i + 1, j) - 1] * g[j - 1];
      EXPECT_EQ(std::memcmp(&kept[i], &in_memory[i], sizeof(double)), 0) << m << " " << i;
      EXPECT_EQ(std::memcmp(&kept[i], &by_hand, sizeof(double)), 0) << m << " " << i;
    }
  }
}

}  // namespace
}  // namespace vn::testing
