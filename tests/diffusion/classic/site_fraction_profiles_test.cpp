// The stored site-fraction profiles of the one-region couple: whole
// profiles and single constituents in and out, the composition vector
// rebuilt from them, a solved profile stored back, and the re-based grids.
#include <cmath>
#include <vector>

#include "diffusion/classic/one_region_fixture.hpp"

namespace vn::testing {
namespace {

// Moves profiles between the workspace records of a one-region run and plain vectors, and checks
// both ends by reading single words of the workspace. SetUp calculates the equilibria first,
// because the tests on the composition vector need u_ filled and the block start of the
// independent element known. Site fractions are stored constituent after constituent, each with
// one value per grid point, while u_ carries that one element's values in a block of its own.
// Point and block numbers count from one, vector indices from zero, hence the shifts in the index
// expressions.
class StoredProfiles : public OneRegionRun {
 protected:
  void SetUp() override {
    OneRegionRun::SetUp();
    // A failed ASSERT in the base SetUp or in define_links only leaves that function, so each call
    // needs its own check before the records are used.
    if (HasFatalFailure()) return;
    define_links();
    if (HasFatalFailure()) return;
    const std::vector<double> x;
    dcaleq(lts_, 0.0, x, iw(), p3(), ws2(), rez(), u_.data(), y_.data());
    ASSERT_EQ(fel1.code, 0) << message();
    for (i64 e = iw()[lap_ + phrec::kElements]; e > 0; e = iw()[e + 1]) {
      if (iw()[e + elrec::kRole] == 1) element_b_ = e;
    }
    ASSERT_GT(element_b_, 0);
  }
  // One-based position of the element's block in u_, so point p is at index start() + p - 2. It is
  // read from the workspace on each call and becomes 0 once a test clears the word.
  i64 start() const { return iw()[element_b_ + elrec::kUnknowns]; }

  i64 element_b_ = 0;
  std::vector<double> u_ = std::vector<double>(1000, -1.0);
  std::vector<double> y_ = std::vector<double>(1000, 0.0);
};

TEST_F(StoredProfiles, WholeProfilesAndConstituentsRoundTrip) {
  const i64 n = kRegionPoints;
  std::vector<double> y(static_cast<std::size_t>(2 * n));
  for (i64 j = 1; j <= n; ++j) {
    // The two fractions add up to 1 at each point and differ from point to point, so a shifted or
    // swapped block shows: point 7 holds 0.893 and 0.107.
    y[static_cast<std::size_t>(j - 1)] = 0.9 - 0.001 * static_cast<double>(j);
    y[static_cast<std::size_t>(n + j - 1)] = 0.1 + 0.001 * static_cast<double>(j);
  }
  dsyfwn(region_, lap_, y.data(), iw());
  std::vector<double> back(y.size(), 0.0);
  dlyfwn(region_, lap_, back.data(), iw());
  EXPECT_EQ(back, y);
  // Constituent 2 is the second block; word 1 + (2 - 1)·n + j of the array.
  std::vector<double> b(static_cast<std::size_t>(n), 0.0);
  dlyfwp(region_, lap_, 2, b.data(), iw());
  EXPECT_EQ(b, std::vector<double>(y.begin() + n, y.end()));
  const i64 a = iw()[lap_ + phrec::kSiteFractions];
  EXPECT_EQ(loadr(a + 1 + n + 7, iw()), y[static_cast<std::size_t>(n + 6)]);
  // One point: y(A), y(B) at point 7.
  const double point[2] = {0.25, 0.75};
  dsyfw(region_, lap_, 7, point, iw());
  EXPECT_EQ(loadr(a + 1 + 7, iw()), 0.25);
  EXPECT_EQ(loadr(a + 1 + n + 7, iw()), 0.75);
  EXPECT_EQ(fel1.code, 0) << message();
}

TEST_F(StoredProfiles, BadRecordsOrPointsAreReportedAndStoreNothing) {
  struct Case {
    i64 lrg, lap, ipt;
    const char* text;
  };
  const Case cases[] = {{0, 1, 1, "LRG = 0 "}, {1, 0, 1, "LAP = 0 "}, {1, 1, 0, "IPT = 0 "},
                        {1, 1, -1, "IPT = 0 "}};
  const double point[2] = {0.5, 0.5};
  const std::vector<double> before = profile(lts_);
  for (const Case& c : cases) {
    // In the table 0 stands for a missing record and 1 for the fixture's own. A point of -1 is
    // expected to give the same text as point 0.
    dsyfw(c.lrg != 0 ? region_ : 0, c.lap != 0 ? lap_ : 0, c.ipt, point, iw());
    EXPECT_EQ(fel1.code, 1234);
    EXPECT_EQ(routine(), "DSYFW");
    EXPECT_EQ(trim_blanks(fel2.message), trim_blanks(c.text));
    reserr();
  }
  EXPECT_EQ(profile(lts_), before);
  double y[2] = {};
  dlyfwn(region_, 0, y, iw());
  EXPECT_EQ(routine(), "DLYFWN");
  EXPECT_EQ(message(), "LAP = 0");
  reserr();
  dlyfwp(0, lap_, 1, y, iw());
  EXPECT_EQ(routine(), "DLYFWP");
  EXPECT_EQ(message(), "LRG = 0");
  reserr();
}

TEST_F(StoredProfiles, TheCompositionVectorIsRebuiltFromTheStoredProfiles) {
  const i64 b = start();
  ASSERT_GT(b, 0);
  for (i64 p = 1; p <= kRegionPoints; ++p) {
    EXPECT_DOUBLE_EQ(u_[static_cast<std::size_t>(b + p - 2)], start_value(p)) << p;
  }
  // No composition is negative, so an entry still at -1 afterwards was not written by dmovpr.
  std::fill(u_.begin(), u_.end(), -1.0);
  dmovpr(lts_, iw(), p3(), rez(), u_.data(), y_.data());
  EXPECT_EQ(fel1.code, 0) << message();
  EXPECT_DOUBLE_EQ(u_[static_cast<std::size_t>(b - 1)], 0.1);
  EXPECT_DOUBLE_EQ(u_[static_cast<std::size_t>(b + kRegionPoints - 2)], 0.3);
  EXPECT_EQ(u_[static_cast<std::size_t>(b + kRegionPoints - 1)], -1.0) << "nothing past the block";
  // Without an independent element's block the region's vector is left.
  iw()[element_b_ + elrec::kUnknowns] = 0;
  std::fill(u_.begin(), u_.end(), -1.0);
  dmovpr(lts_, iw(), p3(), rez(), u_.data(), y_.data());
  EXPECT_EQ(u_, std::vector<double>(u_.size(), -1.0));
}

TEST_F(StoredProfiles, ASolvedProfileIsStoredBackAsSiteFractions) {
  const i64 b = start();
  for (i64 p = 1; p <= kRegionPoints; ++p) {
    u_[static_cast<std::size_t>(b + p - 2)] = 0.15 + 0.001 * static_cast<double>(p);
  }
  dmdfvw(lts_, iw(), p3(), rez(), u_.data());
  EXPECT_EQ(fel1.code, 0) << message();
  const std::vector<double> stored = profile(lts_);
  for (i64 p = 1; p <= kRegionPoints; ++p) {
    // A tolerance is used here because the stored fractions are derived from compositions, whereas
    // the round trip above compares copied values exactly.
    EXPECT_NEAR(stored[static_cast<std::size_t>(p - 1)], 0.15 + 0.001 * static_cast<double>(p), 1e-12) << p;
  }
  const i64 a = iw()[lap_ + phrec::kSiteFractions];
  EXPECT_NEAR(loadr(a + 1 + 1, iw()), 1.0 - 0.151, 1e-12) << "y(A) follows";
}

TEST_F(StoredProfiles, GridsAreReBasedOnRunningSumsOfTheWidths) {
  const Ws w = iw();
  const i64 g = w[region_ + regrec::kGrid];
  // The first point moved to 2 um, the region starting at -5 um.
  storr(g + 1, w, 2e-6);
  storr(links_[0] + linkrec::kPosition, w, -5e-6);
  std::vector<double> out(kRegionPoints, -1.0);
  // Only the first grid word was changed, so the first width becomes 1e-6 - 2e-6 = -1e-6. In the
  // running sum the inner points cancel, which leaves the last point at kRegionWidth - 2e-6. The
  // sum starts from 0, so the -5e-6 of the lower link is dropped and the upper link takes the last
  // sum.
  dgrdup(lts_, w, out.data());
  const std::vector<double> x = grid(lts_);
  EXPECT_EQ(x[0], 0.0);
  EXPECT_NEAR(x[1], 1e-6 - 2e-6, 1e-18);
  EXPECT_NEAR(x[100], kRegionWidth - 2e-6, 1e-18);
  EXPECT_EQ(out, x);
  EXPECT_EQ(loadr(links_[0] + linkrec::kPosition, w), 0.0);
  EXPECT_NEAR(loadr(links_[1] + linkrec::kPosition, w), kRegionWidth - 2e-6, 1e-18);
}

}  // namespace
}  // namespace vn::testing
