// Formula trees: compiling, evaluating, writing back and deleting, with the
// symbol lists fixed and filled by the compiler, and the multi-line reader.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "support/support.hpp"

namespace vn {
namespace {

using testing::UnitCapture;
using testing::UnitInput;

class Expressions : public ::testing::Test {
 protected:
  static constexpr i64 kWords = 20'000;

  void SetUp() override {
    reserr();
    saved_ = sgteio;
    sgteio.input() = 5;
    set_output_unit(6);
    set_error_unit(6);
    words_.assign(kWords, 0);
    w = Ws(words_.data());
    winit(kWords, 0, w);
    ASSERT_EQ(fel1.code, 0);
    free_at_start_ = free_words();
  }
  void TearDown() override {
    sgteio = saved_;
    reserr();
  }

  i64 free_words() const {
    i64 total = 0;
    for (i64 k = w[1]; k > 0 && k < w[2]; k = w[k]) total += w[k + 1];
    return total;
  }

  // Compiles against the fixed list A, B, C, X; 0 with the error left set.
  i64 compile(std::string_view text) {
    i64 pos = 1;
    i64 root = 0;
    i64 used = 0;
    putfun(text, pos, 4, names, addresses, root, used, w);
    return root;
  }
  std::string written(i64 root) {
    std::string line(200, ' ');
    i64 pos = 1;
    wrtfun(line, pos, root, names, w);
    return line.substr(0, static_cast<std::size_t>(pos - 1));
  }

  Ws w;
  std::vector<std::string> names{"A     ", "B     ", "C     ", "X     "};
  std::vector<i64> addresses = std::vector<i64>(4, 0);
  const std::vector<double> values{2.0, 3.0, 4.0, 0.5};
  i64 free_at_start_ = 0;

 private:
  std::vector<i64> words_;
  SgteioBlock saved_;
};

TEST_F(Expressions, PrecedenceAndValues) {
  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {
      {"A-B-C", -5.0},          {"A/B/C", 2.0 / 12.0},      {"A*B+C", 10.0},
      {"A+B*C", 14.0},          {"(A+B)*C", 20.0},          {"A-(B-C)", 3.0},
      {"A**B**C", std::pow(2.0, 81.0)},                     {"A*B**2", 18.0},
      {"A+B*C*X**A", 5.0},      {"-A**2", -4.0},            {"-X", -0.5},
      {"2*(-3)", -6.0},         {" ( ( A ) ) * B ", 6.0},   {"2.5E1/A", 12.5},
      {"A+SQRT(C)*B", 8.0},     {"SQRT(C**2)", 4.0},        {"LOG10(100)", 2.0},
      {"ABS(-3)", 3.0},         {"SIGN(0)", 1.0},           {"HS(0)", 1.0},
      {"HS(-X)", 0.0},          {"(-8)**(1/3)", 0.0},       {"0**2", 0.0},
      {"C**X", 2.0},            {"A*(B+C)*X", 7.0},         {"A-B+C", 3.0},
      // A closed group or function call lets a further power follow; it
      // still associates to the right, however deep the power lies.
      {"A*B**(C)**X", 18.0},    {"A+B*C**(X)**A", 2.0 + 3.0 * std::pow(4.0, 0.25)},
      {"A+B*C**SQRT(X)**A", 2.0 + 3.0 * std::pow(4.0, 0.5)},
  };
  for (const Case& c : cases) {
    const i64 root = compile(c.text);
    ASSERT_EQ(fel1.code, 0) << c.text;
    EXPECT_DOUBLE_EQ(evalf(root, values, w), c.value) << c.text;
  }
}

TEST_F(Expressions, SpecialFunctions) {
  // The rational approximation of the error function is not exactly odd at
  // zero, and the Ivantsov function switches to its series above 8.5.
  const i64 erf0 = compile("ERF(0)");
  EXPECT_NEAR(evalf(erf0, values, w), 1e-9, 1e-9);
  EXPECT_NE(evalf(erf0, values, w), 0.0);
  EXPECT_NEAR(evalf(compile("ERF(1)"), values, w), std::erf(1.0), 3e-7);
  const double x = 9.0;
  const double series = evalf(compile("IVAN(9)"), values, w);
  EXPECT_NEAR(series, std::sqrt(M_PI * x) * std::exp(x) * std::erfc(std::sqrt(x)), 5e-4);
  EXPECT_NEAR(evalf(compile("IVAN(1)"), values, w),
              std::sqrt(M_PI) * std::exp(1.0) * std::erfc(1.0), 1e-6);
  EXPECT_NEAR(evalf(compile("BSUM(0.5)"), values, w), 7.0 / 8.0 * 1.2020569 / 31.006198, 1e-6);
  ASSERT_EQ(fel1.code, 0);
}

TEST_F(Expressions, WrittenBackAndCompiledAgain) {
  struct Case {
    const char* text;
    const char* back;
  };
  const Case cases[] = {
      {"A-(B-C)", "A- (B-C ) "},
      {"A/(B/C)", "A/ (B/C ) "},
      {"-X", "-X "},
      {"A-B-C", "A-B-C "},
      {"A**B**C", "A** (B**C ) "},
      {"(A*B)**C", " (A*B )**C "},
      {"2*(-3)", "2* (-3 ) "},
      {"SQRT(X)+1", " SQRT(X )+1 "},
      {"A*(B+C)", "A* (B+C ) "},
      {"0.25*X", ".25*X "},
      // A zero is written wherever it is not the sign of a leading minus,
      // so that the text compiles again.
      {"0*X", "0*X "},
      {"X+0", "X+0 "},
      {"A+(-X)", "A+0-X "},
      {"A*(0-X)", "A* (-X ) "},
      {"A+B*C**(X)**A", "A+B*C** (X**A ) "},
  };
  for (const Case& c : cases) {
    const i64 root = compile(c.text);
    ASSERT_EQ(fel1.code, 0) << c.text;
    const std::string back = written(root);
    EXPECT_EQ(back, c.back) << c.text;
    const i64 again = compile(back);
    ASSERT_EQ(fel1.code, 0) << back;
    EXPECT_DOUBLE_EQ(evalf(again, values, w), evalf(root, values, w)) << back;
  }
  EXPECT_EQ(written(0), "0");
}

TEST_F(Expressions, ZeroFormulaAndPositions) {
  i64 pos = 1;
  i64 root = 7;
  i64 used = 9;
  putfun("0;A", pos, 4, names, addresses, root, used, w);
  EXPECT_EQ(fel1.code, 0);
  EXPECT_EQ(root, 0);
  EXPECT_EQ(pos, 3);  // one past the ";"
  EXPECT_EQ(used, 0);
  EXPECT_EQ(evalf(root, values, w), 0.0);
  EXPECT_EQ(free_words(), free_at_start_);
  // A root below 0 holds no tree either: its value is 0, without an error.
  EXPECT_EQ(evalf(-7, values, w), 0.0);
  EXPECT_EQ(fel1.code, 0);

  pos = 1;
  putfun("A+B", pos, 4, names, addresses, root, used, w);
  EXPECT_EQ(pos, 5);  // two past the end of the text
  EXPECT_EQ(used, 4);

  pos = 3;
  putfun("X=;", pos, 4, names, addresses, root, used, w);
  EXPECT_EQ(root, 0);
  EXPECT_EQ(pos, 4);
}

TEST_F(Expressions, Errors) {
  struct Case {
    const char* text;
    i64 code;
  };
  const std::string deep(21, '(');
  UnitCapture out(6);  // the refused power is reported at once
  const Case cases[] = {
      {"2*-3", 1051},        {"X+A**B**C", 1058}, {"A**B**C**D", 1058}, {"A+", 1052},
      {"A*(B+", 1052},       {"(A", 1050},        {"A)", 1056},         {"A+Q", 1053},
      {"SQRT (X)", 1053},    {"FOO(X)", 1053},    {"A B", 1051},        {"2*)", 1051},
      {deep.c_str(), 1055},
  };
  for (const Case& c : cases) {
    reserr();
    const i64 root = compile(c.text);
    EXPECT_EQ(fel1.code, c.code) << c.text;
    EXPECT_EQ(root, 0) << c.text;
    // Nothing of the failed compilation stays in the workspace.
    EXPECT_EQ(free_words(), free_at_start_) << c.text;
  }
  EXPECT_NE(out.text().find("1058 IN NYBIN: ILLEGAL CODE VALUE"), std::string::npos);
  reserr();
  compile("A $ B");
  EXPECT_EQ(std::string(trim_blanks(fel2.message)), " ILLEGAL CHARACTER \"$\" IN POSITION  3");
}

TEST_F(Expressions, SevenCharacterNameNeverMatches) {
  std::vector<std::string> list{"ABCDEFG", "ABCDEF"};
  std::vector<i64> addr(2, 0);
  i64 pos = 1;
  i64 root = 0;
  i64 used = 0;
  putfun("ABCDEFG", pos, 2, list, addr, root, used, w);
  EXPECT_EQ(fel1.code, 1053);
  reserr();
  pos = 1;
  putfun("ABCDEF", pos, 2, list, addr, root, used, w);
  EXPECT_EQ(fel1.code, 0);
  EXPECT_EQ(w[root], 1);  // the first entry matches on its first six characters
}

TEST_F(Expressions, SharedSymbolNodeIsCountedAndReleased) {
  const i64 root = compile("A*A+A");
  ASSERT_EQ(fel1.code, 0);
  const i64 node = addresses[0];
  ASSERT_GT(node, 0);
  EXPECT_EQ(w[node], 1);
  EXPECT_EQ(w[node + 3], 3);
  EXPECT_EQ(addresses[1], 0);
  EXPECT_DOUBLE_EQ(evalf(root, values, w), 6.0);
  i64 r = root;
  delfun(r, w);
  EXPECT_EQ(fel1.code, 0);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(free_words(), free_at_start_);
}

TEST_F(Expressions, FillingList) {
  std::vector<std::string> list(3, std::string(20, ' '));
  std::vector<i64> addr(3, 0);
  i64 pos = 1;
  i64 root = 0;
  i64 used = 0;
  putfun("x(liquid,cr)*T+T/acr(c).t", pos, -3, list, addr, root, used, w);
  ASSERT_EQ(fel1.code, 0);
  EXPECT_EQ(used, 3);
  EXPECT_EQ(trim_blanks(list[0]), "X(LIQUID,CR)");
  EXPECT_EQ(trim_blanks(list[1]), "T");
  EXPECT_EQ(trim_blanks(list[2]), "ACR(C).T");
  EXPECT_EQ(w[addr[1] + 3], 2);  // T is one node, linked twice
  const std::vector<double> v{0.5, 1000.0, 4.0};
  EXPECT_DOUBLE_EQ(evalf(root, v, w), 0.5 * 1000.0 + 1000.0 / 4.0);
  std::string line(60, ' ');
  i64 at = 1;
  wrtfun(line, at, root, list, w);
  EXPECT_EQ(line.substr(0, static_cast<std::size_t>(at - 1)), "X(LIQUID,CR)*T+T/ACR(C).T ");

  // A compound name is a new entry every time: the list overflows.
  pos = 1;
  putfun("Y(A)+Y(A)+Y(A)+Y(A)", pos, -3, list, addr, root, used, w);
  EXPECT_EQ(fel1.code, 1054);
  reserr();
  // With a filling list a blank before "(" leaves an unexpected "(".
  pos = 1;
  putfun("SQRT (X)", pos, -3, list, addr, root, used, w);
  EXPECT_EQ(fel1.code, 1051);
}

TEST_F(Expressions, CorruptTreeIsAnErrorNotACrash) {
  i64 node = 0;
  wtake(node, 3, w);
  w[node] = 9;  // no such operator
  w[node + 1] = node;
  w[node + 2] = node;
  EXPECT_EQ(evalf(node, values, w), 0.0);
  EXPECT_EQ(fel1.code, 1058);
  reserr();
  w[node] = 1;  // a cycle
  evalf(node, values, w);
  EXPECT_EQ(fel1.code, 1058);
}

TEST_F(Expressions, WriterReportsAFullLine) {
  const i64 root = compile("A+B*C");
  std::string line(4, ' ');
  i64 pos = 1;
  wrtfun(line, pos, root, names, w);
  EXPECT_EQ(fel1.code, 1268);
  EXPECT_EQ(line, "A+B*");
}

TEST_F(Expressions, MultiLineFormula) {
  UnitCapture out(6);
  UnitInput in(5, "C\n-1;\n");
  std::string line = "A+B*";
  i64 pos = 0;
  std::string text(40, ' ');
  gzrfun("FORMULA: ", line, pos, text, nohelp);
  ASSERT_EQ(fel1.code, 0);
  EXPECT_EQ(trim_blanks(text), "A+B*C-1;");
  EXPECT_EQ(out.text(), "& & ");

  // A blank prompt never reads a line.
  line = "A+B";
  pos = 0;
  gzrfun("", line, pos, text, nohelp);
  ASSERT_EQ(fel1.code, 0);
  EXPECT_EQ(trim_blanks(text), "A+B;");

  std::string small(5, ' ');
  line = "A+B+C;";
  pos = 0;
  gzrfun("F: ", line, pos, small, nohelp);
  EXPECT_EQ(fel1.code, 1057);
}

TEST_F(Expressions, ArgumentPrompt) {
  const std::vector<std::string> args{"T  ", "P"};
  std::string line(30, '#');
  i64 pos = 0;
  putprp("GM  ", 2, args, line, pos);
  EXPECT_EQ(trim_blanks(line), "GM(T,P)=");
  EXPECT_EQ(pos, 8);
  putprp("GM", 0, args, line, pos);
  EXPECT_EQ(trim_blanks(line), "GM=");
  EXPECT_EQ(pos, 4);
}

}  // namespace
}  // namespace vn
