// The block-band products and the incomplete-factorisation solver against
// dense algebra done here: a tridiagonal system solved exactly in one pass,
// a coupled two-component system refined to the dense solution, and the
// refusal of inconsistent sizes; the means of neighbouring matrices.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "diffusion/diffusion.hpp"

namespace vn::testing {
namespace {

// A block-band matrix of nc components on nx points with entries chosen
// from (j, b, i, k): diagonally dominant, the component coupling scaled by
// `coupling`.
std::vector<double> band_matrix(i64 nc, i64 nx, double coupling) {
  // Zero fill matters for band 2 at j = nx, which the loop never writes because the last point has
  // no right neighbour.
  std::vector<double> b(static_cast<std::size_t>(2 * nx * nc * nc), 0.0);
  for (i64 k = 1; k <= nc; ++k) {
    for (i64 i = 1; i <= nc; ++i) {
      for (i64 j = 1; j <= nx; ++j) {
        const double s = i == k ? 1.0 : coupling;
        b[band_at(j, 1, i, k, nx, nc)] = s * (i == k ? 4.0 + 0.1 * j : 0.3 + 0.01 * j);
        // The term 0.1 * (i - k) makes a coupling block differ from its transpose, so swapped
        // component indices show up. With coupling 0.3 and j = 1, (i, k) = (1, 2) gives -0.345 and
        // (2, 1) gives -0.285.
        if (j < nx) b[band_at(j, 2, i, k, nx, nc)] = s * (-1.0 - 0.05 * j + 0.1 * (i - k));
      }
    }
  }
  return b;
}

// The same matrix as a dense NEQ × NEQ array, row-major, in the
// component-major order of the unknowns.
std::vector<double> dense(const std::vector<double>& b, i64 nc, i64 nx) {
  const i64 n = nc * nx;
  std::vector<double> a(static_cast<std::size_t>(n * n), 0.0);
  auto put = [&](i64 j, i64 i, i64 jc, i64 k, double v) {
    // Unknown (j, i) has the zero-based index (i - 1) * nx + j - 1: with nx = 5, point 3 of
    // component 2 is row 7.
    a[static_cast<std::size_t>(((i - 1) * nx + j - 1) * n + (k - 1) * nx + jc - 1)] = v;
  };
  for (i64 i = 1; i <= nc; ++i) {
    for (i64 k = 1; k <= nc; ++k) {
      for (i64 j = 1; j <= nx; ++j) {
        put(j, i, j, k, b[band_at(j, 1, i, k, nx, nc)]);
        if (j < nx) {
          // Band 2 stores the coupling of j and j + 1 once, and it is used in both directions with
          // i and k kept in place, not swapped. The dense matrix is therefore symmetric in the
          // points but not in the components.
          put(j, i, j + 1, k, b[band_at(j, 2, i, k, nx, nc)]);
          put(j + 1, i, j, k, b[band_at(j, 2, i, k, nx, nc)]);
        }
      }
    }
  }
  return a;
}

// Gaussian elimination with partial pivoting.
std::vector<double> dense_solve(std::vector<double> a, std::vector<double> r) {
  // The matrix and the right side are taken by value because the elimination overwrites both. The
  // matrix must be nonsingular, as the pivots are divided by directly.
  const auto n = r.size();
  for (std::size_t c = 0; c < n; ++c) {
    std::size_t p = c;
    for (std::size_t q = c + 1; q < n; ++q) {
      if (std::fabs(a[q * n + c]) > std::fabs(a[p * n + c])) p = q;
    }
    for (std::size_t q = 0; q < n; ++q) std::swap(a[c * n + q], a[p * n + q]);
    std::swap(r[c], r[p]);
    for (std::size_t q = c + 1; q < n; ++q) {
      const double f = a[q * n + c] / a[c * n + c];
      for (std::size_t m = c; m < n; ++m) a[q * n + m] -= f * a[c * n + m];
      r[q] -= f * r[c];
    }
  }
  std::vector<double> x(n);
  // The test comes before the decrement, so the unsigned c runs from n - 1 down to 0 without
  // wrapping, and each row uses only the x values already found.
  for (std::size_t c = n; c-- > 0;) {
    double s = r[c];
    for (std::size_t m = c + 1; m < n; ++m) s -= a[c * n + m] * x[m];
    x[c] = s / a[c * n + c];
  }
  return x;
}

// Values of varying size and sign without a simple pattern, the same on each call, so that
// misplaced unknowns do not cancel out.
std::vector<double> right_side(i64 n) {
  std::vector<double> r(static_cast<std::size_t>(n));
  for (i64 l = 0; l < n; ++l) r[static_cast<std::size_t>(l)] = std::sin(1.0 + 0.7 * static_cast<double>(l));
  return r;
}

TEST(BlockBandAlgebra, ProductMatchesTheDenseMatrix) {
  const i64 nc = 3, nx = 5, n = nc * nx;
  const std::vector<double> b = band_matrix(nc, nx, 0.2);
  const std::vector<double> a = dense(b, nc, nx);
  const std::vector<double> x = right_side(n);
  std::vector<double> y(static_cast<std::size_t>(n));
  bndmul(b.data(), x.data(), y.data(), n, nc, nx, false);
  for (i64 r = 0; r < n; ++r) {
    double s = 0.0;
    for (i64 c = 0; c < n; ++c) s += a[static_cast<std::size_t>(r * n + c)] * x[static_cast<std::size_t>(c)];
    EXPECT_NEAR(y[static_cast<std::size_t>(r)], s, 1e-13) << r;
  }
  // The length argument is 2 although x holds 15 values, so only the first two may enter the sum.
  EXPECT_DOUBLE_EQ(scamul(x.data(), x.data(), 2), x[0] * x[0] + x[1] * x[1]);
}

TEST(BlockBandAlgebra, JacobianCombinesMassAndStiffnessOnTheDiagonalBlocksOnly) {
  const i64 nc = 2, nx = 3;
  const std::vector<double> k = band_matrix(nc, nx, 0.5);
  // The mass has two bands of nx values, shared by both components. The last value, 7.0, sits in
  // band 2 at the last point, where there is no neighbour to couple to.
  const std::vector<double> m = {1.0, 2.0, 3.0, 0.5, 0.25, 7.0};
  // The fill of 9.0 exposes an entry that jcbmul leaves unwritten, including those expected to be
  // zero.
  std::vector<double> j(k.size(), 9.0);
  jcbmul(j.data(), m.data(), k.data(), 4.0, 2.0, nc, nx);
  for (i64 kc = 1; kc <= nc; ++kc) {
    for (i64 i = 1; i <= nc; ++i) {
      for (i64 p = 1; p <= nx; ++p) {
        for (i64 band = 1; band <= 2; ++band) {
          const auto at = band_at(p, band, i, kc, nx, nc);
          // Expected is 4 M - 2 K on the diagonal blocks and -2 K elsewhere. At point 1, band 1,
          // component 1 this is 4 * 1.0 - 2 * 4.1 = -4.2.
          double expected = -2.0 * k[at];
          if (i == kc) expected += 4.0 * m[static_cast<std::size_t>((band - 1) * nx + p - 1)];
          // Without this case the unused 7.0 would give 28 on the diagonal blocks.
          if (p == nx && band == 2) expected = 0.0;
          EXPECT_DOUBLE_EQ(j[at], expected) << p << band << i << kc;
        }
      }
    }
  }
}

TEST(BlockBandAlgebra, OneComponentIsSolvedExactlyInOnePass) {
  const i64 nx = 9;
  const std::vector<double> j = band_matrix(1, nx, 0.0);
  const std::vector<double> r = right_side(nx);
  const std::vector<double> exact = dense_solve(dense(j, 1, nx), r);
  std::vector<double> du(static_cast<std::size_t>(nx), 0.0);
  std::vector<double> f(static_cast<std::size_t>(3 * nx)), s(static_cast<std::size_t>(2 * nx));
  // Starting from 5 shows that bnd4 itself sets the 0.
  i64 ierr = 5;
  // A tolerance that any correction meets: exactly one pass.
  bnd4(j.data(), r.data(), du.data(), f.data(), nx, 1, nx, true, s.data(), 1e300, ierr);
  EXPECT_EQ(ierr, 0);
  for (i64 l = 0; l < nx; ++l) EXPECT_NEAR(du[static_cast<std::size_t>(l)], exact[static_cast<std::size_t>(l)], 1e-14);
  // The next pass finds nothing left to correct.
  const std::vector<double> first = du;
  // Both du and f go in as the first call left them, so this pass starts from the solution already
  // found.
  bnd4(j.data(), r.data(), du.data(), f.data(), nx, 1, nx, false, s.data(), 1e300, ierr);
  EXPECT_EQ(ierr, 0);
  for (i64 l = 0; l < nx; ++l) EXPECT_NEAR(du[static_cast<std::size_t>(l)], first[static_cast<std::size_t>(l)], 1e-15);
}

TEST(BlockBandAlgebra, CoupledComponentsAreRefinedToTheSolution) {
  const i64 nc = 3, nx = 7, n = nc * nx;
  const std::vector<double> j = band_matrix(nc, nx, 0.3);
  const std::vector<double> r = right_side(n);
  const std::vector<double> exact = dense_solve(dense(j, nc, nx), r);
  std::vector<double> du(static_cast<std::size_t>(n), 0.0);
  // The factor area holds three nc × nc blocks per point, here 189 values, and the scratch area
  // two values per unknown.
  std::vector<double> f(static_cast<std::size_t>(3 * nx * nc * nc)), s(static_cast<std::size_t>(2 * n));
  i64 ierr = 5;
  // Unlike the 1e300 of the one-pass test, this tolerance is met only once the corrections are
  // tiny, which the coupling between components prevents in a single pass.
  bnd4(j.data(), r.data(), du.data(), f.data(), n, nc, nx, true, s.data(), 1e-28, ierr);
  EXPECT_EQ(ierr, 0);
  for (i64 l = 0; l < n; ++l) EXPECT_NEAR(du[static_cast<std::size_t>(l)], exact[static_cast<std::size_t>(l)], 1e-12);
}

TEST(BlockBandAlgebra, InconsistentSizesAreRefusedWithTheCorrectionUntouched) {
  const i64 nc = 2, nx = 4;
  const std::vector<double> j = band_matrix(nc, nx, 0.3);
  const std::vector<double> r = right_side(nc * nx);
  // A nonzero start value reveals a routine that clears the correction before it checks the sizes.
  std::vector<double> du(static_cast<std::size_t>(nc * nx), 0.5);
  std::vector<double> f(static_cast<std::size_t>(3 * nx * nc * nc)), s(static_cast<std::size_t>(4 * nc * nx));
  i64 ierr = 0;
  // The system size is passed as 7, while nc * nx is 8.
  bnd4(j.data(), r.data(), du.data(), f.data(), nc * nx - 1, nc, nx, true, s.data(), 1e-20, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(du, std::vector<double>(static_cast<std::size_t>(nc * nx), 0.5));
}

TEST(StiffnessMeans, PositiveEntriesTakeTheGeometricMeanOthersTheArithmetic) {
  // Two 2×2 matrices: entry 1 positive in both, entry 2 of mixed sign,
  // entry 3 zero in one, entry 4 positive.
  const std::vector<double> a = {1e-14, 2.0, 0.0, 4.0};
  const std::vector<double> b = {1e-12, -4.0, 6.0, 9.0};
  const double* pair[2] = {a.data(), b.data()};
  std::vector<double> mean(4);
  mean_of_matrices(pair, 2, 2, mean.data());
  // The geometric mean is sqrt(1e-14 * 1e-12) = 1e-13; the arithmetic one would be about 5e-13.
  // The tolerance is absolute, so it has to be far below the value itself.
  EXPECT_NEAR(mean[0], 1e-13, 1e-25);
  EXPECT_DOUBLE_EQ(mean[1], -1.0);
  // Zero does not count as positive: (0 + 6) / 2 = 3, where a geometric mean would give 0.
  EXPECT_DOUBLE_EQ(mean[2], 3.0);
  EXPECT_NEAR(mean[3], 6.0, 1e-14);
  const std::vector<double> c = {1e-10, 1.0, 1.0, 1.0};
  const double* three[3] = {a.data(), b.data(), c.data()};
  mean_of_matrices(three, 3, 2, mean.data());
  // With three matrices the root is the cube root: the product 1e-36 gives 1e-12.
  EXPECT_NEAR(mean[0], 1e-12, 1e-24);
  EXPECT_DOUBLE_EQ(mean[1], -1.0 / 3.0);
}

}  // namespace
}  // namespace vn::testing
