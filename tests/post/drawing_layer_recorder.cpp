// The drawing layer: what reaches the in-memory plot recorder (seen through
// its observer) and the plotting library for moves, draws, symbols, texts,
// blocks and FUNCTIONs, and the plot-to-world conversions it records with.
#include <cmath>
#include <string>
#include <vector>

#include "post/drawing_layer.hpp"
#include "post/post_fixture.hpp"
#include "post/veridade.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn::testing {
namespace {

struct Record {
  double x, y;
  i64 move, symbol;
  std::string text;
  i64 colour, line_type, font, clip, normalised, placement;
  double char_height, symbol_size;
};
struct Call {
  i64 function_flag, text_length;
  std::vector<Record> records;
};
std::vector<Call> calls;

void keep(const PostgexpCall& c) {
  Call call{c.function_flag, c.text_length, {}};
  for (i64 k = 0; k < c.n; ++k)
    call.records.push_back({c.x[k], c.y[k], c.move[k], c.symbol[k],
                            std::string(c.text + k * c.text_length, static_cast<std::size_t>(c.text_length)),
                            c.colour[k], c.line_type[k], c.font[k], c.clip[k], c.normalised[k],
                            c.placement[k], c.char_height[k], c.symbol_size[k]});
  calls.push_back(std::move(call));
}

class DrawingLayer : public PostTest {
 protected:
  void SetUp() override {
    PostTest::SetUp();
    i64 unit = 0, status = 0;
    seldef(kTestDevice, "SCREEN", unit, status);
    ASSERT_EQ(status, 0);
    bgnplt();
    saved_frame_ = pltsiz;
    saved_scaling_ = pltcom;
    // World = plot: a frame at the origin, 1 world unit a centimetre.
    pltsiz = PltsizBlock{0.0, 0.0, 10.0, 10.0};
    pltcom = PltcomBlock{};
    pltcom.x_range = 10.0;
    pltcom.y_range = 10.0;
    double previous[4] = {};
    gssclp(-50.0, 50.0, -50.0, 50.0, previous);
    calls.clear();
    saved_observer_ = set_postgexp_observer(keep);
    exint = ExintBlock{.symbol = 1, .file_start = 2, .line_type = 2, .font = 4, .colour = 5};
    exsize.char_height = 0.3;
    exsize.symbol_size = 0.25;
    exsize.placement = 1;
    cscheil.scheil_on = 0;
    drawing_layer = DrawingLayerState{};
    p3zini();
    post_recorder.calls.clear();
  }
  void TearDown() override {
    set_postgexp_observer(saved_observer_);
    p3zini();
    cscheil.scheil_on = 0;
    pltsiz = saved_frame_;
    pltcom = saved_scaling_;
    rlsdev();
    PostTest::TearDown();
  }
  static void expect_at(const Record& r, double x, double y, i64 move, const char* what) {
    EXPECT_DOUBLE_EQ(r.x, x) << what;
    EXPECT_DOUBLE_EQ(r.y, y) << what;
    EXPECT_EQ(r.move, move) << what;
  }
  i64 pen_calls(i64 operation) const {
    i64 n = 0;
    for (const PenCall& c : post_recorder.calls) n += c.operation == operation ? 1 : 0;
    return n;
  }

 private:
  PostgexpObserver saved_observer_ = nullptr;
  PltsizBlock saved_frame_;
  PltcomBlock saved_scaling_;
};

TEST_F(DrawingLayer, OutsideBlocksAMoveIsRecordedAsTheStartOfTheDrawThatFollowsIt) {
  p3zmov(1, 1, 0, 0, 0);
  p3zmov(2, 2, 0, 0, 0);  // move, move: nothing yet
  EXPECT_TRUE(calls.empty());
  p3zdrw(3, 4, 0, 0, 0);
  p3zdrw(5, 6, 0, 0, 0);
  ASSERT_EQ(calls.size(), 3U);
  expect_at(calls[0].records.at(0), 2, 2, -1, "the move made by the first draw");
  expect_at(calls[1].records.at(0), 3, 4, 0, "b");
  expect_at(calls[2].records.at(0), 5, 6, 0, "c");
  for (const Call& c : calls) {
    EXPECT_EQ(c.records.size(), 1U);
    EXPECT_EQ(c.text_length, 1);
    EXPECT_EQ(c.records[0].text, " ");
    EXPECT_EQ(c.function_flag, 0);
    // The attributes of the drawing state at the moment of the record.
    EXPECT_EQ(c.records[0].colour, 5);
    EXPECT_EQ(c.records[0].line_type, 2);
    EXPECT_EQ(c.records[0].font, 4);
    EXPECT_DOUBLE_EQ(c.records[0].char_height, 0.3);
    EXPECT_DOUBLE_EQ(c.records[0].symbol_size, 0.25);
    EXPECT_EQ(c.records[0].placement, 1);
    EXPECT_EQ(c.records[0].normalised, 0);
  }
  // The plotting library got every move and draw as usual.
  EXPECT_GE(pen_calls(3), 1);
  EXPECT_EQ(pen_calls(4), 2);

  // Only moves: nothing is recorded; a move to the point just recorded
  // while a move is pending records nothing either.
  calls.clear();
  p3zini();
  p3zmov(7, 7, 0, 0, 0);
  p3zmov(8, 8, 0, 0, 0);
  EXPECT_TRUE(calls.empty());
  p3zini();
  p3zmv2(1, 1, 0, 0, 0);
  p3zmv2(1, 1, 0, 0, 0);
  p3zdrw(2, 1, 0, 0, 0);
  ASSERT_EQ(calls.size(), 2U);
  expect_at(calls[0].records[0], 1, 1, -1, "one move");
}

TEST_F(DrawingLayer, GivenAndRelativePositionsAndTheCoordinateModes) {
  // Relative: (1, 0) given after the last point (2, 3) records (3, 3).
  p3zdrw(2, 3, 0, 0, 0);
  p3zrcm();
  p3zdrw(9, 9, 1, 1.0, 0.0);
  p3zacm();
  ASSERT_EQ(calls.size(), 2U);
  expect_at(calls[1].records[0], 3, 3, 0, "relative");
  // Given world values are recorded as given; normalised and virtual points
  // as fractions of the axis lengths, flagged normalised.
  calls.clear();
  p3zdrw(1, 1, 1, 250.0, -4.0);
  p3znc();
  p3zdrw(5, 2.5, 1, 250.0, -4.0);
  p3zvc();
  p3zdrw(10, 0, 0, 0, 0);
  p3zwc();
  ASSERT_EQ(calls.size(), 3U);
  expect_at(calls[0].records[0], 250.0, -4.0, 0, "given");
  expect_at(calls[1].records[0], 0.5, 0.25, 0, "normalised");
  EXPECT_EQ(calls[1].records[0].normalised, 1);
  expect_at(calls[2].records[0], 1.0, 0.0, 0, "virtual");
  EXPECT_EQ(calls[2].records[0].normalised, 1);
}

TEST_F(DrawingLayer, PlotPositionsGoBackToWorldValuesOnEveryAxisKind) {
  pltsiz = PltsizBlock{2.0, 3.0, 10.0, 8.0};
  struct Case {
    const char* name;
    PltcomBlock scaling;
    double x, y;
  };
  const Case cases[] = {
      {"logarithmic x", {0, 4, 0, 50, kTrue, kFalse, kFalse, kFalse, kFalse}, 100.0, 20.0},
      {"logarithmic y", {0, 1, -3, 6, kFalse, kTrue, kFalse, kFalse, kFalse}, 0.25, 0.02},
      {"reciprocal", {0.001, 0.002, 0, 1, kFalse, kFalse, kFalse, kTrue, kFalse}, 800.0, 0.5},
      {"triangular", {0, 1, 0, 1, kFalse, kFalse, kTrue, kFalse, kFalse}, 0.2, 0.5},
  };
  for (const Case& c : cases) {
    pltcom = c.scaling;
    double px = 0, py = 0, u = 0, v = 0;
    dscle(c.x, c.y, px, py);
    uscle(px, py, u, v);
    EXPECT_NEAR(u, c.x, 1e-9 * std::fabs(c.x)) << c.name;
    EXPECT_NEAR(v, c.y, 1e-9 * std::fabs(c.y)) << c.name;
  }
  double xn = 0, yn = 0;
  nuscle(7.0, 5.0, xn, yn);
  EXPECT_DOUBLE_EQ(xn, 0.5);
  EXPECT_DOUBLE_EQ(yn, 0.25);
}

TEST_F(DrawingLayer, ABlockReachesTheRecorderAsOneCallAndSymbolsJoinTheirRecords) {
  p3zbst();
  p3zsym(4);  // nothing buffered yet: a move record of its own
  p3zmov(1, 1, 0, 0, 0);
  p3zdrw(2, 2, 0, 0, 0);
  p3zsym(5);  // after a draw: joins the draw
  p3zmov(3, 3, 0, 0, 0);
  p3zsym(7);  // after a move: a move record of its own at the same point
  p3ztxt(std::string(100, 'L'));  // the move is still pending: one more
  p3zsym(0);  // no symbol: nothing
  EXPECT_TRUE(calls.empty());
  p3zben();
  ASSERT_EQ(calls.size(), 1U);
  const Call& c = calls[0];
  EXPECT_EQ(c.text_length, 80);
  ASSERT_EQ(c.records.size(), 6U);
  expect_at(c.records[0], 0, 0, -1, "symbol into the empty buffer");
  EXPECT_EQ(c.records[0].symbol, 4);
  expect_at(c.records[1], 1, 1, -1, "move");
  expect_at(c.records[2], 2, 2, 0, "draw");
  EXPECT_EQ(c.records[2].symbol, 5);
  expect_at(c.records[3], 3, 3, -1, "move");
  EXPECT_EQ(c.records[3].symbol, 0);
  expect_at(c.records[4], 3, 3, -1, "symbol's own move");
  EXPECT_EQ(c.records[4].symbol, 7);
  expect_at(c.records[5], 3, 3, -1, "text's own move");
  EXPECT_EQ(c.records[5].text, std::string(80, 'L'));  // cut to 80
  EXPECT_EQ(c.records[1].text, std::string(80, ' '));

  // A block end with nothing buffered makes no call; a block start while a
  // block is open hands the open one over.
  calls.clear();
  p3zbst();
  p3zben();
  EXPECT_TRUE(calls.empty());
  p3zbst();
  p3zdrw(1, 0, 0, 0, 0);
  p3zbst();
  EXPECT_EQ(calls.size(), 1U);
  p3zben();
  EXPECT_EQ(calls.size(), 1U);

  // Outside blocks a symbol and a text are moves of their own carrying them.
  calls.clear();
  p3zsym(3);
  p3ztxt("  ");  // nothing above a blank: nothing
  p3ztxt("Liquid");
  ASSERT_EQ(calls.size(), 2U);
  EXPECT_EQ(calls[0].records[0].symbol, 3);
  EXPECT_EQ(calls[1].records[0].text, "Liquid");
  EXPECT_EQ(calls[1].text_length, 6);
}

TEST_F(DrawingLayer, FunctionStatementLabelsItsCurveWithoutTheSemicolon) {
  p3zfns("Y=X**2;");
  for (double x : {0.0, 0.5, 1.0}) p3zdrw(x, x * x, 0, 0, 0);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(drawing_layer.ifunp, 1);
  p3zfne();
  ASSERT_EQ(calls.size(), 1U);
  EXPECT_EQ(calls[0].function_flag, 1);
  std::string expected = "Y=X**2";
  expected.push_back('\0');
  expected.resize(80, ' ');
  ASSERT_EQ(calls[0].records.size(), 3U);
  for (const Record& r : calls[0].records) EXPECT_EQ(r.text, expected);
  EXPECT_EQ(drawing_layer.ifunp, 0);
  EXPECT_FALSE(drawing_layer.inblk);
  // A statement of 80 characters or more has no room for the NUL.
  p3zfns(std::string(90, 'F'));
  EXPECT_EQ(drawing_layer.funs, std::string(80, 'F'));
  p3zfne();
}

TEST_F(DrawingLayer, ScheilResultsAreRecordedWithLineTypeThree) {
  cscheil.scheil_on = 1;
  p3zdrw(1, 1, 0, 0, 0);
  p3zbst();
  p3zdrw(2, 2, 0, 0, 0);
  p3zben();
  ASSERT_EQ(calls.size(), 2U);
  for (const Call& c : calls) EXPECT_EQ(c.records.at(0).line_type, 3);
}

// More records than a buffer holds: the full buffer is handed over and
// the block goes on in a new one that starts where the old one ended.
TEST_F(DrawingLayer, AFullBufferIsHandedOverAndTheCurveGoesOn) {
  p3zbst();
  p3zmov(0, 0, 0, 0, 0);
  const i64 draws = kLayerBufferRecords + 9;
  for (i64 k = 1; k <= draws; ++k) p3zdrw(static_cast<double>(k) * 1e-3, 1, 0, 0, 0);
  ASSERT_EQ(calls.size(), 1U);
  EXPECT_EQ(static_cast<i64>(calls[0].records.size()), kLayerBufferRecords);
  p3zben();
  ASSERT_EQ(calls.size(), 2U);
  const std::vector<Record>& rest = calls[1].records;
  ASSERT_EQ(rest.size(), 11U);
  const Record& last_before = calls[0].records.back();
  expect_at(rest[0], last_before.x, last_before.y, -1, "continuation");
  EXPECT_DOUBLE_EQ(rest.back().x, static_cast<double>(draws) * 1e-3);
  i64 total_draws = 0;
  for (const Call& c : calls)
    for (const Record& r : c.records) total_draws += r.move == 0 ? 1 : 0;
  EXPECT_EQ(total_draws, draws);
}

TEST_F(DrawingLayer, WithoutAppendedDataTheInMemoryPlotDrawsNothing) {
  lay_out();
  const PltsizBlock frame = pltsiz;
  const double x0 = pltcom.x0;
  const std::vector<i64> before = post_;
  p3zmak(post());
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(post_recorder.calls.empty());
  EXPECT_EQ(post_, before);
  EXPECT_DOUBLE_EQ(pltsiz.width, frame.width);
  EXPECT_DOUBLE_EQ(pltcom.x0, x0);
}

}  // namespace
}  // namespace vn::testing
