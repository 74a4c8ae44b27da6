// PostScript text: composition of the two-letter codes into the prolog's
// procedures, the widths written into it, and the measurement of composed
// lines from the stored font metrics.
#include <cmath>

#include "text_fixture.hpp"

namespace vn::testing {
namespace {

// Turns widths in the composer's size units into the width `atops` returns: at size 68 one full em
// comes to 68 * 0.0088194 = 0.5997.
constexpr double kCm = 0.008819444444444444;
constexpr i64 kHelvetica = 9;

class PostScriptTextTest : public TextTest {
 protected:
  // The base set-up runs first, so the hardware text mode and the Helvetica font number chosen
  // here are what the tests start from.
  void SetUp() override {
    TextTest::SetUp();
    postps.text_mode = 1;
    gcfont.current_font = kHelvetica;
  }
  // Composes at Helvetica 68; fails the test when the composition fails.
  std::string compose(std::string_view text, double* width = nullptr) {
    std::string composed;
    double w = 0;
    i64 length = 0, font = kHelvetica;
    reserr();
    atops(text, composed, w, length, font, 68.0);
    EXPECT_FALSE(error_pending()) << text;
    if (width != nullptr) *width = w;
    // `atops` reports the used length separately, so the string is cut to it before comparison;
    // anything stored past that length is not part of the result.
    return composed.substr(0, static_cast<std::size_t>(length));
  }
  double line_width(std::string_view line, i64 font = kHelvetica, double size = 100.0) {
    // `exalin` takes the fonts and flags by reference, so it gets fresh locals on each call; no
    // state carries over from one measured line to the next.
    i64 df = font, idf = font, flag_width = 0, flag_read = 0;
    double width = 0;
    exalin(line, size, df, idf, flag_width, flag_read, width);
    EXPECT_EQ(flag_read, 0) << line;
    return width;
  }
  // The prolog text carries widths with two decimals. Expected values go through the same
  // formatting, and through `stod` again wherever the composer calculates on with the rounded
  // number.
  static std::string two(double v) { return fmt_f(v, 6, 2); }
};

// The result starts and ends inside an open PostScript string, so each procedure call is written
// as `)name(`. Parentheses in the text are escaped, and a byte outside ASCII becomes octal: 0xC8 =
// 200 gives `\310`. A `#` with no group to close is plain text, a nested `^UP` switches from `up`
// to `iu`, and the size after `^FS` is written times four (10 gives 40).
TEST_F(PostScriptTextTest, CompositionOfCharactersAndSimpleCodes) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"ab(c)", "ab\\(c\\)"},
      {"x^UP2#", "x)up(2)upe("},
      {"^UPa^UPb##", ")up(a)iu(b)iue()upe("},
      {"^DOa^dob##", ")do(a)id(b)ide()doe("},
      {"a#b$c", "a#b$c"},
      {"^#^$^^^!", "#$^!"},
      {"^CCeA", ")WS(e)SEP(\\222)CCL("},
      {"^CUEE", ")WS(E)SEP(\\230)CCU("},
      {"^CC!aB", ")WS(a)SEP(\\226)CCg("},
      {"\xC8", "\\310"},
      {"!a!(", ")dg(a)dge()dg(\\()dge("},
      {"! x", "! x"},
      {"^_a^_", ")uls(a)ule("},
      {"^LB^QE", ")LB()QE("},
      {"^FO12a", ")WS 12 ndFnt(a"},
      {"^IF 5a", ")WS  5 niFnt(a"},
      {"^FS10x", ")WS  40 rsFnt(x"},
      {"a\tb\fc\x01" "d", "a bc\\231d"},
      {"a\b3b\bxc", "a)WS 3 BS(b)WS 1 BS(xc"},
      {"a\x0f" "101b", "a\\101b"},
      {"a\rb", "a)r(b"},
      {"^PS 1 2 moveto", ")WS  1 2 moveto ("},
      {"a^PS", "a)WS  ("},
  };
  for (const auto& [text, composed] : cases) EXPECT_EQ(compose(text), composed) << text;
}

TEST_F(PostScriptTextTest, SuperscriptIsSentAsOneStringWithItsWidth) {
  std::string text = "x^UP2#";
  gswexp(text);
  EXPECT_EQ(text_log.points.size(), 1u) << "only the move to the pen";
  ASSERT_EQ(text_log.strings.size(), 1u);
  EXPECT_EQ(text_log.strings[0], "x)up(2)upe(");
  EXPECT_EQ(text_log.hardware.back().a1_1, -1.0);
  // The "x" is 0.5 em wide at full size, the raised "2" 0.556 em at three quarters of it: 34 +
  // 28.356 = 62.356 units, about 0.55 after `kCm`. `gslexp` gives the same width divided by the x
  // scale.
  const double expected = (0.5 * 68 + 0.75 * 68 * 0.556) * kCm;
  double width = 0;
  compose("x^UP2#", &width);
  EXPECT_NEAR(width, expected, 1e-12);
  EXPECT_NEAR(gslexp(text), expected / gcdprm.x_scale, 1e-12);
}

TEST_F(PostScriptTextTest, EmptyTextSendsOnlyTheMoveAndMeasuresZero) {
  // The third text starts with a NUL, which ends it although the length passed is 3. `width` is
  // set to 1 before the call so that the zero must have been written by `gspsls`.
  for (std::string text : {std::string(""), std::string(" "), std::string("\0ab", 3)}) {
    text_log = TextLog{};
    gspsps(text, static_cast<i64>(text.size()));
    EXPECT_EQ(text_log.points.size(), 1u);
    EXPECT_TRUE(text_log.strings.empty());
    double width = 1;
    gspsls(text, width, static_cast<i64>(text.size()));
    EXPECT_EQ(width, 0.0);
  }
}

TEST_F(PostScriptTextTest, FractionOffsetsCentreTheShorterLine) {
  // Widths measured at 0.95 of 68 in Helvetica (digits 556).
  const double one = 0.556 * 68 * 0.95, ten = 2 * one;
  // The offset is half the difference of the already rounded widths: 35.92 and 71.84 give 17.96.
  // It comes first when the numerator is shorter and second when the denominator is; equal widths
  // give two plain zeros.
  const double e = std::abs(std::stod(two(one)) - std::stod(two(ten))) / 2;
  EXPECT_EQ(compose("^KV1#10#"),
            concat({")WS ", two(e), " 0 kv(1) ", two(one), " kvm(10) ", two(ten), " kve("}));
  EXPECT_EQ(compose("^KV10#1#"),
            concat({")WS 0 ", two(e), " kv(10) ", two(ten), " kvm(1) ", two(one), " kve("}));
  EXPECT_EQ(compose("^KV1#2#"),
            concat({")WS 0 0 kv(1) ", two(one), " kvm(2) ", two(one), " kve("}));
  // Measured: the wider line, besides the string before it.
  double width = 0;
  compose("a^KV1#10#", &width);
  EXPECT_NEAR(width, (0.556 * 68 + std::stod(two(ten))) * kCm, 1e-9);
}

TEST_F(PostScriptTextTest, SumTakesBothLimitsAndItsPlaceholderShrinks) {
  const double a = 0.556 * 68, b = 0.556 * 68;  // "a" and "b" at size 68 (mode 4: factor 1)
  EXPECT_EQ(compose("^SUa#b#c"),
            concat({")WS ", two(std::stod(two(a)) / 2), " ", two(std::stod(two(b)) / 2),
                    " su(a)sum(b)sue(c"}));
  double width = 0;
  compose("^SUa#b#", &width);
  // The sign alone decides the width here: 0.892 * 68 * 1.4 = 84.92 units, against 37.81 for
  // either limit, and the limits add nothing to it.
  EXPECT_NEAR(width, (0.592 + 0.3) * 68 * 1.4 * kCm, 1e-9) << "the sign, S of Symbol";
}

TEST_F(PostScriptTextTest, RootRotationAndNesting) {
  const std::string root = compose("^SQx#");
  EXPECT_EQ(root, concat({")sq(x) ", two(0.5 * 68), " sqe("}));
  const std::string rotated = compose("^RO90ab^RO0c");
  EXPECT_EQ(rotated, concat({")WS(  90)ro(ab) ", two(2 * 0.556 * 68), " roe(c"}));
  EXPECT_EQ(compose("^RO45a"), concat({")WS(  45)ro(a) ", two(0.556 * 68), " roe("}))
      << "the text's end closes the rotation";
  double width = 0;
  compose("^RO60ab", &width);
  // The width is the rounded string width projected on the horizontal, 75.62 * cos 60 = 37.81
  // units. The short value of pi is deliberate: with full precision the result would differ by
  // about 5e-7, far more than the tolerance.
  EXPECT_NEAR(width, std::stod(two(2 * 0.556 * 68)) * std::cos(60 * 3.14159 / 180) * kCm, 1e-9);
  const std::string nested = compose("^KVa^KVb#c#d#e#");
  EXPECT_EQ(nested.find(")WS 0 "), 0u) << nested;
  EXPECT_NE(nested.find(" kv(a)WS 0 "), std::string::npos) << nested;
  EXPECT_NE(nested.find(" sk(b) "), std::string::npos) << "the second level is a small fraction";
  EXPECT_NE(nested.find(" ske(d) "), std::string::npos) << nested;
}

// The third level is only a warning on the output. `compose` also checks that no error is pending,
// so the composition itself must still succeed.
TEST_F(PostScriptTextTest, ThirdNestedFractionWarns) {
  capture_output();
  compose("^KVa^KVb^KVc#d#e#f#g#");
  const auto lines = captured_lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Warning! You should not nestle more than two ^kv");
}

// An illegal code ends the composition, but `gswexp` still sends the part before it, here "ab",
// and leaves error 1001 pending.
TEST_F(PostScriptTextTest, FailuresSetTheErrorAndDrawWhatWasComposed) {
  capture_output();
  std::string text = "ab^ZZc";
  gswexp(text);
  const auto lines = captured_lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "     ILLEGAL CODE:      ^ZZ");
  EXPECT_EQ(fel1.code, 1001);
  EXPECT_EQ(trim_blanks(fel2.name), "ATOPS");
  EXPECT_EQ(trim_blanks(fel2.message), "Illegal code in text string");
  ASSERT_EQ(text_log.strings.size(), 1u);
  EXPECT_EQ(text_log.strings[0], "ab");

  std::string deep;
  for (int k = 0; k < 51; ++k) deep += "^UP";
  // In order: 51 open levels, an accent letter with no accent, a font code without a number, and a
  // rotation without an angle. `atops` is called directly because `compose` would report the
  // expected error as a failure.
  const std::vector<std::string> failing = {deep, "^CCeZ", "^FOab", "^ROx"};
  for (const auto& f : failing) {
    std::string composed;
    double width = 0;
    i64 length = 0, font = kHelvetica;
    reserr();
    capture_output();
    atops(f, composed, width, length, font, 68.0);
    captured_lines();
    EXPECT_EQ(fel1.code, 1001) << f;
  }
}

// At size 100 a width is the metric times 100, so "AB" is 66.7 + 66.7. A fraction adds the larger
// of the two widths written in the line, 6.00 of 5.00 and 6.00, without measuring "n" or "d".
// Measuring ends at the first `ln`, so the "B" after it does not count.
TEST_F(PostScriptTextTest, MeasuredLines) {
  const std::vector<std::tuple<std::string, i64, double>> cases = {
      {"(AB)ln", kHelvetica, 133.4},
      {"(AB)ln", 5, 120.0},
      {"(W|)ln", 7, 120.0},
      {"(\\(\\101)ln", kHelvetica, 33.3 + 66.7},
      {"( A)ln", kHelvetica, 27.8 + 66.7},
      {"(x)up(2)upe()ln", kHelvetica, 50.0 + 0.75 * 55.6},
      {"(a)WS  9  0.50 0 kv(n) 5.00 kvm(d) 6.00 kve()ln", kHelvetica, 55.6 + 6.0},
      {"(a)WS  9 0 0 kv(n) 6.00 kvm(d) 6.00 kve()ln", kHelvetica, 55.6 + 6.0},
      {"(a)WS  5 ndFnt(A)ln", kHelvetica, 55.6 + 60.0},
      {"(A)WS 200 rsFnt(A)ln", kHelvetica, 66.7 + 133.4},
      {"(A)ln(B)ln", kHelvetica, 66.7},
  };
  for (const auto& [line, font, width] : cases) EXPECT_NEAR(line_width(line, font), width, 1e-9) << line;
}

// A line that cannot be read sets the read flag to -1 but raises no error. The width is 0 even
// where a readable string comes before the stop, as in `(a)zz(b)ln`; the start value -1 shows that
// it was written.
TEST_F(PostScriptTextTest, UnreadableLinesStopWithWhatWasMeasured) {
  const std::vector<std::pair<std::string, double>> cases = {
      {"(AB)", 0.0}, {"(a)zz(b)ln", 0.0}, {"(a)WS  9 0 0 kv(b)ln", 0.0}, {"(a)SEQ(b)ln", 0.0}};
  for (const auto& [line, width] : cases) {
    i64 df = kHelvetica, idf = kHelvetica, flag_width = 0, flag_read = 0;
    double measured = -1;
    exalin(line, 100.0, df, idf, flag_width, flag_read, measured);
    EXPECT_EQ(flag_read, -1) << line;
    EXPECT_NEAR(measured, width, 1e-9) << line;
    EXPECT_FALSE(error_pending()) << line;
  }
}

// A negative font number reads the same metrics as its positive one (-9 gives the 0.667 of font
// 9), and code 10 has the width of a blank. Code 256 is the first past a byte's range and sets the
// error.
TEST_F(PostScriptTextTest, CharacterWidthsFromTheStoredMetrics) {
  const std::vector<std::tuple<i64, i64, double>> cases = {
      {9, 32, 0.278}, {9, 33, 0.278}, {9, 34, 0.355}, {9, 35, 0.556}, {9, 10, 0.278},
      {25, 'A', 0.722}, {25, 'a', 0.444}, {29, 33, 0.274}, {29, 65, 0.987}, {5, 'A', 0.6},
      {-9, 'A', 0.667}};
  for (const auto& [font, code, width] : cases) {
    double w = 0;
    chrlen(font, code, w);
    EXPECT_DOUBLE_EQ(w, width) << font << " " << code;
  }
  double w = 0;
  chrlen(9, 256, w);
  EXPECT_EQ(trim_blanks(fel2.name), "CHRLEN");
  EXPECT_EQ(trim_blanks(fel2.message), "Ascii code out of range.");
}

}  // namespace
}  // namespace vn::testing
