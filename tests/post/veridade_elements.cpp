// The drawing elements on the recording device: the letters of a point,
// symbols and point texts, named strings, arrows and PAINT.
#include <cmath>

#include "post/veridade_fixture.hpp"

namespace vn::testing {
namespace {

// Sets the placement and text offset in exsize to zero, after the base set-up has laid out the
// workspace, so that a text record can be compared with the very coordinates of its data point.
class Elements : public VeridadeTest {
 protected:
  void SetUp() override {
    VeridadeTest::SetUp();
    exsize.placement = 0;
    exsize.text_offset = 0.0;
  }
};

TEST_F(Elements, RelativeWorldPointsAddToTheCurrentPoint) {
  // The first line has no letter and so only moves; its record appears with the draw that follows.
  // The second adds its increment: 2 + 1 = 3 for x, 3 + 0 = 3 for y.
  draw_lines("2 3\n1 0 RD\n");
  const auto r = records();
  ASSERT_EQ(r.size(), 2u);
  expect_record(r[0], 2, 3, -1, "start");
  expect_record(r[1], 3, 3, 0, "relative increment");
  // The current point holds the absolute sum, not the increment, so a further relative line would
  // start from 3 3.
  EXPECT_DOUBLE_EQ(excurr.x, 3.0);
  EXPECT_DOUBLE_EQ(excurr.y, 3.0);
}

TEST_F(Elements, SymbolNumbersFollowTheirS) {
  // MSA: symbol A (10), and the A makes the point absolute after a relative
  // one; MS3 symbol 3; a default SB is symbol 11 and collects no spline.
  draw_lines("1 1 R\n4 4 MSA\n5 5 MS3\nBLOCK X=C1; Y=C2; GOC=C3,WDSB\n6 6\n7 7\nBLOCKEND\n");
  const auto r = records();
  ASSERT_EQ(r.size(), 4u);
  // If the R of the line before still held, 4 4 would be added to the current point instead of
  // standing as written.
  expect_record(r[0], 4, 4, -1, "absolute despite the earlier R");
  EXPECT_EQ(r[0].symbol, 10);
  EXPECT_EQ(r[1].symbol, 3);
  expect_record(r[2], 6, 6, 0, "SB draws at once");
  EXPECT_EQ(r[2].symbol, 11);
  expect_record(r[3], 7, 7, 0, "second point drawn");
}

TEST_F(Elements, PointTextAfterASymbolStartsWithABlankAndEndsBeforeSemicolon) {
  // The apostrophe opens the text and the semicolon closes it, so "rest" is not drawn. The first
  // line gives two records, one for the symbol and one for its text; the second gives the text
  // alone.
  draw_lines("1 1 MS3'Label one;rest\n2 2 M'plain\n");
  const auto r = records();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].symbol, 3);
  EXPECT_EQ(r[1].text, " Label one");
  EXPECT_EQ(r[2].text, "plain");
  expect_record(r[2], 2, 2, -1, "text at its point");
}

TEST_F(Elements, NamedStringsAreSubstituted) {
  // The blank after TEXT belongs to the text. ZZ has two blanks before it: the one written in the
  // line and the one left in place of the tilde.
  draw_lines("STRING AL Al2O3\nSTRING CU Cu\nTEXT ~AL,X ~CU ~ZZ\n");
  const auto r = records();
  ASSERT_EQ(r.size(), 1u);
  // The comma after a name is dropped, another character stays; an unknown
  // name leaves a blank and the name.
  EXPECT_EQ(r[0].text, " Al2O3X Cu  ZZ");
}

TEST_F(Elements, ArrowsHaveTheirHeads) {
  // Half the default head width and the head length along the shaft. On the arrow from 1 1 to 5 1
  // the barbs end at x = 4.5 and y = 1.175 or 0.825. Each barb starts with a move to the tip, and
  // the shaft comes last. "= 0.7" gives the full width, hence 1 + 0.35 and 1 - 0.35.
  const double w = 0.35 / 2, l = 0.5;
  struct Case {
    const char* options;
    std::vector<std::array<double, 3>> expected;  // x, y, move
  } cases[] = {
      {"", {{5, 1, -1}, {5 - l, 1 + w, 0}, {5, 1, -1}, {5 - l, 1 - w, 0}, {1, 1, -1}, {5, 1, 0}}},
      {" REV", {{1, 1, -1}, {1 + l, 1 - w, 0}, {1, 1, -1}, {1 + l, 1 + w, 0}, {5, 1, -1}, {1, 1, 0}}},
      {" DOU",
       {{5, 1, -1}, {5 - l, 1 + w, 0}, {5, 1, -1}, {5 - l, 1 - w, 0}, {1, 1, -1}, {1 + l, 1 + w, 0},
        {1, 1, -1}, {1 + l, 1 - w, 0}, {1, 1, -1}, {5, 1, 0}}},
      {" = 0.7", {{5, 1, -1}, {5 - l, 1.35, 0}, {5, 1, -1}, {5 - l, 0.65, 0}, {1, 1, -1}, {5, 1, 0}}},
  };
  for (const auto& c : cases) {
    draw_lines(std::string("ARROW 1 1 5 1") + c.options + "\n");
    const auto r = records();
    ASSERT_EQ(r.size(), c.expected.size()) << c.options;
    for (std::size_t k = 0; k < r.size(); ++k)
      expect_record(r[k], c.expected[k][0], c.expected[k][1], static_cast<i64>(c.expected[k][2]),
                    std::string(c.options) + " record " + std::to_string(k));
  }
}

TEST_F(Elements, AnArrowWithEqualEndsDrawsNothing) {
  // The recorder still holds the pen calls of the set-up, and draw_lines empties exp_calls only.
  post_recorder.calls.clear();
  draw_lines("ARROW 2 2 2 2\nARROW 2 2 2 2 OUT FIL DOU\n");
  EXPECT_TRUE(records().empty());
  // Equal ends give a length of zero, and dividing by it would yield NaN or infinity. The raw pen
  // calls are searched as well, since such a value could reach the device without a record.
  EXPECT_FALSE(std::any_of(post_recorder.calls.begin(), post_recorder.calls.end(),
                           [](const PenCall& c) { return !std::isfinite(c.x) || !std::isfinite(c.y); }));
}

TEST_F(Elements, PaintSendsGrayLevelsAndPatterns) {
  i64 pos = 1;
  pspain("t 2", pos);
  // A gray level of 2 is sent as 1.00, the largest setgray takes; 0.3 below passes unchanged.
  EXPECT_NE(exp_passed.find("gsave closepath   1.00 setgray fill grestore newpath"), std::string::npos)
      << exp_passed;
  // exp_passed grows with each character the driver receives, so it is emptied before each call;
  // otherwise a search could find the output of the call before.
  exp_passed.clear();
  pos = 1;
  pspain("t 0.3", pos);
  EXPECT_NE(exp_passed.find("closepath   0.30 setgray"), std::string::npos) << exp_passed;

  exp_passed.clear();
  pos = 1;
  pspain("M OPAQ", pos);
  const std::string m = exp_passed;
  EXPECT_NE(m.find("/HEX<5555555555555555555555555555555555555555555555555555555555555555>ST"),
            std::string::npos)
      << m;
  // The white ground must come before the pattern, as later PostScript paint covers what lies
  // beneath it.
  EXPECT_LT(m.find("1.0 setgray fill grestore"), m.find("true PAINT"));
  // Opaque holds for the next PAINT lines until TRAN.
  exp_passed.clear();
  pos = 1;
  pspain("E", pos);
  EXPECT_NE(exp_passed.find("1.0 setgray fill grestore"), std::string::npos);
  exp_passed.clear();
  pos = 1;
  // TRAN already holds for the line that carries it: the white fill is gone and only the pattern
  // is sent.
  pspain("E TRAN", pos);
  EXPECT_EQ(exp_passed.find("1.0 setgray fill grestore"), std::string::npos);
  EXPECT_NE(exp_passed.find("/HEX<8888888844444444222222221111111188888888444444442222222211111111>ST"),
            std::string::npos);
}

TEST_F(Elements, SymbolAndTextIntoAnEmptyBlockGetTheirOwnMove) {
  draw_lines("3 3\nBLOCK X=C1; Y=C2; GOC=C3,MAW\nTEXT HELLO\nBLOCKEND\n");
  ASSERT_EQ(exp_calls.size(), 1u);
  ASSERT_EQ(exp_calls[0].records.size(), 1u);
  EXPECT_EQ(exp_calls[0].records[0].move, -1);
  EXPECT_EQ(exp_calls[0].records[0].text, " HELLO");
}

TEST_F(Elements, NormalisedPointsAreFractionsOfTheFrame) {
  draw_lines("0 0\n0.5 0.25 ND\n");
  const auto r = records();
  ASSERT_EQ(r.size(), 2u);
  expect_record(r[1], 0.5, 0.25, 0, "recorded as fractions");
  // The record keeps the fractions, while the device position is scaled by the 10 by 10 frame: 0.5
  // * 10 = 5 and 0.25 * 10 = 2.5.
  EXPECT_DOUBLE_EQ(gcvpos.x, 5.0);
  EXPECT_DOUBLE_EQ(gcvpos.y, 2.5);
}

}  // namespace
}  // namespace vn::testing
