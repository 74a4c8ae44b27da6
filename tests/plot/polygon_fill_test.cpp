// Polygon outlines, fills by the device or by scan lines, and hatching.
#include <algorithm>

#include "drawing_fixture.hpp"

namespace vn::testing {
namespace {

class FillTest : public DrawingTest {
 protected:
  void device(double capabilities, double dots_per_cm = 47.6) {
    recorder.characteristics[6] = capabilities;
    recorder.characteristics[4] = dots_per_cm;
    reselect();
  }
  void fill(std::vector<double> x, std::vector<double> y) {
    std::vector<double> tx(x.size()), ty(x.size());
    gsfill(x.data(), y.data(), static_cast<i64>(x.size()), tx.data(), ty.data());
  }
  // The horizontal scan lines among the segments drawn.
  static std::vector<Segment> scan_lines(const std::vector<Segment>& lines) {
    std::vector<Segment> rows;
    for (const auto& s : lines)
      if (s.y0 == s.y1 && s.x0 != s.x1) rows.push_back(s);
    return rows;
  }
};

TEST_F(FillTest, DeviceFillsConvexPolygonsInsideTheClipWindow) {
  device(256 + 512);
  fill({1, 3, 2}, {1, 1, 3});
  ASSERT_EQ(recorder.calls.size(), 1u);
  EXPECT_EQ(recorder.calls[0].operation, 1027);
  recorder.calls.clear();
  fill({1, 3, 3, 1}, {1, 1, 3, 3});  // a convex square on a convex-only device
  ASSERT_EQ(recorder.calls.size(), 1u);
  EXPECT_EQ(recorder.calls[0].operation, 1028);
  recorder.calls.clear();
  fill({1, 2}, {1, 2});  // fewer than three points: nothing at all
  fill({}, {});
  EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(FillTest, ScanFillWhereTheDeviceCannot) {
  struct Case {
    const char* what;
    double capabilities;
    std::vector<double> x, y;
  };
  const Case cases[] = {
      {"concave on a convex-only device", 256 + 512, {1, 3, 2, 3}, {1, 1, 2, 3}},
      {"leaving the clip window", 256, {1, 30, 2}, {1, 1, 3}},
      {"a device without fills", 0, {1, 3, 2}, {1, 1, 3}},
  };
  for (const auto& c : cases) {
    device(c.capabilities);
    gsltyp(3);
    fill(c.x, c.y);
    EXPECT_EQ(calls_of(1024 + static_cast<i64>(c.x.size())), 0u) << c.what;
    const auto lines = segments();
    EXPECT_GT(scan_lines(lines).size(), 10u) << c.what;
    EXPECT_EQ(gcltyp.type, 3) << c.what;
    // The outline closes the fill, drawn solid: its last edge ends at the
    // last vertex (clipped at the window's right edge).
    const auto& last = lines.back();
    EXPECT_NEAR(last.x1, std::min(c.x.back(), gcclip.x_max), 1e-9) << c.what;
    EXPECT_NEAR(last.y1, c.y.back(), 1e-6) << c.what;
    gsltyp(1);
  }
}

TEST_F(FillTest, ScanLinesOfTheUnitSquareOneDotRowApart) {
  device(0, 40);
  fill({0, 1, 1, 0}, {0, 0, 1, 1});
  const auto rows = scan_lines(segments());
  std::vector<Segment> fills;
  for (const auto& r : rows)
    if (r.y0 > 0 && r.y0 < 1) fills.push_back(r);
  // 40 dot rows, row k at k/40 cm; the last row lies on the top edge.
  ASSERT_EQ(fills.size() + 1, 40u);
  for (std::size_t k = 0; k < fills.size(); ++k) {
    EXPECT_NEAR(fills[k].y0, static_cast<double>(k + 1) / 40.0, 1e-12) << k;
    const bool right_to_left = k % 2 == 0;
    EXPECT_EQ(fills[k].x0, right_to_left ? 1.0 : 0.0) << k;
    EXPECT_EQ(fills[k].x1, right_to_left ? 0.0 : 1.0) << k;
  }
}

// A comb of 30 teeth standing on a bar: 60 crossings on each line through
// the teeth, more than a short list of crossings would hold.
void comb(std::vector<double>& x, std::vector<double>& y) {
  for (int k = 0; k < 30; ++k) {
    x.insert(x.end(), {k * 0.5 + 1, k * 0.5 + 1.25, k * 0.5 + 1.25, k * 0.5 + 1.5});
    y.insert(y.end(), {2.0, 4.0, 4.0, 2.0});
  }
  x.insert(x.end(), {16.0, 1.0});
  y.insert(y.end(), {1.0, 1.0});
}

TEST_F(FillTest, ManyCrossingsOnOneLineFillEveryGap) {
  device(0, 40);
  std::vector<double> x, y;
  comb(x, y);
  fill(x, y);
  std::size_t teeth_row = 0;
  for (const auto& s : scan_lines(segments()))
    if (std::fabs(s.y0 - 3.0) < 1e-9) ++teeth_row;
  EXPECT_EQ(teeth_row, 30u);
  std::vector<double> xw(x.size()), yw(x.size());
  hatch(x.data(), y.data(), static_cast<i64>(x.size()), 0.0, 0.5, 0, xw.data(), yw.data());
  std::size_t hatched = 0;
  for (const auto& s : segments())
    if (std::fabs(s.y0 - 3.0) < 1e-9) ++hatched;
  EXPECT_EQ(hatched, 30u);
}

TEST_F(FillTest, OutlineStartsWithTheClosingEdge) {
  const double x[3] = {1, 3, 2}, y[3] = {1, 1, 3};
  gspoly(x, y, 3);
  const auto lines = segments();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(same(lines[0], 2, 3, 1, 1));
  EXPECT_TRUE(same(lines[2], 3, 1, 2, 3));
  double lo = 0, hi = 0;
  minmax(x, 3, lo, hi);
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 3);
  minmax(x + 2, 1, lo, hi);
  EXPECT_EQ(lo, 2);
  EXPECT_EQ(hi, 2);
}

TEST_F(FillTest, HatchLinesLineUpAcrossPolygonsAndSkipLonePoints) {
  device(0, 40);
  // Two unit squares side by side with a gap, a lone point between breaks.
  const double b = kHatchBreak;
  const std::vector<double> x = {1, 2, 2, 1, b, 5, b, 3, 4, 4, 3};
  const std::vector<double> y = {1, 1, 2, 2, b, 5, b, 1, 1, 2, 2};
  std::vector<double> xw(x.size()), yw(x.size());
  hatch(x.data(), y.data(), static_cast<i64>(x.size()), 0.0, 0.25, 0, xw.data(), yw.data());
  const auto lines = segments();
  // Levels on multiples of the spacing, 1.25 to 2 (the bottom edges lie
  // half a level unit above 1): each crosses both squares, and the gap
  // between them stays empty.
  ASSERT_EQ(lines.size(), 8u);
  for (std::size_t k = 0; k < lines.size(); k += 2) {
    const double level = 1.25 + 0.25 * static_cast<double>(k / 2);
    EXPECT_NEAR(lines[k].y0, level, 1e-12);
    EXPECT_NEAR(lines[k].x0, 1, 1e-12);
    EXPECT_NEAR(lines[k].x1, 2, 1e-12);
    EXPECT_NEAR(lines[k + 1].y0, level, 1e-12);
    EXPECT_NEAR(lines[k + 1].x0, 3, 1e-12);
    EXPECT_NEAR(lines[k + 1].x1, 4, 1e-12);
  }
  // At 90 degrees the lines run up; with bit 1 the outlines come first.
  hatch(x.data(), y.data(), static_cast<i64>(x.size()), 90.0, 0.5, 1, xw.data(), yw.data());
  const auto more = segments();
  ASSERT_GT(more.size(), 8u);
  EXPECT_TRUE(same(more[0], 1, 1, 2, 1));
  EXPECT_TRUE(same(more[7], 3, 2, 3, 1));
  for (std::size_t k = 8; k < more.size(); ++k) {
    EXPECT_NEAR(more[k].x0, more[k].x1, 1e-6);
    EXPECT_NEAR(std::fabs(more[k].y1 - more[k].y0), 1.0, 1e-6);
  }
  // Spacing that rounds to no line, and too few points, draw nothing.
  hatch(x.data(), y.data(), static_cast<i64>(x.size()), 0.0, 0.0001, 0, xw.data(), yw.data());
  hatch(x.data(), y.data(), 2, 0.0, 0.25, 1, xw.data(), yw.data());
  EXPECT_TRUE(segments().empty());
}

}  // namespace
}  // namespace vn::testing
