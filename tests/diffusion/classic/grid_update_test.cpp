// The grid update after a step on the hand-built cell: ALPHA | ALPHA with
// the interface at 50 um, the left region growing into the right one. The
// left region holds a profile of two constituents, linear in x, so a value
// read off at a moved or new point is known in closed form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "diffusion/data/fatal_stop.hpp"
#include "diffusion/classic/grid_update.hpp"
#include "diffusion/data/region_lookup.hpp"
#include "diffusion/classic/two_region_fixture.hpp"

namespace vn::testing {
namespace {

constexpr double kV = 1e-7;  // m/s; over kDt the interface moves 0.05 um

class GridUpdate : public TwoRegionRecords {
 protected:
  void SetUp() override {
    TwoRegionRecords::SetUp();
    if (HasFatalFailure()) return;
    storr(main() + mainrec::kTimestep, iw(), kDt);
    vokfst.fresh_copy = kFalse;
  }
  void TearDown() override {
    vokfst.fresh_copy = kFalse;
    TwoRegionRecords::TearDown();
  }

  i64 def(i64 k) const { return iw()[links_[k] + linkrec::kRegion]; }
  void velocities(i64 k, double vl, double vr) {
    storr(def(k) + 8, iw(), vl);
    storr(def(k) + 9, iw(), vr);
  }
  void set_grid(i64 k, const std::vector<double>& c) {
    const i64 g = iw()[def(k) + regrec::kGrid];
    for (std::size_t i = 0; i < c.size(); ++i) storr(g + static_cast<i64>(i) + 1, iw(), c[i]);
  }
  std::vector<double> coordinates(i64 k) const {
    const i64 n = iw()[def(k) + regrec::kPoints];
    const i64 g = iw()[def(k) + regrec::kGrid];
    std::vector<double> c;
    for (i64 i = 1; i <= n; ++i) c.push_back(loadr(g + i, iw()));
    return c;
  }
  double position(i64 k) const { return loadr(links_[k] + linkrec::kPosition, iw()); }

  // Constituent 1 is 0.1 + x/1 mm, constituent 2 its complement; a site
  // record points at each constituent's first value.
  static double y1(double x) { return 0.1 + x / 1e-3; }
  void profile(i64 k) {
    const Ws w = iw();
    const i64 lap = w[def(k) + regrec::kFirstPhase];
    const i64 n = w[def(k) + regrec::kPoints];
    const i64 a = take(2 * n + 2);
    w[a + 1] = 2;
    const std::vector<double> c = coordinates(k);
    for (i64 i = 1; i <= n; ++i) {
      const double x = position(k) + c[static_cast<std::size_t>(i - 1)];
      storr(a + 1 + i, w, y1(x));
      storr(a + 1 + n + i, w, 1.0 - y1(x));
    }
    w[lap + phrec::kSiteFractions] = a;
    i64* next = &w[lap + phrec::kSites];
    for (i64 j = 0; j < 2; ++j) {
      *next = take(siterec::kWords);
      w[*next + siterec::kValueIndex] = a + 2 + j * n;
      next = &w[*next + 1];
    }
  }
  // The values of constituent j (0 or 1) through its site record.
  std::vector<double> values(i64 k, i64 j) const {
    const Ws w = iw();
    const i64 lap = w[def(k) + regrec::kFirstPhase];
    i64 s = w[lap + phrec::kSites];
    if (j == 1) s = w[s + 1];
    const i64 first = w[s + siterec::kValueIndex];
    std::vector<double> v;
    for (i64 i = 0; i < w[def(k) + regrec::kPoints]; ++i) v.push_back(loadr(first + i, w));
    return v;
  }

  void update() {
    std::vector<double> u(1000, 0.0), gridw(1000, 0.0);
    dcgrdp(lts_, iw(), u.data(), gridw.data(), rez(), host::rova3(), host::scratch());
  }
};

// Every point moves with the linear velocity field of its region's ends;
// the profile stays where it is in the cell and is read off at the moved
// points, its end value beyond the old end; the interface ends up where
// the left region's upper end went. The left region's last interval is
// narrow, so its growing end needs no new point.
TEST_F(GridUpdate, GridsMoveWithTheirEnds) {
  const std::vector<double> left = {0.0, 20e-6, 35e-6, 45e-6, 50e-6};
  set_grid(0, left);
  profile(0);
  velocities(0, 0.0, kV);
  velocities(1, kV, 0.0);
  update();
  ASSERT_EQ(fel1.code, 0) << message();
  ASSERT_EQ(iw()[def(0) + regrec::kPoints], 5);
  const std::vector<double> c0 = coordinates(0);
  const std::vector<double> v = values(0, 0);
  for (std::size_t i = 0; i < left.size(); ++i) {
    const double x = left[i] + kDt * kV * left[i] / 50e-6;
    EXPECT_NEAR(c0[i], x, 1e-18) << i;
    EXPECT_NEAR(v[i], y1(std::min(x, kInterface)), 1e-12) << i;
  }
  // The right region: its lower end moved by 0.05 um, its upper end rests.
  EXPECT_NEAR(position(1), kInterface + kDt * kV, 1e-18);
  const std::vector<double> c1 = coordinates(1);
  EXPECT_DOUBLE_EQ(c1.front(), 0.0);
  for (std::size_t i = 0; i < c1.size(); ++i) {
    const double x = 12.5e-6 * static_cast<double>(i);
    EXPECT_NEAR(c1[i], x + kDt * kV * (50e-6 - x) / 50e-6 - kDt * kV, 1e-18) << i;
  }
  dgrdup(lts_, iw(), std::vector<double>(10).data());
  EXPECT_NEAR(position(1), kInterface + kDt * kV, 1e-18);
  EXPECT_NEAR(position(2), 2.0 * kInterface, 1e-18);
}

// A growing end whose interval is much wider than its neighbour gets a
// point half-way into it, with the profile's value there; the shrinking
// neighbour gets none.
TEST_F(GridUpdate, GrowingEndGetsAPoint) {
  const std::vector<double> left = {0.0, 5e-6, 10e-6, 15e-6, 50e-6};
  set_grid(0, left);
  profile(0);
  velocities(0, 0.0, kV);
  velocities(1, kV, 0.0);
  const i64 free_before = iwfree(iw());
  update();
  ASSERT_EQ(fel1.code, 0) << message();
  ASSERT_EQ(iw()[def(0) + regrec::kPoints], 6);
  EXPECT_EQ(iw()[def(1) + regrec::kPoints], 5);
  const std::vector<double> c = coordinates(0);
  const double end = kInterface + kDt * kV;
  std::vector<double> moved;
  for (const double x : left) moved.push_back(x * end / kInterface);
  for (const std::size_t i : {0u, 1u, 2u, 3u}) EXPECT_NEAR(c[i], moved[i], 1e-18) << i;
  EXPECT_NEAR(c[4], 0.5 * (moved[3] + end), 1e-18);
  EXPECT_NEAR(c[5], end, 1e-18);
  const std::vector<double> v = values(0, 0);
  const std::vector<double> w = values(0, 1);
  ASSERT_EQ(v.size(), 6u);
  for (const std::size_t i : {0u, 1u, 2u, 3u}) EXPECT_NEAR(v[i], y1(moved[i]), 1e-12) << i;
  EXPECT_NEAR(v[5], y1(kInterface), 1e-12);
  EXPECT_NEAR(v[4], 0.5 * (y1(moved[3]) + y1(kInterface)), 1e-12);
  EXPECT_NEAR(v[4] + w[4], 1.0, 1e-12);
  // The old grid and profile went back: 3 words more are held (one value
  // per constituent and one coordinate).
  EXPECT_EQ(free_before - iwfree(iw()), 3);
}

// A lower end overtaking the upper one leaves the region's grid turned
// round, its width negative, for the region events; a velocity that is
// not finite is the fatal stop.
TEST_F(GridUpdate, RegionPassingThroughZeroWidthAndBrokenGrids) {
  velocities(1, 1e-3, 0.0);  // 500 um over the step, the region is 50 um wide
  update();
  ASSERT_EQ(fel1.code, 0) << message();
  const std::vector<double> c = coordinates(1);
  EXPECT_DOUBLE_EQ(c.front(), 0.0);
  EXPECT_NEAR(c.back(), kInterface - kDt * 1e-3, 1e-15);
  EXPECT_EQ(iw()[def(1) + regrec::kPoints], 5);

  velocities(1, std::nan(""), 0.0);
  update();
  EXPECT_EQ(fel1.code, kFatalStopCode);
  EXPECT_EQ(message(), " FATAL GRID UPDATING ERROR");
}

}  // namespace
}  // namespace vn::testing
