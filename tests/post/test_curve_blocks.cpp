// What the curve writers make of one stored line: curves drawn as one
// pen-down path, tie-lines at every N-th point, logarithmic tie-lines in
// ten pieces, invariant polygons round their outline, missing first
// points left out, the EXP number formats and comment continuation.
#include <sstream>

#include "post/post_fixture.hpp"

namespace vn::testing {
namespace {

class CurveBlocks : public PostTest {
 protected:
  void SetUp() override {
    PostTest::SetUp();
    lay_out();
    lpinit(post());
    i64 unit = 0, status = 0;
    seldef(kTestDevice, "SCREEN", unit, status);
    ASSERT_EQ(status, 0);
    bgnplt();
    // The unit frame: world values are plot centimetres.
    pltsiz = PltsizBlock{0.0, 0.0, 1.0, 1.0};
    pltcom = PltcomBlock{};
    pltcom.x_range = 1.0;
    pltcom.y_range = 1.0;
    double saved[4] = {};
    gssclp(-50.0, 50.0, -50.0, 50.0, saved);
    post_recorder.calls.clear();
  }
  void TearDown() override {
    rlsdev();
    PostTest::TearDown();
  }
  // The pen calls (3 move, 4 draw) that reached the device.
  std::vector<PenCall> pen() const {
    std::vector<PenCall> out;
    for (const PenCall& c : post_recorder.calls)
      if (c.operation == 3 || c.operation == 4) out.push_back(c);
    return out;
  }
  static PenCall at(i64 operation, double x, double y) {
    double dx = 0, dy = 0;
    gsrst(x, y, dx, dy);
    return {operation, dx, dy};
  }
  static void expect_calls(const std::vector<PenCall>& got, const std::vector<PenCall>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].operation, want[k].operation) << k;
      EXPECT_NEAR(got[k].x, want[k].x, 1e-6) << k;
      EXPECT_NEAR(got[k].y, want[k].y, 1e-6) << k;
    }
  }
  // The point lines that write mode put on the unit, without the others.
  static std::vector<std::string> point_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
      if (l.rfind("  ", 0) == 0) lines.push_back(l);
    return lines;
  }
};

TEST_F(CurveBlocks, ACurveIsOneMoveAndADrawToEachFurtherPoint) {
  const double x[3] = {0.1, 0.5, 0.9}, y[3] = {0.2, 0.8, 0.3};
  i64 visible = 0, rows = 0;
  pstdrl(6, 1, 3, x, 1, 1, y, 1, 1, visible, false, false, post(), 0, rows, nullptr);
  expect_calls(pen(), {at(3, 0.1, 0.2), at(4, 0.5, 0.8), at(4, 0.9, 0.3)});
}

TEST_F(CurveBlocks, TieLinesAtEveryNthPointLeaveTheEndsOut) {
  // Ten points, two rows per axis: the tie-line at point j joins row 1 to
  // row 2, x = j and j + 0.5.
  double x[20], y[20];
  for (int j = 1; j <= 10; ++j) {
    x[2 * (j - 1)] = j, x[2 * (j - 1) + 1] = j + 0.5;
    y[2 * (j - 1)] = j, y[2 * (j - 1) + 1] = j;
  }
  struct Case {
    i64 n, interval;
    std::vector<int> points;
  };
  for (const Case& c : {Case{10, 3, {2, 5, 8}}, Case{10, 1, {2, 3, 4, 5, 6, 7, 8, 9}}, Case{2, 1, {}}}) {
    UnitCapture out(60);
    i64 visible = 0;
    NearestLines nearest;
    ptiepl(60, 2, c.interval, c.n, x, 2, 1, 2, y, 2, 1, 2, visible, false, false, false, post(), 0, 0, 0,
           nearest, rova3(), rez());
    const std::string text = out.text();
    const std::vector<std::string> lines = point_lines(text);
    ASSERT_EQ(lines.size(), 2 * c.points.size()) << text;
    for (std::size_t k = 0; k < c.points.size(); ++k) {
      std::istringstream first(lines[2 * k]), second(lines[2 * k + 1]);
      double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      first >> x1 >> y1;
      second >> x2 >> y2;
      EXPECT_EQ(x1, c.points[k]) << text;
      EXPECT_EQ(x2, c.points[k] + 0.5) << text;
      EXPECT_NE(lines[2 * k].find("   M"), std::string::npos);
    }
    // The header and both colour lines come whatever qualifies.
    EXPECT_EQ(text.rfind("$ TIELINES  \nCOLOR   3\n", 0), 0U) << text;
    EXPECT_NE(text.find("COLOR   1\n"), std::string::npos) << text;

    // Drawn (world x / 20 in the unit frame): a move to the first end and a
    // draw to the second for each tie-line.
    double xd[20], yd[20];
    for (int k = 0; k < 20; ++k) xd[k] = x[k] / 20.0, yd[k] = y[k] / 20.0;
    post_recorder.calls.clear();
    ptiepl(6, 1, c.interval, c.n, xd, 2, 1, 2, yd, 2, 1, 2, visible, false, false, false, post(), 0, 0, 0,
           nearest, rova3(), rez());
    std::vector<PenCall> want;
    for (int j : c.points) {
      want.push_back(at(3, j / 20.0, j / 20.0));
      want.push_back(at(4, (j + 0.5) / 20.0, j / 20.0));
    }
    expect_calls(pen(), want);
  }
}

TEST_F(CurveBlocks, OnALogarithmicAxisATieLineIsTenStraightPieces) {
  const double x[6] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6}, y[6] = {0.1, 0.9, 0.3, 0.7, 0.5, 0.5};
  i64 visible = 0;
  NearestLines nearest;
  ptiepl(6, 1, 1, 3, x, 2, 1, 2, y, 2, 1, 2, visible, false, false, true, post(), 0, 0, 0, nearest,
         rova3(), rez());
  const std::vector<PenCall> calls = pen();
  ASSERT_EQ(calls.size(), 11U);
  EXPECT_EQ(calls[0].operation, 3);
  for (std::size_t k = 1; k < calls.size(); ++k) EXPECT_EQ(calls[k].operation, 4) << k;
  const PenCall end = at(4, 0.4, 0.7);
  EXPECT_NEAR(calls.back().x, end.x, 1e-6);
  EXPECT_NEAR(calls.back().y, end.y, 1e-6);
}

TEST_F(CurveBlocks, InvariantCornersGoRoundTheOutline) {
  double x[4] = {0, 1, 1, 0}, y[4] = {0, 1, -1, 1};
  psortl(x, y, 4);
  EXPECT_EQ((std::vector<double>{x[0], x[1], x[2], x[3]}), (std::vector<double>{0, 1, 1, 0}));
  EXPECT_EQ((std::vector<double>{y[0], y[1], y[2], y[3]}), (std::vector<double>{0, -1, 1, 1}));

  // Drawn, the four stored corners are one closed polygon in that order
  // (world y from -2 to 2 over the frame, so that y = -1 lies inside it).
  pltcom.y0 = -2.0;
  pltcom.y_range = 4.0;
  const auto corner = [](i64 operation, double x, double y) { return at(operation, x, (y + 2.0) / 4.0); };
  const i64 xa = post()[psth::kXAxis], ya = post()[psth::kYAxis];
  post()[xa + paw::kColumns] = 1;
  post()[ya + paw::kColumns] = 1;
  const double xs[4] = {0, 1, 1, 0}, ys[4] = {0, 1, -1, 1};
  std::string xn(256, ' '), yn(256, ' ');
  NearestLines nearest;
  lp3pie(6, 1, 0, psth::kXColumnText, psth::kYColumnText, xn, yn, 4, xs, 1, ys, 1, false, post(), rova3(),
         rez(), 0, 0, nearest);
  expect_calls(pen(), {corner(3, 0, 0), corner(4, 1, -1), corner(4, 1, 1), corner(4, 0, 1), corner(4, 0, 0)});
}

TEST_F(CurveBlocks, InvariantPolygonKeepsARepeatedCornerOnceAndCloses) {
  // Three stored points, one column each, the middle one twice in a row.
  const i64 xa = post()[psth::kXAxis], ya = post()[psth::kYAxis];
  post()[xa + paw::kColumns] = 1;
  post()[ya + paw::kColumns] = 1;
  const double x[4] = {0.2, 0.5, 0.5, 0.8}, y[4] = {0.4, 0.4, 0.4, 0.4};
  std::string xn(256, ' '), yn(256, ' ');
  NearestLines nearest;
  lp3pie(6, 1, 0, psth::kXColumnText, psth::kYColumnText, xn, yn, 4, x, 1, y, 1, false, post(), rova3(),
         rez(), 0, 0, nearest);
  // Sides 0.2-0.5, 0.5-0.8 and back 0.8-0.2, each from a move.
  expect_calls(pen(), {at(3, 0.2, 0.4), at(4, 0.5, 0.4), at(4, 0.8, 0.4), at(4, 0.2, 0.4)});
}

TEST_F(CurveBlocks, AMissingFirstXIsNeitherDrawnWrittenNorTabulated) {
  const double x[3] = {kMissingReal, 0.5, 0.9}, y[3] = {0.2, 0.8, 0.3};
  double table[9] = {};
  i64 visible = 0;
  for (i64 mode : {1, 2, 3}) {
    UnitCapture out(60);
    i64 rows = 4;
    pstdrl(60, mode, 3, x, 1, 1, y, 1, 1, visible, false, false, post(), 3, rows, table);
    EXPECT_EQ(rows, 4) << mode;
    EXPECT_EQ(out.text(), "") << mode;
  }
  EXPECT_TRUE(pen().empty());
  // A value just above the marker is a value.
  const double kept[3] = {-1e-35, 0.5, 0.9};
  i64 rows = 0;
  pstdrl(6, 3, 3, kept, 1, 1, y, 1, 1, visible, false, false, post(), 3, rows, table);
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(table[0], -1e-35);
}

TEST_F(CurveBlocks, NumberFormatsFollowTheDigitsOfExpFiles) {
  struct Case {
    i64 digits;
    const char* e;
    const char* g;
  };
  const i64 kept = makeexp.digits;
  for (const Case& c : {Case{0, "1PE 8. 1", "G13. 1"}, Case{-3, "1PE 8. 1", "G13. 1"},
                        Case{20, "1PE22.15", "G18.6"}, Case{10, "1PE17.10", "G18.6"}}) {
    makeexp.digits = c.digits;
    std::string e, g;
    makeformat_1pe17(e);
    makeformat_g18(g);
    EXPECT_EQ(trim_blanks(e), c.e) << c.digits;
    EXPECT_EQ(trim_blanks(g), c.g) << c.digits;
  }
  makeexp.digits = kept;
  std::string move, draw;
  makeformat_two(move, draw);
  const std::vector<std::string> line = fformat(move, {0.5, 300.0});
  ASSERT_EQ(line.size(), 1U);
  EXPECT_EQ(line[0], "   5.0000000000E-01   3.0000000000E+02   M");
}

TEST_F(CurveBlocks, CommentContinuationAfterEveryBreak) {
  struct Case {
    const char* in;
    const char* out;
    i64 length;
  };
  for (const Case& c : {Case{"A@B", "A@$ B", 5}, Case{"@@", "@$ @$ ", 6}, Case{"AB", "AB", 2}}) {
    std::string text = fixed_width(c.in, 12);
    i64 length = 0;
    pstric(text, length);
    EXPECT_EQ(length, c.length) << c.in;
    EXPECT_EQ(text, fixed_width(c.out, 12)) << c.in;
  }
  // What is pushed past the declared length is lost.
  std::string full = "AB@CD";
  i64 length = 0;
  pstric(full, length);
  EXPECT_EQ(full, "AB@$ ");
  EXPECT_EQ(length, 5);
}

}  // namespace
}  // namespace vn::testing
