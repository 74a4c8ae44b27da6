// The pen on a recording driver: clipping by rectangle and polygon, dash
// patterns, pass-through text and the triangle test.
#include <random>

#include "plot_fixture.hpp"

namespace vn::testing {
namespace {

// Drives the pen routines through a recording driver selected as device 12 and checks what arrives
// there: operation 3 is a move, 4 a draw and 12 one character of pass-through text. A test sets a
// clip area or line type, moves and draws, and compares the recorded calls. Reading them through
// pen_ops or expect_ops empties the log, so each comparison sees only what came since the one
// before. The clip and frame blocks are globals, and TearDown resets the switches that would carry
// over into the next test.
struct Op {
  i64 operation;
  double x, y;
};

class PenTest : public PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    set_device_driver(12, recording_driver);
    i64 status = 1;
    devsel(12, -1, status);
    ASSERT_EQ(status, 0);
    recorder.calls.clear();
  }
  void TearDown() override {
    cnpcln.drawing_line = 0;
    zdrclp.clipping = 0;
    pltsiz = {};
    PlotTest::TearDown();
  }
  // Moves and draws sent since the last call.
  std::vector<Op> pen_ops() {
    std::vector<Op> ops;
    for (const auto& c : recorder.calls)
      if (c.operation == 3 || c.operation == 4) ops.push_back({c.operation, c.a1_1, c.a2_1});
    recorder.calls.clear();
    return ops;
  }
  void expect_ops(const std::vector<Op>& expected) {
    const auto got = pen_ops();
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].operation, expected[k].operation) << k;
      EXPECT_NEAR(got[k].x, expected[k].x, 1e-12) << k;
      EXPECT_NEAR(got[k].y, expected[k].y, 1e-12) << k;
    }
  }
  void clip_to(double x1, double x2, double y1, double y2) { gcclip = GcclipBlock{x1, x2, y1, y2}; }
};

TEST_F(PenTest, LineTypeOutsideOneToFourIsSolid) {
  for (i64 type : {0, 7, -3, 5}) {
    gsltyp(3);
    gsltyp(type);
    EXPECT_EQ(gcltyp.type, 1) << type;
  }
  gcltyp.restart = kFalse;
  gsltyp(4);
  EXPECT_EQ(gcltyp.type, 4);
  EXPECT_EQ(gcltyp.restart, kTrue);
  // Rows of pattern count from type 2: the lengths for type 3 land in pattern[1], while pattern[0]
  // keeps the 0.5 of type 2. Type 1 is solid and has no row.
  gsdlns(3, 1, 2, 3, 4);
  gsdlns(1, 9, 9, 9, 9);  // no pattern of its own: nothing changes
  EXPECT_EQ(gcltyp.pattern[1][3], 4.0);
  EXPECT_EQ(gcltyp.pattern[0][0], 0.5);
}

TEST_F(PenTest, SolidLineLeavingAndReenteringTheRectangle) {
  clip_to(1, 5, 1, 5);
  gsmove(2, 2);
  EXPECT_TRUE(pen_ops().empty());  // a move sends nothing
  gsdraw(7, 2);
  expect_ops({{3, 2, 2}, {4, 5, 2}});
  // The pen was left at the true end (7, 2), not at the crossing (5, 2). From there x = 5 lies
  // half-way to (3, 3), so the line comes in at y = 2.5.
  gsdraw(3, 3);  // back in: a move to the new crossing first
  expect_ops({{3, 5, 2.5}, {4, 3, 3}});
  gsdraw(4, 4);  // continues from the pen: no move
  expect_ops({{4, 4, 4}});
  gsdraw(4, 4);  // zero length inside the rectangle: a dot, from the pen
  expect_ops({{4, 4, 4}});
  gsmove(3, 2);
  gsdraw(3, 2);  // after a move: a move and a draw to the same point
  expect_ops({{3, 3, 2}, {4, 3, 2}});
  gsmove(7, 2);
  gsdraw(7, 2);  // outside: nothing
  expect_ops({});
}

TEST_F(PenTest, SegmentsOutsideOrThroughTheRectangle) {
  clip_to(1, 5, 1, 5);
  gsmove(-1, 2);
  gsdraw(0, 3);  // both ends left
  expect_ops({});
  gsmove(0, 2);
  gsdraw(6, 4);  // through it: between the two crossings
  expect_ops({{3, 1, 2 + 1.0 / 3.0}, {4, 5, 2 + 5.0 / 3.0}});
  gsmove(0, 6);
  gsdraw(6, 7);  // both ends outside, crossing nothing
  expect_ops({});
  gsmove(3, 0);
  gsdraw(3, 6);  // vertical, across bottom and top
  expect_ops({{3, 3, 1}, {4, 3, 5}});
}

TEST_F(PenTest, DashPatternRunsOnAcrossDrawsAndRestartsAfterAMove) {
  gsltyp(2);  // 0.5 drawn, 0.5 gap
  gsmove(1, 2);
  gsdraw(1.7, 2);
  // The first draw uses 0.5 of dash and 0.2 of gap. This one uses the 0.3 of gap that remains, up
  // to x = 2.0, and then draws to 2.4.
  gsdraw(2.4, 2);
  expect_ops({{3, 1, 2}, {4, 1.5, 2}, {3, 2.0, 2}, {4, 2.4, 2}});
  gsmove(3, 2);
  gsdraw(3.7, 2);
  expect_ops({{3, 3, 2}, {4, 3.5, 2}});
}

TEST_F(PenTest, DashPatternWithoutLengthDrawsSolidInsteadOfSpinning) {
  gsdlns(3, 0, 0, 0, 0);
  gsltyp(3);
  gsmove(1, 1);
  gsdraw(2, 1);
  expect_ops({{3, 1, 1}, {4, 2, 1}});
}

TEST_F(PenTest, ClipRectangleSavedFromPlotPointsAndRestored) {
  gsetdp(0, 2, 2, 0, 0);
  double saved[4] = {};
  // Plot points lie 2 apart, so points 1 to 3 span x from 2 to 6 and points 1 to 2 span y from 2
  // to 4. The larger limit may come first, as here, or last, as in the second call.
  gssclp(3, 1, 2, 1, saved);
  EXPECT_EQ(saved[1], gcdchr.x_limit);
  EXPECT_EQ(gcclip.x_min, 2.0);
  EXPECT_EQ(gcclip.x_max, 6.0);
  EXPECT_EQ(gcclip.y_min, 2.0);
  EXPECT_EQ(gcclip.y_max, 4.0);
  // The code adds 1 for left, 2 for right, 4 for below and 8 for above; (1, 5) lies left of x = 2
  // and above y = 4.
  EXPECT_EQ(gsivis(1, 5), 1 | 8);
  EXPECT_EQ(gsivis(7, 1), 2 | 4);
  EXPECT_EQ(gsivis(6, 4), 0);  // the border is inside
  gssclp(-5, 100, -5, 100, saved);  // held within the device
  EXPECT_EQ(gcclip.x_min, 0.0);
  EXPECT_EQ(gcclip.x_max, gcdchr.x_limit);
  // The second call refilled saved with the limits it replaced, so 6 comes back and not the device
  // limit.
  gsrclp(saved);
  EXPECT_EQ(gcclip.x_max, 6.0);
}

TEST_F(PenTest, ClipPolygonDrawsOnlyInsideParts) {
  const double xs[] = {1, 4, 4, 1}, ys[] = {1, 1, 4, 4};
  setclp(2, 4, xs, ys);
  EXPECT_EQ(gcclp2.n, 4);
  struct Case {
    double x0, y0, x1, y1;
    std::vector<Op> ops;
  };
  // The polygon is a square from 1 to 4 on both axes. The last segment rises 0.2 per unit of x, so
  // it meets x = 1 at y = 2.2 and x = 4 at y = 2.8.
  const Case cases[] = {
      {2, 0, 2, 5, {{3, 2, 1}, {4, 2, 4}}},  // vertical across
      {2, 5, 2, 0, {{3, 2, 1}, {4, 2, 4}}},  // given downwards: drawn upwards
      {2, 2, 2, 3, {{3, 2, 2}, {4, 2, 3}}},  // wholly inside
      {5, 0, 5, 5, {}},                      // wholly outside
      {0, 2, 5, 3, {{3, 1, 2.2}, {4, 4, 2.8}}},
  };
  for (const auto& c : cases) {
    gsmove(c.x0, c.y0);
    gsdraw(c.x1, c.y1);
    SCOPED_TRACE(c.x0);
    expect_ops(c.ops);
    EXPECT_EQ(gcvpos.x, c.x1);  // the pen ends at the segment's end
    EXPECT_EQ(gcvpos.y, c.y1);
  }
  EXPECT_EQ(gcclp2.n, 5);  // closed by the first draw
}

TEST_F(PenTest, ClipPolygonSwitchedOffAndSentToPostScript) {
  const double xs[] = {0, 0.5, 0.5}, ys[] = {0, 0, 0.5};
  postps.text_mode = 1;
  // Two points make no polygon: this only switches clipping off. A count of 0 does so too but also
  // sends the PostScript reset, one character per call in a1_2.
  setclp(2, 2, xs, ys);
  EXPECT_EQ(gcclp2.n, 0);
  EXPECT_TRUE(recorder.calls.empty());
  setclp(2, 0, xs, ys);
  std::string sent;
  for (const auto& c : recorder.calls) sent += static_cast<char>(c.a1_2);
  EXPECT_EQ(sent, "s initclip % reset clip state");
  recorder.calls.clear();
  // The frame starts at (1, 2) and is 4 wide and 6 high: 1 + 0.5 * 4 = 3 and 2 + 0.5 * 6 = 5.
  pltsiz = PltsizBlock{1, 2, 4, 6};
  setclp(3, 3, xs, ys);  // fractions of the frame
  EXPECT_EQ(gcclp2.x[1], 3.0);
  EXPECT_EQ(gcclp2.y[2], 5.0);
  std::string text;
  std::vector<Op> ops;
  for (const auto& c : recorder.calls) {
    if (c.operation == 12) text += static_cast<char>(c.a1_2);
    if (c.operation == 3 || c.operation == 4) ops.push_back({c.operation, c.a1_1, c.a2_1});
  }
  EXPECT_EQ(text, "s % start-clip-pathclip  % end-clip");
  ASSERT_EQ(ops.size(), 3u);
  EXPECT_EQ(ops[0].operation, 3);
  EXPECT_EQ(ops[2].operation, 4);
  EXPECT_EQ(ops[2].x, 3.0);
}

TEST_F(PenTest, ClipPolygonThatDoesNotFitIsRefused) {
  const double xs[] = {1, 4, 4}, ys[] = {1, 1, 4};
  setclp(2, 3, xs, ys);
  // The points run along the unit circle to 5 radians, short of a full turn, so the first and last
  // differ and a closing vertex is needed. A refused call has to leave the triangle set before it
  // untouched.
  std::vector<double> x(501), y(501);
  for (std::size_t k = 0; k < x.size(); ++k) {
    x[k] = std::cos(0.01 * static_cast<double>(k));
    y[k] = std::sin(0.01 * static_cast<double>(k));
  }
  for (i64 n : {501, 500}) {  // 500 still needs its closing vertex
    setclp(2, n, x.data(), y.data());
    EXPECT_TRUE(error_pending()) << n;
    EXPECT_EQ(gcclp2.n, 3);
    EXPECT_EQ(gcclp2.x[1], 4.0);
    reserr();
  }
  x[499] = x[0];
  y[499] = y[0];
  setclp(2, 500, x.data(), y.data());  // already closed: fits
  EXPECT_FALSE(error_pending());
  EXPECT_EQ(gcclp2.n, 500);
  gsmove(0, -2);
  gsdraw(0, 2);
  EXPECT_EQ(gcclp2.n, 500);
  EXPECT_EQ(calls_of(4), 1u);
}

TEST_F(PenTest, PassThroughTextFlagsFirstAndLastCharacter) {
  struct Case {
    const char* text;
    std::vector<double> flags;
  };
  for (const Case& c : {Case{"ab", {1.0, -1.0}}, Case{"a", {1.0}}, Case{"abc", {1.0, 0.0, -1.0}},
                        Case{"   ", {}}, Case{"", {}}}) {
    recorder.calls.clear();
    gspatt(c.text);
    ASSERT_EQ(recorder.calls.size(), c.flags.size()) << c.text;
    for (std::size_t k = 0; k < c.flags.size(); ++k) {
      EXPECT_EQ(recorder.calls[k].operation, 12);
      EXPECT_EQ(recorder.calls[k].a1_1, c.flags[k]);
      EXPECT_EQ(recorder.calls[k].a1_2, static_cast<double>(c.text[k]));
    }
  }
}

TEST_F(PenTest, TriangleTestDropsDrawsFromAboveTheLeftSide) {
  pltsiz = PltsizBlock{0, 0, 10, 10};
  struct Case {
    double x, y;
    i64 code;
  };
  // Code 0 means inside, 1 and 2 beyond the left and right sides, 3 far above and 4 below the
  // base.
  for (const Case& c : {Case{5, 1, 0}, Case{1, 1.8, 1}, Case{9, 1.8, 2}, Case{5, 20, 3},
                        Case{5, -1, 4}})
    EXPECT_EQ(jtrvis(c.x, c.y), c.code) << c.x << "," << c.y;

  gsmove(1, 1.8);
  gsdraw(2, 1.8);  // switches off: drawn
  EXPECT_EQ(pen_ops().size(), 2u);
  cnpcln.drawing_line = 4711;
  zdrclp.clipping = 1;
  // The start of the line decides: (1, 1.8) has code 1, so the draw is dropped and, unlike with
  // the clip rectangle, the pen does not move on to its end.
  gsmove(1, 1.8);
  gsdraw(2, 1.8);
  EXPECT_TRUE(pen_ops().empty());
  EXPECT_EQ(gcvpos.x, 1.0);  // the pen stays
  EXPECT_EQ(gcvpos.y, 1.8);
  gsmove(5, -1);  // below the base: code 4, drawn
  gsdraw(5, 1);
  EXPECT_EQ(pen_ops().size(), 2u);
}

TEST_F(PenTest, SortReturnsFormerPositions) {
  std::mt19937 random(7);
  // A thousand values from only 51 integers bring many duplicates; for equal values the order of
  // the positions is left open. The returned index counts from 1, hence the - 1 below.
  std::uniform_int_distribution<int> draw(0, 50);
  for (i64 n : {0, 1, 2, 5, 1000}) {
    std::vector<double> values(static_cast<std::size_t>(n));
    for (auto& v : values) v = draw(random);
    const auto original = values;
    std::vector<i64> index(values.size());
    sortrl(values.data(), n, index.data());
    for (i64 k = 0; k < n; ++k) {
      if (k > 0) {
        EXPECT_LE(values[k - 1], values[k]);
      }
      EXPECT_EQ(values[k], original[index[k] - 1]);
    }
  }
  EXPECT_TRUE(rzero(1.0, 1.0000009));
  EXPECT_FALSE(rzero(1.0, 1.000002));
}

}  // namespace
}  // namespace vn::testing
