#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "rez/rez_fixture.hpp"

namespace vn::testing {
namespace {

using TpFunctions = RezTest;

struct StoredTerm {
  i64 tpow;
  i64 ppow;
  i64 code;
  i64 sym;
  double coef;
};

std::vector<StoredTerm> terms(Ws w, i64 expr) {
  std::vector<StoredTerm> out;
  for (i64 k = 0; k < w[expr + 1]; ++k) {
    const i64 at = expr + 10 + 5 * k;
    out.push_back({w[at], w[at + 1], w[at + 2], w[at + 3], loadr(at + 4, w)});
  }
  return out;
}

TEST_F(TpFunctions, TermCodes) {
  const i64 counter = w[rezh::kChangeCounter];
  i64 pos = 1;
  i64 expr = 0;
  const std::string_view text = "+3*T**2-5*LN(T)+EXP(-1000*T**(-1));";
  gzcfun(text, pos, {"T", "P"}, 1.0, rezh::kSymbolTable, expr, w);
  ASSERT_EQ(code(), 0);
  ASSERT_GT(expr, 0);
  EXPECT_EQ(pos, static_cast<i64>(text.size()));  // on the ";"
  EXPECT_EQ(w[rezh::kChangeCounter], counter + 1);
  EXPECT_TRUE(testb(2, w.at(expr + 3)));
  const auto t = terms(w, expr);
  ASSERT_EQ(t.size(), 5U);
  const i64 codes[] = {1, 21, 11, 31, 11};
  const i64 tpows[] = {2, 1, 0, -1, 0};
  const double coefs[] = {3.0, 1.0, -5.0, -1000.0, 1.0};
  for (std::size_t k = 0; k < 5; ++k) {
    EXPECT_EQ(t[k].code, codes[k]) << k;
    EXPECT_EQ(t[k].tpow, tpows[k]) << k;
    EXPECT_DOUBLE_EQ(t[k].coef, coefs[k]) << k;
    EXPECT_EQ(t[k].sym, 0) << k;
  }
}

TEST_F(TpFunctions, RtlnpRecord) {
  i64 index = 0;
  i64 rtlnp = 0;
  i64 r = 0;
  ixnamx("RTLNP   ", rezh::kSymbolTable, index, rtlnp, w);
  ixnamx("R       ", rezh::kSymbolTable, index, r, w);
  ASSERT_EQ(code(), 0);
  EXPECT_TRUE(testb(3, w.at(rtlnp + 2)));
  EXPECT_TRUE(testb(1, w.at(r + 2)));
  const i64 expr = w[rtlnp + 3];
  EXPECT_EQ(w[expr], rtlnp);  // back reference
  const auto t = terms(w, expr);
  ASSERT_EQ(t.size(), 2U);
  EXPECT_EQ(t[0].code, 21);
  EXPECT_EQ(t[0].ppow, 1);
  EXPECT_DOUBLE_EQ(t[0].coef, 1.0e-5);
  EXPECT_EQ(t[1].code, 5012);
  EXPECT_EQ(t[1].tpow, 1);
  EXPECT_EQ(t[1].sym, r);
  EXPECT_NEAR(eval(expr, 1000.0, 1.0e5)[0], 0.0, 1e-9);
  const auto v = eval(expr, 1000.0, 2.0e5);
  EXPECT_NEAR(v[0], 8.31451 * 1000.0 * std::log(2.0), 1e-9);
  EXPECT_NEAR(v[2], 8.31451 * 1000.0 / 2.0e5, 1e-12);
}

TEST_F(TpFunctions, ProductOfTwoFunctions) {
  function("A", "T;");
  function("B", "2;");
  const i64 expr = compile("2*A*B;");
  const auto t = terms(w, expr);
  ASSERT_EQ(t.size(), 2U);
  EXPECT_EQ(t[0].code, 43);
  EXPECT_EQ(t[1].code, 13);
  EXPECT_DOUBLE_EQ(eval(expr, 300.0)[0], 1200.0);
  // Also without the closing ";".
  EXPECT_DOUBLE_EQ(eval(compile("2*A*B"), 300.0)[0], 1200.0);
}

// LN, LOG or EXP of a number with a further factor after it, as mobility
// databases write an activation term, is a number factor of its term, and
// blanks may stand around the "*"; a function of a number that ends its
// term is still the sub-term it was.
TEST_F(TpFunctions, FunctionsOfNumbersAsFactors) {
  const double t = 1200.0;
  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {
      {"-205872 + 8.314 * LOG(4.889E-05) * T;", -205872.0 + 8.314 * std::log(4.889e-05) * t},
      {"-2.56655 * 8.314 * T;", -2.56655 * 8.314 * t},
      {"LN(2)*T*3;", std::log(2.0) * t * 3.0},
      {"2*EXP( 1.5 )*T**2;", 2.0 * std::exp(1.5) * t * t},
  };
  for (const Case& c : cases) {
    reserr();
    const i64 expr = compile(c.text);
    ASSERT_EQ(code(), 0) << c.text << " " << message();
    ASSERT_GT(expr, 0) << c.text;
    EXPECT_NEAR(eval(expr, t)[0], c.value, 1e-12 * std::abs(c.value)) << c.text;
  }
  // One term, its coefficient the product.
  const auto one = terms(w, compile("8.314*LOG(4.889E-05)*T;"));
  ASSERT_EQ(one.size(), 1U);
  EXPECT_EQ(one[0].tpow, 1);
  EXPECT_DOUBLE_EQ(one[0].coef, 8.314 * std::log(4.889e-05));
  // Ending its term, LN(2) keeps its sub-term.
  EXPECT_EQ(terms(w, compile("3*LN(2);")).size(), 2U);
}

// A real number after "*" multiplies the coefficient of its term, as real
// database files write it ("8.769*0.001*T**2").
TEST_F(TpFunctions, NumbersAsFactors) {
  function("A", "T;");
  function("B", "2;");
  struct Case {
    const char* text;
    double divisor;
    double t;
    double value;
  };
  const double t = 1000.0;
  const Case cases[] = {
      {"-407760+0.692*T+8.769*0.001*T**2;", 1.0, t, -407760.0 + 0.692 * t + 8.769e-3 * t * t},
      {"-407760+0.692*T+8.769*0.001*T**2;", 2.0, t, (-407760.0 + 0.692 * t + 8.769e-3 * t * t) / 2},
      {"2*3;", 1.0, t, 6.0},
      {"T*1E3*2;", 1.0, t, 2000.0 * t},
      {"A*0.5*T;", 1.0, t, 0.5 * t * t},
      {"2*A*0.25*B*3;", 1.0, t, 2.0 * 0.25 * 3.0 * t * 2.0},
      {"LN(4*0.5*T);", 1.0, t, std::log(2.0 * t)},
      {"3*EXP(-1000*0.5*T**(-1));", 1.0, t, 3.0 * std::exp(-500.0 / t)},
  };
  for (const Case& c : cases) {
    reserr();
    const i64 expr = compile(c.text, c.divisor);
    ASSERT_EQ(code(), 0) << c.text << " " << message();
    ASSERT_GT(expr, 0) << c.text;
    EXPECT_NEAR(eval(expr, c.t)[0], c.value, 1e-12 * std::abs(c.value)) << c.text;
  }
  // The product is one stored coefficient: 8.769*0.001*T**2 is one term.
  const auto stored = terms(w, compile("8.769*0.001*T**2;"));
  ASSERT_EQ(stored.size(), 1U);
  EXPECT_EQ(stored[0].tpow, 2);
  EXPECT_EQ(stored[0].code, 1);
  EXPECT_DOUBLE_EQ(stored[0].coef, 8.769 * 0.001);
}

// Forms of real databases: blanks after "*", a real exponent of integral
// value in parentheses, and LN or EXP of an expression of several terms,
// which is compiled as a function of its own that the sub-term refers to.
TEST_F(TpFunctions, FormsOfRealDatabases) {
  function("G", "2*T;");
  struct Case {
    const char* text;
    double divisor;
    double value;  // at 500 K
  };
  const double t = 500.0;
  const double einstein = t * std::log(std::exp(95.82831 / t) - 1.0);
  const Case cases[] = {
      {"-0.0007 * T**(2.0)-118.47637 * T * LOG(T) + 590527.0 * T**(-1.0);", 1.0,
       -0.0007 * t * t - 118.47637 * t * std::log(t) + 590527.0 / t},
      {"3.2404446864*T*LN(EXP(95.82831*T**(-1)) - 1.0);", 1.0, 3.2404446864 * einstein},
      {"3.2404446864*T*LN(EXP(95.82831*T**(-1)) - 1.0);", 2.0, 3.2404446864 * einstein / 2.0},
      {"EXP(LN(T) + 1);", 1.0, t * std::exp(1.0)},
      {"2*LN(G + 3 * T**(-1)*1E3) + 1;", 1.0, 2.0 * std::log(2.0 * t + 3000.0 / t) + 1.0},
      {"LN(-1.0E-5*P + T**(2.0)*2);", 1.0, std::log(-1.0 + 2.0 * t * t)},
  };
  for (const Case& c : cases) {
    reserr();
    const i64 expr = compile(c.text, c.divisor);
    ASSERT_EQ(code(), 0) << c.text << " " << message();
    ASSERT_GT(expr, 0) << c.text;
    EXPECT_NEAR(eval(expr, t)[0], c.value, 1e-12 * std::abs(c.value)) << c.text;
  }
  // The Einstein term's derivatives by central differences.
  const i64 expr = compile("T*LN(EXP(95.82831*T**(-1)) - 1.0);");
  const double h = 1e-3;
  const double d1 = (eval(expr, t + h)[0] - eval(expr, t - h)[0]) / (2 * h);
  const double d2 = (eval(expr, t + h)[0] - 2 * eval(expr, t)[0] + eval(expr, t - h)[0]) / (h * h);
  EXPECT_NEAR(eval(expr, t)[1], d1, 1e-7);
  EXPECT_NEAR(eval(expr, t)[3], d2, 1e-5);
  // A real exponent that is not an integer, and a ";" inside the
  // parentheses, stay errors.
  for (const auto& [text, error] : std::vector<std::pair<const char*, i64>>{
           {"T**(2.5);", 1266}, {"LN(T + 1;", 1261}, {"LN(EXP(T) - 1;", 1261}}) {
    reserr();
    EXPECT_EQ(compile(text), 0) << text;
    EXPECT_EQ(code(), error) << text;
  }
  reserr();
}

TEST_F(TpFunctions, EmptyAndConstantExpressions) {
  for (const char* text : {"0;", "0.0*T;", ";", "", "   "}) {
    EXPECT_EQ(compile(text), 0) << text;
    EXPECT_EQ(code(), 0) << text;
  }
}

TEST_F(TpFunctions, ConstantRecord) {
  const i64 expr = compile("-1000;", 2.0);
  ASSERT_GT(expr, 0);
  EXPECT_EQ(w[expr + 1], 0);
  EXPECT_DOUBLE_EQ(loadr(expr + 4, w), -500.0);
  // The record was cut to 5 words: the words behind it are free again.
  i64 next = 0;
  wtake(next, 105, w);
  EXPECT_EQ(next, expr + 5);
  EXPECT_DOUBLE_EQ(eval(expr, 500.0)[0], -500.0);
}

TEST_F(TpFunctions, SyntaxErrors) {
  struct Case {
    const char* text;
    i64 code;
  };
  const Case cases[] = {{"LN(T;", 1261}, {"LN(T", 1261}, {"2*T 3;", 1263}, {"2*;", 1264}, {"2*.;", 1264},
                        {"A**51;", 1620}, {"T**;", 1266}, {"EXP T;", 1267}, {"T**(2;", 1266},
                        {"2*A*B*C;", 1263}, {"LN(T)*2;", 1263}, {"t;", 1263}};
  for (const Case& c : cases) {
    reserr();
    EXPECT_EQ(compile(c.text), 0) << c.text;
    EXPECT_EQ(code(), c.code) << c.text;
  }
  reserr();
  // A failed compilation gives its record back.
  const i64 free_before = w[1];
  compile("LN(T;");
  EXPECT_EQ(w[1], free_before);
  reserr();
  i64 pos = 1;
  i64 expr = 0;
  gzcfun("2*T 3;", pos, {"T", "P"}, 1.0, rezh::kSymbolTable, expr, w);
  EXPECT_EQ(pos, 5);  // at the 3
  reserr();
}

TEST_F(TpFunctions, TermLimit) {
  std::string text;
  for (int k = 1; k <= 21; ++k) text += concat({"+", std::to_string(k), "*T**", std::to_string(k)});
  text += ";";
  const i64 expr = compile(text);
  EXPECT_EQ(code(), 1262);
  ASSERT_GT(expr, 0);
  EXPECT_EQ(w[expr + 1], 20);
  reserr();
  // Exactly 20 terms followed by ";" reach the limit as well.
  std::string twenty;
  for (int k = 1; k <= 20; ++k) twenty += "+T**" + std::to_string(k);
  EXPECT_GT(compile(twenty), 0);
  EXPECT_EQ(code(), 0);
  EXPECT_GT(compile(twenty + ";"), 0);
  EXPECT_EQ(code(), 1262);
  reserr();
}

TEST_F(TpFunctions, UndefinedFunctionIsZero) {
  const i64 expr = compile("3*NOTYET+2;");
  ASSERT_EQ(code(), 0);
  i64 index = 0;
  i64 sym = 0;
  ixnamx("NOTYET  ", rezh::kSymbolTable, index, sym, w);
  ASSERT_EQ(code(), 0);
  EXPECT_TRUE(testb(3, w.at(sym + 2)));
  EXPECT_TRUE(testb(6, w.at(sym + 2)));
  EXPECT_EQ(w[sym + 3], 0);
  EXPECT_DOUBLE_EQ(eval(expr, 800.0)[0], 2.0);
  // An abbreviation of an existing name refers to it.
  const i64 abbr = compile("RTL;");
  EXPECT_EQ(terms(w, abbr)[0].sym, w[w[rezh::kSymbolTable] + 2 + 1]);
}

TEST_F(TpFunctions, SpecialValues) {
  EXPECT_NEAR(eval(compile("LN(0);"), 500.0)[0], -32.2362, 1e-4);
  EXPECT_NEAR(eval(compile("EXP(1000);"), 500.0)[0], 1e36, 1e22);
  EXPECT_DOUBLE_EQ(eval(compile("P**(-1);"), 500.0, 0.0)[0], 1e30);

  UnitCapture messages(62);
  set_error_unit(62);
  const auto v = eval(compile("LN(-5);"), 500.0);
  set_error_unit(0);
  EXPECT_DOUBLE_EQ(v[0], 100.0);
  EXPECT_DOUBLE_EQ(v[1], 0.0);
  EXPECT_EQ(code(), 0);
  EXPECT_NE(messages.text().find("WARNING: Logarithm of negative number in REZ parameter"),
            std::string::npos);
}

TEST_F(TpFunctions, ZeroSymbolToNegativePower) {
  value_symbol("V", 2, 0.0);
  EXPECT_DOUBLE_EQ(eval(compile("V**2*T;"), 500.0)[0], 0.0);
  EXPECT_EQ(code(), 0);
  eval(compile("V**(-1);"), 500.0);
  EXPECT_EQ(code(), 1299);
  reserr();
  function("Z", "0*T;");
  eval(compile("Z**(-2);"), 500.0);
  EXPECT_EQ(code(), 1299);
  reserr();
}

TEST_F(TpFunctions, RangeSelection) {
  const i64 low = compile("1;");
  const i64 high = compile("2;");
  const i64 ranges = t_ranges({298.15, 700.0, 1800.0}, {low, high});
  struct Case {
    double t;
    i64 expr;
    i64 flag;
  };
  const Case cases[] = {{700.0, high, 0},   {699.99, low, 0}, {297.5, low, 0},
                        {250.0, low, -1},   {2000.0, high, 1}, {298.15, low, 0},
                        {1799.99, high, 0}, {1800.0, high, 1}};
  for (const Case& c : cases) {
    const double tp[2] = {c.t, 1e5};
    puttp(tp, w);
    sg593.flag = 99;
    i64 f = ranges;
    gsrsel(f, w);
    EXPECT_EQ(f, c.expr) << c.t;
    EXPECT_EQ(sg593.flag, c.flag) << c.t;
  }
  // Other references are left alone, and the flag too.
  sg593.flag = 99;
  i64 f = low;
  gsrsel(f, w);
  EXPECT_EQ(f, low);
  f = 0;
  gsrsel(f, w);
  EXPECT_EQ(f, 0);
  EXPECT_EQ(sg593.flag, 99);
}

TEST_F(TpFunctions, NestingDepth) {
  // F11 is a constant; each Fk refers to F(k+1).
  function("F11", "3;");
  for (int k = 10; k >= 1; --k) {
    const std::string next = concat({"F", std::to_string(k + 1)});
    function(concat({"F", std::to_string(k)}), concat({"2*", next, "+1;"}));
  }
  auto ref = [&](int k) {
    i64 index = 0;
    i64 sym = 0;
    ixnamx(fixed_width(concat({"F", std::to_string(k)}), 8), rezh::kSymbolTable, index, sym, w);
    return w[sym + 3];
  };
  // F02 reaches F11 at the 10th level: 2*(...)+1 nine times over 3.
  EXPECT_DOUBLE_EQ(eval(ref(2), 500.0)[0], 3.0 * 512.0 + 511.0);
  EXPECT_EQ(code(), 0);
  UnitCapture out(63);
  set_output_unit(63);
  eval(ref(1), 500.0);
  set_output_unit(0);
  EXPECT_EQ(code(), 1271);
  EXPECT_EQ(message(), "TOO DEEPLY NESTED IN F11");
  const std::string lines = out.text();
  int count = 0;
  for (std::size_t p = lines.find("TOO DEEPLY NESTED IN "); p != std::string::npos;
       p = lines.find("TOO DEEPLY NESTED IN ", p + 1)) {
    ++count;
  }
  EXPECT_EQ(count, 10);
  reserr();
}

TEST_F(TpFunctions, CacheFollowsTheStamp) {
  const i64 g = function("G1", "10*T;");
  const i64 expr = compile("G1+T;");
  const double tp1[2] = {400.0, 1e5};
  const double tp2[2] = {500.0, 1e5};
  double out[6];
  gzefun(expr, 7, 0, tp1, out, w);
  EXPECT_DOUBLE_EQ(out[0], 4400.0);
  EXPECT_EQ(w[expr + 2], 7);
  EXPECT_EQ(w[w[g + 3] + 2], 7);
  gzefun(expr, 7, 0, tp2, out, w);  // same stamp: cached
  EXPECT_DOUBLE_EQ(out[0], 4400.0);
  gzefun(expr, 8, 0, tp2, out, w);
  EXPECT_DOUBLE_EQ(out[0], 5500.0);
  gzefun(expr, -1, 0, tp1, out, w);
  EXPECT_DOUBLE_EQ(out[0], 4400.0);
  EXPECT_EQ(w[expr + 2], 0);
}

TEST_F(TpFunctions, ControlWord) {
  const i64 expr = compile("T**2*P**3;");
  const double tp[2] = {10.0, 2.0};
  double plain[6];
  gzefun(expr, -1, 0, tp, plain, w);
  i64 control = 0;
  setb(2, &control);
  setb(4, &control);
  double swapped[6];
  gzefun(expr, -1, control, tp, swapped, w);
  EXPECT_DOUBLE_EQ(swapped[1], plain[2]);
  EXPECT_DOUBLE_EQ(swapped[3], plain[5]);
  setb(1, &control);
  gzefun(expr, -1, control, tp, swapped, w);
  for (int k = 0; k < 6; ++k) EXPECT_DOUBLE_EQ(swapped[k], plain[k]);
  // Bit 4 alone: the P-derivative is replaced by the T-derivative.
  control = 0;
  setb(4, &control);
  gzefun(expr, -1, control, tp, swapped, w);
  EXPECT_DOUBLE_EQ(swapped[2], plain[1]);
  EXPECT_DOUBLE_EQ(swapped[1], plain[1]);
  EXPECT_DOUBLE_EQ(swapped[3], plain[3]);
}

TEST_F(TpFunctions, Tables) {
  // Values 0, 10, 40, 90 at 100, 200, 300, 400 K.
  i64 table = 0;
  wtake(table, 9, w);
  w[table + 2] = 4;
  storr(table + 3, w, 100.0);
  storr(table + 4, w, 400.0);
  const double ys[] = {0.0, 10.0, 40.0, 90.0};
  for (int k = 0; k < 4; ++k) storr(table + 5 + k, w, ys[k]);
  i64 status = 0;
  setb(4, &status);
  i64 index = 0;
  gzvrnw("TAB", status, 1.0, rezh::kSymbolTable, table, index, w);
  const i64 expr = compile("2*TAB;");
  auto v = eval(expr, 250.0);
  EXPECT_DOUBLE_EQ(v[0], 2.0 * 25.0);
  v = eval(expr, 400.0);  // the last interval, t = 1
  EXPECT_DOUBLE_EQ(v[0], 180.0);
  // A table written with an exponent enters the term with that power.
  v = eval(compile("TAB**2;"), 250.0);
  EXPECT_DOUBLE_EQ(v[0], 625.0);
  double out[6];
  const double tp[2] = {50.0, 1e5};
  puttp(tp, w);
  gzetbl(table, 0, out, w);
  EXPECT_EQ(sg593.flag, -1);
  EXPECT_DOUBLE_EQ(out[0], -5.0);  // linear extrapolation

  // A temperature or pressure that is not finite never reaches the
  // table's interval index: the evaluation is refused with an error.
  for (const auto& [t, p] : {std::pair<double, double>{NAN, 1e5}, std::pair<double, double>{INFINITY, 1e5},
                            std::pair<double, double>{300.0, NAN}}) {
    reserr();
    const double bad[2] = {t, p};
    gzefun(expr, -1, 0, bad, out, w);
    EXPECT_EQ(code(), 1122);
    EXPECT_EQ(message(), "T OR P IS NOT A FINITE NUMBER");
    EXPECT_EQ(out[0], 0.0);
  }
  reserr();
  rez508.tp[0] = NAN;  // as a host writing the block directly could
  gzetbl(table, 0, out, w);
  EXPECT_EQ(code(), 1122);
  EXPECT_EQ(std::string(trim_blanks(fel2.name)), "GZETBL");
  rez508.tp[0] = 298.15;
  reserr();
}

// A table symbol "name" over 100, 200, ... K with the given values.
i64 table_symbol(Ws w, std::string_view name, const std::vector<double>& ys) {
  const i64 k = static_cast<i64>(ys.size());
  i64 table = 0;
  wtake(table, 5 + k, w);
  w[table + 2] = k;
  storr(table + 3, w, 100.0);
  storr(table + 4, w, 100.0 * static_cast<double>(k));
  for (i64 j = 0; j < k; ++j) storr(table + 5 + j, w, ys[static_cast<std::size_t>(j)]);
  i64 status = 0;
  setb(4, &status);
  i64 index = 0;
  gzvrnw(name, status, 1.0, rezh::kSymbolTable, table, index, w);
  return table;
}

// The interval finder is exported and may be called with any numbers: a
// temperature or table bound that is not a number gives an error and
// interval 0, never an integer made of NaN.
TEST_F(TpFunctions, TableIntervalRefusesWhatHasNoInterval) {
  reserr();
  EXPECT_EQ(table_interval(250.0, 100.0, 400.0, 4), 1);  // h = 100
  EXPECT_EQ(code(), 0);
  struct Case {
    double x, t1, t2;
    i64 k;
    i64 code;
    const char* message;
  };
  const Case cases[] = {
      {NAN, 100.0, 400.0, 4, 1122, "T OR P IS NOT A FINITE NUMBER"},
      {250.0, NAN, 400.0, 4, 1274, "TPFUN LINKAGE ERROR"},
      {250.0, 100.0, NAN, 4, 1274, "TPFUN LINKAGE ERROR"},
      {250.0, 400.0, 100.0, 4, 1274, "TPFUN LINKAGE ERROR"},
      {250.0, 100.0, 400.0, 1, 1274, "TPFUN LINKAGE ERROR"},
  };
  for (const Case& c : cases) {
    reserr();
    EXPECT_EQ(table_interval(c.x, c.t1, c.t2, c.k), 0) << c.x << " " << c.t1 << " " << c.t2;
    EXPECT_EQ(code(), c.code);
    EXPECT_EQ(message(), c.message);
    EXPECT_EQ(std::string(trim_blanks(fel2.name)), "GZETBL");
  }
  reserr();
}

TEST_F(TpFunctions, TableDerivativesFollowTheValues) {
  // A linear table far from zero: slope 3 and no curvature everywhere,
  // also in the first and last intervals and outside the table.
  std::vector<double> linear;
  for (int j = 1; j <= 4; ++j) linear.push_back(-1.0e5 + 3.0 * 100.0 * j);
  table_symbol(w, "TL", linear);
  const i64 tl = compile("TL;");
  for (const double t : {50.0, 120.0, 180.0, 250.0, 320.0, 380.0, 400.0, 450.0}) {
    const auto v = eval(tl, t);
    EXPECT_NEAR(v[0], -1.0e5 + 3.0 * t, 1e-9) << t;
    EXPECT_NEAR(v[1], 3.0, 1e-12) << t;
    EXPECT_NEAR(v[3], 0.0, 1e-14) << t;
    EXPECT_EQ(v[2], 0.0) << t;
  }
  // y = (T - 100)**2 / 1000 at 100..400 K: inside the table the smoothed
  // slope and curvature are exact at the grid points and mid-points.
  table_symbol(w, "TQ", {0.0, 10.0, 40.0, 90.0});
  const i64 tq = compile("TQ;");
  for (const double t : {200.0, 250.0, 300.0}) {
    const auto v = eval(tq, t);
    if (t != 250.0) {  // grid points: the values themselves
      EXPECT_NEAR(v[0], (t - 100.0) * (t - 100.0) / 1000.0, 1e-12) << t;
    }
    EXPECT_NEAR(v[1], 2.0 * (t - 100.0) / 1000.0, 1e-12) << t;
    EXPECT_NEAR(v[3], 0.002, 1e-15) << t;
  }
}

TEST_F(TpFunctions, ValuesAgreeWithClosedForms) {
  value_symbol("K", 1, 3.0);
  value_symbol("V", 2, -0.5);
  function("GA", "100*T+2*T**2-3E-5*T*P;");
  function("GC", "50+0.1*T+1E-7*P;");
  const i64 gf = function("GF", "T**2;");
  storr(gf + 4, w, 0.5);  // GF enters every reference with the factor 0.5
  auto ga = [](double t, double p) { return 100 * t + 2 * t * t - 3e-5 * t * p; };
  auto gc = [](double t, double p) { return 50 + 0.1 * t + 1e-7 * p; };
  struct Case {
    const char* text;
    double divisor;
    std::function<double(double, double)> f;
  };
  const Case cases[] = {
      {"-7000+130*T-25*T*LN(T)-3E-3*T**2+2E-7*T**3+50000*T**(-1)+1E-6*P+2E-11*P**2"
       "+3E-8*T*P-4E-9*T**2*P;",
       1.0,
       [](double t, double p) {
         return -7000 + 130 * t - 25 * t * std::log(t) - 3e-3 * t * t + 2e-7 * t * t * t +
                50000 / t + 1e-6 * p + 2e-11 * p * p + 3e-8 * t * p - 4e-9 * t * t * p;
       }},
      {"1000*EXP(-500*T**(-1))+2*EXP(1E-6*P)+3*T*EXP(2E-3*T);", 1.0,
       [](double t, double p) {
         return 1000 * std::exp(-500 / t) + 2 * std::exp(1e-6 * p) + 3 * t * std::exp(2e-3 * t);
       }},
      {"10*LN(T**2)+5*LN(2E-5*P)+T*LN(3*T*P)-2*T*LOG(T*P**2);", 1.0,
       [](double t, double p) {
         return 10 * std::log(t * t) + 5 * std::log(2e-5 * p) + t * std::log(3 * t * p) -
                2 * t * std::log(t * p * p);
       }},
      {"3*GA**2-4*GA*T+GA*GC+K**2*T+V*T**2+1E6*GA**(-1)+2*GC*LN(T)-GA**3*T**(-2);", 1.0,
       [&](double t, double p) {
         const double a = ga(t, p);
         const double c = gc(t, p);
         return 3 * a * a - 4 * a * t + a * c + 9 * t - 0.5 * t * t + 1e6 / a +
                2 * c * std::log(t) - a * a * a / (t * t);
       }},
      {"LN(GC)+T*EXP(1E-7*GA)-2*T*LN(GC**2)+T*LN(K*T)+2*GA*GC*T+V**(-3)*GC;", 1.0,
       [&](double t, double p) {
         const double a = ga(t, p);
         const double c = gc(t, p);
         return std::log(c) + t * std::exp(1e-7 * a) - 2 * t * std::log(c * c) +
                t * std::log(3 * t) + 2 * a * c * t - 8 * c;
       }},
      {"3*GF+T*GF-GF*GF;", 1.0,
       [](double t, double) {
         const double f = 0.5 * t * t;
         return 3 * f + t * f - f * f;
       }},
      // The divisor divides the outer coefficients only.
      {"4*T*LN(2*T)+6*EXP(1E-3*T)-8;", 2.0,
       [](double t, double) { return 2 * t * std::log(2 * t) + 3 * std::exp(1e-3 * t) - 4; }},
  };
  const double points[][2] = {{500.0, 1e5}, {1200.0, 3e5}, {3000.0, 2e6}};
  for (const Case& c : cases) {
    const i64 expr = compile(c.text, c.divisor);
    ASSERT_EQ(code(), 0) << c.text;
    for (const auto& pt : points) {
      const double expected = c.f(pt[0], pt[1]);
      EXPECT_NEAR(eval(expr, pt[0], pt[1])[0], expected, 1e-12 * std::fabs(expected) + 1e-9)
          << c.text << " at T=" << pt[0] << " P=" << pt[1];
    }
  }
}

TEST_F(TpFunctions, PowerSeriesValuesOfManyTAreTheEvaluatorsToTheLastBit) {
  // Negative, zero and high powers, as in the magnetic functions; the last
  // has an exponent above the squarings formed for a chunk of values.
  const char* const texts[] = {
      " 1-0.9*T**(-1)-0.15*T**3-0.0068*T**9-0.0015*T**15;",
      " -0.045*T**(-5)-0.0014*T**(-15)-0.0003*T**(-25);",
      "3.5*T**2-7*T+2*T**(-2)+1E-9*T**100;",
      "2+1E-30*T**70000;",
  };
  // More values than one chunk, on both sides of 1.
  std::vector<double> t;
  for (int i = 0; i < 150; ++i) t.push_back(0.05 + 0.0131 * i);
  for (const char* text : texts) {
    const i64 expr = compile(text);
    ASSERT_EQ(code(), 0) << text;
    PowerSeriesOfT s;
    ASSERT_TRUE(read_power_series(expr, s, w)) << text;
    std::vector<double> v(t.size());
    power_series_values(s, t.data(), v.data(), t.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
      const double tp[2] = {t[i], 1.0};
      double out[6];
      gzefun(expr, -1, 0, tp, out, w);
      EXPECT_EQ(std::bit_cast<std::uint64_t>(v[i]), std::bit_cast<std::uint64_t>(out[0]))
          << text << " at " << t[i];
    }
  }
}

TEST_F(TpFunctions, Symbols) {
  i64 index = 0;
  i64 status = 0;
  setb(1, &status);
  gzvrnw("R", status, 1.0, rezh::kSymbolTable, 0, index, w);
  EXPECT_EQ(code(), 1777);
  reserr();
  const i64 v = value_symbol("VAR1", 2, 4.0);
  const i64 vi = w[v + 1];
  const i64 counter = w[rezh::kChangeCounter];
  gzvrst(vi, 6.5, rezh::kSymbolTable, w);
  double value = 0.0;
  gzvrgt(vi, value, rezh::kSymbolTable, w);
  EXPECT_DOUBLE_EQ(value, 6.5);
  EXPECT_EQ(w[rezh::kChangeCounter], counter + 1);
  gzvrst(1, 2.0, rezh::kSymbolTable, w);  // R is a constant
  EXPECT_EQ(code(), 1272);
  reserr();
  gzvrgt(2, value, rezh::kSymbolTable, w);  // RTLNP is a function
  EXPECT_EQ(code(), 1273);
  reserr();
  gzvrgt(999, value, rezh::kSymbolTable, w);
  EXPECT_EQ(code(), 1023);
  reserr();
  std::string name = "rtl";
  i64 rec = 0;
  gzvrfd(name, rezh::kSymbolTable, index, rec, w);
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(name, "RTL");
  EXPECT_EQ(index, 2);
}

TEST_F(TpFunctions, CompactCacheRoundTrip) {
  double values[6] = {1.5, -2.25, 3.123456789, 2e40, -1e-40, 7.0};
  i64 cache[8] = {};
  i64 status = 0;
  gzsfvq(status, cache, values);
  EXPECT_EQ(status, 4);
  double back[6];
  gzlfvq(status, back, cache);
  EXPECT_DOUBLE_EQ(back[0], 1.5);
  EXPECT_DOUBLE_EQ(back[1], -2.25);
  EXPECT_DOUBLE_EQ(back[2], 3.1234568);
  EXPECT_NEAR(back[3], 2e40, 2e40 * 1e-12);
  EXPECT_DOUBLE_EQ(back[4], 0.0);
  EXPECT_DOUBLE_EQ(back[5], 7.0);
}

// Every derivative against central differences of the value.
class TpDerivatives : public RezTest {
 protected:
  double value(i64 ref, double t, double p) { return eval(ref, t, p)[0]; }

  void check(const std::string& label, i64 ref, double t, double p) {
    const auto v = eval(ref, t, p);
    ASSERT_EQ(code(), 0) << label;
    const double f0 = std::fabs(v[0]) + 1.0;
    const double eps = 1.0e-14;
    auto near = [&](double fd, double exact, double noise, const char* what) {
      EXPECT_NEAR(fd, exact, 2e-6 * std::fabs(exact) + noise)
          << label << " " << what << " at T=" << t << " P=" << p;
    };
    const double h1 = 1e-5 * t;
    const double k1 = 1e-5 * p;
    near((value(ref, t + h1, p) - value(ref, t - h1, p)) / (2 * h1), v[1], 10 * eps * f0 / h1,
         "dT");
    near((value(ref, t, p + k1) - value(ref, t, p - k1)) / (2 * k1), v[2], 10 * eps * f0 / k1,
         "dP");
    // Second differences, improved by one Richardson step (error O(h**4)).
    const double h2 = 1e-3 * t;
    const double k2 = 1e-3 * p;
    const double f = v[0];
    auto dtt = [&](double h) {
      return (value(ref, t + h, p) - 2 * f + value(ref, t - h, p)) / (h * h);
    };
    auto dpp = [&](double k) {
      return (value(ref, t, p + k) - 2 * f + value(ref, t, p - k)) / (k * k);
    };
    auto dtp = [&](double h, double k) {
      return (value(ref, t + h, p + k) - value(ref, t + h, p - k) - value(ref, t - h, p + k) +
              value(ref, t - h, p - k)) /
             (4 * h * k);
    };
    near((4 * dtt(h2 / 2) - dtt(h2)) / 3, v[3], 40 * eps * f0 / (h2 * h2), "dTT");
    near((4 * dpp(k2 / 2) - dpp(k2)) / 3, v[5], 40 * eps * f0 / (k2 * k2), "dPP");
    near((4 * dtp(h2 / 2, k2 / 2) - dtp(h2, k2)) / 3, v[4], 40 * eps * f0 / (h2 * k2), "dTP");
  }
};

TEST_F(TpDerivatives, AgreeWithFiniteDifferences) {
  value_symbol("K", 1, 3.0);
  value_symbol("V", 2, -0.5);
  const i64 ga = function("GA", "100*T+2*T**2-3E-5*T*P;");
  storr(ga + 4, w, 0.5);  // GA enters every reference with the factor 0.5
  function("GC", "50+0.1*T+1E-7*P;");

  const i64 r1 = compile("-8000+140*T-26*T*LN(T)+GA;");
  const i64 r2 = compile("-9000+150*T-27*T*LN(T)-1E-3*T**2;");
  const i64 r3 = compile("-10000+160*T-28*T*LN(T)+5E30*T**(-9);");
  const i64 mr = t_ranges({298.15, 700.0, 1800.0, 6000.0}, {r1, r2, r3});
  i64 status = 0;
  setb(3, &status);
  i64 index = 0;
  gzvrnw("MR", status, 1.0, rezh::kSymbolTable, mr, index, w);
  EXPECT_EQ(w[r1], w[w[rezh::kSymbolTable] + 1 + index]);  // back reference of range 1

  // Pressure ranges: 0-5 bar and 5 bar-10 kbar.
  const i64 p1 = compile("1E-3*P+2*T;");
  const i64 p2 = compile("2E-9*P**2+3E-3*T*P;");
  i64 pr = 0;
  wtake(pr, 6, w);
  w[pr] = -1002;
  w[pr + 1] = p1;
  w[pr + 2] = p2;
  w[pr + 3] = 0;
  w[pr + 4] = 50;
  w[pr + 5] = 100000;

  struct Case {
    const char* label;
    i64 ref;
  };
  const Case cases[] = {
      {"polynomial",
       compile("-7000+130*T-25*T*LN(T)-3E-3*T**2+2E-7*T**3+50000*T**(-1)+1E-6*P+2E-11*P**2"
               "+3E-8*T*P-4E-9*T**2*P;")},
      {"exponentials", compile("1000*EXP(-500*T**(-1))+2*EXP(1E-6*P)+3*T*EXP(2E-3*T);")},
      {"logarithms", compile("10*LN(T**2)+5*LN(2E-5*P)+T*LN(3*T*P)-2*T*LOG(T*P**2);")},
      {"references",
       compile("3*GA**2-4*GA*T+GA*GC+K**2*T+V*T**2+1E6*GA**(-1)+2*GC*LN(T)-GA**3*T**(-2);")},
      {"ranges", mr},
      {"nested ranges", compile("2*MR+T*MR-1E-5*MR**2;")},
      {"pressure ranges", pr},
  };
  const double points[][2] = {{500.0, 1e5}, {1200.0, 3e5}, {3000.0, 2e6}};
  for (const Case& c : cases) {
    for (const auto& pt : points) check(c.label, c.ref, pt[0], pt[1]);
  }
}

TEST_F(TpDerivatives, SymbolsInsideLogarithmsAndExponentials) {
  value_symbol("K", 1, 3.0);
  value_symbol("V", 2, -0.5);
  function("GA", "100*T+2*T**2-3E-5*T*P;");
  function("GC", "50+0.1*T+1E-7*P;");
  const i64 gf = function("GF", "T**2*P;");
  storr(gf + 4, w, 0.5);
  const i64 expr = compile(
      "LN(GC)+T*EXP(1E-7*GA)-2*T*LN(GC**2)+T*LN(K*T)+2*GA*GC*T+V**(-3)*GC+3*GF*GF*T"
      "-EXP(1E-12*GF);");
  ASSERT_EQ(code(), 0);
  const double points[][2] = {{500.0, 1e5}, {1200.0, 3e5}, {3000.0, 2e6}};
  for (const auto& pt : points) check("symbols in sub-terms", expr, pt[0], pt[1]);
}

// The values-only evaluator: the value of the closed form, every
// derivative zero, its own routine name in the errors.
TEST_F(TpFunctions, ValuesOnlyEvaluation) {
  value_symbol("V", 2, 4.0);
  function("H", "3*T**2+V**2*LN(T);");
  const i64 expr = compile("-100+H*EXP(-1000*T**(-1))+2*H**2*P;");
  const double tp[2] = {800.0, 2.0e5};
  const double t = tp[0];
  const double h = 3.0 * t * t + 16.0 * std::log(t);
  const double expected = -100.0 + h * std::exp(-1000.0 / t) + 2.0 * h * h * tp[1];
  double out[6] = {9, 9, 9, 9, 9, 9};
  gzefun1(expr, -1, 0, tp, out, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(out[0], expected, std::fabs(expected) * 1e-14);
  for (int k = 1; k < 6; ++k) EXPECT_EQ(out[k], 0.0) << k;
  // No function, and a constant record.
  gzefun1(0, -1, 0, tp, out, w);
  EXPECT_EQ(out[0], 0.0);
  gzefun1(compile("-1000;", 2.0), -1, 0, tp, out, w);
  EXPECT_EQ(out[0], -500.0);
  // A pressure of 0 is taken as 1E-30.
  const double tp0[2] = {800.0, 0.0};
  gzefun1(compile("P**(-1);"), -1, 0, tp0, out, w);
  EXPECT_DOUBLE_EQ(out[0], 1.0e30);

  double a[6] = {2, 1, 1, 1, 1, 1};
  const double b[6] = {3, 5, 5, 5, 5, 5};
  gzfxg1(0, a, b);
  EXPECT_EQ(a[0], 6.0);
  for (int k = 1; k < 6; ++k) EXPECT_EQ(a[k], 0.0) << k;
}

// (Routine names are kept in six characters: "GZEFUN1" reads "GZEFUN".)
TEST_F(TpFunctions, ValuesOnlyErrors) {
  const double tp[2] = {500.0, 1e5};
  double out[6];
  value_symbol("Z0", 2, 0.0);
  gzefun1(compile("Z0**(-1);"), -1, 0, tp, out, w);
  EXPECT_EQ(code(), 1299);
  EXPECT_EQ(trim_blanks(fel2.name), "GZEFUN");
  EXPECT_EQ(message(), "SYMBOL IS ZERO WHEN RAIZING IT TO NEGATIVE POWER");
  reserr();
  // Eleven levels (the expression, F2 ... F11): no lines written, the
  // short message.
  function("F11", "3;");
  for (int k = 10; k >= 1; --k) {
    function(concat({"F", std::to_string(k)}), concat({"2*F", std::to_string(k + 1), "+1;"}));
  }
  UnitCapture lines(63);
  set_output_unit(63);
  gzefun1(compile("F2;"), -1, 0, tp, out, w);
  set_output_unit(0);
  EXPECT_EQ(code(), 1271);
  EXPECT_EQ(trim_blanks(fel2.name), "GZEFUN");
  EXPECT_EQ(message(), "TOO DEEPLY NESTED");
  EXPECT_EQ(lines.text(), "");
  reserr();
  // One level less is evaluated: 2*(...)+1 eight times over 3.
  gzefun1(compile("F3;"), -1, 0, tp, out, w);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_DOUBLE_EQ(out[0], 3.0 * 256.0 + 255.0);
}

// A values-only evaluation reads the cache of its stamp but never writes
// it: a full evaluation with that stamp afterwards still gets derivatives.
TEST_F(TpFunctions, ValuesOnlyEvaluationLeavesTheCacheWhole) {
  const i64 expr = compile("10*T**2;");
  const double tp1[2] = {400.0, 1e5};
  const double tp2[2] = {500.0, 1e5};
  double out[6];
  gzefun(expr, 7, 0, tp1, out, w);
  gzefun1(expr, 7, 0, tp2, out, w);  // same stamp: the cached value
  EXPECT_DOUBLE_EQ(out[0], 1.6e6);
  EXPECT_EQ(out[1], 0.0);
  gzefun1(expr, 8, 0, tp2, out, w);
  EXPECT_DOUBLE_EQ(out[0], 2.5e6);
  EXPECT_EQ(w[expr + 2], 7);
  gzefun(expr, 8, 0, tp2, out, w);
  EXPECT_DOUBLE_EQ(out[0], 2.5e6);
  EXPECT_DOUBLE_EQ(out[1], 20.0 * 500.0);
  EXPECT_DOUBLE_EQ(out[3], 20.0);
}

// While a TpValueMemory is open a repeated request for the same record at
// the same T and P is answered from memory; another T or P is evaluated,
// a values-only answer never stands in for the derivatives, and once the
// scope closes every request is evaluated again.
TEST_F(TpFunctions, RememberedValuesFollowTAndPAndEndWithTheScope) {
  const i64 expr = compile("10*T**2*P;");
  const double tp1[2] = {400.0, 2.0};
  const double tp2[2] = {500.0, 2.0};
  const double tp3[2] = {500.0, 3.0};
  double out[6];
  {
    const TpValueMemory scope;
    gzefun1(expr, 0, 0, tp1, out, w);
    EXPECT_DOUBLE_EQ(out[0], 3.2e6);
    gzefun(expr, 0, 0, tp1, out, w);
    EXPECT_DOUBLE_EQ(out[0], 3.2e6);
    EXPECT_DOUBLE_EQ(out[1], 20.0 * 400.0 * 2.0);
    EXPECT_DOUBLE_EQ(out[2], 10.0 * 400.0 * 400.0);
    gzefun1(expr, 0, 0, tp2, out, w);
    EXPECT_DOUBLE_EQ(out[0], 5.0e6);
    gzefun1(expr, 0, 0, tp3, out, w);
    EXPECT_DOUBLE_EQ(out[0], 7.5e6);
    gzefun(expr, 0, 0, tp1, out, w);  // the full values are still known
    EXPECT_DOUBLE_EQ(out[1], 20.0 * 400.0 * 2.0);
  }
  // The term's coefficient (word 4 of the first term, from word 8 of a
  // record without the full cache) changed behind the evaluator's back: a
  // closed scope remembers nothing.
  const i64 term = expr + (testb(2, w.at(expr + 3)) && !testb(1, w.at(expr + 3)) ? 10 : 8);
  storr(term + 4, w, 20.0);
  gzefun1(expr, 0, 0, tp1, out, w);
  EXPECT_DOUBLE_EQ(out[0], 6.4e6);
  ASSERT_EQ(code(), 0) << message();
}

}  // namespace
}  // namespace vn::testing
