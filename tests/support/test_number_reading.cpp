// Reading integers and reals at a position: values, positions left behind,
// error codes and messages.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "support/support.hpp"

namespace vn {
namespace {

class NumberReading : public ::testing::Test {
 protected:
  void SetUp() override { reserr(); }
  void TearDown() override { reserr(); }

  static void expect_error(i64 code, std::string_view name, std::string_view message) {
    EXPECT_EQ(fel1.code, code);
    EXPECT_EQ(trim_blanks(fel2.name), name);
    EXPECT_EQ(trim_blanks(fel2.message), message);
  }
};

struct IntCase {
  const char* text;
  i64 value;     // expected value (0 on the integer readers' errors)
  i64 end_pos;   // position left behind
  i64 code;      // 0 = no error
  const char* message;
};

TEST_F(NumberReading, GetintValuesPositionsAndErrors) {
  const IntCase cases[] = {
      {"2147483647", 2147483647, 11, 0, ""},
      {"2147483648", 0, 11, 1033, "TOO LARGE INTEGER VALUE"},
      {"-2147483647", 0, 12, 1033, "TOO LARGE INTEGER VALUE"},
      {"-2147483646", -2147483646, 12, 0, ""},
      {"NONE", kMissingInt, 5, 0, ""},
      {"  42,x", 42, 5, 0, ""},
      {"\t+7 ", 7, 4, 0, ""},
      {"- 5", 0, 2, 1036, "NO DIGIT"},
      {"+", 0, 2, 1035, "NO DIGIT"},
      {"abc", 0, 1, 1037, "NO DIGIT"},
      {" \t ", 0, 4, 1031, "LINE EMPTY"},
      {"NON", 0, 1, 1037, "NO DIGIT"},
  };
  for (const IntCase& c : cases) {
    SCOPED_TRACE(c.text);
    reserr();
    i64 pos = 1;
    i64 value = 99;
    getint(c.text, pos, value);
    EXPECT_EQ(pos, c.end_pos);
    if (c.code == 0) {
      EXPECT_EQ(fel1.code, 0);
      EXPECT_EQ(value, c.value);
    } else {
      expect_error(c.code, "GETINT", c.message);
      if (c.code != 1031) {
        EXPECT_EQ(value, 0);
      }
    }
  }
}

TEST_F(NumberReading, GetintStopsAtDeclaredLength) {
  i64 pos = 1;
  i64 value = 0;
  getint("123456", pos, value, 3);
  EXPECT_EQ(value, 123);
  EXPECT_EQ(pos, 4);
  // "NONE" must lie wholly within the length.
  pos = 1;
  getint("NONE", pos, value, 3);
  EXPECT_EQ(fel1.code, 1037);
}

struct RealCase {
  const char* text;
  double value;
  i64 end_pos;
  i64 code;
  const char* message;
};

TEST_F(NumberReading, GetrelValuesPositionsAndErrors) {
  const RealCase cases[] = {
      {"1.5E3", 1500.0, 6, 0, ""},
      {"1.5d2,", 150.0, 6, 0, ""},
      {"15E-1", 1.5, 6, 0, ""},
      {"2E-301", 0.0, 7, 0, ""},
      {"1E300", 1e300, 6, 0, ""},
      {"5.", 5.0, 3, 0, ""},
      {".5", 0.5, 3, 0, ""},
      {"-.25", -0.25, 5, 0, ""},
      {"- 5", -5.0, 4, 0, ""},
      {"+ 2.5e+1", 25.0, 9, 0, ""},
      {"NONE", kMissingReal, 5, 0, ""},
      {"1E301", 0, 6, 1039, "EXPONENT TOO LARGE"},
      // A permitted exponent that carries the value past the largest real.
      {"999999999E300", 0, 14, 1039, "EXPONENT TOO LARGE"},
      {"-999999999E300", 0, 15, 1039, "EXPONENT TOO LARGE"},
      {"1E", 0, 3, 1038, "NO DIGITS AFTER EXPONTENTIAL E"},
      {"1E+", 0, 4, 1038, "NO DIGITS AFTER EXPONTENTIAL E"},
      {".", 0, 2, 1037, "DECIMAL POINT WITHOUT DIGITS"},
      {"-.", 0, 3, 1036, "DECIMAL POINT WITHOUT DIGITS"},
      {"+.", 0, 3, 1035, "DECIMAL POINT WITHOUT DIGITS"},
      {"-", 0, 2, 1036, "NO DIGIT"},
      {"+x", 0, 2, 1035, "NO DIGIT"},
      {"E5", 0, 1, 1034, "NO DIGIT"},
      {"   ", 0, 4, 1031, "LINE EMPTY"},
  };
  for (const RealCase& c : cases) {
    SCOPED_TRACE(c.text);
    reserr();
    i64 pos = 1;
    double value = 42.0;
    getrel(c.text, pos, value);
    EXPECT_EQ(pos, c.end_pos);
    if (c.code == 0) {
      EXPECT_EQ(fel1.code, 0);
      EXPECT_DOUBLE_EQ(value, c.value);
    } else {
      expect_error(c.code, "GETREL", c.message);
      EXPECT_EQ(value, 42.0);  // the real reader leaves the value on error
    }
  }
}

TEST_F(NumberReading, LongDigitRunsStayFinite) {
  const std::string many(400, '9');
  i64 pos = 1;
  double value = 0;
  getrel("0." + many, pos, value);
  EXPECT_EQ(fel1.code, 0);
  EXPECT_NEAR(value, 1.0, 1e-12);
  EXPECT_EQ(pos, 403);
  pos = 1;
  i64 ivalue = 5;
  getint(many, pos, ivalue);
  EXPECT_EQ(fel1.code, 1033);
  // 400 whole digits overflow a real: refused by both real readers, the
  // value left as it was.
  for (auto reader : {&getrel, &getfix}) {
    reserr();
    pos = 1;
    value = 42.0;
    reader(many, pos, value, -1);
    expect_error(1039, "GETREL", "EXPONENT TOO LARGE");
    EXPECT_EQ(value, 42.0);
    EXPECT_EQ(pos, 401);
  }
}

TEST_F(NumberReading, GetfixLeavesExponentLetter) {
  i64 pos = 1;
  double value = 0;
  getfix("2E3", pos, value);
  EXPECT_EQ(value, 2.0);
  EXPECT_EQ(pos, 2);
  pos = 1;
  getfix("0.5D", pos, value);
  EXPECT_EQ(value, 0.5);
  EXPECT_EQ(pos, 4);
}

TEST_F(NumberReading, GetremAndGetinmConsumeTrailingComma) {
  i64 pos = 1;
  double value = 0;
  EXPECT_EQ(getrem("3.5,7", pos, value), ',');
  EXPECT_EQ(value, 3.5);
  EXPECT_EQ(pos, 5);

  i64 ivalue = 0;
  pos = 1;
  EXPECT_EQ(getinm("12 ,", pos, ivalue), ' ');
  EXPECT_EQ(ivalue, 12);
  EXPECT_EQ(pos, 3);

  // After a failed read the comma stays.
  pos = 1;
  getinm("x,", pos, ivalue);
  EXPECT_EQ(fel1.code, 1037);
  EXPECT_EQ(pos, 1);
}

TEST_F(NumberReading, OctalAndHexadecimalWords) {
  struct Case {
    bool hex;
    const char* text;
    i64 value;
    i64 end_pos;
  };
  const Case cases[] = {
      {false, "017", 15, 4},
      {false, " 777x", 511, 5},
      {false, "NONE", kMissingInt, 5},
      {true, "FFFFFFFFFFFFFFFF", -1, 17},
      {true, "7F", 127, 3},
      {true, "8", std::numeric_limits<i64>::min(), 2},
      {true, "1A,", 26, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    reserr();
    i64 pos = 1;
    i64 value = 0;
    if (c.hex) {
      gethex(c.text, pos, value);
    } else {
      getoct(c.text, pos, value);
    }
    EXPECT_EQ(fel1.code, 0);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(pos, c.end_pos);
  }

  i64 pos = 1;
  i64 value = 9;
  gethex("ff", pos, value);
  expect_error(1038, "GETHEX", "NO DIGIT");
  EXPECT_EQ(value, 0);
  reserr();
  pos = 1;
  getoct("8", pos, value);
  expect_error(1038, "GETOCT", "NO DIGIT");
  reserr();
  pos = 1;
  getoct("  ", pos, value);
  expect_error(1031, "GETOCT", "LINE EMPTY");
}

TEST_F(NumberReading, SignedAndPlainDigitRuns) {
  i64 pos = 1;
  double value = 0;
  EXPECT_EQ(gps("-12x", pos, value), 0);
  EXPECT_EQ(value, -12.0);
  EXPECT_EQ(pos, 4);
  pos = 1;
  EXPECT_EQ(gps("- 1", pos, value), 1036);  // no blanks after the sign
  pos = 1;
  EXPECT_EQ(gps("x", pos, value), 1037);
  pos = 1;
  EXPECT_EQ(gpn("+1", pos, value), 1034);
  EXPECT_EQ(value, 0.0);
  EXPECT_EQ(pos, 1);
  EXPECT_EQ(fel1.code, 0);  // gps and gpn only return codes
}

TEST_F(NumberReading, Kndex) {
  EXPECT_EQ(kndex("XXABAB", 4, "AB"), 5);
  EXPECT_EQ(kndex("XXABAB", 1, "AB"), 3);
  EXPECT_EQ(kndex("XXABAB", 6, "AB"), 0);
  EXPECT_EQ(kndex("XXABAB", 1, "AB", 3), 0);  // beyond the declared length
}

}  // namespace
}  // namespace vn
