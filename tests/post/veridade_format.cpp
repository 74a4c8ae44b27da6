// The EXP language as the drawing pass and the prologue pass read it:
// blocks and their columns, plain point lines, FUNCTION, constants, the
// prologue keywords and the keyword table's abbreviations.
#include "post/veridade_fixture.hpp"
#include "post/veridade_keywords.hpp"

namespace vn::testing {
namespace {

using Format = VeridadeTest;

TEST_F(Format, BlockColumnsGiveThePointsWithTheirFieldsAndDefaultLetters) {
  draw_lines("BLOCK X=C1; Y=C2; GOC=C3,MAW\n1 2\n3 4 D\nBLOCKEND\n");
  ASSERT_EQ(exp_calls.size(), 1u);  // one block, one hand-over
  const auto r = records();
  ASSERT_EQ(r.size(), 2u);
  expect_record(r[0], 1, 2, -1, "empty field: the default MAW moves");
  expect_record(r[1], 3, 4, 0, "field D draws");
}

TEST_F(Format, BlockWithoutGocReadsNoColumnsAndEndCompletesIt) {
  draw_lines("BLOCK X=C1; Y=C2;\n1 2\n3 4\nBLOCKEND\n");
  for (const auto& r : records()) expect_record(r, 0, 0, -1, "no column read");

  draw_lines("BLOCK X=C1; Y=C2; END\n1 2\n3 4\nBLOCKEND\n");
  const auto r = records();
  // Column 3 on is the field; the letters WMAS move and place symbol 1,
  // which gets a move record of its own.
  ASSERT_EQ(r.size(), 4u);
  expect_record(r[0], 1, 2, -1, "first");
  expect_record(r[1], 1, 2, -1, "first symbol");
  expect_record(r[2], 3, 4, -1, "second");
  EXPECT_EQ(r[1].symbol, 1);
  EXPECT_EQ(r[3].symbol, 1);
}

TEST_F(Format, UnreadableColumnKeepsItsPreviousValue) {
  draw_lines("BLOCK X=C2; Y=C3; GOC=C4,MAW\n7 8 9\n1.5 abc 2 D\nBLOCKEND\n");
  const auto r = records();
  ASSERT_EQ(r.size(), 2u);
  expect_record(r[1], 8, 2, 0, "column 2 kept at 8, column 3 read as 2");
}

TEST_F(Format, PlainPointLinesKeepMarkedCoordinatesAndSkipBadOnes) {
  draw_lines("5 5\n1 x D\n\" 2 D\n1 & D\n");
  const auto r = records();
  ASSERT_EQ(r.size(), 3u);
  expect_record(r[0], 5, 5, -1, "the move, recorded by the draw after it");
  expect_record(r[1], 5, 2, 0, "x kept");
  expect_record(r[2], 1, 2, 0, "y kept");
}

TEST_F(Format, FunctionStepsAreAccumulatedToTheEndOfTheRange) {
  draw_lines("FUNCTION Y=X**2; 0 1 4\n");
  ASSERT_EQ(exp_calls.size(), 1u);
  EXPECT_EQ(exp_calls[0].function_flag, 1);
  const auto r = records();
  // The first point moves and places a symbol (its own move record).
  ASSERT_EQ(r.size(), 7u);
  expect_record(r[0], 0, 0, -1, "first point");
  EXPECT_EQ(r[1].symbol, 1);
  for (int k = 1; k < 6; ++k) expect_record(r[k + 1], 0.2 * k, 0.04 * k * k, 0, "point " + std::to_string(k));
  EXPECT_EQ(r[0].text, "Y=X**2");  // the statement labels the curve
}

TEST_F(Format, FunctionWithAnEmptyRangeIsReported) {
  UnitCapture err(error_unit());
  draw_lines("FUNCTION Y=X; 1 1\n");
  const std::string text = err.text() + out_;
  EXPECT_NE(text.find("MIN = MAX in FUNCTION statement"), std::string::npos) << text;
  EXPECT_TRUE(records().empty());
}

TEST_F(Format, ConstantsAreReplacedAndDoublePercentBecomesOne) {
  draw_lines("0 0\n%t0% 1 D\n", "PROLOGUE 1\nCONSTANT T0 298.15\n");
  const auto r = records();
  ASSERT_EQ(r.size(), 2u);
  expect_record(r[1], 298.15, 1, 0, "constant replaced");
  std::string line = "%%5 x";
  pltcfc(line, post());
  EXPECT_EQ(line.substr(0, 4), "%5 x");
  line = "%NOPE% 1";
  pltcfc(line, post());
  EXPECT_EQ(line, "%NOPE% 1");  // an undefined name stays
}

TEST_F(Format, PrologueSetsThePlotRecord) {
  draw_lines("", "PROLOGUE 1\nXTYPE LOG INV\nYTYPE LOG\nGRID ON\nXSCALE 0 100\nTITLE My Title\nFONT x\n");
  EXPECT_EQ(axis_word(psth::kXAxis, paw::kType), 2);
  EXPECT_EQ(axis_word(psth::kYAxis, paw::kType), 1);
  EXPECT_EQ(axis_word(psth::kPlotRecord, plw::kRaster), 1);
  EXPECT_EQ(loadr(post()[psth::kXAxis] + paw::kMax, post()), 100.0);
  EXPECT_EQ(axis_word(psth::kPlotRecord, plw::kFont), 1);  // unreadable: 1
  // The text starts with the blank after the keyword, as written.
  EXPECT_EQ(trim_blanks(loadc(256, post().at(post()[psth::kPlotRecord] + plw::kTitle))), " My Title");
}

TEST_F(Format, AbbreviationsSharedByKeywordsArePointLines) {
  const auto& table = exp_keyword::table();
  struct Case {
    const char* word;
    i64 count, expected;
  } cases[] = {
      {"P", exp_keyword::kDrawingCount, 0},        // PUSH, POP, PAINT, PCFUNCTION
      {"BLOCK", exp_keyword::kDrawingCount, exp_keyword::kBlock},  // full word wins over BLOCKEND
      {"CLIP", exp_keyword::kDrawingCount, exp_keyword::kClip},
      {"XSCALE", exp_keyword::kDrawingCount, 0},   // not a drawing keyword
      {"XSCALE", exp_keyword::kCount, exp_keyword::kXscale},
  };
  for (const auto& c : cases) {
    i64 last = 0;
    const i64 k = ncomp2(c.word, table.data(), c.count, last);
    EXPECT_EQ(k > 0 ? k : 0, c.expected) << c.word;
  }
  // A line that begins with "-" is a point line.
  draw_lines("0 0\n-1 -1 D\n");
  ASSERT_EQ(records().size(), 2u);
  expect_record(records()[1], -1, -1, 0, "negative point");
}

TEST_F(Format, FurtherCurvesOfABlockLeaveTheMainCurveUnbroken) {
  draw_lines("BLOCK X=C1; Y=C2; Y2=C3; GOC=C4,WDA; END\n1 2 3\n2 4 5\nBLOCKEND\n");
  const auto r = records();
  const double expected[][3] = {{1, 2, 0}, {1, 3, -1}, {1, 3, 0}, {1, 2, -1},
                                {2, 4, 0}, {1, 3, -1}, {2, 5, 0}, {2, 4, -1}};
  ASSERT_EQ(r.size(), std::size(expected));
  for (std::size_t k = 0; k < r.size(); ++k)
    expect_record(r[k], expected[k][0], expected[k][1], static_cast<i64>(expected[k][2]), "record " + std::to_string(k));
  // A list that ends at the end of the line prepares no curve letters; the
  // main curve still draws with the block's letters.
  draw_lines("BLOCK X=C1; Y=C2; Y2=C3; GOC=C4,WDA\n1 2 3\n2 4 5\nBLOCKEND\n");
  bool main_drawn = false;
  for (const auto& rec : records()) main_drawn = main_drawn || (rec.x == 2 && rec.y == 4 && rec.move == 0);
  EXPECT_TRUE(main_drawn);
}

TEST_F(Format, DrawlineTakesCompletePairsOnly) {
  draw_lines("DRAWLINE 0 0 1 1 2\nDRAWLINE 5\n");
  const auto r = records();
  ASSERT_EQ(r.size(), 2u);
  expect_record(r[0], 0, 0, -1, "start");
  expect_record(r[1], 1, 1, 0, "end");
}

}  // namespace
}  // namespace vn::testing
