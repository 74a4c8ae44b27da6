// Symmetric eigenproblem ea06cd and general real eigenproblem eb06ad.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "numerics/numerics.hpp"
#include "solver_test_support.hpp"

namespace vn {
namespace {

using testing_support::CapturedUnit;

constexpr i64 kOut = 73;

// ---- ea06cd ----

struct SymResult {
  std::vector<double> value, vector;
};

// Runs ea06cd on the n x n symmetric matrix given column-major (only its
// lower triangle is passed on, the upper one is filled with a marker).
SymResult symmetric(const std::vector<double>& full, i64 n, i64 ld = 0) {
  if (ld == 0) ld = std::max<i64>(n, 1);
  std::vector<double> a(static_cast<std::size_t>(ld * std::max<i64>(n, 1)), 0.0);
  for (i64 j = 0; j < n; ++j)
    for (i64 i = 0; i < n; ++i) a[j * ld + i] = i >= j ? full[j * n + i] : 777.0;
  const std::vector<double> before = a;
  SymResult r;
  r.value.assign(static_cast<std::size_t>(std::max<i64>(n, 1)), 0.0);
  r.vector.assign(static_cast<std::size_t>(ld * std::max<i64>(n, 1)), 0.0);
  std::vector<double> w(static_cast<std::size_t>(4 * std::max<i64>(n, 1)), 0.0);
  ea06cd(a.data(), r.value.data(), r.vector.data(), n, ld, ld, w.data());
  // The diagonal and the strict lower triangle come back unchanged.
  for (i64 j = 0; j < n; ++j)
    for (i64 i = j; i < n; ++i) EXPECT_EQ(a[j * ld + i], before[j * ld + i]);
  if (n <= 2) {
    EXPECT_EQ(a, before);
  }
  if (ld != n) {
    std::vector<double> packed(static_cast<std::size_t>(n * n));
    for (i64 j = 0; j < n; ++j)
      for (i64 i = 0; i < n; ++i) packed[j * n + i] = r.vector[j * ld + i];
    r.vector = packed;
  }
  return r;
}

// A V = V diag(value), V^T V = I.
void expect_eigen_decomposition(const std::vector<double>& full, const SymResult& r, i64 n,
                                double tol) {
  for (i64 k = 0; k < n; ++k) {
    for (i64 i = 0; i < n; ++i) {
      double av = 0.0;
      for (i64 j = 0; j < n; ++j) av += full[j * n + i] * r.vector[k * n + j];
      EXPECT_NEAR(av, r.value[k] * r.vector[k * n + i], tol) << "column " << k << " row " << i;
    }
    for (i64 l = 0; l < n; ++l) {
      double dot = 0.0;
      for (i64 i = 0; i < n; ++i) dot += r.vector[k * n + i] * r.vector[l * n + i];
      EXPECT_NEAR(dot, k == l ? 1.0 : 0.0, tol);
    }
  }
}

class SymmetricEigen : public ::testing::Test {
 protected:
  void SetUp() override { reserr(); }
  void TearDown() override { reserr(); }
};

TEST_F(SymmetricEigen, SmallOrdersAreTakenDirectly) {
  const SymResult one = symmetric({5.0}, 1);
  EXPECT_EQ(one.value[0], 5.0);
  EXPECT_EQ(one.vector[0], 1.0);

  const std::vector<double> a{2, 1, 1, 2};
  const SymResult two = symmetric(a, 2);
  i64 code = 0;
  EXPECT_FALSE(sg2err(code));
  EXPECT_NEAR(two.value[0], 1.0, 1e-14);
  EXPECT_NEAR(two.value[1], 3.0, 1e-14);
  const double h = 1.0 / std::sqrt(2.0);
  // Column 1 along (1, -1), column 2 along (1, 1), any sign.
  EXPECT_NEAR(std::fabs(two.vector[0]), h, 1e-14);
  EXPECT_NEAR(two.vector[0], -two.vector[1], 1e-14);
  EXPECT_NEAR(std::fabs(two.vector[2]), h, 1e-14);
  EXPECT_NEAR(two.vector[2], two.vector[3], 1e-14);
}

TEST_F(SymmetricEigen, DiagonalMatrixKeepsItsPositions) {
  const std::vector<double> a{3, 0, 0, 0, 0, -1, 0, 0, 0, 0, 7, 0, 0, 0, 0, 2};
  const SymResult r = symmetric(a, 4);
  EXPECT_EQ(r.value, (std::vector<double>{3, -1, 7, 2}));
  for (i64 j = 0; j < 4; ++j)
    for (i64 i = 0; i < 4; ++i) EXPECT_EQ(r.vector[j * 4 + i], i == j ? 1.0 : 0.0);
}

TEST_F(SymmetricEigen, BlockMatrixAndRandomMatricesAreDecomposed) {
  // A full 3 x 3 block followed by a full 2 x 2 block: one reduction step
  // forms no reflection.
  std::vector<double> block(25, 0.0);
  const double b3[3][3] = {{4, 1, 2}, {1, 3, 0.5}, {2, 0.5, 5}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) block[j * 5 + i] = b3[i][j];
  block[3 * 5 + 3] = 1.0;
  block[4 * 5 + 4] = -2.0;
  block[3 * 5 + 4] = block[4 * 5 + 3] = 0.7;
  expect_eigen_decomposition(block, symmetric(block, 5), 5, 1e-12);

  std::mt19937 gen(3);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (i64 n : {3, 6, 11}) {
    std::vector<double> a(static_cast<std::size_t>(n * n));
    for (i64 j = 0; j < n; ++j)
      for (i64 i = 0; i <= j; ++i) a[j * n + i] = a[i * n + j] = u(gen);
    expect_eigen_decomposition(a, symmetric(a, n, n + 3), n, 1e-12);
  }
  // Repeated eigenvalues: the identity plus a rank-one matrix.
  std::vector<double> rep(16, 0.0);
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) rep[j * 4 + i] = (i == j ? 1.0 : 0.0) + 0.5;
  expect_eigen_decomposition(rep, symmetric(rep, 4), 4, 1e-12);
  i64 code = 0;
  EXPECT_FALSE(sg2err(code));
}

TEST_F(SymmetricEigen, OrderZeroReportsLoopingOfTheValuePass) {
  CapturedUnit out(6);
  double a = 0.0, value = 0.0, vector = 0.0, w[4] = {};
  ea06cd(&a, &value, &vector, 0, 1, 1, w);
  i64 code = 0;
  std::string name(6, ' ');
  std::string message(40, ' ');
  EXPECT_TRUE(sg3err(code, name, message));
  EXPECT_EQ(code, 1307);
  EXPECT_EQ(name, "EA09  ");
  EXPECT_EQ(trim_blanks(message), "LOOPING IN STABILITY CHECK");
  EXPECT_EQ(out.text(), "");
}

TEST_F(SymmetricEigen, PendingErrorSkipsTheWork) {
  st2err(55, "OTHER", "pending");
  const std::vector<double> a{2, 1, 0, 1, 2, 1, 0, 1, 2};
  std::vector<double> av{a[0], a[1], a[2], 0, a[4], a[5], 0, 0, a[8]};
  std::vector<double> value(3, -9.0), vector(9, -9.0), w(12);
  ea06cd(av.data(), value.data(), vector.data(), 3, 3, 3, w.data());
  EXPECT_EQ(value, std::vector<double>(3, -9.0));
  EXPECT_EQ(vector, std::vector<double>(9, -9.0));
  i64 code = 0;
  EXPECT_TRUE(sg2err(code));
  EXPECT_EQ(code, 55);
}

// ---- eb06ad ----

struct GenResult {
  std::vector<double> e, v;
  i64 ifail = 99;
};

GenResult general(std::vector<double> a, i64 n, i64 ld = 0) {
  if (ld == 0) ld = n;
  std::vector<double> al(static_cast<std::size_t>(ld * n), 0.0);
  for (i64 j = 0; j < n; ++j)
    for (i64 i = 0; i < n; ++i) al[j * ld + i] = a[j * n + i];
  GenResult r;
  r.e.assign(static_cast<std::size_t>(2 * n), 0.0);
  std::vector<double> v(static_cast<std::size_t>(ld * n), 0.0);
  std::vector<double> w(static_cast<std::size_t>(2 * n), 0.0);
  eb06ad(al.data(), ld, v.data(), ld, r.e.data(), n, w.data(), r.ifail);
  r.v.assign(static_cast<std::size_t>(n * n), 0.0);
  for (i64 j = 0; j < n; ++j)
    for (i64 i = 0; i < n; ++i) r.v[j * n + i] = v[j * ld + i];
  return r;
}

// Every column (pair of columns) is an eigenvector of unit length.
void expect_eigenvectors(const std::vector<double>& a, const GenResult& r, i64 n, double tol) {
  ASSERT_EQ(r.ifail, 0);
  auto A = [&](i64 i, i64 j) { return a[(j - 1) * n + (i - 1)]; };
  auto V = [&](i64 i, i64 j) { return r.v[(j - 1) * n + (i - 1)]; };
  i64 j = 1;
  while (j <= n) {
    const double mu = r.e[2 * (j - 1)];
    const double nu = r.e[2 * (j - 1) + 1];
    if (nu == 0.0) {
      double len = 0.0;
      for (i64 i = 1; i <= n; ++i) {
        double av = 0.0;
        for (i64 k = 1; k <= n; ++k) av += A(i, k) * V(k, j);
        EXPECT_NEAR(av, mu * V(i, j), tol) << "real eigenvalue " << j;
        len += V(i, j) * V(i, j);
      }
      EXPECT_NEAR(len, 1.0, 1e-12);
      ++j;
    } else {
      ASSERT_GT(nu, 0.0);
      ASSERT_LT(j, n);
      EXPECT_EQ(r.e[2 * j], mu);
      EXPECT_EQ(r.e[2 * j + 1], -nu);
      double len = 0.0;
      for (i64 i = 1; i <= n; ++i) {
        double avr = 0.0, avi = 0.0;
        for (i64 k = 1; k <= n; ++k) {
          avr += A(i, k) * V(k, j);
          avi += A(i, k) * V(k, j + 1);
        }
        EXPECT_NEAR(avr, mu * V(i, j) - nu * V(i, j + 1), tol) << "pair " << j;
        EXPECT_NEAR(avi, nu * V(i, j) + mu * V(i, j + 1), tol) << "pair " << j;
        len += V(i, j) * V(i, j) + V(i, j + 1) * V(i, j + 1);
      }
      EXPECT_NEAR(len, 1.0, 1e-12);
      j += 2;
    }
  }
}

class GeneralEigen : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = eb06bd;
    eb06bd.message_unit = kOut;
  }
  void TearDown() override { eb06bd = saved_; }
  Eb06bdBlock saved_;
};

TEST_F(GeneralEigen, RotationGivesAConjugatePair) {
  const std::vector<double> a{0, 1, -1, 0};  // [[0, -1], [1, 0]]
  const GenResult r = general(a, 2);
  EXPECT_EQ(r.ifail, 0);
  EXPECT_EQ(r.e, (std::vector<double>{0, 1, 0, -1}));
  expect_eigenvectors(a, r, 2, 1e-14);
}

TEST_F(GeneralEigen, OrderOneAndOrderZero) {
  const GenResult one = general({-3.5}, 1);
  EXPECT_EQ(one.ifail, 0);
  EXPECT_EQ(one.e, (std::vector<double>{-3.5, 0.0}));
  EXPECT_EQ(one.v, (std::vector<double>{1.0}));

  CapturedUnit out(kOut);
  const Eb08bdBlock before = eb08bd;
  double a = 0.0, v = 0.0, e[2] = {}, w[2] = {};
  i64 ifail = 0;
  eb06ad(&a, 1, &v, 1, e, 0, w, ifail);
  EXPECT_EQ(ifail, -1);
  EXPECT_EQ(out.lines(), (std::vector<std::string>{" ERROR RETURN FROM EB06,ORDER OF MATRIX=   0"}));
  EXPECT_EQ(eb08bd.message_unit, before.message_unit);
  EXPECT_EQ(eb08bd.iteration_limit, before.iteration_limit);
  EXPECT_EQ(eb08bd.low, before.low);
  EXPECT_EQ(eb08bd.igh, before.igh);
  EXPECT_EQ(eb08bd.transformation, before.transformation);
  EXPECT_EQ(eb08bd.record_iterations, before.record_iterations);

  eb06bd.message_unit = 0;  // no unit: no message
  CapturedUnit quiet(kOut);
  eb06ad(&a, 1, &v, 1, e, 0, w, ifail);
  EXPECT_EQ(quiet.text(), "");
}

TEST_F(GeneralEigen, RandomMatricesWithAndWithoutBalancing) {
  std::mt19937 gen(5);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int balance = 0; balance <= 1; ++balance) {
    eb06bd.balance = balance;
    for (i64 n : {3, 5, 8, 12}) {
      std::vector<double> a(static_cast<std::size_t>(n * n));
      for (auto& x : a) x = u(gen);
      if (balance != 0) {  // badly scaled rows and columns
        for (i64 j = 0; j < n; ++j)
          for (i64 i = 0; i < n; ++i) a[j * n + i] *= std::pow(4.0, static_cast<double>(i - j));
      }
      const GenResult r = general(a, n, n + 2);
      double scale = 0.0;
      for (double x : a) scale = std::max(scale, std::fabs(x));
      expect_eigenvectors(a, r, n, 1e-13 * scale * static_cast<double>(n));
      int complex_values = 0;
      for (i64 j = 0; j < n; ++j) complex_values += r.e[2 * j + 1] != 0.0 ? 1 : 0;
      if (n >= 8) {
        EXPECT_GT(complex_values, 0);  // the pairs are exercised
      }
    }
  }
}

TEST_F(GeneralEigen, BalancingIsolatesTheEigenvaluesOfATriangularMatrix) {
  eb06bd.balance = 1;
  const std::vector<double> a{1, 0, 0, 2, 5, 0, 3, 4, 9};  // upper triangular
  const GenResult r = general(a, 3);
  EXPECT_EQ(r.e, (std::vector<double>{1, 0, 5, 0, 9, 0}));
  expect_eigenvectors(a, r, 3, 1e-13);

  std::vector<double> b = a;
  std::vector<double> d(3);
  i64 low = 0, igh = 0;
  mc15ad(b.data(), 3, 3, d.data(), low, igh);
  EXPECT_EQ(igh, low - 1);
}

TEST_F(GeneralEigen, BalancingPermutesIsolatedRowsAndColumns) {
  eb06bd.balance = 1;
  // Row 2 and column 3 have no off-diagonal elements.
  const double rows[4][4] = {{1, 2, 0, 4}, {0, 5, 0, 0}, {3, 1, 6, 2}, {2, 0, 0, 4}};
  std::vector<double> a(16);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) a[j * 4 + i] = rows[i][j];
  const GenResult r = general(a, 4);
  expect_eigenvectors(a, r, 4, 1e-12);
  std::vector<double> b = a;
  std::vector<double> d(4);
  i64 low = 0, igh = 0;
  mc15ad(b.data(), 4, 4, d.data(), low, igh);
  EXPECT_EQ(low, 2);
  EXPECT_EQ(igh, 3);
}

TEST_F(GeneralEigen, RepeatedEigenvalueFromAZeroDiscriminantCountsAsReal) {
  const std::vector<double> a{1, 0, 0, 1};
  const GenResult r = general(a, 2);
  EXPECT_EQ(r.ifail, 0);
  EXPECT_EQ(r.e[1], 0.0);
  EXPECT_EQ(r.e[3], 0.0);
  // [[2, 1], [-1, 0]] has the double root 1 reached as one 2 x 2 block.
  const std::vector<double> j2{2, -1, 1, 0};
  const GenResult s = general(j2, 2);
  EXPECT_EQ(s.ifail, 0);
  EXPECT_NEAR(s.e[0], 1.0, 1e-7);
  EXPECT_NEAR(s.e[2], 1.0, 1e-7);
  EXPECT_EQ(s.e[1], 0.0);
  EXPECT_EQ(s.e[3], 0.0);
}

TEST_F(GeneralEigen, IterationLimitFailsOnTheFirstEigenvalueSought) {
  CapturedUnit out(kOut);
  eb06bd.iteration_limit = 0;
  eb08bd.message_unit = 11;
  eb08bd.iteration_limit = 12;
  eb08bd.low = 13;
  eb08bd.igh = 14;
  eb08bd.transformation = 15;
  const std::vector<double> a{4, 1, 2, 1, 3, 1, 2, 1, 5};
  const GenResult r = general(a, 3);
  EXPECT_EQ(r.ifail, 3);
  EXPECT_EQ(out.lines(), (std::vector<std::string>{
                             " ERROR RETURN FROM EB08 BECAUSE MORE THAN   0 ITERATIONS WERE REQUIRED"}));
  EXPECT_EQ(eb08bd.message_unit, 11);
  EXPECT_EQ(eb08bd.iteration_limit, 12);
  EXPECT_EQ(eb08bd.low, 13);
  EXPECT_EQ(eb08bd.igh, 14);
  EXPECT_EQ(eb08bd.transformation, 15);
  eb08bd = Eb08bdBlock{};
}

TEST_F(GeneralEigen, ComplexDivisionBySmithsMethod) {
  double cr = 0.0, ci = 0.0;
  eb08dd(1.0, 2.0, 3.0, 4.0, cr, ci);  // (1+2i)/(3+4i) = (11+2i)/25
  EXPECT_NEAR(cr, 0.44, 1e-15);
  EXPECT_NEAR(ci, 0.08, 1e-15);
  eb08dd(1.0, 2.0, 4.0, 3.0, cr, ci);  // (1+2i)/(4+3i) = (10+5i)/25
  EXPECT_NEAR(cr, 0.4, 1e-15);
  EXPECT_NEAR(ci, 0.2, 1e-15);
}

TEST_F(GeneralEigen, OrderBelowOneMessagesOfThePieces) {
  CapturedUnit out(kOut);
  const Mc14cdBlock s14 = mc14cd;
  const Mc15bdBlock s15 = mc15bd;
  mc14cd.message_unit = kOut;
  mc15bd.message_unit = kOut;
  eb08bd.message_unit = kOut;
  double a = 0.0, d = 0.0, e[2] = {};
  i64 low = 5, igh = 5, ifail = 0;
  mc15ad(&a, 1, 0, &d, low, igh);
  mc14ad(&a, 0, 1, &d, 1, 0);
  eb08ad(&a, 1, &d, 1, e, 0, ifail);
  EXPECT_EQ(low, 0);
  EXPECT_EQ(igh, 0);
  EXPECT_EQ(ifail, -1);
  EXPECT_EQ(out.lines(), (std::vector<std::string>{
                             "", " ERROR RETURN FROM MC15,ORDER OF MATRIX=    0",
                             " ERROR RETURN FROM MC14 BECAUSE ORDER OF MATRIX WAS    0",
                             " ERROR RETURN FROM EB08 BECAUSE ORDER OF MATRIX WAS    0"}));
  mc14cd = s14;
  mc15bd = s15;
  eb08bd.message_unit = 0;
}

}  // namespace
}  // namespace vn
