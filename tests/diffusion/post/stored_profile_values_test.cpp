// Site fractions, u-fractions and the wild-card lists read from the stored
// profiles of the one-region run (ALPHA (A,B)1, x(B) = 0.1 at the first
// point).
#include "diffusion/post/one_region_post_fixture.hpp"

namespace vn::testing {
namespace {

class StoredProfileValues : public OneRegionPost {
 protected:
  // Stores y(A), y(B) at the first grid point.
  void store_point(double ya, double yb) {
    i64 k = 0;
    for (i64 c = iw()[lap_ + phrec::kSites]; c > 0; c = iw()[c + siterec::kNext], ++k)
      storr(iw()[c + siterec::kValueIndex], iw(), k == 0 ? ya : yb);
  }
  std::array<double, 3> fractions(i64 lap, i64 point) {
    reserr();
    std::array<double, 3> y = {7.0, 7.0, 7.0};
    rtvyfr(lap, point, y.data(), iw(), rez());
    return y;
  }
};

TEST_F(StoredProfileValues, SiteFractionsFillOnlyThePhasesPlaces) {
  // The caller's array is one place longer than ALPHA's two constituents:
  // that place is neither cleared nor written.
  const std::array<double, 3> y = fractions(lap_, 1);
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_DOUBLE_EQ(y[0], 0.9);
  EXPECT_DOUBLE_EQ(y[1], 0.1);
  EXPECT_EQ(y[2], 7.0);
  double u = 0.0;
  cnv2uf(lap_, alpha_, b_, y.data(), u, rez(), p3());
  EXPECT_NEAR(u, 0.1, 1e-12);
}

TEST_F(StoredProfileValues, FractionsAreClippedAndOverfullSublatticesNormalised) {
  const struct {
    double ya, yb, expect_a, expect_b;
  } cases[] = {
      {0.0, 0.97, 1e-10, 0.97},               // raised, sum below 1 kept
      {0.5, 0.52, 0.5 / 1.02, 0.52 / 1.02},   // sum 1.02 divided
      {0.3, 0.7, 0.3, 0.7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.yb);
    store_point(c.ya, c.yb);
    const std::array<double, 3> y = fractions(lap_, 1);
    EXPECT_DOUBLE_EQ(y[0], c.expect_a);
    EXPECT_DOUBLE_EQ(y[1], c.expect_b);
  }
  store_point(0.0, 0.0);
  EXPECT_EQ(fractions(lap_, 1)[0], kMissingReal);
  store_point(kMissingReal, kMissingReal);
  EXPECT_EQ(fractions(lap_, 1)[0], kMissingReal);
  EXPECT_EQ(fel1.code, 0);
}

TEST_F(StoredProfileValues, BadRecordOrPointIsRefused) {
  EXPECT_EQ(fractions(0, 1)[0], kMissingReal);
  EXPECT_EQ(fel1.code, 1000);
  EXPECT_EQ(message(), "ILLEGAL RECORD POINTER");
  EXPECT_EQ(routine(), "RTVYFR");
  EXPECT_EQ(fractions(lap_, 0)[0], kMissingReal);
  EXPECT_EQ(fel1.code, 1001);
  EXPECT_EQ(message(), "NO SUCH GRIDPOINT");
  reserr();
}

TEST_F(StoredProfileValues, WildCardsListPhasesAndComponents) {
  std::vector<i64> phases, sets, components;
  i64 n = 0;
  fndpha(phases, sets, n, rez());
  EXPECT_EQ(n, 1);  // the mobility pseudo-phases are left out
  EXPECT_EQ(phases, std::vector<i64>({alpha_}));
  EXPECT_EQ(sets, std::vector<i64>({1}));
  fndcmp(components, n, rez());
  EXPECT_EQ(fel1.code, 0) << message();
  i64 a = 0;
  gsela("A", a, rez());
  ASSERT_GE(n, 2);
  EXPECT_EQ(components[static_cast<std::size_t>(n - 2)], a);
  EXPECT_EQ(components[static_cast<std::size_t>(n - 1)], b_);
  EXPECT_EQ(static_cast<i64>(components.size()), n);
}

}  // namespace
}  // namespace vn::testing
