// ENTER_SYMBOL over the Fe-C-VA system: constants, functions, variables,
// tables and internal symbols as the console, an experiment file and the
// experiment editor enter them, with the errors that refuse a symbol.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "zuvo/console_fixture.hpp"

namespace vn::testing {
namespace {

// Types ENTER_SYMBOL lines at a console that already holds an equilibrium, then checks both the
// messages and the symbol records in the workspace z. SetUp gives a temperature of 1000 and site
// fractions for LIQUID and FCC, so state variables such as GM(LIQUID) have values without an
// equilibrium being computed. A test that expects an error reads its code, message and routine
// first and clears it before the next command. The sign of iqcons() matters throughout: positive
// for a value symbol, negative for a table, 0 for an unknown name.
class EnterSymbol : public Console {
 protected:
  void SetUp() override {
    Console::SetUp();
    line("!");  // the start-up after the new system
    ASSERT_EQ(code(), 0) << message();
    i64 pot = 0;
    // Potential 1 is the temperature; the test of variables relies on the 1000 stored here when it
    // expects T*2 to give 2000.
    qpfind(pot, 1, 0, z);
    storr(pot + ptw::kValue, z, 1000.0);
    line("SET_START_VALUE Y(LIQUID,C)=0.3 Y(LIQUID,FE)=0.7 Y(FCC,C#2)=0.2 Y(FCC,VA#2)=0.8");
    ASSERT_EQ(code(), 0) << message();
  }
  void TearDown() override {
    reserr();
    Console::TearDown();
  }
  std::string routine() const { return std::string(trim_blanks(fel2.name)); }
  // The routine name is compared too, so the same code raised elsewhere does not pass. The error
  // is cleared last because the comparisons read it.
  void expect_error(i64 c, const std::string& text) {
    EXPECT_EQ(code(), c) << message();
    EXPECT_EQ(message(), text);
    EXPECT_EQ(routine(), "QBENSY");
    reserr();
  }
  // Reads the stored value without evaluating the symbol, so a test sees what the command itself
  // left there.
  double symbol_value(const std::string& name) {
    const i64 s = iqcons(name, z);
    EXPECT_GT(s, 0) << name;
    // EXPECT_GT does not leave the function, so an unknown name or a table has to return here
    // before s is used as an index.
    if (s <= 0) return 0.0;
    return loadr(s + syw::kValue, z);
  }
  double evaluated(const std::string& name) {
    const i64 s = iqcons(name, z);
    EXPECT_GT(s, 0) << name;
    if (s <= 0) return 0.0;
    // The result is left in the symbol's own value word, which is read back below.
    qeval(s, z, w);
    EXPECT_EQ(code(), 0) << message();
    return loadr(s + syw::kValue, z);
  }
  double value(const std::string& name) {
    double v = 0.0;
    qgval(name, v, z, w);
    EXPECT_EQ(code(), 0) << name << ": " << message();
    return v;
  }
  // Function record of a symbol and the state-variable codes of its
  // operands (0 for a symbol operand).
  std::vector<i64> operand_codes(const std::string& name) {
    // The index of a table is negative, so its absolute value locates the record. The operands are
    // a linked list: the first word of an operand points to the next, and 0 ends the list.
    const i64 f = z[std::abs(iqcons(name, z)) + syw::kFunction];
    std::vector<i64> codes;
    for (i64 a = z[f + fnw::kArguments]; a > 0; a = z[a]) codes.push_back(z[a + fnw::kCode]);
    EXPECT_EQ(z[f + fnw::kArgumentCount], static_cast<i64>(codes.size()));
    return codes;
  }
  // Asks the parser for the code, so the expected operand lists need no fixed numbers.
  i64 code_of(const std::string& name) {
    i64 c = 0;
    i64 indices[4] = {};
    parse(name, c, indices);
    return c;
  }
  i64 used_words() { return highest_used_word(z); }
};

TEST_F(EnterSymbol, ConstantsAreEnteredOnceOutsideTheEditor) {
  line("ENTER_SYMBOL CONSTANT P0=101325, T0=298.15");
  ASSERT_EQ(code(), 0) << message();
  EXPECT_DOUBLE_EQ(symbol_value("P0"), 101325.0);
  EXPECT_DOUBLE_EQ(symbol_value("T0"), 298.15);

  line("ENTER_SYMBOL CONSTANT P0=5");
  expect_error(1600, "YOU CANNOT CHANGE A CONSTANT");
  EXPECT_DOUBLE_EQ(symbol_value("P0"), 101325.0);

  // The same line that the console has just refused is accepted in the editor and overwrites
  // 101325 with 5.
  edit("ENTER_SYMBOL CONSTANT P0=5\nBACK\n");
  EXPECT_DOUBLE_EQ(symbol_value("P0"), 5.0) << out_;
  reserr();

  // CONSTX starts with a legal type name but is longer than it, so it is no abbreviation and is
  // refused like XYZ.
  for (const char* type : {"XYZ", "CONSTX"}) {
    line(std::string("ENTER_SYMBOL ") + type + " Q=1");
    expect_error(1699, "ILLEGAL TYPE OF SYMBOL");
  }
  // Abbreviated type names.
  line("ENTER_SYMBOL C Q1=3");
  EXPECT_EQ(code(), 0) << message();
  EXPECT_DOUBLE_EQ(symbol_value("Q1"), 3.0);
}

TEST_F(EnterSymbol, FunctionOfStateVariables) {
  line("ENTER_SYMBOL FUNCTION GD=GM(LIQUID)-GM(FCC);");
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(operand_codes("GD"), (std::vector<i64>{code_of("GM(LIQUID)"), code_of("GM(FCC)")}));
  const double expected = value("GM(LIQUID)") - value("GM(FCC)");
  // The absolute term keeps the tolerance above zero when the two energies nearly cancel.
  EXPECT_NEAR(evaluated("GD"), expected, 1e-9 * std::abs(expected) + 1e-9);

  line("ENTER_SYMBOL FUNCTION GD=GM(LIQUID);");
  expect_error(1699, "SYMBOL ALREADY ENTERED");

  // Over two lines, joined after "& " up to the ";"; a symbol operand.
  console("ENTER_SYMBOL FUNCTION G2=GM(LIQUID)\n-GM(FCC)+GD*0;\nBACK\n");
  ASSERT_EQ(code(), 0) << message();
  EXPECT_TRUE(has(out_, "& ")) << out_;
  // GD*0 adds a third operand, with code 0 because it is a symbol, but leaves the value at that of
  // GD, so the same expected number serves below.
  EXPECT_EQ(operand_codes("G2"), (std::vector<i64>{code_of("GM(LIQUID)"), code_of("GM(FCC)"), 0}));
  EXPECT_NEAR(evaluated("G2"), expected, 1e-9 * std::abs(expected) + 1e-9);

  // A name that is no state variable.
  line("ENTER_SYMBOL FUNCTION G3=NOSUCH*2;");
  EXPECT_NE(code(), 0);
  reserr();
  EXPECT_EQ(iqcons("G3", z), 0);
}

TEST_F(EnterSymbol, VariablesAreEvaluatedWhenEntered) {
  line("ENTER_SYMBOL VARIABLE V1=T*2;");
  ASSERT_EQ(code(), 0) << message();
  EXPECT_DOUBLE_EQ(symbol_value("V1"), 2000.0);
  line("ENTER_SYMBOL VARIABLE V1=T*3;");
  ASSERT_EQ(code(), 0) << message();
  // Unlike a function, a variable may be entered again: the new expression replaces the old and
  // gives 1000*3 at once.
  EXPECT_DOUBLE_EQ(symbol_value("V1"), 3000.0);
  // One operand, not two: the T of the first entry is not kept beside the new one.
  EXPECT_EQ(operand_codes("V1").size(), 1U);

  line("ENTER_SYMBOL FUNCTION F1=T;");
  ASSERT_EQ(code(), 0) << message();
  line("ENTER_SYMBOL VARIABLE F1=T;");
  expect_error(1699, "NOT A VARIABLE");
}

TEST_F(EnterSymbol, TablesAndTheirNames) {
  line("ENTER_SYMBOL TABLE TAB1=T NP(*) X(LIQUID,*);");
  ASSERT_EQ(code(), 0) << message();
  const std::vector<i64> columns = {code_of("T"), code_of("NP(*)"), code_of("X(LIQUID,*)")};
  EXPECT_LT(iqcons("TAB1", z), 0);
  EXPECT_EQ(operand_codes("TAB1"), columns);

  console("ENTER_SYMBOL TABLE TAB2=T NP(*)\nX(LIQUID,*);\nBACK\n");
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(operand_codes("TAB2"), columns);

  // Taken just before the refused function, so that the comparison below shows whether the failed
  // entry left words in use.
  const i64 before = used_words();
  line("ENTER_SYMBOL FUNCTION BAD=TAB1*2;");
  expect_error(1600, "TABLES NOT ALLOWED");
  EXPECT_EQ(iqcons("BAD", z), 0);
  EXPECT_EQ(used_words(), before);

  line("ENTER_SYMBOL TABLE TAB3=T TAB1;");
  expect_error(1600, "TABLES NOT ALLOWED");
  line("ENTER_SYMBOL FUNCTION TAB1=T;");
  expect_error(1699, "TABLE ALREADY ENTERED");
  // The type being entered decides the error for a name held by a table: 1699 for a function, 1600
  // for these two.
  for (const char* type : {"CONSTANT", "VARIABLE"}) {
    line(std::string("ENTER_SYMBOL ") + type + " TAB1=1;");
    expect_error(1600, "ALREADY DEFINED AS TABLE");
  }
}

TEST_F(EnterSymbol, InternalSymbols) {
  line("ENTER_SYMBOL INTERNAL B2 ORD FCC#2");
  ASSERT_EQ(code(), 0) << message();
  const i64 s = iqcons("ORD", z);
  ASSERT_GT(s, 0);
  // Only the last two digits of the kind word are compared; hundreds added to it do not matter
  // here.
  EXPECT_EQ(z[s + syw::kKind] % 100, syw::kInternal);
  // The symbol points to its function record, and the tree word of that points to the record with
  // the selector, parameter, phase and composition set.
  const i64 r = z[z[s + syw::kFunction] + fnw::kTree];
  EXPECT_EQ(z[r + fnw::kSelector], 10);
  EXPECT_EQ(z[r + fnw::kParameter], 2);
  EXPECT_EQ(z[r + fnw::kPhase], index_of("FCC"));
  EXPECT_EQ(z[r + fnw::kSet], 2);

  line("ENTER_SYMBOL INTERNAL L12 ORD1 FCC");
  ASSERT_EQ(code(), 0) << message();
  const i64 r1 = z[z[iqcons("ORD1", z) + syw::kFunction] + fnw::kTree];
  EXPECT_EQ(z[r1 + fnw::kSelector], 11);
  // FCC without a "#" means composition set 1, where FCC#2 above gave 2.
  EXPECT_EQ(z[r1 + fnw::kSet], 1);

  line("ENTER_SYMBOL INTERNAL XYZ ORD2 FCC");
  // An unknown ordering type sets no error code; the list of legal answers and the absent symbol
  // are what show the refusal.
  EXPECT_EQ(code(), 0) << message();
  EXPECT_TRUE(has(out_, " Legal answer is an ordered Structurbericht:\n"
                        " B2, B19, B32, D03, D019, L10, L12, L21 or FP\n"))
      << out_;
  EXPECT_EQ(iqcons("ORD2", z), 0);
}

TEST_F(EnterSymbol, AFailureInAnExperimentFileWritesAHint) {
  compile("ENTER_SYMBOL XYZ\n");
  // An empty line, the hint on one line and an empty line.
  const std::vector<std::string> lines = lines_of(out_);
  const auto hint = std::find(lines.begin(), lines.end(),
                              " Hint: move the last function to the first equilibrium where it is used");
  ASSERT_NE(hint, lines.end()) << out_;
  // The neighbours of the hint are dereferenced below, so it may be neither the first nor the last
  // line.
  ASSERT_NE(hint, lines.begin()) << out_;
  ASSERT_NE(hint + 1, lines.end()) << out_;
  EXPECT_EQ(*(hint - 1), "");
  EXPECT_EQ(*(hint + 1), "");
  reserr();
  line("ENTER_SYMBOL XYZ");
  // The same failure typed at the console gives no hint, so the hint depends on the input coming
  // from an experiment file.
  EXPECT_FALSE(has(out_, "Hint")) << out_;
}

}  // namespace
}  // namespace vn::testing
