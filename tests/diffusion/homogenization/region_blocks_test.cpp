// The region blocks' integration matrices against integrals done by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "diffusion/homogenization/region_blocks.hpp"

namespace vn {
namespace {

// Checks the integration matrices of mrxaun and mrxaun2, which integrate linear shape functions
// over the control volume around each grid point. Block owns the arrays the routines fill: 1-based
// column starts and row indices, the 3n - 2 values of a tridiagonal matrix stored column by
// column, and one scale per row. The values come back multiplied by their row's scale, so a test
// divides it out to compare with integrals.
struct Block {
  explicit Block(i64 n) : p(n + 1), ix(3 * n - 2), v(3 * n - 2), s(n) {}
  // A(i, j) from the scaled values (1-based i, j).
  double a(i64 i, i64 j) const { return v[i + 2 * j - 3] / s[i - 1]; }
  std::vector<i64> p, ix;
  std::vector<double> v, s;
};

TEST(RegionBlocks, PlanarMidpointRowsAndPattern) {
  Block two(2);
  const std::vector<double> x2{0.0, 1.0};
  mrxaun(2, two.p.data(), two.ix.data(), two.v.data(), x2.data(), two.s.data(), 0);
  EXPECT_EQ(two.p, (std::vector<i64>{1, 3, 5}));
  EXPECT_EQ(two.ix, (std::vector<i64>{1, 2, 1, 2}));
  // Over [0, 0.5] the integral of 1 - x is 0.5 - 0.125 = 0.375, and that of x is 0.125.
  EXPECT_NEAR(two.a(1, 1), 0.375, 1e-15);
  EXPECT_NEAR(two.a(1, 2), 0.125, 1e-15);
  // The second stored value is A(2, 1), scaled: 0.125 / 0.375.
  EXPECT_NEAR(two.v[1], 1.0 / 3.0, 1e-15);

  Block three(3);
  const std::vector<double> x{0.0, 1.0, 2.0};
  mrxaun(3, three.p.data(), three.ix.data(), three.v.data(), x.data(), three.s.data(), 0);
  EXPECT_NEAR(three.a(2, 1), 0.125, 1e-15);
  EXPECT_NEAR(three.a(2, 2), 0.75, 1e-15);
  EXPECT_NEAR(three.a(2, 3), 0.125, 1e-15);
  const std::vector<double> one(3, 1.0);
  // The start value 9 shows that the product overwrites y; times ones it gives the volumes'
  // lengths.
  std::vector<double> y(3, 9.0);
  mrxaun_1(3, three.p.data(), three.ix.data(), three.v.data(), y.data(), one.data(), three.s.data());
  EXPECT_NEAR(y[0], 0.5, 1e-15);
  EXPECT_NEAR(y[1], 1.0, 1e-15);
  EXPECT_NEAR(y[2], 0.5, 1e-15);
}

TEST(RegionBlocks, CylindricalRowSumsToTheWeightedVolume) {
  // Points 0, 1, 3: control volumes [0, 0.5], [0.5, 2], [2, 3]; a row's sum
  // is the integral of x over its volume, (b^2 - a^2) / 2.
  Block b(3);
  const std::vector<double> x{0.0, 1.0, 3.0};
  mrxaun(3, b.p.data(), b.ix.data(), b.v.data(), x.data(), b.s.data(), 1);
  const double expected[3] = {0.125, (4.0 - 0.25) / 2.0, (9.0 - 4.0) / 2.0};
  for (i64 i = 1; i <= 3; ++i) {
    double sum = 0.0;
    // The shape functions add to one at every point, so only the weight x is left in the sum. The
    // bounds keep j on the three diagonals.
    for (i64 j = std::max<i64>(1, i - 1); j <= std::min<i64>(3, i + 1); ++j) sum += b.a(i, j);
    EXPECT_NEAR(sum, expected[i - 1], 1e-14) << i;
  }
  // Row 1 by hand: the integral over [0, 0.5] of x (1 - x) and of x * x.
  EXPECT_NEAR(b.a(1, 1), 0.125 - 1.0 / 24.0, 1e-15);
  EXPECT_NEAR(b.a(1, 2), 1.0 / 24.0, 1e-15);
}

TEST(RegionBlocks, GivenMidpointFacesAgreeWithMidpointBlock) {
  const std::vector<double> x{0.0, 0.3, 1.0, 1.2};
  for (const i64 geometry : {0, 1, 2}) {
    Block a(4), b(4);
    // Five faces for four points: both ends and the midpoints, such as (0.3 + 1.0) / 2 = 0.65.
    const std::vector<double> f{0.0, 0.15, 0.65, 1.1, 1.2};
    mrxaun(4, a.p.data(), a.ix.data(), a.v.data(), x.data(), a.s.data(), geometry);
    mrxaun2(4, b.p.data(), b.ix.data(), b.v.data(), x.data(), f.data(), b.s.data(), geometry);
    for (std::size_t k = 0; k < a.v.size(); ++k) EXPECT_NEAR(a.v[k], b.v[k], 1e-14) << geometry;
    for (std::size_t k = 0; k < a.s.size(); ++k) EXPECT_NEAR(a.s[k], b.s[k], 1e-12) << geometry;
  }
}

}  // namespace
}  // namespace vn
