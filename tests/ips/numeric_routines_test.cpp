// The non-finite test and the two dense solvers. This program stands in
// front of LAPACK's dgetrs to count the solves, so that the number of
// refinement corrections can be seen.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <vector>

#include "ips/ips.hpp"

namespace {

int& dgetrs_count() {
  static int count = 0;
  return count;
}

}  // namespace

extern "C" void dgetrs_(const char* trans, const int* n, const int* nrhs, const double* a,
                        const int* lda, const int* ipiv, double* b, const int* ldb, int* info,
                        std::size_t trans_len) {
  using Entry = void (*)(const char*, const int*, const int*, const double*, const int*,
                         const int*, double*, const int*, int*, std::size_t);
  static const Entry lapack = reinterpret_cast<Entry>(dlsym(RTLD_NEXT, "dgetrs_"));
  if (lapack == nullptr) std::abort();
  ++dgetrs_count();
  lapack(trans, n, nrhs, a, lda, ipiv, b, ldb, info, trans_len);
}

namespace vn::testing {
namespace {

TEST(NumericRoutines, NonFiniteReals) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    double x;
    i64 expected;
  };
  for (const Case c : {Case{kInf, kTrue}, Case{-kInf, kTrue},
                       Case{std::numeric_limits<double>::quiet_NaN(), kTrue},
                       Case{1.7976931348623157e308, kFalse}, Case{-1.7976931348623157e308, kFalse},
                       Case{0.0, kFalse}, Case{4.9e-324, kFalse}}) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(double_is_inf_or_nan(c.x), c.expected);
  }
}

TEST(NumericRoutines, OneUnknown) {
  const double a = 4.0;
  const double b = 3.0;
  double x = 9.0;
  i64 err = 0;
  gauss_partial_pivot(1, &a, &b, &x, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(x, 0.75);
  const double zero = 0.0;
  x = 9.0;
  gauss_partial_pivot(1, &zero, &b, &x, err);
  EXPECT_EQ(err, 1);
  EXPECT_EQ(x, 9.0);
  err = 0;
  i64 perm = 0;
  double a_work = 0.0;
  double b_work = 0.0;
  gauss_partial_pivot_vector(1, &zero, &b, &x, err, &perm, &a_work, &b_work);
  EXPECT_EQ(err, 1);
  EXPECT_EQ(x, 9.0);
}

// 2x + y - z = 8, -3x - y + 2z = -11, -2x + y + 2z = -3: x = 2, y = 3,
// z = -1 (by columns below), a first pivot from the second row.
TEST(NumericRoutines, ThreeUnknownsWithoutCorrection) {
  const std::vector<double> a = {2, -3, -2, 1, -1, 1, -1, 2, 2};
  const std::vector<double> b = {8, -11, -3};
  const std::vector<double> a0 = a;
  const std::vector<double> b0 = b;
  std::vector<double> x(3, 0.0);
  i64 err = 0;
  std::vector<i64> perm(3, 0);
  std::vector<double> a_work(9, 0.0);
  std::vector<double> b_work(3, 0.0);
  gauss_partial_pivot_vector(3, a.data(), b.data(), x.data(), err, perm.data(), a_work.data(),
                             b_work.data());
  EXPECT_EQ(err, 0);
  for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(x[k], (std::vector<double>{2, 3, -1})[k], 1e-14);
  EXPECT_EQ(perm[0], 2);
  x.assign(3, 0.0);
  dgetrs_count() = 0;
  gauss_partial_pivot(3, a.data(), b.data(), x.data(), err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(dgetrs_count(), 1);
  for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(x[k], (std::vector<double>{2, 3, -1})[k], 1e-14);
  EXPECT_EQ(a, a0);
  EXPECT_EQ(b, b0);
}

TEST(NumericRoutines, SingularMatrix) {
  // The second column is twice the first.
  const std::vector<double> a = {1, 2, 3, 2, 4, 6, 0, 1, 5};
  const std::vector<double> b = {1, 1, 1};
  std::vector<double> x(3, 0.0);
  i64 err = 0;
  gauss_partial_pivot(3, a.data(), b.data(), x.data(), err);
  EXPECT_EQ(err, 1);
}

// Entries near 1e12 leave a residual of rounding size far above 1e-10:
// the refinement gives up after 2n corrections.
TEST(NumericRoutines, RefinementGivesUpAfterTwoNCorrections) {
  const std::vector<double> a = {3.1e12, 1.7e12, 0.9e12, 2.3e12};
  const std::vector<double> b = {1.0e12 / 3.0, 2.0e12 / 7.0};
  std::vector<double> x(2, 0.0);
  i64 err = 0;
  dgetrs_count() = 0;
  gauss_partial_pivot(2, a.data(), b.data(), x.data(), err);
  EXPECT_EQ(err, 1);
  EXPECT_EQ(dgetrs_count(), 1 + 4);
  // Still the solution to working precision (Cramer's rule).
  const double det = a[0] * a[3] - a[2] * a[1];
  EXPECT_NEAR(x[0], (b[0] * a[3] - a[2] * b[1]) / det, 1e-12);
  EXPECT_NEAR(x[1], (a[0] * b[1] - b[0] * a[1]) / det, 1e-12);
}

}  // namespace
}  // namespace vn::testing
