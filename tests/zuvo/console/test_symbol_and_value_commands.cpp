// The console commands on symbols, values and start values over the Fe-C-VA
// system: EVALUATE_FUNCTIONS, DELETE_SYMBOL, SHOW_VALUE with its wildcards
// and show-value file, SET_START_VALUE, SET_ALL_START_VALUES with
// RECOVER_START_VALUES, and SET_START_CONSTITUTION.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "bridge/bridge.hpp"
#include "database/database.hpp"
#include "diffusion/diffusion.hpp"
#include "zuvo/console_fixture.hpp"
#include "zuvo/kinetic_value_probe.hpp"

namespace vn::testing {
namespace {

class ValueCommands : public Console {
 protected:
  void SetUp() override {
    Console::SetUp();
    line("!");  // the start-up after the new system
    ASSERT_EQ(code(), 0) << message();
    set_potential(1, 1000.0);
    qcrcon("A", 2.5, z);
    function("F", 0, "P1*2", {"T"});
    i64 table = 0;
    qcrfun(1, table, "TAB", z);
    add_argument(table, "T");
    ASSERT_EQ(code(), 0) << message();
  }
  void TearDown() override {
    reserr();
    Console::TearDown();
  }
  void set_potential(i64 kind, double value) {
    i64 pot = 0;
    qpfind(pot, kind, 0, z);
    storr(pot + ptw::kValue, z, value);
  }
  double potential(i64 kind) {
    i64 pot = 0;
    qpfind(pot, kind, 0, z);
    return loadr(pot + ptw::kValue, z);
  }
  double value(const std::string& name) {
    double v = 0.0;
    qgval(name, v, z, w);
    EXPECT_EQ(code(), 0) << name << ": " << message();
    return v;
  }
  std::string routine() const { return std::string(trim_blanks(fel2.name)); }
  // FCC with a phase diffusion record, and the mobility M(FCC,FE)
  // registered as a kinetic variable of the diffusion data: its code.
  i64 fcc_mobility() {
    const i64 record = lgwvok(w);
    EXPECT_GT(record, 0);
    i64 ldd = 0;
    dtake(ldd, mobrec::size(0), w);
    w[ldd + mobrec::kPhase] = index_of("FCC");
    w[ldd + mobrec::kType] = mobtype::kMobility;
    w[record + ddr::kMobilityChain] = ldd;
    i64 fe = 0;
    gsspa("FE", fe, w);
    const i64 arguments[kinvar::kArgumentCount] = {index_of("FCC"), 1, fe, -1, 0, -3};
    return register_kinetic_variable(arguments, w);
  }
  // The site fractions of LIQUID (C,FE) and FCC (FE)(C,VA) used below.
  void constitutions() {
    line("SET_START_VALUE Y(LIQUID,C)=0.3 Y(LIQUID,FE)=0.7 Y(FCC,C#2)=0.2 Y(FCC,VA#2)=0.8");
    ASSERT_EQ(code(), 0) << message();
  }
};

TEST_F(ValueCommands, EvaluateFunctionsWritesNonTableSymbolsInListOrder) {
  // An empty answer takes "*": the constant and the function, no table.
  console("EVALUATE_FUNCTIONS\n\nBACK\n");
  EXPECT_EQ(code(), 0) << message();
  const std::size_t a = out_.find(" A=2.5\n");
  const std::size_t f = out_.find("\n F=2000\n");
  ASSERT_NE(a, std::string::npos) << out_;
  ASSERT_NE(f, std::string::npos) << out_;
  EXPECT_LT(a, f);
  EXPECT_FALSE(has(out_, "TAB=")) << out_;

  // Names after "*" are not looked at.
  line("EVALUATE_FUNCTIONS * NOSUCH");
  EXPECT_EQ(code(), 0) << message();
  EXPECT_TRUE(has(out_, " A=2.5\n F=2000\n")) << out_;

  struct Case {
    std::string answer;
    std::string written;  // the symbol lines before the failure
  };
  for (const Case& k : std::vector<Case>{{"f,nosuch", " F=2000\n"}, {"TAB", ""}, {"NOSUCH", ""}}) {
    reserr();
    line(concat({"EVALUATE_FUNCTIONS ", k.answer}));
    EXPECT_EQ(code(), 1665) << k.answer;
    EXPECT_EQ(message(), "NO SUCH CONSTANT/FUNCTION DEFINED");
    EXPECT_EQ(routine(), "QEQUIM");
    EXPECT_EQ(has(out_, " F=2000\n"), !k.written.empty()) << k.answer << out_;
  }
}

TEST_F(ValueCommands, InAnExperimentFileEvaluateFunctionsTakesStarAsAName) {
  compile("EVALUATE_FUNCTIONS *\n");
  EXPECT_TRUE(has(out_ + listing_, "NO SUCH VARIABLE")) << out_ << listing_;
  EXPECT_FALSE(has(out_ + listing_, "=")) << out_ << listing_;
}

TEST_F(ValueCommands, AFunctionWithAnUnsetDerivativeWarns) {
  // D = HM.T while T is not a condition.
  i64 d = 0;
  qcrfun(0, d, "D", z);
  i64 hm = 0;
  i64 indices[4] = {};
  parse("HM", hm, indices);
  const i64 den[4] = {};
  const double one = 1.0;
  qcrpar(d, hm, indices, 0, 1, 1, den, &one, z);
  i64 pos = 1;
  i64 root = 0;
  i64 used = 0;
  std::vector<std::string> names = {"P1"};
  std::vector<i64> addresses(1);
  putfun("P1", pos, 1, names, addresses, root, used, z);
  z[d + fnw::kTree] = root;
  ASSERT_EQ(code(), 0) << message();

  line("EVALUATE_FUNCTIONS A");
  EXPECT_EQ(code(), 0) << message();
  EXPECT_TRUE(has(out_, "\n Warning: All functions are evaluated for this command and as there are\n"
                        " one or more functions with a derivative which may be irrelevant\n"
                        " for this equilibrium some functions may have wrong values.\n"
                        " If possible enter derivatives as VARIABLES instead\n\n A=2.5\n"))
      << out_;
}

TEST_F(ValueCommands, DeleteSymbol) {
  line("DELETE_SYMBOL nosuch");
  EXPECT_EQ(code(), 1673);
  EXPECT_EQ(message(), "NO SUCH SYMBOL");
  EXPECT_EQ(routine(), "QDLSYM");
  reserr();
  line("DELETE_SYMBOL a");
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(iqcons("A", z), 0);
  EXPECT_GT(iqcons("F", z), 0);
  // Names count on 8 characters: a shorter name is another name.
  qcrcon("LONGNAME", 1.0, z);
  line("DELETE_SYMBOL LONG");
  EXPECT_EQ(code(), 1673);
  reserr();
  line("DELETE_SYMBOL LONGNAME12");
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(iqcons("LONGNAME", z), 0);
  // An empty answer is "NONE", which names no symbol.
  console("DELETE_SYMBOL\n\nBACK\n");
  EXPECT_TRUE(has(out_, "NO SUCH SYMBOL")) << out_;
  EXPECT_GT(iqcons("F", z), 0);
}

TEST_F(ValueCommands, ShowValueItemsInOrderUntilNone) {
  console("SHOW_VALUE\n\nBACK\n");
  EXPECT_EQ(code(), 0) << message();
  EXPECT_FALSE(has(out_, "=")) << out_;
  EXPECT_FALSE(has(out_, "ERROR")) << out_;

  line("SHOW_VALUE a, f NONE a");
  EXPECT_EQ(code(), 0) << message();
  EXPECT_TRUE(has(out_, " A=2.5\n F=2000\n")) << out_;
  EXPECT_EQ(count_of(out_, "A="), 1u) << out_;

  // A table: its column head, then its row of values.
  line("SHOW_VALUE TAB");
  EXPECT_EQ(code(), 0) << message();
  EXPECT_TRUE(has(out_, " col-1=T,\n   1.00000E+03\n")) << out_;
}

TEST_F(ValueCommands, ShowValueWildcardsGiveOneItemPerMatchOnShortLines) {
  constitutions();
  line("SHOW_VALUE X(*,FE)");
  EXPECT_EQ(code(), 0) << message();
  // In the order of the phase records. FCC (FE)1(C,VA)1 with y(C)=0.2
  // holds 1/1.2 of FE; CEMENTITE (FE)3(C) 3/4.
  EXPECT_TRUE(has(out_, " X(CEMENTITE,FE)=0.75, X(FCC,FE)=0.83333333, X(LIQUID,FE)=0.7\n"))
      << out_;

  line("SHOW_VALUE Y(*,*)");
  EXPECT_EQ(code(), 0) << message();
  const std::vector<std::string> lines = lines_of(out_);
  std::string joined;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::string& l = lines[k];
    if (l.empty()) continue;
    EXPECT_LE(l.size(), 80u) << l;
    EXPECT_EQ(l.rfind(joined.empty() ? " Y(" : "    Y(", 0), 0u) << l;
    joined += std::string(trim_blanks(l.substr(l.find_first_not_of(' ')))) + ' ';
  }
  EXPECT_GT(lines.size(), 1u) << out_;
  EXPECT_EQ(joined,
            "Y(CEMENTITE,FE)=1, Y(CEMENTITE,C#2)=1, Y(FCC,FE)=1, Y(FCC,C#2)=0.2, "
            "Y(FCC,VA#2)=0.8, Y(LIQUID,C)=0.3, Y(LIQUID,FE)=0.7 ");
}

TEST_F(ValueCommands, ShowValueOfADerivativeNeedsAnActiveCondition) {
  line("SHOW_VALUE HM.T");
  EXPECT_EQ(code(), 1616);
  EXPECT_EQ(message(), "NO SUCH CONDITION");
  EXPECT_EQ(routine(), "QBQUIM");
  EXPECT_FALSE(has(out_, "HM.T=")) << out_;
}

TEST_F(ValueCommands, AnUnclosedParenthesisIsASyntaxErrorAsInSetCondition) {
  line("SET_CONDITION X(LIQUID,FE");
  const i64 condition_code = code();
  const std::string condition_routine = routine();
  const std::string condition_message = message();
  EXPECT_EQ(condition_code, 1659);
  reserr();
  line("SHOW_VALUE X(LIQUID,FE");
  EXPECT_EQ(code(), condition_code);
  EXPECT_EQ(routine(), condition_routine);
  EXPECT_EQ(message(), condition_message);
  EXPECT_EQ(message(), "SYNTAX ERROR IN VARIABLE SPECIFICATION");
  EXPECT_FALSE(has(out_, "X(LIQUID,FE)=")) << out_;
  // Items before it are shown.
  reserr();
  line("SHOW_VALUE A X(LIQUID,FE");
  EXPECT_EQ(code(), 1659);
  EXPECT_TRUE(has(out_, " A=2.5\n")) << out_;
}

// A kinetic variable of the diffusion data (code below -10000) goes to the
// diffusion data's writer: name=value, or a table column and its value
// field. The probe gives the value that the diffusion data will compute.
TEST_F(ValueCommands, ShowValueOfAKineticVariable) {
  const i64 mobility = fcc_mobility();
  ASSERT_EQ(mobility, kinvar::kFirstCode) << message();
  i64 table = 0;
  qcrfun(1, table, "KIN", z);
  add_argument(table, "M(FCC,FE)");
  ASSERT_EQ(code(), 0) << message();
  {
    KineticValue probe(1.5e-15);
    line("SHOW_VALUE m(fcc,fe) KIN");
    EXPECT_EQ(code(), 0) << message();
    EXPECT_TRUE(has(out_, " M(FCC,FE)=1.5E-15\n col-1=M(FCC,FE),\n   1.50000E-15\n")) << out_;
    EXPECT_EQ(kinetic_value_probe().last_code, mobility);
  }
  // Computed by the diffusion data: FCC's record holds no mobility of FE,
  // so the mean over the constituents holding FE is 0.
  line("SHOW_VALUE M(FCC,FE)");
  EXPECT_EQ(code(), 0) << message();
  EXPECT_TRUE(has(out_, " M(FCC,FE)=0\n")) << out_;
  // A name that no kinetic-variable parser takes (there is no species
  // NOSUCH) is no kinetic variable.
  line("SHOW_VALUE M(FCC,NOSUCH)");
  EXPECT_EQ(code(), 1661);
  EXPECT_EQ(routine(), "QVFIND");
}

TEST_F(ValueCommands, AShowValueFileGetsEveryItemAndTheOutputUnitAllButTexts) {
  const std::string file = (dir_ / "show.dat").string();
  ASSERT_TRUE(unit_open(62, file, UnitAccess::write));
  rova3_console_state().noshf = 62;
  line("SHOW_VALUE \"Any text, kept");
  line("SHOW_VALUE a");
  const std::string screen = out_;
  unit_close(62);
  rova3_console_state().noshf = 6;
  EXPECT_EQ(code(), 0) << message();
  const std::string text = read_file(file);
  EXPECT_EQ(text, concat({" ", fixed_width("\"Any text, kept", 80), "\n A=2.5\n"}));
  EXPECT_TRUE(has(screen, " A=2.5\n")) << screen;
  EXPECT_FALSE(has(screen, "Any text")) << screen;
}

TEST_F(ValueCommands, SetStartValueTakesPairsUntilTheLineEnds) {
  line("SET_START_VALUE T=1200,P=1E5");
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(potential(1), 1200.0);
  EXPECT_EQ(potential(2), 1e5);

  // A fraction out of range stops the line; the pair before it stays set.
  line("SET_START_VALUE Y(LIQUID,C)=0.3 Y(LIQUID,FE)=1.5");
  EXPECT_EQ(code(), 1667);
  EXPECT_EQ(message(), "VALUE OUT OF RANGE");
  EXPECT_EQ(routine(), "QSETST");
  reserr();
  EXPECT_DOUBLE_EQ(value("Y(LIQUID,C)"), 0.3);

  // A zero fraction is raised to the smallest one; a variable that is no
  // start value changes nothing.
  line("SET_START_VALUE Y(LIQUID,C)=0 GM=5");
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(value("Y(LIQUID,C)"), loadr(r3h::kSmallestFraction, z));

  // With T and P conditions nothing is set.
  const double one = 1.0;
  for (const i64 kind : {1, 2}) {
    const i64 none[4] = {};
    qscond(1, kind, none, &one, kind == 1 ? 900.0 : 2e5, 0.0, 0, -1, 0, z, w);
  }
  ASSERT_EQ(code(), 0) << message();
  line("SET_START_VALUE T=1200,P=1E5");
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(potential(1), 900.0);
  EXPECT_EQ(potential(2), 2e5);
}

TEST_F(ValueCommands, RecoverStartValuesGivesBackTheSavedState) {
  line("RECOVER_START_VALUES");
  EXPECT_EQ(code(), 1634);
  EXPECT_EQ(message(), "NO EQUILIBRIUM STORED");
  EXPECT_EQ(routine(), "QSLOEQ");
  reserr();

  constitutions();
  line("SET_ALL_START_VALUES 1300 2E5 S");
  EXPECT_EQ(code(), 0) << message();
  EXPECT_TRUE(has(out_, "Old start values kept")) << out_;
  line("SET_START_VALUE T=900 Y(LIQUID,C)=0.6 Y(LIQUID,FE)=0.4 NP(FCC)=0.5");
  ASSERT_EQ(code(), 0) << message();
  ASSERT_EQ(potential(1), 900.0);
  for (int twice = 0; twice < 2; ++twice) {
    line("RECOVER_START_VALUES");
    EXPECT_EQ(code(), 0) << message();
    EXPECT_EQ(potential(1), 1300.0);
    EXPECT_EQ(potential(2), 2e5);
    EXPECT_DOUBLE_EQ(value("Y(LIQUID,C)"), 0.3);
    EXPECT_DOUBLE_EQ(value("Y(LIQUID,FE)"), 0.7);
    EXPECT_DOUBLE_EQ(loadr(record("FCC") + zpw::kAmount, z), 0.0);
  }
  // Emptying the lists of initial equilibria keeps the saved copy.
  qstdel(-1, 0, z);
  line("RECOVER_START_VALUES");
  EXPECT_EQ(code(), 0) << message();
}

TEST_F(ValueCommands, SetStartConstitutionKeepsTheConsoleLineLength) {
  console("SET_START_CONSTITUTION LIQUID\nBACK\n");
  EXPECT_EQ(rova3_console_state().line.size(), 512u);
}

}  // namespace
}  // namespace vn::testing
