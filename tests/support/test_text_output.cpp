#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "common/test_helpers.hpp"
#include "support/support.hpp"

namespace vn {
namespace {

using namespace vn::testing;

constexpr i64 kUnit = 61;


i64 error_code() {
  i64 code = 0;
  sg2err(code);
  return code;
}

std::string error_message() {
  i64 code = 0;
  std::string name(6, ' ');
  std::string message(60, ' ');
  sg3err(code, name, message);
  return std::string(trim_blanks(name)) + ": " + std::string(trim_blanks(message));
}

class TextOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reserr();
    runacon.graphical = kFalse;
  }
  void TearDown() override { reserr(); }
};

TEST_F(TextOutputTest, NoUnitWritesNothingAndChecksNothing) {
  testing::UnitCapture out(kUnit);
  wrice(0, 1, "ABC DEF");
  mwrice(-1, 50, 10, "ABC DEF");
  awrice(0, 50, 50, 10, '/', "ABC DEF");
  std::string text = "A/B/C";
  bwrice(0, 10, 10, 5, '/', text);
  EXPECT_EQ(text, "A/B/C");
  EXPECT_EQ(out.text(), "");
  EXPECT_FALSE(error_pending());
}

TEST_F(TextOutputTest, MarginErrors) {
  testing::UnitCapture out(kUnit);
  mwrice(kUnit, 30, 20, "TEXT");
  EXPECT_EQ(error_message(), "MWRICE: LEFT MARGIN EXCEEDS RIGHT MARGIN");
  EXPECT_EQ(error_code(), 1050);
  reserr();
  awrice(kUnit, 0, 30, 20, '/', "TEXT");
  EXPECT_EQ(error_message(), "AWRICE: LEFT MARGIN EXCEEDS RIGHT MARGIN");
  reserr();
  std::string text = "A/B";
  cwrice(kUnit, 20, 0, 20, '/', text);
  EXPECT_EQ(error_message(), "CWRICE: OUTPUT RECORD OF ZERO LENGTH");
  EXPECT_EQ(error_code(), 1777);
  EXPECT_EQ(out.text(), "");
}

TEST_F(TextOutputTest, WriceBreaksAtBlanksBeforeTheMargin) {
  const std::string text =
      "LIST OF PHASES WITH THEIR CONSTITUENTS AND THE SUBLATTICE SITES OF EACH ONE";
  testing::UnitCapture out(kUnit);
  wrice(kUnit, 20, text);
  const auto lines = lines_of(out.text());
  ASSERT_GT(lines.size(), 3u);
  std::string joined;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    EXPECT_LE(lines[k].size(), 20u) << lines[k];
    // The margin, then (on continuation lines) the break blank.
    EXPECT_EQ(lines[k].substr(0, k == 0 ? 1 : 2), k == 0 ? " " : "  ") << lines[k];
    EXPECT_NE(lines[k][k == 0 ? 1 : 2], ' ') << lines[k];
    joined += lines[k].substr(1);
  }
  EXPECT_EQ(joined, text);
}

TEST_F(TextOutputTest, WriceKeepsNumbersAndNamesWhole) {
  const std::string text =
      "PARAMETER G(FCC_A1,CR:VA;0) 298.15 -1572.94+157.643*T-26.908*T*LN(T)"
      " +1.89435E-03*T**2 -1.47721E-06*T**3 +139250*T**(-1); 2.5 1.0E+05 N REF1";
  testing::UnitCapture out(kUnit);
  wrice(kUnit, 20, text);
  const auto lines = lines_of(out.text());
  ASSERT_GT(lines.size(), 4u);
  std::string joined;
  for (const auto& line : lines) {
    EXPECT_LE(line.size(), 20u) << line;
    for (char c : line) {
      if (c != ' ') joined.push_back(c);
    }
  }
  std::string expected;
  for (char c : text) {
    if (c != ' ') expected.push_back(c);
  }
  EXPECT_EQ(joined, expected);
  for (const char* piece : {"1.89435E-03", "-1.47721E-06", "2.5", "1.0E+05", "FCC_A1", "157.643",
                            "298.15", "G(FCC_A1", "LN(T"}) {
    bool whole = false;
    for (const auto& l : lines) whole = whole || l.find(piece) != std::string::npos;
    EXPECT_TRUE(whole) << piece;
  }
}

TEST_F(TextOutputTest, TextWithoutBreaksFillsTheLine) {
  const std::string text(45, 'X');
  {
    testing::UnitCapture out(kUnit);
    wrice(kUnit, 20, text);
    const auto lines = lines_of(out.text());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], concat({" ", std::string(19, 'X')}));
    EXPECT_EQ(lines[1], concat({" ", std::string(19, 'X')}));
    EXPECT_EQ(lines[2], concat({" ", std::string(7, 'X')}));
  }
  {
    testing::UnitCapture out(kUnit);
    awrice(kUnit, 0, 0, 20, '/', text);
    const auto lines = lines_of(out.text());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].size(), 21u);
    EXPECT_EQ(lines[2], concat({" ", std::string(5, 'X')}));
  }
  {
    // Margins of left + 1 and indent + 1 blanks.
    testing::UnitCapture out(kUnit);
    awrice(kUnit, 2, 5, 20, '/', text);
    const auto lines = lines_of(out.text());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "   " + std::string(18, 'X'));
    EXPECT_EQ(lines[1], "      " + std::string(15, 'X'));
    EXPECT_EQ(lines[2], "      " + std::string(12, 'X'));
  }
}

TEST_F(TextOutputTest, AwriceSeparatorsAndSigns) {
  {
    // A separator ends a line; an empty piece writes nothing.
    testing::UnitCapture out(kUnit);
    awrice(kUnit, 0, 3, 30, '/', "/FIRST PIECE/SECOND//THIRD");
    EXPECT_EQ(out.text(), " FIRST PIECE\n    SECOND\n    THIRD\n");
  }
  {
    // A sign opens the next line; a comma or blank ends its own line;
    // a sign after "E" or "(" is never a break.
    testing::UnitCapture out(kUnit);
    awrice(kUnit, 0, 0, 16, '/', "AAAA+BBBBBB+CC(-1)+1E-5*T,DDDDDDDD");
    EXPECT_EQ(out.text(), " AAAA+BBBBBB\n +CC(-1)\n +1E-5*T,\n DDDDDDDD\n");
  }
  {
    // awrice2 does not break at signs, so the line takes R characters.
    testing::UnitCapture out(kUnit);
    awrice2(kUnit, 0, 0, 16, '/', "AAAA+BBBBBB+CC(-1)+1E-5*T,DDDDDDDD");
    EXPECT_EQ(out.text(), " AAAA+BBBBBB+CC(-\n 1)+1E-5*T,\n DDDDDDDD\n");
  }
}

TEST_F(TextOutputTest, BwriceAndCwriceUseOnlyNeededSeparators) {
  // The width fits two of the three pieces: the first separator is not a
  // break, the second is.
  {
    std::string text = "AAA/BBB/CCC";
    testing::UnitCapture out(kUnit);
    bwrice(kUnit, 0, 0, 9, '/', text);
    EXPECT_EQ(text, "AAA BBB/CCC");
    EXPECT_EQ(out.text(), " AAA BBB\n CCC\n");
  }
  {
    std::string text = "AAA/BBB/CCC";
    testing::UnitCapture out(kUnit);
    cwrice(kUnit, 0, 0, 9, '/', text);
    EXPECT_EQ(text, "AAABBB/CCC ");
    EXPECT_EQ(lens(text), 10);
    EXPECT_EQ(out.text(), " AAABBB\n CCC\n");
  }
  {
    // Everything fits: no separator is needed; a trailing one is blanked.
    std::string text = "AA/BB/CC/";
    testing::UnitCapture out(kUnit);
    bwrice(kUnit, 0, 0, 40, '/', text);
    EXPECT_EQ(text, "AA BB CC ");
    EXPECT_EQ(out.text(), " AA BB CC\n");
  }
  {
    // A last piece that ends exactly at the width does not fit: it goes
    // to the next line at its separator, never split inside.
    std::string text = "X(A,V)=1/X(B,V)=2";
    testing::UnitCapture out(kUnit);
    bwrice(kUnit, 0, 0, 17, '/', text);
    EXPECT_EQ(out.text(), " X(A,V)=1\n X(B,V)=2\n");
  }
  {
    std::string text = "X(A,V)=1/X(B,V)=2";
    testing::UnitCapture out(kUnit);
    bwrice(kUnit, 0, 0, 18, '/', text);
    EXPECT_EQ(out.text(), " X(A,V)=1 X(B,V)=2\n");
  }
  EXPECT_FALSE(error_pending());
}

TEST_F(TextOutputTest, WrinumLayouts) {
  struct Case {
    double value;
    i64 digits;
    i64 plus;
    const char* expected;
  };
  const Case cases[] = {
      {123456.0, 4, 0, "1.235E+05"},
      {0.000015, 4, 0, "1.5E-05"},
      {0.05, 6, 0, ".05"},
      {123.456, 6, 0, "123.456"},
      {2.5, 6, 0, "2.5"},
      {100.0, 6, 0, "100"},
      {-2.0e10, 4, 0, "-2E+10"},
      {0.0, 4, 1, "+0"},
      {0.0, 4, 0, "0"},
      {7.25, 4, 1, "+7.25"},
      {-0.001234, 3, 0, "-.00123"},
      {1.0 / 3.0, 20, 0, ".333333333333333"},
      {1.0e100, 4, 0, "1+100"},
      {2.5e-120, 2, 0, "2.5-120"},
      {9.9999, 3, 0, "10"},      // rounding adds a leading digit
      {99.999, 2, 0, "1E+02"},
      {298.15, 10, 0, "298.15"},
      // Near the largest double the digit count is taken without overflow.
      {1.7976931348623157e308, 6, 0, "1.79769+308"},
      {-1.7976931348623157e308, 3, 1, "-1.8+308"},
  };
  for (const Case& c : cases) {
    std::string line(30, '.');
    i64 pos = 3;
    wrinum(line, pos, c.digits, c.plus, c.value);
    const std::string expected = c.expected;
    EXPECT_EQ(line.substr(2, expected.size()), expected) << c.value;
    EXPECT_EQ(pos, 3 + static_cast<i64>(expected.size())) << c.value;
    EXPECT_EQ(line.substr(0, 2), "..");
    EXPECT_EQ(line[2 + expected.size()], '.');
  }
  EXPECT_FALSE(error_pending());
}

// The form a user types again keeps the letter of a three-digit exponent;
// every other number is written as wrinum writes it.
TEST_F(TextOutputTest, WrinumLetteredKeepsTheExponentLetter) {
  struct Case {
    double value;
    i64 digits;
    const char* expected;
  };
  const Case cases[] = {{1.0e-300, 10, "1E-300"},        {2.5e-120, 2, "2.5E-120"},
                        {-1.25e250, 3, "-1.25E+250"}, {1.0e100, 4, "1E+100"},
                        {0.000015, 4, "1.5E-05"},        {298.15, 10, "298.15"}};
  for (const Case& c : cases) {
    std::string line(30, ' ');
    i64 pos = 1;
    wrinum_lettered(line, pos, c.digits, 0, c.value);
    EXPECT_EQ(trim_blanks(line), c.expected) << c.value;
    EXPECT_EQ(pos, 1 + static_cast<i64>(std::string(c.expected).size())) << c.value;
    i64 at = 1;
    double back = 0.0;
    getrel(line, at, back);
    EXPECT_NEAR(back, c.value, 0.06 * std::fabs(c.value)) << c.value;
  }
  EXPECT_FALSE(error_pending());
}

TEST_F(TextOutputTest, WrinumAtTheLineEnd) {
  // position + digits beyond the line: error, nothing written, position kept.
  std::string line(10, ' ');
  i64 pos = 7;
  wrinum(line, pos, 4, 0, 1.5);
  EXPECT_EQ(error_message(), "WRINUM: OVERFLOW IN OUTPUT FORMAT");
  EXPECT_EQ(error_code(), 1268);
  EXPECT_EQ(pos, 7);
  EXPECT_EQ(line, std::string(10, ' '));
  reserr();

  // It fits by the digit count, but the exponent part runs past the end:
  // only what fits is written; the position still moves past the number.
  pos = 4;
  wrinum(line, pos, 6, 0, 1.234567e20);
  EXPECT_FALSE(error_pending());
  EXPECT_EQ(line, "   1.23457");
  EXPECT_EQ(pos, 4 + 11);
}

TEST_F(TextOutputTest, WrmdLayouts) {
  struct Case {
    double value;
    const char* expected;
  };
  const Case cases[] = {
      {0.0, "0"},
      {12345.0, "12345"},
      {-5.0, "-5"},
      {1.0e8, "100000000"},
      {3.25, " 3.25000000"},
      {-1234.5, "-1234.50000"},
      {0.5, " 5.00000000E-01"},
      {-2.0e9, "-2.00000000E+09"},
  };
  for (const Case& c : cases) {
    std::string text(20, '#');
    wrmd(c.value, text);
    EXPECT_EQ(text, fixed_width(c.expected, 20)) << c.value;
  }
  std::string short_text(4, '#');
  wrmd(12345.0, short_text);
  EXPECT_EQ(short_text, "1234");
}

TEST_F(TextOutputTest, Wrihex) {
  std::string t16(16, ' ');
  wrihex(t16, 255);
  EXPECT_EQ(t16, "00000000000000FF");
  std::string t2(2, ' ');
  wrihex(t2, 255);
  EXPECT_EQ(t2, "00");
  std::string t20(20, '*');
  wrihex(t20, -2);
  EXPECT_EQ(t20, "FFFFFFFFFFFFFFFE****");
  std::string t3(3, ' ');
  wrihex(t3, static_cast<i64>(0x1AB0000000000000ULL));
  EXPECT_EQ(t3, "1AB");
}

TEST_F(TextOutputTest, Fdmtp) {
  std::string content(10, '?');
  i64 pos = 2;
  fdmtp("F(A(B)C)D", pos, content);
  EXPECT_FALSE(error_pending());
  EXPECT_EQ(content, "A(B)C     ");
  EXPECT_EQ(pos, 9);

  for (const auto& [text, message] :
       {std::pair<std::string, std::string>{"(A((B)", "FDMTP: TOO MANY ("},
        {"(A(B)", "FDMTP: NO MATCHING )"}}) {
    reserr();
    std::string c(5, '?');
    i64 p = 1;
    fdmtp(text, p, c);
    EXPECT_EQ(error_message(), message);
    EXPECT_EQ(error_code(), 1235);
    EXPECT_EQ(p, 1);
    EXPECT_EQ(c, "?????");
  }
  reserr();
  i64 p0 = 0;
  fdmtp("(A)", p0, content);
  EXPECT_EQ(p0, 0);
  EXPECT_FALSE(error_pending());
}

TEST_F(TextOutputTest, Fisepa) {
  struct Case {
    const char* text;
    i64 start;
    i64 expected;
  };
  const Case cases[] = {
      {"ABC_1 D", 0, 5},
      {"gas#2 x", 0, 3},     // lower case counts as letters
      {"A(B)", 1, 1},        // no name after the start
      {"AB   ", 0, 3},       // the run reaches the end (length by lens + 1)
      {"X:", 1, 1},
  };
  for (const Case& c : cases) {
    i64 pos = -99;
    fisepa(c.text, c.start, pos);
    EXPECT_EQ(pos, c.expected) << c.text;
  }
}

TEST_F(TextOutputTest, UntabAndCpsstr) {
  std::string t = "\tX" + std::string(20, ' ');
  untab(t);
  EXPECT_EQ(t.substr(0, 9), "        X");
  EXPECT_EQ(t.size(), 22u);

  std::string two = "AB\tC\tD" + std::string(20, ' ');
  untab(two);
  EXPECT_EQ(two.substr(0, 17), "AB      C       D");

  std::string far(130, 'x');
  far[84] = '\t';
  untab(far);
  EXPECT_EQ(far[84], ' ');
  EXPECT_EQ(far[85], 'x');

  std::string s = "A  B   C";
  i64 len = 8;
  cpsstr(s, len);
  EXPECT_EQ(len, 5);
  EXPECT_EQ(s.substr(0, 5), "A B C");
  EXPECT_EQ(s.size(), 8u);

  std::string s2 = "AB   ";
  i64 len2 = 5;
  cpsstr(s2, len2);
  EXPECT_EQ(len2, 2);

  std::string s3 = "A B";
  i64 len3 = 3;
  cpsstr(s3, len3);
  EXPECT_EQ(len3, 3);
  EXPECT_EQ(s3, "A B");

  // Tabs are expanded first: A, blanks to the stop at 8, then B.
  std::string s4 = "A\tB" + std::string(10, ' ');
  i64 len4 = 13;
  cpsstr(s4, len4);
  EXPECT_EQ(len4, 3);
  EXPECT_EQ(s4.substr(0, 3), "A B");
}

}  // namespace
}  // namespace vn
