// Plot symbols: stroke figures, the geometric outlines and their fills.
#include "drawing_fixture.hpp"

namespace vn::testing {
namespace {

class SymbolTest : public DrawingTest {
 protected:
  void at(double x, double y) {
    gsmove(x, y);
    recorder.calls.clear();
  }
  // The fill operations sent, each with its point count.
  static std::vector<i64> fills() {
    std::vector<i64> counts;
    for (const auto& c : recorder.calls)
      if (c.operation > 1024) counts.push_back(c.operation - 1024);
    return counts;
  }
};

TEST_F(SymbolTest, PlusDrawsTwoStrokesAndReturnsThePen) {
  at(2, 3);
  symbol(6, 1.0);
  const auto lines = segments();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(same(lines[0], 2, 3.5, 2, 2.5));
  EXPECT_TRUE(same(lines[1], 1.5, 3, 2.5, 3));
  EXPECT_EQ(gcvpos.x, 2);
  EXPECT_EQ(gcvpos.y, 3);
  // A negative size mirrors the figure through the centre.
  symbol(1, -1.0);
  const auto mirrored = segments();
  ASSERT_EQ(mirrored.size(), 4u);
  EXPECT_TRUE(same(mirrored[0], 2, 3, 2, 3 - 0.666667));
}

// The dot and a one-point polygon are zero-length lines: the driver gets a
// move and a draw to the same point, so that they show.
TEST_F(SymbolTest, DotAndOnePointPolygonReachTheDriver) {
  at(2, 3);
  symbol(19, 1.0);
  const std::vector<std::pair<i64, std::pair<double, double>>> expected = {{3, {2, 3}}, {4, {2, 3}}};
  const auto pen_calls = [] {
    std::vector<std::pair<i64, std::pair<double, double>>> calls;
    for (const auto& c : recorder.calls)
      if (c.operation == 3 || c.operation == 4) calls.push_back({c.operation, {c.a1_1, c.a2_1}});
    recorder.calls.clear();
    return calls;
  };
  EXPECT_EQ(pen_calls(), expected);
  at(2, 3);
  const double x[1] = {2}, y[1] = {3};
  gspoly(x, y, 1);
  EXPECT_EQ(pen_calls(), expected);
}

TEST_F(SymbolTest, NumbersThatNameNoSymbol) {
  at(2, 3);
  for (i64 n : {0, -3, 50, 21, 99}) symbol(n, 1.0);
  EXPECT_TRUE(recorder.calls.empty());
  EXPECT_FALSE(error_pending());
  struct Case {
    i64 n;
    bool named;
  };
  const Case cases[] = {{-3, true}, {20, true}, {21, false}, {148, true}, {149, false},
                        {228, true}, {229, false}, {387, true}, {388, false}, {0, false}};
  for (const auto& c : cases) EXPECT_EQ(issym(c.n), c.named) << c.n;
  // symsol reports an unknown number silently, draws nothing and leaves the
  // pen at the centre.
  for (i64 n : {149, 229, 99, 400}) {
    reserr();
    symsol(n, 1.0);
    EXPECT_TRUE(recorder.calls.empty()) << n;
    EXPECT_EQ(fel1.code, kNoSuchSymbol) << n;
    EXPECT_EQ(trim_blanks(fel2.name), "SYMSOL") << n;
    EXPECT_EQ(trim_blanks(fel2.message), "NO SUCH SYMBOL") << n;
  }
  reserr();
}

TEST_F(SymbolTest, FilledArrowheadAndSquareByTheCorner) {
  recorder.characteristics[6] = 256;
  reselect();
  at(5, 5);
  symsol(228, 1.0);  // a filled arrowhead pointing down, tip at the centre
  ASSERT_EQ(fills(), std::vector<i64>{3});
  EXPECT_TRUE(segments().empty());
  // A negative size puts the lower-left corner at the pen.
  at(0.5, 0.5);
  symsol(102, -1.0);
  const auto lines = segments();
  ASSERT_EQ(lines.size(), 4u);
  for (const auto& s : lines)
    for (double v : {s.x0, s.y0, s.x1, s.y1}) EXPECT_TRUE(std::fabs(v - 0.5) < 1e-6 || std::fabs(v - 1.5) < 1e-6) << v;
  EXPECT_DOUBLE_EQ(gcvpos.x, 1.0);
  EXPECT_DOUBLE_EQ(gcvpos.y, 1.0);
}

TEST_F(SymbolTest, CircleAndSquareFillsAndInnerLines) {
  recorder.characteristics[6] = 256;
  reselect();
  struct Case {
    i64 n;
    std::vector<i64> fill_counts;
    std::size_t lines;
  };
  const Case cases[] = {
      {200, {33}, 32},         // the disc: outline, then 33 points, last = first
      {304, {10}, 32},         // a quarter
      {328, {10, 10}, 32},     // two opposite quarters
      {131, {}, 34},           // two diameters
      {332, {4}, 4},           // one corner quarter of a square
      {336, {4, 4}, 4},        // corners 3 and 1
      {350, {3, 3}, 4},        // an hourglass of side triangles
      {141, {}, 5},            // one midline
      {300, {3}, 3},           // half a triangle
      {129, {}, 1},            // a dash
  };
  for (const auto& c : cases) {
    at(5, 5);
    symbol(c.n, 1.0);
    EXPECT_EQ(fills(), c.fill_counts) << c.n;
    EXPECT_EQ(segments().size(), c.lines) << c.n;
  }
  // A line code out of range ends the square before its fill.
  at(5, 5);
  symsqu(5, 4, 1.0, 0.0);
  EXPECT_TRUE(fills().empty());
  EXPECT_EQ(segments().size(), 4u);
}

TEST_F(SymbolTest, DiscHandsTheFillItsClosedPointList) {
  // A device without fills paints by scan lines and outlines the 33 points:
  // the outline ends where it started.
  at(5, 5);
  symcir(0, 4, 2.0, 0.0);
  const auto lines = segments();
  ASSERT_FALSE(lines.empty());
  EXPECT_NEAR(lines.back().x1, 6.0, 1e-9);
  EXPECT_NEAR(lines.back().y1, 5.0, 1e-9);
}

TEST_F(SymbolTest, FigureTwentyEndsAtItsLastStroke) {
  at(4, 4);
  symbol(20, 1.0);
  EXPECT_NEAR(gcvpos.x, 4 - 0.02, 1e-12);
  EXPECT_NEAR(gcvpos.y, 4 - 0.3, 1e-12);
  const auto lines = segments();
  // Three outlines of 37 points, each beginning with the draw from point 37
  // to the equal point 1 (a line of no length, which still reaches the
  // device), and two strokes traced there and back.
  EXPECT_EQ(lines.size(), 3u * 37u + 4u);
  EXPECT_TRUE(same(lines[0], 4.5, 4, 4.5, 4));
  // The outer ellipse reaches 0.5 to the right and 0.3 up.
  EXPECT_TRUE(same(lines[1], 4.5, 4, lines[1].x1, lines[1].y1));
  EXPECT_NEAR(lines[9].y1, 4.3, 1e-9);
}

}  // namespace
}  // namespace vn::testing
