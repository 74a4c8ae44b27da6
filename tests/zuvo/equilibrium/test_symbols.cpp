// Symbols of the ROVA-3 workspace: names, functions over state variables
// and symbols, variables, tables, the listing and experiments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/unit_capture.hpp"
#include "zuvo/equilibrium_fixture.hpp"
#include "zuvo/zuvo_fixture.hpp"

namespace vn::testing {
namespace {

// Checks constants, functions, variables, tables and experiments from creation through evaluation
// and listing to removal. A function is built in steps: qcrfun makes its record, qcrpar or
// add_argument attaches arguments, and putfun builds the expression tree whose root is stored at
// kTree; function() covers this in one call. Values are kept in the symbol records of z, where
// qeval refreshes one symbol, qteval goes over the symbols together, and qgvalf returns a value by
// name. The last fixture repeats a derivative on a computed equilibrium.
class Symbols : public ZuvoTest {
 protected:
  void SetUp() override {
    ZuvoTest::SetUp();
    fe_c_va();
    read_system();
    set_t(1000.0);
  }
  // Writes T into its potential record. Values already stored in symbols do not follow until they
  // are evaluated again.
  void set_t(double t) {
    i64 pot = 0;
    qpfind(pot, 1, 0, z);
    storr(pot + ptw::kValue, z, t);
  }
  // Reads the stored value without evaluating. The address of a table is negative, hence the abs;
  // a name that is not found gives 0 and so reads word 4 of z.
  double value(std::string_view name) { return loadr(std::abs(iqcons(name, z)) + 4, z); }
  // Tells which routine raised the error, needed where two of them report the same code.
  std::string routine() const { return std::string(trim_blanks(fel2.name)); }
};

TEST_F(Symbols, NamesAreUniqueLegalAndFreedByDeletion) {
  i64 f = 0;
  qcrfun(0, f, "CP", z);
  ASSERT_EQ(code(), 0);
  EXPECT_GT(iqcons("CP", z), 0);
  qcrfun(0, f, "CP", z);
  EXPECT_EQ(code(), 1664);
  EXPECT_EQ(message(), "CONSTANT/FUNCTION ALREADY DEFINED");
  reserr();
  qdlsym("CP", z);
  EXPECT_EQ(iqcons("CP", z), 0);
  qcrfun(0, f, "CP", z);
  EXPECT_EQ(code(), 0);
  EXPECT_GT(iqcons("CP", z), 0);
  qdlsym("NOSUCH", z);
  EXPECT_EQ(code(), 1673);
  EXPECT_EQ(message(), "NO SUCH SYMBOL");
  reserr();
  qcrcon("1BAD", 1.0, z);
  EXPECT_EQ(code(), 1600);
  EXPECT_EQ(message(), "ILLEGAL NAME");
  reserr();
  // Names count on 8 characters.
  qcrcon("LONGNAME12", 2.0, z);
  EXPECT_EQ(iqcons("LONGNAME", z), iqcons("LONGNAME99", z));
  // Deletion does not lower the counts: CP was created twice and LONGNAME12 once, which makes 3
  // symbols, 2 of them functions.
  EXPECT_EQ(z[r3h::kSymbolCount], 3);
  EXPECT_EQ(z[r3h::kFunctionCount], 2);
}

TEST_F(Symbols, FunctionsOfStateVariablesAndSymbols) {
  qcrcon("CC", 5.0, z);
  // P1 and P2 stand for the arguments in the order given, so F is 2*1000 + 5 = 2005.
  function("F", 0, "2*P1+P2;", {"T", "CC"});
  i64 flag = -1;
  qteval(flag, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(flag, 0);
  EXPECT_DOUBLE_EQ(value("F"), 2005.0);
  double v = 0.0;
  // The lower-case name finds F too.
  qgvalf("f", v, z, w);
  EXPECT_DOUBLE_EQ(v, 2005.0);
  // Not a symbol: a state variable.
  qgvalf("T", v, z, w);
  EXPECT_DOUBLE_EQ(v, 1000.0);
}

TEST_F(Symbols, VariablesKeepTheirValueUntilEvaluatedAgain) {
  function("TV", syw::kVariable, "P1+1;", {"T"});
  qeval(iqcons("TV", z), z, w);
  EXPECT_DOUBLE_EQ(value("TV"), 1001.0);
  set_t(1200.0);
  i64 flag = 0;
  // qteval passes over variables: T is now 1200, yet TV stays at 1001 until qeval makes it 1201.
  qteval(flag, z, w);
  EXPECT_DOUBLE_EQ(value("TV"), 1001.0);
  qeval(iqcons("TV", z), z, w);
  EXPECT_DOUBLE_EQ(value("TV"), 1201.0);
}

TEST_F(Symbols, HiddenNamesAreFoundButNotEvaluatedNorListed) {
  const i64 f = function("$TEMP", 0, "P1;", {"T"});
  // The dollar sign gives the symbol kind 100, and the name is found with or without it.
  EXPECT_EQ(z[z[f + fnw::kSymbol] + syw::kKind], 100);
  EXPECT_EQ(iqcons("TEMP", z), iqcons("$TEMP", z));
  i64 flag = 0;
  qteval(flag, z, w);
  // T is 1000, so an evaluation would have stored 1000; the 0 shows that qteval skipped the
  // symbol.
  EXPECT_DOUBLE_EQ(value("TEMP"), 0.0);
  UnitCapture out(60);
  qwcofu(60, z, w);
  EXPECT_EQ(out.text(), "");
}

TEST_F(Symbols, DotDerivativeWithoutItsCondition) {
  i64 f = 0;
  qcrfun(0, f, "CP", z);
  i64 c = 0;
  i64 num[4] = {};
  parse("HM", c, num);
  i64 den[4] = {};
  i64 tc = 0;
  parse("T", tc, den);
  const double factor = 1.0;
  // One argument made of two state variables, HM and T: the derivative of HM by T.
  qcrpar(f, c, num, 0, 1, tc, den, &factor, z);
  ASSERT_EQ(code(), 0) << message();
  std::vector<std::string> names = {"X"};
  std::vector<i64> addresses(1);
  i64 pos = 1, root = 0, used = 0;
  putfun("X+1;", pos, 1, names, addresses, root, used, z);
  z[f + fnw::kTree] = root;
  const i64 s = iqcons("CP", z);
  // A recognisable value, so that one kept after a failure can be told from a new result.
  storr(s + syw::kValue, z, 77.0);
  qeval(s, z, w);
  EXPECT_EQ(code(), 1697);
  EXPECT_EQ(message(), "DOT DERIVATIVE NEED CONDITION TO BE SET");
  EXPECT_DOUBLE_EQ(value("CP"), 77.0);  // a failed evaluation keeps the value
  reserr();
  i64 flag = 0;
  // Unlike qeval, qteval clears this error and reports it through the flag. The argument then
  // counts as 0, and X+1 gives 1.
  qteval(flag, z, w);
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(flag, 1);
  EXPECT_DOUBLE_EQ(value("CP"), 1.0);
}

TEST_F(Symbols, AHundredArgumentsAtMost) {
  qcrcon("A", 1.0, z);
  i64 f = 0;
  qcrfun(0, f, "SUM", z);
  std::vector<std::string> names = {"A"};
  std::vector<i64> addresses(1);
  i64 pos = 1, root = 0, used = 0;
  // The expression uses just the first argument, so the sum stays 1 however many are attached and
  // the limit alone is tested.
  putfun("A;", pos, 1, names, addresses, root, used, z);
  z[f + fnw::kTree] = root;
  for (int k = 0; k < 100; ++k) add_argument(f, "A");
  qeval(iqcons("SUM", z), z, w);
  EXPECT_EQ(code(), 0);
  EXPECT_DOUBLE_EQ(value("SUM"), 1.0);
  add_argument(f, "A");
  EXPECT_EQ(z[f + fnw::kArgumentCount], 101);
  qeval(iqcons("SUM", z), z, w);
  EXPECT_EQ(code(), 1684);
  EXPECT_EQ(message(), "TOO MANY ARGUMENTS");
  EXPECT_EQ(routine(), "QEVAL");
  reserr();
  i64 flag = 0;
  qteval(flag, z, w);
  EXPECT_EQ(code(), 1684);
  // Both routines check the limit themselves, so each appears under its own name.
  EXPECT_EQ(routine(), "QTEVAL");
}

TEST_F(Symbols, TablesAndTheListing) {
  qcrcon("CC", 5.0, z);
  function("F", 0, "2*P1+P2;", {"T", "CC"});
  function("DX", syw::kVariable, "P1-P2;", {"X(FE)", "X(C)"});
  function("TAB", syw::kTable, "", {"T", "X(C)", "F"});
  // A negative address is how iqcons tells a table from the other symbols.
  EXPECT_LT(iqcons("TAB", z), 0);
  double v = 0.0;
  qgvalf("TAB", v, z, w);
  EXPECT_EQ(code(), 1992);
  EXPECT_EQ(message(), "Cannot handle tables");
  reserr();
  std::vector<i64> columns;
  EXPECT_EQ(get_no_of_table_columns(iqcons("TAB", z), z, columns), 3);
  ASSERT_EQ(columns.size(), 3u);
  // A column that is a symbol is given by the address of that symbol.
  EXPECT_EQ(columns[2], iqcons("F", z));
  std::string expression;
  get_table_expression(iqcons("TAB", z), z, w, expression);
  EXPECT_EQ(expression.size(), 512u);
  EXPECT_EQ(trim_blanks(expression), "T,X(C),F");

  // The listing prints the expression of F and not its value, so the zero does not appear in it.
  storr(iqcons("F", z) + syw::kValue, z, 0.0);
  UnitCapture out(60);
  qwcofu(60, z, w);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(out.text(),
            "DEFINED CONSTANTS\n CC=5\n"
            "DEFINED FUNCTIONS AND VARIABLES% \n F=2*T+CC\n DX%=X(FE)-X(C)\n"
            "DEFINED TABLES\n TAB=T, X(C), F\n");
}

TEST_F(Symbols, Experiments) {
  i64 c = 0;
  i64 idx[4] = {};
  parse("X(C)", c, idx);
  qsexpr(0, 0, 0, c, idx, 0.1, 0.01, 0, 0, 0, z);
  EXPECT_EQ(code(), 1673);
  EXPECT_EQ(message(), "NO SUCH EXPERIMENT");
  reserr();
  // With a first argument of 1 a missing experiment is created, where 0 above was refused.
  qsexpr(1, 0, 0, c, idx, 0.1, 5.0, 0, 0, 1, z);
  const i64 e = iqfexp(0, 0, c, idx, z);
  ASSERT_GT(e, 0);
  // This word holds the address the value is read from, at first the experiment's own value word.
  // Giving LIM below redirects it to the value of that symbol, so the experiment follows LIM.
  EXPECT_EQ(z[e + exw::kValueWord], e + exw::kValue);
  EXPECT_EQ(z[e + exw::kUncertaintyRef], -(e + exw::kUncertainty));
  EXPECT_DOUBLE_EQ(loadr(e + exw::kValue, z), 0.1);
  // Another relation is another experiment.
  EXPECT_EQ(iqfexp(1, 0, c, idx, z), 0);
  qcrcon("LIM", 0.3, z);
  const i64 lim = iqcons("LIM", z);
  qsexpr(1, 0, 0, c, idx, 0.0, 0.0, lim, lim, 0, z);
  EXPECT_EQ(z[e + exw::kValueWord], lim + syw::kValue);
  EXPECT_EQ(z[e + exw::kUncertaintyRef], lim);
  // On a symbol.
  qsexpr(1, -1, lim, 0, idx, 0.5, 0.0, 0, -1, 0, z);
  // For an experiment on a symbol the code is -1 and the symbol address takes the place of the
  // state variable; both are needed to find it again.
  const i64 on_symbol = iqfexp(-1, lim, 0, idx, z);
  ASSERT_GT(on_symbol, 0);
  EXPECT_EQ(z[on_symbol + exw::kIndices], lim);
  EXPECT_EQ(z[on_symbol + exw::kUncertaintyRef], 0);
  // Removal, then removal of what is gone.
  qvaexp(e, 0.0, 0.0, -1, 0, 0, z);
  EXPECT_EQ(code(), 0);
  // With e taken out, the chain of experiments starts at the one on the symbol.
  EXPECT_EQ(z[eq() + eqw::kExperiments], on_symbol);
  // The address is no longer in the chain, which gives 1699; the text is the same as for 1673, so
  // the code has to be compared.
  qvaexp(e, 0.0, 0.0, -1, 0, 0, z);
  EXPECT_EQ(code(), 1699);
  EXPECT_EQ(message(), "NO SUCH EXPERIMENT");
  reserr();
  qcrevl(lim, z);
  const i64 ev = z[eq() + eqw::kEvaluations];
  ASSERT_GT(ev, 0);
  EXPECT_EQ(z[ev + 1], lim);
}

}  // namespace
}  // namespace vn::testing

namespace vn::testing {
namespace {

// Supplies a computed equilibrium with its conditions set, which the derivative of HM by T needs;
// without the condition it fails with 1697, as in the Symbols test.
class SymbolsOnEquilibria : public EquilibriumTest {};

TEST_F(SymbolsOnEquilibria, HeatCapacityAsADotDerivative) {
  // One phase whose end members have Cp = 20 and 30 J/mol/K (G = -c T ln T)
  // and no excess heat capacity: Cp = 0.6*20 + 0.4*30 at X(B) = 0.4.
  load(binary_tdb(" PHASE ALPHA % 1 1 !\n CONSTITUENT ALPHA :A,B : !\n"
                  " PARAMETER G(ALPHA,A;0) 298.15 -20*T*LN(T); 6000 N !\n"
                  " PARAMETER G(ALPHA,B;0) 298.15 -30*T*LN(T); 6000 N !\n"),
       "A B");
  conditions(900.0, 1e5, 1.0);
  condition("X(B)", 0.4);
  start("ALPHA", 1, 1.0, {0.6, 0.4});
  ASSERT_EQ(compute(), 0) << message();
  i64 f = 0;
  qcrfun(0, f, "CP", z);
  i64 pos = 1, code_hm = 0, code_t = 0, no_index = 0;
  i64 hm[4] = {};
  i64 t[4] = {};
  qvfind("HM ", pos, code_hm, no_index, hm, z, w);
  // qvfind moved the position past HM, so it goes back to 1 for the next text.
  pos = 1;
  qvfind("T ", pos, code_t, no_index, t, z, w);
  const double one = 1.0;
  qcrpar(f, code_hm, hm, 0, 1, code_t, t, &one, z);
  std::vector<std::string> names = {"P1"};
  std::vector<i64> addresses(1);
  i64 root = 0, used = 0;
  pos = 1;
  putfun("P1;", pos, 1, names, addresses, root, used, z);
  z[f + fnw::kTree] = root;
  ASSERT_EQ(code(), 0) << message();
  double cp = 0.0;
  qgvalf("CP", cp, z, w);
  ASSERT_EQ(code(), 0) << message();
  // G = -c*T*ln(T) gives H = c*T and so Cp = c for each end member. Ideal mixing adds no enthalpy,
  // which leaves 12 + 12 = 24.
  EXPECT_NEAR(cp, 0.6 * 20.0 + 0.4 * 30.0, 1e-6);
}

}  // namespace
}  // namespace vn::testing
