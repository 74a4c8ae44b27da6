// Texts with escape codes in stroke fonts: what is drawn where, and what is
// measured.
#include "text_fixture.hpp"

namespace vn::testing {
namespace {

class TextStringTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    pltprm.character_size = 1.0;
    gssetc(1.0, 0.0);
    gcvpos = {};
    text_log.points.clear();
  }
  void TearDown() override {
    pltprm = {};
    TextTest::TearDown();
  }
  // Device point of the plot point.
  static std::pair<double, double> device(double x, double y) {
    double dx = 0, dy = 0;
    gsrst(x, y, dx, dy);
    return {dx, dy};
  }
  // Measures the text in a field with room for its expansion.
  double measure(const std::string& text) {
    std::string field = text + std::string(40, ' ');
    return gslexp(field);
  }
  void draw(std::string text) { gswexp(text); }
  // The first point of the strokes drawn.
  TextLog::Point first_point() const { return text_log.points.at(0); }
  // A Greek font (font 8) whose "a" is 20 units wide, height unit 8.
  void write_greek() {
    write_font("BGREEK.FON", font_bytes(8, {{'a', {20, {0, 0, 0, 4}}}, {'A', {16, {0, 0, 4, 0}}}}));
  }
};

constexpr double kChar = 9.0 / 8.0;  // font 1 at size 1.0

TEST_F(TextStringTest, MeasuredWidths) {
  write_greek();
  const std::vector<std::pair<std::string, double>> cases = {
      {"H^D3,2^U3,O", 3 * kChar},        // shifts add nothing
      {"A B", 3 * kChar},                // blanks count as 9 units
      {"^UAB", 2 * kChar},
      {"^LA", kChar - 0.3},
      {"^l5A", kChar - 0.5},
      {"^RA", kChar + 0.3},
      {"^M2A", kChar + 2.0},
      {"^^^;^!", 3 * kChar},
      {"A^", kChar},
      {"A!", kChar},
      {"^ZAB", 2 * kChar},               // unknown code: caret and letter dropped
      {"^NAB", 0.0},
      {"^S5A", kChar},                   // the size is tracked, not applied
      {"!aA", 20.0 / 8.0 + kChar},
      {"^IAB;CD;", 2 * kChar},           // the width of the superscript
      {"AB ^UC", 4 * kChar},             // a blank before a code counts
      {"Sizes ^S7smaller", 13 * kChar},
      {"A !a", 2 * kChar + 20.0 / 8.0},  // a blank before "!"
  };
  for (const auto& [text, width] : cases) {
    EXPECT_NEAR(measure(text), width, 1e-12) << text;
    EXPECT_FALSE(error_pending()) << text;
  }
}

TEST_F(TextStringTest, ShiftedCharacterIsDrawnLowerAndTheTextEndsOnTheBaseline) {
  draw("H^D3,2^U3,O");
  // "2" starts with the point (0, 7) of font 1, 0.3 cm below the baseline.
  const auto two = device(kChar, -0.3 + 7.0 / 8.0);
  bool found = false;
  for (const auto& p : text_log.points)
    if (p.operation == 3 && std::abs(p.x - two.first) < 1e-9 && std::abs(p.y - two.second) < 1e-9) found = true;
  EXPECT_TRUE(found);
  EXPECT_NEAR(gcvpos.x, 3 * kChar, 1e-12);
  EXPECT_NEAR(gcvpos.y, 0.0, 1e-12);
}

TEST_F(TextStringTest, ShiftWithoutNumberIsThreeTenthsOfTheSize) {
  for (const std::string text : {"^UA", "^U3A", "^U0A", "^U0,A"}) {
    text_log.points.clear();
    gcvpos = {};
    draw(text);
    const auto origin = device(0.0, 0.3);
    EXPECT_NEAR(first_point().x, origin.first, 1e-12) << text;
    EXPECT_NEAR(first_point().y, origin.second, 1e-12) << text;
  }
}

TEST_F(TextStringTest, SizeCodesScaleTheStrokes) {
  // "A" of font 1: (0,0) then (0,6).
  const std::vector<std::pair<std::string, double>> cases = {
      {"^S5^S5A", 0.25}, {"^S5^S0A", 1.0}, {"^S5^SA", 1.0}, {"^S5A", 0.5}};
  for (const auto& [text, size] : cases) {
    text_log.points.clear();
    gcvpos = {};
    draw(text);
    ASSERT_GE(text_log.points.size(), 2u) << text;
    const auto top = device(0.0, 6.0 * size / 8.0);
    EXPECT_NEAR(text_log.points[1].y, top.second, 1e-12) << text;
    EXPECT_DOUBLE_EQ(gccpar.size_factor, 1.0 / 8.0) << text << ": size given back at the end";
  }
}

TEST_F(TextStringTest, ForwardShiftBeforeALetter) {
  draw("^LA");
  const auto origin = device(0.3, 0.0);
  EXPECT_NEAR(first_point().x, origin.first, 1e-12);
}

TEST_F(TextStringTest, AngleIsResetAtTheEndAlsoWhenMeasuring) {
  draw("^A90AB");
  EXPECT_DOUBLE_EQ(gccpar.cos_angle, 1.0);
  EXPECT_DOUBLE_EQ(gccpar.sin_minus_angle, 0.0);
  gssetc(1.0, 45.0);
  measure("^A90A");
  EXPECT_DOUBLE_EQ(gccpar.cos_angle, 1.0);
  EXPECT_DOUBLE_EQ(gccpar.sin_minus_angle, 0.0);
}

TEST_F(TextStringTest, StackedIndicesExpand) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"x^IAB;CD;y", "x^D5^S7^NCD^U10,AB^D5^S0,y"},    // equal widths: subscript first
      {"^IA;CDE;", "^U5^S7^NA^D10,CDE^U5^S0,"},        // longer subscript advances
      {"^I", "^D5^S7^N$^U10,$^D5^S0,"},                // missing arguments read "$"
      {"^i,B;", "^D5^S7^NB^U10,$^D5^S0,"},
  };
  for (const auto& [text, expanded] : cases) {
    std::string field = text + std::string(40, ' ');
    strexp(field);
    EXPECT_EQ(std::string(nul_ended(field)), expanded) << text;
  }
  std::string tight = "^IAB;CD;";
  strexp(tight);
  EXPECT_EQ(tight.size(), 8u) << "what does not fit the field is lost";
}

TEST_F(TextStringTest, GreekCharacterAndFontCodesReturnToTheFontInForce) {
  write_greek();
  write_font("GOTHEN.FON", font_bytes(8, {{'A', {12, {0, 0, 0, 8}}}}));
  i64 status = 1;
  gsfont(9, status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(gcfont.current_font, 2);
  draw("A!aA^GA^F1A");
  EXPECT_EQ(gcfont.current_font, 2);
  EXPECT_NEAR(measure("A!aA"), (12.0 + 20.0 + 12.0) / 8.0, 1e-12);
  EXPECT_EQ(gcfont.current_font, 2);
  EXPECT_NEAR(measure("^F7A"), 12.0 / 8.0, 1e-12) << "a font that fails falls back";
}

// The run before a code ends with a blank: the next element starts behind
// it, so "Sizes ^S7smaller" does not print "Sizessmaller".
TEST_F(TextStringTest, BlankBeforeACodeKeepsItsPlace) {
  draw("AB ^UC");
  EXPECT_NEAR(gcvpos.x, 4 * kChar, 1e-12);
  EXPECT_NEAR(gcvpos.y, 0.3, 1e-12);
  // The C starts one character width behind the blank: its first point is
  // that of "67" in font 1, (6, 7) units from its origin.
  text_log.points.clear();
  gcvpos = {};
  draw("AB ^UC");
  const auto c_start = text_log.points.at(text_log.points.size() - 8);
  EXPECT_EQ(c_start.operation, 3);
  EXPECT_NEAR(c_start.x, device(3 * kChar + 6.0 / 8.0, 0).first, 1e-12);
}

// A Greek character whose font file is missing is an error, and is not
// drawn in the Latin font instead.
TEST_F(TextStringTest, MissingGreekFontIsAnErrorNotLatin) {
  std::filesystem::remove(folder_ / "fonts" / "BGREEK.FON");
  draw("!a");
  EXPECT_TRUE(error_pending());
  EXPECT_NE(fel2.message.find("BGREEK.FON"), std::string::npos);
  EXPECT_TRUE(text_log.points.empty()) << "no strokes of the Latin a";
  reserr();
  measure("x^F7A");
  EXPECT_TRUE(error_pending()) << "a font code whose file is missing";
}

TEST_F(TextStringTest, PlainStringsKeepTheLineType) {
  gcltyp.type = 3;
  gspstr("AB", 0);
  EXPECT_EQ(gcltyp.type, 3);
  gspstr("AB", 2);
  EXPECT_EQ(gcltyp.type, 3);
  EXPECT_NEAR(gcvpos.x, 2 * kChar, 1e-12);
  EXPECT_NEAR(gslens(std::string_view("AB\0CD", 5), 5), 2 * kChar, 1e-12);
}

TEST_F(TextStringTest, TooLongTextsAndRunsAreCut) {
  EXPECT_NEAR(measure(std::string(1500, 'A')), 1023 * kChar, 1e-9);
  std::string piece;
  const std::string run(300, 'B');
  i64 position = 1;
  dpextr(run, position, 300, piece);
  EXPECT_EQ(piece.size(), 255u);
  EXPECT_EQ(position, 256);
}

TEST_F(TextStringTest, GreekFontOfEachMode) {
  const std::vector<std::pair<i64, i64>> cases = {{0, 8}, {1, 29}, {2, 44}, {3, 18}, {4, 18}};
  for (const auto& [mode, font] : cases) {
    postps.text_mode = mode;
    i64 greek = 0;
    gsgrek(greek);
    EXPECT_EQ(greek, font) << mode;
  }
}

}  // namespace
}  // namespace vn::testing
