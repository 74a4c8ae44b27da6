// Polylines through world points, marked curves and Bezier curves.
#include "drawing_fixture.hpp"

namespace vn::testing {
namespace {

class CurveTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    unit_frame();
  }
  // The world x of the last point drawn in the unit frame.
  static double last_world_x(const std::vector<Segment>& lines) { return lines.back().x1 - 2.0; }
};

TEST_F(CurveTest, EvenlySpacedXComputedOrAccumulated) {
  const std::vector<double> y(11, 5.0);
  traccy(0, 1, y.data(), 11);
  auto lines = segments();
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(last_world_x(lines), 1.0);
  tracey(0, 1, y.data(), 11);
  lines = segments();
  ASSERT_EQ(lines.size(), 10u);
  double accumulated = 0;
  for (int k = 0; k < 10; ++k) accumulated += 0.1;
  EXPECT_EQ(accumulated, 0.9999999999999999);
  EXPECT_EQ(lines.back().x1, 2.0 + accumulated);
  // One point: a move only.
  tracey(0, 1, y.data(), 1);
  traccy(0, 1, y.data(), 1);
  EXPECT_TRUE(segments().empty());
}

TEST_F(CurveTest, FrameMembersClipAndPutTheWindowBack) {
  const GcclipBlock before = gcclip;
  const double x[2] = {-5, 5}, y[2] = {5, 5};
  tracec(x, y, 2);
  auto lines = segments();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(same(lines[0], 2, 7, 7, 7));
  trace(x, y, 2);  // no frame clip: the device window only
  lines = segments();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(same(lines[0], 0, 7, 7, 7));
  clline(5, -5, 5, 5);
  lines = segments();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(same(lines[0], 7, 2, 7, 7));
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(gcclip.edge(k), before.edge(k)) << k;
}

TEST_F(CurveTest, MarkedPointsEveryNth) {
  std::vector<double> x(10), y(10, 5.0);
  for (int k = 0; k < 10; ++k) x[static_cast<std::size_t>(k)] = k;
  struct Case {
    i64 every;
    std::vector<double> marked;
  };
  const Case cases[] = {{3, {0, 3, 6, 9}}, {4, {0, 4, 8}}, {0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}, {-2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}};
  for (const auto& c : cases) {
    gsltyp(3);
    curve(x.data(), y.data(), 10, 6, 0.4, c.every);
    EXPECT_EQ(gcltyp.type, 3) << c.every;
    // The plus symbol's vertical stroke marks each point.
    std::vector<double> marked;
    for (const auto& s : segments())
      if (s.x0 == s.x1 && std::fabs(s.y0 - 7.2) < 1e-9) marked.push_back(s.x0 - 2.0);
    EXPECT_EQ(marked, c.marked) << c.every;
    gsltyp(1);
  }
  // curvey marks at the computed x; one point lies at xmin.
  curvey(0, 9, y.data(), 10, 6, 0.4, 3);
  std::vector<double> marked;
  for (const auto& s : segments())
    if (s.x0 == s.x1 && std::fabs(s.y0 - 7.2) < 1e-9) marked.push_back(s.x0 - 2.0);
  EXPECT_EQ(marked, (std::vector<double>{0, 3, 6, 9}));
  curvey(4, 9, y.data(), 1, 6, 0.4, 3);
  const auto one = segments();
  ASSERT_EQ(one.size(), 2u);
  EXPECT_TRUE(same(one[0], 6, 7.2, 6, 6.8));
  // Diamonds of 0.3 cm on the points, clipped to the frame by pointc.
  const double px[2] = {1, -1}, py[2] = {1, 1};
  pointc(px, py, 2);
  EXPECT_EQ(segments().size(), 5u);
  points(px, py, 2);
  EXPECT_EQ(segments().size(), 10u);
}

TEST_F(CurveTest, BezierCurves) {
  gsbez1(1, 1, 2, 3, 4, 3, 5, 1, 1);
  auto lines = segments();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(same(lines[0], 1, 1, 5, 1));
  gsbez1(1, 1, 2, 3, 4, 3, 5, 1, 0);
  EXPECT_TRUE(segments().empty());
  EXPECT_EQ(gcvpos.x, 1);
  EXPECT_EQ(gcvpos.y, 1);
  // Midpoint of the cubic: (P0 + 3 P1 + 3 P2 + P3) / 8.
  gsbez1(1, 1, 2, 3, 4, 3, 5, 1, 2);
  lines = segments();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NEAR(lines[0].x1, (1 + 6 + 12 + 5) / 8.0, 1e-12);
  EXPECT_NEAR(lines[0].y1, (1 + 9 + 9 + 1) / 8.0, 1e-12);
}

}  // namespace
}  // namespace vn::testing
