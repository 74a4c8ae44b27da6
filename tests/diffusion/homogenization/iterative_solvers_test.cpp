// ILU(0) with BiCGSTAB and QMR against dense solutions worked out in the
// test, and their breakdowns: a diagonal matrix (omega = 0/0), NaN
// entries, a zero pivot, b = 0, a warm start at the solution.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "diffusion/homogenization/iterative_solvers.hpp"
#include "diffusion/homogenization/sparse_matrix_fixture.hpp"

namespace vn::testing {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A 5x5 matrix whose ILU(0) drops fill: (1,3)/(3,1) and (3,5)/(5,3) couple
// rows that elimination would connect at (3,3)..(5,1), outside the pattern.
std::vector<std::vector<double>> with_fill() {
  return {
      {4, 0, 1, 0, 0.5}, {0, 5, 0, 1, 0}, {1.5, 0, 6, 0, 1}, {0, 0.5, 0, 4, 0}, {1, 0, 2, 0, 5}};
}

struct Bicg {
  explicit Bicg(const Csc& m) : a(m), work(8, std::vector<double>(m.n)), factor(m.values.size()) {
    std::vector<i64> iscratch(m.n);
    std::vector<double> rscratch(m.n);
    mrxilu(m.n, a.columns.data(), a.rows.data(), a.values.data(), factor.data(), iscratch.data(),
           rscratch.data(), a.diagonal.data());
  }
  // Solves to 1e-6 scale / divisor; returns the error word.
  i64 solve(const std::vector<double>& b, std::vector<double>& x, double scale = 1e-6) {
    x.assign(a.n, -7.0);
    i64 error = -5;
    auto* w = work.data();
    mrxbcilu(a.columns.data(), a.rows.data(), a.values.data(), a.n, 1, error, 1.0, scale, b.data(),
             x.data(), w[0].data(), w[1].data(), w[2].data(), w[3].data(), w[4].data(), w[5].data(),
             w[6].data(), w[7].data(), factor.data(), a.diagonal.data());
    return error;
  }
  Csc a;
  std::vector<std::vector<double>> work;
  std::vector<double> factor;
};

TEST(IluBicgstab, SystemWhoseFactorDropsFillMatchesTheDenseSolve) {
  const auto dense = with_fill();
  const std::vector<double> b = {1, -2, 3, 0.5, -1};
  Bicg s(to_csc(dense));
  std::vector<double> x;
  EXPECT_EQ(s.solve(b, x, 1e-6), 0);
  const auto want = dense_solve(dense, b);
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(x[i], want[i], 1e-9) << i;
  // The factor keeps the pattern: ILU(0) of column 1 is 1/4 at the
  // diagonal and the multipliers 1.5/4, 1/4 below it.
  EXPECT_DOUBLE_EQ(s.factor[0], 0.25);
  EXPECT_DOUBLE_EQ(s.factor[1], 1.5 / 4);
  EXPECT_DOUBLE_EQ(s.factor[2], 0.25);
}

TEST(IluBicgstab, BreakdownsEndWithErrorOne) {
  std::vector<double> x;
  {  // Diagonal: the first half step solves exactly, omega = 0/0.
    Bicg s(to_csc({{2, 0, 0}, {0, 4, 0}, {0, 0, 8}}));
    EXPECT_EQ(s.solve({1, 1, 1}, x), 1);
    EXPECT_DOUBLE_EQ(s.factor[1], 0.25);
  }
  {  // A NaN entry: the residual is NaN, the solution check fails.
    auto dense = with_fill();
    dense[2][0] = kNaN;
    Bicg s(to_csc(dense));
    EXPECT_EQ(s.solve({1, 1, 1, 1, 1}, x), 1);
  }
  {  // b = 0: rho = 0 at once, x = 0.
    Bicg s(to_csc(with_fill()));
    EXPECT_EQ(s.solve({0, 0, 0, 0, 0}, x), 1);
    for (double v : x) EXPECT_EQ(v, 0.0);
  }
}

TEST(IluBicgstab, ZeroPivotStoresZeroAndTheIterationEnds) {
  auto dense = with_fill();
  dense[1][1] = 0.0;
  dense[3][1] = 0.0;
  dense[1][3] = 0.0;
  Bicg s(to_csc(dense));
  // Column 2 holds only its zero diagonal.
  EXPECT_EQ(s.factor[s.a.diagonal[1] - 1], 0.0);
  for (double f : s.factor) EXPECT_TRUE(std::isfinite(f));
  std::vector<double> x;
  const i64 error = s.solve({1, 0, 1, 1, 1}, x);
  EXPECT_TRUE(error == 0 || error == 1);
  // The preconditioned component of the zero pivot is 0.
  std::vector<double> z(5);
  const std::vector<double> w = {1, 1, 1, 1, 1};
  mrxbcilu_1(s.factor.data(), s.a.columns.data(), s.a.rows.data(), s.a.diagonal.data(), 5, z.data(),
             w.data());
  EXPECT_EQ(z[1], 0.0);
}

TEST(IluBicgstab, OrderOnePreconditionerScalesByTheInversePivot) {
  Bicg s(to_csc({{4.0}}));
  double z = 0.0;
  const double w = 8.0;
  mrxbcilu_1(s.factor.data(), s.a.columns.data(), s.a.rows.data(), s.a.diagonal.data(), 1, &z, &w);
  EXPECT_EQ(z, 2.0);
}

struct Qmr {
  explicit Qmr(const Csc& m) : a(m), work(16, std::vector<double>(m.n)) {}
  i64 solve(const std::vector<double>& b, std::vector<double>& x, double& sum, bool warm,
            double tol = 1e-12) {
    i64 error = 0;
    auto* w = work.data();
    mrxqmr(a.columns.data(), a.rows.data(), a.values.data(), a.n, 1, error, tol, sum, b.data(),
           x.data(), w[0].data(), w[1].data(), w[2].data(), w[3].data(), w[4].data(), w[5].data(),
           w[6].data(), w[7].data(), w[8].data(), w[9].data(), w[10].data(), w[11].data(),
           w[12].data(), w[13].data(), w[14].data(), w[15].data(), warm);
    return error;
  }
  Csc a;
  std::vector<std::vector<double>> work;
};

TEST(QmrSolver, NonSymmetricSystemReachesTheDenseSolution) {
  const std::vector<std::vector<double>> dense = {
      {4, -1, 0, 2, 0}, {0.5, 3, 1, 0, 0}, {0, 2, 5, -1, 1}, {1, 0, -2, 6, 0}, {0, 0, 1.5, 0.5, 2}};
  const std::vector<double> b = {1, 2, -1, 0.5, 3};
  Qmr s(to_csc(dense));
  std::vector<double> x(5, 9.0);
  // A residual sum of 0 on entry: a stagnation test before iteration
  // 100 n + 1 would fire at once.
  double sum = 0.0;
  EXPECT_EQ(s.solve(b, x, sum, false), 0);
  const auto want = dense_solve(dense, b);
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(x[i], want[i], 1e-10) << i;
  EXPECT_LE(sum, 5e-12);
}

TEST(QmrSolver, OrderOneConvergesAtOnce) {
  Qmr s(to_csc({{4.0}}));
  std::vector<double> x(1);
  double sum = 1.0;
  EXPECT_EQ(s.solve({3.0}, x, sum, false), 0);
  EXPECT_DOUBLE_EQ(x[0], 0.75);
  EXPECT_EQ(sum, 0.0);
}

TEST(QmrSolver, VanishingVectorsAndNonFiniteResiduals) {
  Qmr s(to_csc(with_fill()));
  const auto dense = with_fill();
  {  // b = 0: code 1, x = 0, sum 0.
    std::vector<double> x(5, 3.0);
    double sum = 7.0;
    EXPECT_EQ(s.solve({0, 0, 0, 0, 0}, x, sum, false), qmr::kLanczosVanished);
    for (double v : x) EXPECT_EQ(v, 0.0);
    EXPECT_EQ(sum, 0.0);
  }
  {  // A warm start at the exact solution of a system with an exact
     // (integer) right side: r = 0, code 1, x unchanged.
    const std::vector<double> x0 = {1, 2, -1, 0, 1};
    std::vector<double> b(5, 0.0);
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 5; ++c) b[r] += dense[r][c] * x0[c];
    std::vector<double> x = x0;
    double sum = 7.0;
    EXPECT_EQ(s.solve(b, x, sum, true), qmr::kLanczosVanished);
    EXPECT_EQ(x, x0);
    EXPECT_EQ(sum, 0.0);
  }
  {  // A NaN in b: not converged, a distinct code.
    std::vector<double> x(5);
    double sum = 0.0;
    EXPECT_EQ(s.solve({1, kNaN, 1, 1, 1}, x, sum, false), qmr::kNotFinite);
    EXPECT_TRUE(std::isnan(sum));
  }
}

}  // namespace
}  // namespace vn::testing
