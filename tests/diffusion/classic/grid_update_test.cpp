// The grid update after a step on the two-region cell (ALPHA | ALPHA, the
// interface at 50 um, 5 points a region): which velocities leave a grid,
// move an end point, add points at an end or redistribute the region, and
// what the new points hold. The flux correction factor of the fixture is
// 0, so a redistribution moves the points without remapping the profiles.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "diffusion/classic/grid_update.hpp"
#include "diffusion/classic/region_grid_fixture.hpp"
#include "diffusion/data/fatal_stop.hpp"

namespace vn::testing {
namespace {

constexpr double kH = 12.5e-6;  // the fixture's interval

double line(double x) { return 0.1 + x / 1e-3; }

class GridUpdate : public RegionGridRecords {
 protected:
  void update() {
    wb_.assign(100, -1.0);
    std::vector<double> wa(1000, 0.0);
    dcgrdp(lts_, iw(), wa.data(), wb_.data(), host::rova3(), rez(), host::scratch());
  }
  std::vector<double> wb_;
};

TEST_F(GridUpdate, VelocitiesThatLeaveTheGrid) {
  struct Case {
    const char* what;
    i64 kind;
    double vl, vu;
  };
  const double v = 1e-7;
  for (const Case& c : {Case{"lamellar only", phrec::kLamellar, 0.0, v},
                        Case{"spheroid only", phrec::kSpheroid, -v, v},
                        Case{"at rest", phrec::kMatrix, 0.0, 0.0},
                        Case{"moving down as a whole", phrec::kMatrix, -v, -v},
                        Case{"moving up as a whole", phrec::kMatrix, v, v}}) {
    iw()[phase(0) + phrec::kType] = c.kind;
    velocities(0, c.vl, c.vu);
    const std::vector<double> before = coordinates(0);
    update();
    ASSERT_EQ(fel1.code, 0) << c.what << ": " << message();
    EXPECT_EQ(coordinates(0), before) << c.what;
  }
}

// An upper end moving by 3.5 last intervals gains int(3.5/1.01) = 3 points
// a third of the displacement apart; they take the end values of the
// profiles and 0 in the per-point array.
TEST_F(GridUpdate, UpperEndGainsPointsSpacedOverTheDisplacement) {
  profile(0, line);
  per_point_array(0);
  const double d = 3.5 * kH;
  velocities(0, 0.0, d / kDt);
  update();
  ASSERT_EQ(fel1.code, 0) << message();
  ASSERT_EQ(points(0), 8);
  const std::vector<double> x = coordinates(0);
  for (i64 i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(x[static_cast<std::size_t>(i)], kH * static_cast<double>(i));
  for (i64 k = 1; k <= 3; ++k) {
    EXPECT_NEAR(x[static_cast<std::size_t>(4 + k)], 4.0 * kH + d * static_cast<double>(k) / 3.0, 1e-18);
  }
  const std::vector<double> y1 = values(0, 0), y2 = values(0, 1);
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_NEAR(y1[i], line(i < 5 ? x[i] : 4.0 * kH), 1e-14) << i;
    EXPECT_NEAR(y1[i] + y2[i], 1.0, 1e-14) << i;
  }
  // The site records point into the new array.
  const i64 sf = iw()[phase(0) + phrec::kSiteFractions];
  EXPECT_EQ(iw()[iw()[phase(0) + phrec::kSites] + siterec::kValueIndex], sf + 2);
  EXPECT_EQ(iw()[sf], 2 * 8 + 2);
  EXPECT_EQ(per_point_values(0), (std::vector<double>{1, 2, 3, 4, 5, 0, 0, 0}));
  // The caller's second array holds the first five coordinates.
  for (std::size_t i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(wb_[i], x[i]);
  EXPECT_EQ(wb_[5], -1.0);
}

// Without a fresh step copy an end interval may grow to 0.8 of its
// neighbour (1.25 here) before points are added; a displacement below
// 1e-16 always moves the end point, fresh copy or not.
TEST_F(GridUpdate, MoveOrAddAtTheUpperEnd) {
  struct Case {
    bool fresh;
    double d;
    i64 points;
  };
  const double tiny = 0.5e-16;
  for (const Case& c : {Case{false, 0.5, 5}, Case{false, 0.5 + std::ldexp(1.0, -10), 6},
                        Case{true, tiny, 5}, Case{true, 1e-15, 6}}) {
    set_grid(0, c.d < 1e-6 ? std::vector<double>{0.0, kH, 2 * kH, 3 * kH, 4 * kH}
                           : std::vector<double>{0.0, 1.0, 2.0, 3.25, 3.75});
    const double last = coordinates(0).back();
    vokfst.fresh_copy = c.fresh ? kTrue : kFalse;
    velocities(0, 0.0, c.d / kDt);
    update();
    ASSERT_EQ(fel1.code, 0) << message();
    EXPECT_EQ(points(0), c.points) << c.d;
    EXPECT_EQ(coordinates(0).back(), last + c.d) << c.d;
  }
}

// Both ends growing after a fresh copy: 1.5 intervals below give one point,
// 2.5 above give two, counted from the old grid.
TEST_F(GridUpdate, BothEndsGainPoints) {
  vokfst.fresh_copy = kTrue;
  profile(0, line);
  per_point_array(0);
  velocities(0, -1.5 * kH / kDt, 2.5 * kH / kDt);
  update();
  ASSERT_EQ(fel1.code, 0) << message();
  const std::vector<double> x = coordinates(0);
  const std::vector<double> expected = {-1.5 * kH, 0.0, kH, 2 * kH, 3 * kH, 4 * kH, 5.25 * kH, 6.5 * kH};
  ASSERT_EQ(x.size(), expected.size());
  for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(x[i], expected[i], 1e-18) << i;
  EXPECT_EQ(per_point_values(0), (std::vector<double>{0, 1, 2, 3, 4, 5, 0, 0}));
  const std::vector<double> y = values(0, 0);
  EXPECT_DOUBLE_EQ(y.front(), line(0.0));
  EXPECT_DOUBLE_EQ(y.back(), line(4 * kH));
}

// A lower end moving up faster than the upper one (both the same way)
// grows the region at its lower end by the difference.
TEST_F(GridUpdate, SameWayFasterBelowGrowsTheLowerEnd) {
  velocities(0, -2.0 * kH / kDt, -kH / kDt);  // lower end 2 intervals down, upper 1
  update();
  ASSERT_EQ(fel1.code, 0) << message();
  const std::vector<double> x = coordinates(0);
  // The end interval would grow to twice its neighbour: one new point.
  ASSERT_EQ(points(0), 6);
  EXPECT_DOUBLE_EQ(x.front(), -kH);
  EXPECT_DOUBLE_EQ(x[1], 0.0);
  EXPECT_DOUBLE_EQ(x.back(), 4 * kH);
}

// A shrinking region moves every point with the linear field of its two
// displacements and keeps its values at their points; ends that pass each
// other move alone.
TEST_F(GridUpdate, ShrinkingRegionIsRedistributed) {
  profile(0, line);
  const std::vector<double> before = values(0, 0);
  velocities(0, kH / kDt, -2.0 * kH / kDt);
  update();
  ASSERT_EQ(fel1.code, 0) << message();
  const std::vector<double> x = coordinates(0);
  ASSERT_EQ(x.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    const double s = static_cast<double>(i) / 4.0;
    EXPECT_NEAR(x[i], kH * static_cast<double>(i) + (1.0 - s) * kH - s * 2.0 * kH, 1e-18) << i;
  }
  EXPECT_EQ(values(0, 0), before);

  velocities(1, 1e-3, 0.0);  // 500 um over the step, the region is 50 um wide
  update();
  ASSERT_EQ(fel1.code, 0) << message();
  const std::vector<double> c = coordinates(1);
  EXPECT_NEAR(c.front(), kDt * 1e-3, 1e-15);
  EXPECT_DOUBLE_EQ(c[2], 2 * kH);
  EXPECT_DOUBLE_EQ(c.back(), 4 * kH);
}

TEST_F(GridUpdate, VelocityThatIsNotANumberIsFatal) {
  velocities(1, std::nan(""), 0.0);
  update();
  EXPECT_EQ(fel1.code, kFatalStopCode);
  EXPECT_EQ(message(), " FATAL GRID UPDATING ERROR");
}

}  // namespace
}  // namespace vn::testing
