// TP-functions with ranges: quiet entry from database text, entry by
// prompts, deletion, editing, the listing and database forms, and tables.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "rez/rez_fixture.hpp"

namespace vn::testing {
namespace {

constexpr TpNames kTP = {"T", "P"};
constexpr TpDivisors kOne = {1.0, 1.0};

// Fixture for the function tests. It directs input to unit 5 and output to unit 6, where UnitInput
// and UnitCapture take over, and reserves a two-word block whose first word, w[ref], holds the
// reference to the function under test.
class TpFunctionEntry : public RezTest {
 protected:
  void SetUp() override {
    RezTest::SetUp();
    // Copied after the base set-up and put back before the base tear-down, so the base class finds
    // the block as it left it.
    saved_ = sgteio;
    sgteio.input() = 5;
    set_output_unit(6);
    set_error_unit(6);
    wtake(ref, 2, w);
    ASSERT_EQ(code(), 0);
  }
  void TearDown() override {
    sgteio = saved_;
    RezTest::TearDown();
  }

  // Adds up the free list. w[1] heads it, and a free block keeps its link in word 0 and its length
  // in word 1. The difference between two calls gives the words taken or released, which is how
  // the tests find records left behind.
  i64 free_words() const {
    i64 total = 0;
    for (i64 k = w[1]; k > 0 && k < w[2]; k = w[k]) total += w[k + 1];
    return total;
  }
  // Reads a function from database text in quiet mode into word `into`;
  // returns the position reached.
  i64 quiet(const std::string& text, i64 into = 0) {
    std::string line = text;
    i64 pos = 0;
    // The name "*" selects the quiet mode, which reads from the text instead of prompting.
    gsrnew("*", line, pos, kTP, kOne, rezh::kSymbolTable, into == 0 ? ref : into, w);
    return pos;
  }
  // A start position of -1 asks for "$" after each term. Trimming keeps the leading blank, so the
  // expected texts begin with one.
  std::string database_form(i64 func, i64 pos = 1) {
    std::string text(300, ' ');
    gsrlss(func, kTP, 1.0, text, pos, w);
    return std::string(trim_blanks(text));
  }
  std::string listing(i64 func) {
    std::string text(300, ' ');
    i64 pos = 1;
    gsrlst(func, kTP, 1.0, text, pos, w);
    return std::string(trim_blanks(text));
  }
  // With marks set, symbol names are followed by "#".
  std::string expression_text(i64 expr, bool marks = false, i64 pos = 1) {
    std::string text(300, ' ');
    gzwfun(expr, kTP, 1.0, text, pos, marks, w);
    return std::string(trim_blanks(text));
  }

  i64 ref = 0;  // a function reference word

 private:
  SgteioBlock saved_;
};

TEST_F(TpFunctionEntry, QuietEntryWithTwoRanges) {
  const i64 before = free_words();
  quiet("298.15 +T; 700 Y +2*T; 1800 N");
  ASSERT_EQ(code(), 0);
  const i64 rec = w[ref];
  ASSERT_GT(rec, 0);
  // A range record starts with minus the number of ranges m. Then come m expressions, the low
  // limit in word m + 1, and m high limits. The limits are whole hundredths of a kelvin, so 298.15
  // is 29815. For m = 2 that makes 1 + 2 + 3 = 6 words.
  EXPECT_EQ(w[rec], -2);
  EXPECT_EQ(w[rec + 3], 29815);
  EXPECT_EQ(w[rec + 4], 70000);
  EXPECT_EQ(w[rec + 5], 180000);
  // Two expressions of one term (15 words each) and a range record of 6.
  EXPECT_EQ(before - free_words(), 15 + 15 + 6);
  // 500 K lies in the first range and gives T; 1000 K lies in the second and gives 2 * T.
  EXPECT_DOUBLE_EQ(eval(rec, 500.0)[0], 500.0);
  EXPECT_DOUBLE_EQ(eval(rec, 1000.0)[0], 2000.0);
  gsrdel(ref, w);
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(w[ref], 0);
  // Deleting has to release both expressions as well as the range record, or the total would fall
  // short of the start.
  EXPECT_EQ(free_words(), before);
}

TEST_F(TpFunctionEntry, QuietTextsAndTheirRecords) {
  struct Case {
    const char* text;
    i64 word0;      // -m or -(1000+m) for a range record, 0 for a bare expression
    i64 low;        // stored low limit (range records)
    double t;       // evaluated at this temperature (pressure 1e5)
    double value;
  };
  // A range as wide as the usual limits needs no range record, so 298.15 to 6000, or 1 to 10000,
  // leaves a bare expression. A narrower one keeps its limits: 300 to 6000 gives -1. A negative
  // low limit marks pressure, so -1E5 gives -(1000 + 1) = -1001.
  const Case cases[] = {
      {"298.15 -1000+T; 6000 N", 0, 0, 1000.0, 0.0},
      {"298.15-1000+T; 6000 N", 0, 0, 1000.0, 0.0},  // the sign belongs to the expression
      {"1 +T; 10000 N", 0, 0, 400.0, 400.0},
      {"300 +T; 6000 N", -1, 30000, 400.0, 400.0},
      {"-1E5 +P; 1E6 N", -1001, 10, 400.0, 1.0e5},
      {"298.15 +T;700 Y+2*T;1800 N", -2, 29815, 1000.0, 2000.0},  // glued text is mended
      {"298.15 +T; 700 Y +2*T; 700 N", -2, 29815, 500.0, 500.0},  // equal high limit
      {"298.15 0; 6000 N", 0, 0, 500.0, 0.0},
      // Forms of real databases: a range from 0 K, limits left out or
      // empty, a number that is the expression and not a limit.
      {"0 +T; 6000 N", 0, 0, 400.0, 400.0},
      {"0.0 +T; 3000 N", -1, 0, 400.0, 400.0},
      {"+T; N", 0, 0, 400.0, 400.0},
      {"-1000; N", 0, 0, 400.0, -1000.0},
      {"+5+T; N", 0, 0, 400.0, 405.0},
      {",, +2*T; ,, N", 0, 0, 400.0, 800.0},
      {"300 +T; N", -1, 30000, 400.0, 400.0},
  };
  UnitCapture out(6);
  for (const Case& c : cases) {
    reserr();
    quiet(c.text);
    ASSERT_EQ(code(), 0) << c.text;
    const i64 f = w[ref];
    if (c.word0 == 0) {
      // A bare expression has its owner or 0 in word 0, so it is never negative there. A function
      // that is zero may have no record, and then the reference itself is 0.
      EXPECT_TRUE(f == 0 || w[f] >= 0) << c.text;
    } else {
      ASSERT_GT(f, 0) << c.text;
      EXPECT_EQ(w[f], c.word0) << c.text;
      // Recovers the number of ranges: -1001 gives 1 and -2 gives 2. The low limit then lies in
      // word m + 1, here word 2 or 3.
      const i64 m = c.word0 < -1000 ? -c.word0 - 1000 : -c.word0;
      EXPECT_EQ(w[f + m + 1], c.low) << c.text;
    }
    EXPECT_DOUBLE_EQ(eval(f, c.t)[0], c.value) << c.text;
  }
  // The glued text is read after a repair, which leaves no error code but does write these two
  // lines.
  EXPECT_NE(out.text().find(" Function syntax error around \"298.15 +T;700 Y+2*T;\""),
            std::string::npos);
  EXPECT_NE(out.text().find(" Attempting a fix, continuing ..."), std::string::npos);
}

TEST_F(TpFunctionEntry, QuietErrorsEndTheCallWithTheErrorSet) {
  struct Case {
    const char* text;
    i64 code;
    const char* line;  // message quoting the text
  };
  // The first two texts fail on a limit (1265), the third on the expression (1266). In the second
  // one the range up to 700 and its expression have been stored before 600 turns out to be too
  // low, so there is something to release.
  const Case cases[] = {
      {"-5 +T; 6000 N", 1265, " TEMPERATURE MUST BE LARGER THAN ZERO-5 +T; 6000 N"},
      {"298.15 +T; 700 Y +2*T; 600 N", 1265,
       " TEMPERATURE RANGES NOT IN INCREASING ORDER +2*T; 600 N"},
      {"298.15 +T**; 6000 N", 1266, " *** Error reading function from database:"},
  };
  const i64 before = free_words();
  for (const Case& c : cases) {
    reserr();
    // A new capture for each case, so that a message from an earlier text cannot satisfy the
    // check.
    UnitCapture out(6);
    quiet(c.text);
    EXPECT_EQ(code(), c.code) << c.text;
    EXPECT_EQ(w[ref], 0) << c.text;
    EXPECT_NE(out.text().find(c.line), std::string::npos) << out.text();
    // Ranges read before the failure are not left behind.
    EXPECT_EQ(free_words(), before) << c.text;
  }
}

TEST_F(TpFunctionEntry, FifteenRangesAskNoMore) {
  std::string text = "298.15 +1;";
  // Builds high limits from 301 to 315. The first fourteen are followed by "Y" and a new
  // expression, the last by "N".
  for (int i = 1; i <= 15; ++i) {
    text += concat({" ", std::to_string(300 + i), i < 15 ? " Y +1;" : " N"});
  }
  UnitCapture out(6);
  const i64 pos = quiet(text);
  ASSERT_EQ(code(), 0);
  EXPECT_EQ(w[w[ref]], -15);
  // The final "N" is left unread: after the 15th range nothing is asked.
  EXPECT_EQ(text.substr(static_cast<std::size_t>(pos - 1)), " N");
  EXPECT_NE(out.text().find("LAST RANGE!"), std::string::npos);
}

TEST_F(TpFunctionEntry, EntryByPrompts) {
  UnitCapture out(6);
  // Three answers are refused and asked again: 0 as the low limit, "+T**;" as the function, and
  // 200 as a high limit below the 700 already given. What remains is the same function as in the
  // quiet test with two ranges.
  UnitInput in(5, "0\n298.15\n+T**;\n+T;\n700\nY\n+2*T;\n200\n1800\nN\n");
  std::string line(80, ' ');
  i64 pos = 0;
  gsrnew("GFUNC", line, pos, kTP, kOne, rezh::kSymbolTable, ref, w);
  ASSERT_EQ(code(), 0);
  const i64 rec = w[ref];
  ASSERT_GT(rec, 0);
  EXPECT_EQ(w[rec], -2);
  EXPECT_EQ(w[rec + 5], 180000);
  const std::string shown = out.text();
  for (const char* expected :
       {"GFUNC\n", "LOW TEMPERATURE LIMIT /298.15/: ",
        " TEMPERATURE MUST BE LARGER THAN ZERO GFUNC", " PLEASE REENTER FUNCTION FOR GFUNC",
        "FUNCTION: ", "HIGH TEMPERATURE LIMIT /6000/: ",
        " TEMPERATURE RANGES NOT IN INCREASING ORDER GFUNC", "ANY MORE RANGES /N/: "}) {
    EXPECT_NE(shown.find(expected), std::string::npos) << expected;
  }
}

TEST_F(TpFunctionEntry, DeletingClearsTheOwningSymbol) {
  const i64 sym = function("GX", "+T;");
  const i64 before = free_words();
  const i64 expr = w[sym + 3];
  // Word 0 of an expression refers back to the symbol that owns it, and word 3 of the symbol to
  // the expression. Both directions must agree.
  ASSERT_EQ(w[expr], sym);
  // gsrdel takes the number of the word that holds the reference, not the expression itself, so
  // that it can clear that word too.
  gsrdel(sym + 3, w);
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(w[sym + 3], 0);
  // The symbol record stays; the expression (15 words) is released.
  EXPECT_EQ(free_words() - before, 15);
}

TEST_F(TpFunctionEntry, DatabaseFormReadsBack) {
  quiet("298.15 +T; 700 Y +2*T; 1800 N");
  ASSERT_EQ(code(), 0);
  const std::string text = database_form(w[ref]);
  EXPECT_EQ(text, " 298.15 +T; 700 Y$ +2*T; 1800 N$");
  // A second reference word, so the text is read into a new function while the original stays in
  // place.
  i64 again = 0;
  wtake(again, 2, w);
  quiet(text, again);
  ASSERT_EQ(code(), 0);
  EXPECT_EQ(w[w[again]], -2);
  for (i64 k = 1; k <= 5; ++k) EXPECT_EQ(w[w[again] + k] > 0, true);
  EXPECT_EQ(w[w[again] + 5], 180000);
  EXPECT_DOUBLE_EQ(eval(w[again], 1000.0)[0], 2000.0);

  EXPECT_EQ(database_form(0), " 298.15 +0.0;  6000 N$");
  quiet("298.15 -1000+T; 6000 N");
  EXPECT_EQ(database_form(w[ref]), " 298.15 -1000+T;  6000 N$");
  // "$" after every term when asked for.
  EXPECT_EQ(database_form(w[ref], -1), " 298.15 -1000$+T$;  6000 N$");

  // A pressure function is written with its low limit negative, as it is
  // read.
  quiet("-1E5 +P; 1E6 N");
  // The minus sign must be written, because it alone marks the limits as pressures when the text
  // is read again.
  const std::string pressure = database_form(w[ref]);
  EXPECT_EQ(pressure, " -0.10000E+06 +P;  0.10000E+07 N$");
  quiet(pressure, again);
  ASSERT_EQ(code(), 0);
  EXPECT_EQ(w[w[again]], -1001);
}

TEST_F(TpFunctionEntry, ListingForm) {
  quiet("298.15 +T; 700 Y +2*T; 1800 N");
  EXPECT_EQ(listing(w[ref]), "$  298.15<T<  700.00: +T$  700.00<T< 1800.00: +2*T");
  EXPECT_EQ(listing(0), " 0.0");
  quiet("-1E5 +P; 1E6 N");
  EXPECT_EQ(listing(w[ref]), "$ 0.100E+06<P< 0.100E+07: +P");
}

TEST_F(TpFunctionEntry, ExpressionsWrittenAsText) {
  function("A", "+T;");
  function("B", "+2*T;");
  value_symbol("V", 2, 3.0);
  struct Case {
    const char* text;
    const char* written;
  };
  // The written form is normalised: EXP gets an explicit coefficient 1, 0.5 loses its leading
  // zero, and the exponent gets two digits.
  const Case cases[] = {
      {"+3*T**2-5*LN(T)+EXP(-1000*T**(-1));", "+3*T**2-5*LN(T)+1*EXP(-1000*T**(-1))"},
      {"2*A*B;", "+2*A*B"},
      {"V**2*T**12*P;", "+V**2*T**12*P"},
      {"-1000;", "-1000"},
      {"0.5*T**(-12)+1.23456789E-7*P**2;", "+.5*T**(-12)+1.23456789E-07*P**2"},
  };
  for (const Case& c : cases) {
    const i64 expr = compile(c.text);
    ASSERT_EQ(code(), 0) << c.text;
    const std::string back = expression_text(expr);
    EXPECT_EQ(back, c.written) << c.text;
    // The text is compiled again and the values are compared, because two expressions can agree in
    // value though their records differ. For 2*A*B at 900 K that is 2 * 900 * 1800 = 3240000.
    const i64 again = compile(back + ";");
    ASSERT_EQ(code(), 0) << back;
    const auto v1 = eval(expr, 900.0, 2.0e5);
    const auto v2 = eval(again, 900.0, 2.0e5);
    EXPECT_NEAR(v2[0], v1[0], 1e-9 * std::fabs(v1[0]) + 1e-12) << back;
  }
  // A pair whose outer term has the coefficient 0 writes nothing, and an
  // argument of coefficient 0 writes "0", so that the text reads back.
  const i64 zeros = compile("3*T+0*LN(T)-2*T*EXP(0*T);");
  EXPECT_EQ(expression_text(zeros), "+3*T-2*T*EXP(0)");
  const i64 back = compile(expression_text(zeros) + ";");
  ASSERT_EQ(code(), 0);
  // 3 * 700 - 2 * 700 * EXP(0) = 2100 - 1400 = 700. Dropping the EXP(0) factor would leave the
  // value alone, but dropping the whole term would not.
  EXPECT_DOUBLE_EQ(eval(back, 700.0)[0], 700.0);
  EXPECT_DOUBLE_EQ(eval(zeros, 700.0)[0], 700.0);
  EXPECT_EQ(expression_text(compile("2*A*B;"), true), "+2*A#*B#");
  EXPECT_EQ(expression_text(compile("1+T*LN(T);"), false, -1), "+1$+T*LN(T)$");
  std::string text(10, '#');
  i64 pos = 3;
  gzwfun(0, kTP, 1.0, text, pos, false, w);
  // Writing starts at position 3, leaves the two characters before it, and blanks the rest of the
  // buffer. pos then stands just after the text, at 3 + 4 = 7.
  EXPECT_EQ(text, "##+0.0    ");
  EXPECT_EQ(pos, 7);
}

TEST_F(TpFunctionEntry, RangeLimitsInDatabaseText) {
  struct Case {
    double value;
    const char* text;
  };
  // Whole numbers are written without decimals and others with two. Very large and negative values
  // take the exponent form.
  const Case cases[] = {{298.15, " 298.15 "}, {6000.0, " 6000 "},        {50.0, "  50 "},
                        {12345.5, " 12345.50 "}, {2.0e10, "  0.20000E+11 "}, {-1.0, " -0.10000E+01 "}};
  for (const Case& c : cases) {
    std::string text(20, ' ');
    i64 pos = 1;
    writetp(text, pos, c.value);
    const std::string expected = c.text;
    EXPECT_EQ(text.substr(0, expected.size()), expected) << c.value;
    EXPECT_EQ(pos, static_cast<i64>(expected.size())) << c.value;  // on the trailing blank
  }
}

TEST_F(TpFunctionEntry, Tables) {
  UnitCapture out(6);
  // Low limit, high limit, step, then the values. The points are 300, 375 and 450; 525 would pass
  // 500, so there are three values and the high limit is stored as 450.
  std::string line = "300 500 75 1 2 4";
  i64 pos = 0;
  i64 table = 0;
  gzrtbl(line, pos, 2.0, table, w);
  ASSERT_EQ(code(), 0);
  ASSERT_GT(table, 0);
  EXPECT_EQ(w[table + 2], 3);
  EXPECT_DOUBLE_EQ(loadr(table + 4, w), 450.0);
  EXPECT_DOUBLE_EQ(loadr(table + 7, w), 2.0);  // 4 divided by 2

  std::string text(60, ' ');
  pos = 1;
  gzltbl(text, pos, table, w);
  ASSERT_EQ(code(), 0);
  EXPECT_EQ(trim_blanks(text), "300 450 75$ 0.5$ 1$ 2!");
  // The owning symbol's factor scales the values.
  const i64 owner = value_symbol("TB", 4, 3.0);
  // Word 0 of a table refers to its owner, here a symbol with the value 3. The listing multiplies
  // by it: 0.5 becomes 1.5.
  w[table] = owner;
  text.assign(60, ' ');
  pos = 1;
  gzltbl(text, pos, table, w);
  EXPECT_EQ(trim_blanks(text), "300 450 75$ 1.5$ 3$ 6!");
  // Twelve characters cannot hold the listing, which gives an error.
  std::string small(12, ' ');
  pos = 1;
  gzltbl(small, pos, table, w);
  EXPECT_EQ(code(), 1110);
  reserr();

  // The earlier evaluation: linear value, plain slope, second derivative
  // between the neighbouring second differences.
  rez508.tp[0] = 337.5;
  double v[6];
  gzetbl_old(table, 0, v, w);
  EXPECT_DOUBLE_EQ(v[0], 0.75);
  EXPECT_DOUBLE_EQ(v[1], 0.5 / 75.0);
  EXPECT_DOUBLE_EQ(v[3], 0.5 * 0.5 / (75.0 * 75.0));
  EXPECT_EQ(v[2], 0.0);
}

TEST_F(TpFunctionEntry, TableDialogueAsksAgain) {
  UnitCapture out(6);
  // 0.5, 200 and -1 are refused as low limit, high limit and step. The accepted answers 300, 400
  // and 100 give two points, and the value 7 becomes the default offered for the second one.
  UnitInput in(5, "0.5\n300\n200\n400\n-1\n100\n7\n8\n");
  std::string line(80, ' ');
  i64 pos = 0;
  i64 table = 0;
  gzrtbl(line, pos, 1.0, table, w);
  ASSERT_EQ(code(), 0);
  EXPECT_EQ(w[table + 2], 2);
  const std::string shown = out.text();
  for (const char* expected :
       {"LOW LIMIT MUST BE LARGER THAN", "HIGH LIMIT MUST BE LARGER THAN LOW LIMIT",
        "STEP MUST BE LARGER THAN ZERO", "TABLE VALUE AT   300 /0/: ",
        "TABLE VALUE AT   400 /7/: "}) {
    EXPECT_NE(shown.find(expected), std::string::npos) << expected;
  }
}

TEST_F(TpFunctionEntry, EditingKeepsTheBackReference) {
  UnitCapture out(6);
  const i64 sym = function("GE", "+2*T;");
  const i64 old = w[sym + 3];
  {
    // "N" declines entering the ranges again. The edit line then replaces 2 by 5 and ends, so +2*T
    // becomes +5*T, which is 500 at 100 K. The block limits this input to one call.
    UnitInput in(5, "N\nS2@5@E\n");
    gsredt("GE", kTP, kOne, rezh::kSymbolTable, sym + 3, w);
  }
  ASSERT_EQ(code(), 0);
  const i64 fresh = w[sym + 3];
  EXPECT_NE(fresh, old);
  // Editing gives a new expression record, so the link back to the symbol has to be written into
  // it.
  EXPECT_EQ(w[fresh], sym);
  EXPECT_DOUBLE_EQ(eval(fresh, 100.0)[0], 500.0);

  // A range record: the edited range gets the new expression.
  quiet("298.15 +T; 700 Y +2*T; 1800 N");
  {
    // 2 picks the second range and 0 ends the editing. 1000 K lies between 700 and 1800, so the
    // new 3*T shows there.
    UnitInput in(5, "N\nN\n2\nS2@3@E\n0\n");
    gsredt("F", kTP, kOne, rezh::kSymbolTable, ref, w);
  }
  ASSERT_EQ(code(), 0);
  EXPECT_DOUBLE_EQ(eval(w[ref], 1000.0)[0], 3000.0);
  EXPECT_NE(out.text().find("    1    298.15<T<  700.00"), std::string::npos);

  // Re-entering all ranges keeps the symbol linked to its function.
  {
    UnitInput in(5, "Y\n298.15\n+7*T;\n6000\nN\n");
    gsredt("GE", kTP, kOne, rezh::kSymbolTable, sym + 3, w);
  }
  ASSERT_EQ(code(), 0);
  // 298.15 to 6000 leaves a bare expression, so word 0 can hold the owner. In a range record that
  // word is the negative count.
  EXPECT_EQ(w[w[sym + 3]], sym);
  EXPECT_DOUBLE_EQ(eval(w[sym + 3], 100.0)[0], 700.0);

  // Word number 0 is no place for a reference, and the call ends with 1777.
  gsredt("X", kTP, kOne, rezh::kSymbolTable, 0, w);
  EXPECT_EQ(code(), 1777);
}

TEST_F(TpFunctionEntry, LongInputLine) {
  UnitCapture out(6);
  // A line without ";" is continued: "A+", "B+" and "C;" are joined into one text of six
  // characters. The four characters offered below are too few for it, which gives 1269.
  UnitInput in(5, "B+\nC;\n");
  std::string line = "A+";
  i64 pos = 0;
  std::string text(20, ' ');
  gzrlin("TEXT: ", line, pos, text, nohelp);
  ASSERT_EQ(code(), 0);
  EXPECT_EQ(trim_blanks(text), "A+B+C;");
  std::string small(4, ' ');
  line = "A+B+C;";
  pos = 0;
  gzrlin("TEXT: ", line, pos, small, nohelp);
  EXPECT_EQ(code(), 1269);
}

}  // namespace
}  // namespace vn::testing
