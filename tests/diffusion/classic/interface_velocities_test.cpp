// Interface velocities of an accepted step and the grid adjustments after
// it, on the two-region records: L0's region spans 0..50 um and L1's
// 50..100 um, 5 points each.
#include <gtest/gtest.h>

#include <vector>

#include "diffusion/data/interface_velocities.hpp"
#include "diffusion/classic/two_region_fixture.hpp"

namespace vn::testing {
namespace {

class InterfaceVelocities : public TwoRegionRecords {
 protected:
  i64 def(int k) const { return iw()[links_[k] + linkrec::kRegion]; }
  double velocity(int k, i64 word) const { return loadr(def(k) + word, iw()); }
  std::vector<double> grid(int k) const {
    std::vector<double> z;
    const i64 d = def(k);
    for (i64 p = 1; p <= iw()[d + regrec::kPoints]; ++p) z.push_back(loadr(iw()[d + regrec::kGrid] + p, iw()));
    return z;
  }
  // A velocity record of the interface at L1 with scale vs and index 1.
  void velocity_record(double vs) {
    const Ws w = iw();
    const i64 r = take(unkrec::kWords);
    w[r + unkrec::kKind] = unkrec::kVelocity;
    w[r + unkrec::kVelocityIndex] = 1;
    storr(r + unkrec::kScale, w, vs);
    w[r + unkrec::kRightRegion] = links_[1];
    w[r + unkrec::kLeftRegion] = links_[0];
    w[r + unkrec::kSavedCell] = 1;
    w[main() + mainrec::kInterfaces] = r;
  }
};

// By the volume check's side code: 0 moves both sides (the right by the
// ratio of the volumes), 1 only the right region's lower boundary, -1 only
// the left region's upper boundary.
TEST_F(InterfaceVelocities, SideCodeDecidesWhichSideMoves) {
  velocity_record(2e-9);
  storr(main() + mainrec::kTimestep, iw(), kDt);
  boundary_double().right[0] = SideValues{};  // the doubles answer
  boundary_double().vl = 1.0;
  boundary_double().vr = 3.0;
  struct Case {
    i64 side;
    double left_upper, right_lower;
  };
  const double v = 2e-9 * 1.5;
  for (const Case c : {Case{0, v, 3.0 * v}, Case{1, 0.0, v}, Case{-1, v, 0.0}}) {
    boundary_double().mode = c.side;
    const std::vector<double> x = {1.5};
    double dt = 0.0;
    dmovel(x.data(), lts_, 0, dt, iw(), rez());
    ASSERT_EQ(fel1.code, 0) << message();
    EXPECT_EQ(dt, kDt);
    EXPECT_DOUBLE_EQ(velocity(0, regvel::kUpper), c.left_upper) << "side " << c.side;
    EXPECT_DOUBLE_EQ(velocity(1, regvel::kLower), c.right_lower) << "side " << c.side;
    EXPECT_EQ(velocity(0, regvel::kLower), 0.0);
    EXPECT_EQ(velocity(1, regvel::kUpper), 0.0);
  }
}

// Where the two sides of the interface move at different speeds the
// planar grid right of it shifts by their difference times dt; an upper
// boundary moving left past its region's width shifts nothing.
TEST_F(InterfaceVelocities, GridShiftAtTheInterface) {
  storr(main() + mainrec::kTimestep, iw(), kDt);
  const std::vector<double> before = grid(1);
  storr(def(0) + regvel::kUpper, iw(), 4e-6);
  storr(def(1) + regvel::kLower, iw(), 1e-6);
  dcfvch(lts_, std::vector<double>(10).data(), iw());
  const double d = (4e-6 - 1e-6) * kDt;
  const std::vector<double> after = grid(1);
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_NEAR(after[i], before[i] + d, 1e-18) << "point " << i + 1;
  }

  // The left region's upper boundary at -1.2e-4 m/s would move 60 um in
  // the step, past its width of 50 um.
  storr(def(0) + regvel::kUpper, iw(), -1.2e-4);
  dcfvch(lts_, std::vector<double>(10).data(), iw());
  EXPECT_EQ(grid(1), after);
}

// A phase marked for a fresh profile gets an even grid and straight
// profiles between its end values; the mark is cleared.
TEST_F(InterfaceVelocities, FreshProfileIsStraight) {
  const Ws w = iw();
  const i64 d = def(1);
  const i64 g = w[d + regrec::kGrid];
  const double z[] = {0.0, 1e-6, 2e-6, 30e-6, 50e-6};
  for (i64 p = 1; p <= 5; ++p) storr(g + p, w, z[p - 1]);
  const i64 lap = w[d + regrec::kFirstPhase];
  const i64 y = take(yfarr::kFirstValue + 3 * 5);
  w[y + yfarr::kPerPoint] = 3;
  const double curved[3][5] = {{0.9, 0.5, 0.4, 0.3, 0.1}, {0.05, 0.3, 0.4, 0.5, 0.6}, {0.05, 0.2, 0.2, 0.2, 0.3}};
  for (i64 c = 0; c < 3; ++c) {
    for (i64 p = 1; p <= 5; ++p) storr(site_fraction_word(y, 5, c + 1, p), w, curved[c][p - 1]);
  }
  w[lap + phrec::kSiteFractions] = y;
  w[lap + 10] = -1;
  dccpir(lts_, w, nullptr, nullptr);
  EXPECT_EQ(w[lap + 10], 0);
  for (i64 p = 1; p <= 5; ++p) {
    const double t = static_cast<double>(p - 1) / 4.0;
    EXPECT_NEAR(loadr(g + p, w), 50e-6 * t, 1e-18) << "point " << p;
    for (i64 c = 0; c < 3; ++c) {
      const double line = curved[c][0] + (curved[c][4] - curved[c][0]) * t;
      EXPECT_NEAR(loadr(y + 1 + c * 5 + p, w), line, 1e-14) << "constituent " << c + 1 << " point " << p;
    }
  }
  // The left region was not marked and keeps its grid.
  EXPECT_NEAR(grid(0)[1], 12.5e-6, 1e-18);
}

}  // namespace
}  // namespace vn::testing
