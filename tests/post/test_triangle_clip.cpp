// Lines of a triangular diagram cut at the triangle on the X axis.
#include <cmath>

#include "post/post_fixture.hpp"

namespace vn::testing {
namespace {

class TriangleClip : public PostTest {
 protected:
  void SetUp() override {
    PostTest::SetUp();
    // A device large enough that its own window cuts nothing here.
    post_recorder.characteristics[1] = 100.0;
    post_recorder.characteristics[2] = 100.0;
    i64 status = 1;
    devsel(kTestDevice, -1, status);
    ASSERT_EQ(status, 0);
    saved_frame_ = pltsiz;
    pltsiz = PltsizBlock{0, 0, 10, 10};
    clpon.frame = kTrue;
    updtri(true, true);
    post_recorder.calls.clear();
  }
  void TearDown() override {
    pltsiz = saved_frame_;
    updtri(false, false);
    clpon.frame = kFalse;
    PostTest::TearDown();
  }
  // The drawn lines since the last call, in plot centimetres.
  std::vector<std::array<double, 4>> lines() {
    std::vector<std::array<double, 4>> drawn;
    double x = 0, y = 0;
    for (const PenCall& c : post_recorder.calls) {
      if (c.operation == 4) drawn.push_back({x, y, c.x, c.y});
      if (c.operation == 3 || c.operation == 4) x = c.x, y = c.y;
    }
    post_recorder.calls.clear();
    return drawn;
  }
  PltsizBlock saved_frame_;
};

TEST_F(TriangleClip, SegmentLeavingThroughTheRightSideEndsThere) {
  EXPECT_EQ(jtrvis(5, 4), 0);
  EXPECT_EQ(jtrvis(6, 20), 3);
  gsmove(5, 4);
  zdrlin(6, 20);
  const auto drawn = lines();
  ASSERT_EQ(drawn.size(), 1U);
  EXPECT_NEAR(drawn[0][0], 5.0, 1e-9);
  EXPECT_NEAR(drawn[0][1], 4.0, 1e-9);
  EXPECT_NEAR(drawn[0][2], 5.2628, 5e-5);
  EXPECT_NEAR(drawn[0][3], 8.2050, 5e-5);
  EXPECT_EQ(ztr.drawn, kTrue);
  EXPECT_EQ(gcvpos.x, 6.0);
  EXPECT_EQ(gcvpos.y, 20.0);
}

TEST_F(TriangleClip, BothEndsOutsideAndWhollyOutside) {
  pltsiz = PltsizBlock{10, 10, 10, 10};
  gsmove(5, 11);
  zdrlin(25, 11);
  auto drawn = lines();
  ASSERT_EQ(drawn.size(), 1U);
  EXPECT_NEAR(drawn[0][0], 20 - 1 / std::sqrt(3.0), 1e-9);
  EXPECT_NEAR(drawn[0][2], 10 + 1 / std::sqrt(3.0), 1e-9);
  gsmove(12, 9);
  zdrlin(18, 8);
  EXPECT_TRUE(lines().empty());
  EXPECT_EQ(ztr.drawn, kFalse);
}

TEST_F(TriangleClip, RightSideDoesNotCutWithoutThirdAxisClipping) {
  EXPECT_EQ(jtrvis(9, 6), 2);
  updtri(true, false);
  gsmove(6, 4);
  zdrlin(9, 6);
  const auto drawn = lines();
  ASSERT_EQ(drawn.size(), 1U);
  EXPECT_NEAR(drawn[0][2], 9.0, 1e-9);
  EXPECT_NEAR(drawn[0][3], 6.0, 1e-9);
}

TEST_F(TriangleClip, VerticalSegmentsAreCutAgainstEverySide) {
  // Through the left side at x = 1 and through the base.
  gsmove(1, 0.5);
  zdrlin(1, 5);
  auto drawn = lines();
  ASSERT_EQ(drawn.size(), 1U);
  EXPECT_NEAR(drawn[0][3], std::sqrt(3.0), 1e-9);
  pltsiz = PltsizBlock{10, 10, 10, 10};
  gsmove(14, 7);
  zdrlin(14, 12);
  drawn = lines();
  ASSERT_EQ(drawn.size(), 1U);
  EXPECT_NEAR(drawn[0][1], 10.0, 1e-9);
  EXPECT_NEAR(drawn[0][3], 12.0, 1e-9);
}

TEST_F(TriangleClip, CutsFollowTheSidesOfAFlatFrame) {
  pltsiz = PltsizBlock{0, 0, 20, 10};
  // The sides rise with slope sqrt(3) * 10 / 20; the apex is at (10, 8.66).
  const double k = std::sqrt(3.0) / 2;
  EXPECT_EQ(jtrvis(16, 3), 0);
  EXPECT_EQ(jtrvis(16, 4), 2);
  gsmove(16, 3);
  zdrlin(16, 10);
  const auto drawn = lines();
  ASSERT_EQ(drawn.size(), 1U);
  EXPECT_NEAR(drawn[0][3], (20 - 16) * k, 1e-9);
}

TEST_F(TriangleClip, WholeDeviceWindowSwitchesTriangleClippingOff) {
  zsqclp(true);
  EXPECT_EQ(clpon.frame, kFalse);
  gsmove(5, 4);
  zdrlin(6, 20);
  const auto drawn = lines();
  ASSERT_EQ(drawn.size(), 1U);
  EXPECT_NEAR(drawn[0][3], 20.0, 1e-9);
  zsqclp(false);
  EXPECT_EQ(clpon.frame, kTrue);
}

}  // namespace
}  // namespace vn::testing
