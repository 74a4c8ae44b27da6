// SET_CONDITION and its entries, SET_INPUT_AMOUNTS, LIST_CONDITIONS and
// SET_NUMERICAL_LIMITS, at the console and through their routines.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "diffusion/diffusion.hpp"
#include "zuvo/console_fixture.hpp"

namespace vn::testing {
namespace {

// Runs the condition commands on one equilibrium over Fe-C-VA and checks what they leave behind.
// Commands go in as a handed-in line, as typed console input, through the experiment editor or
// compiler, or straight into the routines. The result is then read back from the workspace z, as
// condition records and as the status and value of the T and P potentials. A removed condition
// keeps its record with status 0, so the order and number of records carry over from one command
// to the next within a test. An error stays pending until reserr clears it, so tests that provoke
// one clear it before going on.
class ConditionCommands : public Console {
 protected:
  void SetUp() override {
    Console::SetUp();
    line("!");  // the start-up: equilibrium 1 over Fe-C-VA
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without its
    // equilibrium.
    ASSERT_EQ(code(), 0) << message();
  }
  // Includes the records of removed conditions, so sizes and indexes taken from this list differ
  // from those of active().
  std::vector<i64> conditions() { return records(eq() + eqw::kConditions); }
  std::string text_of(i64 record) {
    // The routine writes into a blank-filled text of fixed width from position 1; trimming leaves
    // the condition alone for the comparison.
    std::string text(120, ' ');
    i64 pos = 1;
    qwcond(1, pos, text, record, z, w);
    EXPECT_EQ(code(), 0) << message();
    return std::string(trim_blanks(text));
  }
  // The active conditions as text, in the order of their records.
  std::vector<std::string> active() {
    std::vector<std::string> out;
    for (const i64 c : conditions()) {
      if (z[c + cnw::kStatus] != 0) out.push_back(text_of(c));
    }
    return out;
  }
  i64 component(const char* name) {
    i64 e = 0;
    gsela(name, e, w);
    return e;
  }
  i64 status_of(const char* name) {
    // Starts at a value that no test expects, so a status left unwritten cannot pass for 0 or 1.
    i64 status = -7;
    qelstg(component(name), status, z, w);
    return status;
  }
  // The own body of SET_CONDITION on a text in a monitor mode.
  i64 set(const std::string& text, i64 mode) {
    UnitCapture out(6);
    std::string l = text;
    // Reading starts at 0, and the position where the routine stopped is the result, which shows
    // how much of the text was read.
    i64 pos = 0;
    native_qbsetc(l, pos, mode, z, w);
    return pos;
  }
  // Kind 1 is the temperature and 2 the pressure. The status is -1 while a condition fixes the
  // potential and 0 when it is free.
  i64 potential_status(i64 kind) {
    i64 loc = 0;
    qpfind(loc, kind, 0, z);
    return z[loc + ptw::kStatus];
  }
};

TEST_F(ConditionCommands, SetConditionReadsAListOfConditions) {
  struct Case {
    const char* command;
    std::vector<std::string> active;
  };
  // Blanks, a comma, or a comma with blanks around it separate conditions. The expected texts are
  // in the form the program writes: 1E5 comes back as 100000 and .01 as 1E-2.
  const std::vector<Case> cases = {
      {"SET_CONDITION T=1000 P=1E5 N=1", {"T=1000", "P=100000", "N=1"}},
      {"SET_CONDITION T=1000,P=1E5,N=1", {"T=1000", "P=100000", "N=1"}},
      {"SET_CONDITION T=1000 , P=1E5", {"T=1000", "P=100000"}},
      {"S-C X(LIQUID,C)-X(FCC,C)=0 x(c)=.01", {"X(LIQUID,C)-X(FCC,C)=0", "X(C)=1E-2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // Clears what the case before set. The records stay, so T, P and N keep the order in which the
    // first case made them.
    line("SET_CONDITION *");
    line(c.command);
    EXPECT_EQ(code(), 0) << message();
    EXPECT_EQ(active(), c.active);
  }
}

TEST_F(ConditionCommands, RemovedConditionsKeepTheirRecords) {
  line("SET_CONDITION T=1000 X(C)=0.01");
  const std::size_t records = conditions().size();
  EXPECT_EQ(potential_status(1), -1);
  line("SET_CONDITION T=NONE");
  EXPECT_EQ(active(), std::vector<std::string>{"X(C)=1E-2"});
  EXPECT_EQ(potential_status(1), 0);
  line("SET_CONDITION T=1200");
  // T comes first although it was set last, because it takes up its old record again; the
  // unchanged count below shows the same.
  EXPECT_EQ(active(), (std::vector<std::string>{"T=1200", "X(C)=1E-2"}));
  EXPECT_EQ(conditions().size(), records);

  // "*" removes them all and frees T and P; what follows it is not read.
  line("SET_CONDITION P=1E5; SET_CONDITION *=NONE X(C)=0.5");
  EXPECT_EQ(code(), 0) << message();
  EXPECT_TRUE(active().empty());
  // The one new record is that of P; X(C) already had one.
  EXPECT_EQ(conditions().size(), records + 1);
  EXPECT_EQ(potential_status(1), 0);
  EXPECT_EQ(potential_status(2), 0);
  line("SET_CONDITION X(C)=NONE");
  // The removed condition still shows 1E-2, so the 0.5 typed after the star was not stored, and
  // NONE does not wipe the old value.
  EXPECT_EQ(text_of(conditions()[1]), "X(C)=1E-2");
}

TEST_F(ConditionCommands, ValuesFromSymbolsAndErrors) {
  qcrcon("TK", 1234.0, z);
  i64 table = 0;
  qcrfun(syw::kTable, table, "TAB", z);
  line("SET_CONDITION T=TK");
  // The condition keeps the name of the symbol, while the potential below holds its number, 1234.
  EXPECT_EQ(active(), std::vector<std::string>{"T=TK"});
  i64 loc = 0;
  qpfind(loc, 1, 0, z);
  EXPECT_EQ(loadr(loc + ptw::kValue, z), 1234.0);

  // An empty routine name belongs to the errors with code 1, which are reported without one.
  struct Case {
    const char* command;
    i64 error;
    const char* routine;
    const char* message;
  };
  for (const Case& c : {
           Case{"SET_CONDITION X(C)=0.02 N=FOO", 1600, "QBSETC", "NO SUCH CONST/VAR DEFINED"},
           Case{"SET_CONDITION T 1000", 1, "", "MISSING + OR - BETWEEN TERMS OR = LAST"},
           Case{"SET_CONDITION T<1000", 1, "", "MISSING + OR - BETWEEN TERMS OR = LAST"},
           Case{"SET_CONDITION 0*X(C)=0.1", 1672, "QSCOND", "SYNTAX ERROR"},
           Case{"SET_CONDITION DGM(FCC)=0", 1, "", "ILLEGAL STATE VARIABLE"},
           // A table has no single value to follow.
           Case{"SET_CONDITION N=TAB", 1600, "QBSETC", "NO SUCH CONST/VAR DEFINED"},
       }) {
    SCOPED_TRACE(c.command);
    line(c.command);
    EXPECT_EQ(code(), c.error);
    EXPECT_EQ(trim_blanks(fel2.name), c.routine);
    EXPECT_EQ(message(), c.message);
    reserr();
  }
  // What was set before the error on the same line stays.
  EXPECT_EQ(active(), (std::vector<std::string>{"T=TK", "X(C)=2E-2"}));
}

TEST_F(ConditionCommands, ZeroAmountAdviceOnlyAtTheConsole) {
  const std::string kAdvice =
      " Convergence in the equilibrium calculation can be hard to reach with zero amount "
      "conditions; It is recommended to suspend a component instead of setting its amount to "
      "zero. Components can be suspended with the MAKE_COMPONENT_SUSPENDED command.\n";
  // A symbol worth 0 sets the same amount as a typed 0 but must not bring the advice.
  qcrcon("NIL", 0.0, z);
  struct Case {
    const char* command;
    bool console;
    bool advice;
  };
  // The advice needs three things together: the console, a typed 0, and the amount of a single
  // component in the whole system. Each row without advice breaks one of them: a handed-in line, a
  // symbol, a phase's composition, a sum, or a value that is not 0.
  for (const Case& c : {Case{"SET_CONDITION N(FE)=0", true, true},
                        Case{"SET_CONDITION W(C)=0", true, true},
                        Case{"SET_CONDITION N(FE)=0", false, false},
                        Case{"SET_CONDITION N(FE)=NIL", true, false},
                        Case{"SET_CONDITION X(LIQUID,FE)=0", true, false},
                        Case{"SET_CONDITION N(FE)+N(C)=0", true, false},
                        Case{"SET_CONDITION N(FE)=1E-3", true, false}}) {
    SCOPED_TRACE(c.command);
    if (c.console) {
      console(std::string(c.command) + "\nBACK\n");
    } else {
      line(c.command);
    }
    EXPECT_EQ(code(), 0) << message();
    EXPECT_EQ(has(out_, kAdvice), c.advice) << out_;
  }
}

// A temperature must be above 0 K: a value at or below it, or one too
// small to be told from 0, is refused with what is wrong with it, and the
// condition set before stays as it was.
TEST_F(ConditionCommands, TemperaturesThatAreNotAboveZeroAreRefusedWithTheReason) {
  line("SET_CONDITION T=1000");
  ASSERT_EQ(code(), 0) << message();
  const std::string too_small = "Temperature must be positive (a value below 1E-35 is too small and reads as 0)";
  struct Case {
    const char* value;
    std::string message;
  };
  // All three small values are above 0 as doubles, even 1E-320, yet lie under the limit of 1E-35
  // and get the longer message. A typed 0 and a negative value get the short one.
  for (const Case& c : {Case{"1E-300", too_small}, Case{"1E-320", too_small}, Case{"1E-36", too_small},
                        Case{"0", "Temperature must be positive"},
                        Case{"-5", "Temperature must be positive"}}) {
    SCOPED_TRACE(c.value);
    line(std::string("SET_CONDITION T=") + c.value);
    EXPECT_EQ(code(), 1122);
    EXPECT_EQ(trim_blanks(fel2.name), "QBSETC");
    EXPECT_EQ(message(), c.message);
    reserr();
    EXPECT_EQ(active(), std::vector<std::string>{"T=1000"});
    i64 loc = 0;
    // The temperature is held in the condition and in the potential, so both must still be 1000
    // after the refusal.
    qpfind(loc, 1, 0, z);
    EXPECT_EQ(loadr(loc + ptw::kValue, z), 1000.0);
  }
  // Just above the limit: 1E-30 is larger than 1E-35 and is accepted.
  line("SET_CONDITION T=1E-30");
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(active(), std::vector<std::string>{"T=1E-30"});
}

TEST_F(ConditionCommands, TheValuePromptOffersTheCurrentValue) {
  line("SET_CONDITION T=1234.5");
  // The empty line answers the value prompt and so accepts the value offered.
  console("SET_CONDITION T\n\nBACK\n");
  EXPECT_TRUE(has(out_, "Value /1234.5/: ")) << out_;
  // This condition does not exist yet, so 0 is offered, and accepting it creates the condition
  // with that value.
  console("SET_CONDITION X(LIQUID,C)-X(FCC,C)\n\nBACK\n");
  EXPECT_TRUE(has(out_, "Value /0/: ")) << out_;
  EXPECT_EQ(active(), (std::vector<std::string>{"T=1234.5", "X(LIQUID,C)-X(FCC,C)=0"}));
}

// A line sent again sets its conditions again as the first time; a value
// left to its default is the current value at each sending, not the one
// the first sending read.
TEST_F(ConditionCommands, ALineSentAgainSetsItsConditionsAgain) {
  // Going up and back down tells a fresh default from a remembered one: in the second round a
  // remembered value would give 1000 where 1200 is expected.
  for (const char* t : {"1000", "1200", "1000"}) {
    SCOPED_TRACE(t);
    line("SET_CONDITION *");
    // P has no condition here, and removing it is still no error.
    line("SET_CONDITION N(C)+N(FE)=1,X(C)=0.01,P=NONE");
    EXPECT_EQ(code(), 0) << message();
    line(std::string("SET_CONDITION T=") + t);
    // The comma leaves the value out, so T takes its current value as the default.
    line("SET_CONDITION T=,");
    EXPECT_EQ(code(), 0) << message();
    EXPECT_EQ(active(), (std::vector<std::string>{"N(C)+N(FE)=1", "X(C)=1E-2",
                                                  std::string("T=") + t}));
  }
}

TEST_F(ConditionCommands, UncertaintiesInTheExperimentModes) {
  struct Case {
    const char* text;
    i64 mode;
    const char* typed;
    std::vector<std::string> active;
  };
  // In mode 2 an uncertainty after the colon is optional and may be absolute or in percent. Mode 3
  // asks for one that is missing, and the typed 7 turns T=1000 into T=1000:7.
  const std::vector<Case> cases = {
      {"T=1000:5 X(C)=0.1:2%", 2, "", {"T=1000:5", "X(C)=0.1:2%"}},
      {"T=1000:5%, P=1E5", 2, "", {"T=1000:5%", "P=100000"}},
      {"T=1000 P=1E5", 2, "", {"T=1000", "P=100000"}},
      {"T=1000", 3, "7\n", {"T=1000:7"}},
      {"T=1000:5", 1, "", {}},  // ":5" is no condition outside the experiment modes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    UnitInput typed(5, c.typed);
    set("*", 1);
    set(c.text, c.mode);
    // The expected error is cleared here, so that the check below and the next case start from
    // code 0.
    if (c.mode == 1) {
      EXPECT_NE(code(), 0);
      reserr();
    }
    EXPECT_EQ(code(), 0) << message();
    if (c.mode == 1) continue;
    EXPECT_EQ(active(), c.active);
  }
  // An uncertainty that names no symbol.
  set("T=1000:UNK", 2);
  EXPECT_EQ(code(), 1665);
  EXPECT_EQ(message(), "NO SUCH SYMBOL");
  reserr();
}

TEST_F(ConditionCommands, ALastSingleCharacterStaysUnread) {
  // The condition fills positions 1 to 6, and reading stops at the blank in 7, before the single
  // character in 8.
  EXPECT_EQ(set("T=1000 !", 1), 7);
  // The text has 13 characters and is read to its end, so the position is one past it.
  EXPECT_EQ(set("T=1000, P=1E5", 1), 14);
  EXPECT_EQ(active(), (std::vector<std::string>{"T=1000", "P=100000"}));
}

TEST_F(ConditionCommands, AConditionEntersTheSuspendedComponentItNames) {
  qelsts(component("C"), 0, z, w);
  ASSERT_EQ(status_of("C"), 0);
  // Removing a condition on C leaves the component suspended; only setting a value, as below,
  // brings it back to status 1.
  line("SET_CONDITION X(C)=NONE");
  EXPECT_EQ(status_of("C"), 0);
  line("SET_CONDITION X(C)=0.01");
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(status_of("C"), 1);
}

TEST_F(ConditionCommands, AlternateAndDirectConditions) {
  // In the experiment editor the uncertainty of the last one is asked.
  UnitInput typed(5, "\n");
  UnitCapture out(6);
  std::string l = "T=1000 X(C)=0.02";
  i64 pos = 0;
  qbseta(l, pos, 3, z, w);
  EXPECT_EQ(code(), 0) << message();
  // The alternate conditions get records with their values but are not active, so they show in
  // conditions() and not in active().
  EXPECT_TRUE(active().empty());
  ASSERT_EQ(conditions().size(), 2u);
  EXPECT_EQ(text_of(conditions()[1]), "X(C)=2E-2");

  qbstcr("X(LIQUID,C)-X(FCC,C)", pos, 1, 0.03, z, w);
  qbstcr("T", pos, 1, 900.0, z, w);
  EXPECT_EQ(code(), 0) << message();
  // T is listed first although it was set second, since it takes over the record that the
  // alternate condition made.
  EXPECT_EQ(active(), (std::vector<std::string>{"T=900", "X(LIQUID,C)-X(FCC,C)=3E-2"}));
  qbstcr("*", pos, 1, 0.0, z, w);
  EXPECT_TRUE(active().empty());
}

TEST_F(ConditionCommands, NumericalLimits) {
  // Known values that differ from those typed below, so that each of the four limits must change
  // to pass.
  z[r3h::kMaxIterations] = 500;
  storr(r3h::kAccuracy, z, 1e-6);
  storr(r3h::kSmallestFraction, z, 1e-12);
  z[r3h::kDrivingForces] = 0;
  // A maximum of 0 iterations is raised to 1, and the answer N is stored as -1.
  line("SET_NUMERICAL_LIMITS 0 1E-8 1E-20 N");
  EXPECT_EQ(code(), 0) << message();
  EXPECT_FALSE(has(out_, "LIMITATIONS")) << out_;
  EXPECT_EQ(z[r3h::kMaxIterations], 1);
  EXPECT_EQ(loadr(r3h::kAccuracy, z), 1e-8);
  EXPECT_EQ(loadr(r3h::kSmallestFraction, z), 1e-20);
  EXPECT_EQ(z[r3h::kDrivingForces], -1);

  // At the console the limits come first; the defaults are the values
  // stored, but the driving-force question offers Y.
  console("SET_NUMERICAL_LIMITS -5\n\n\n\nBACK\n");
  EXPECT_TRUE(has(out_, " LIMITATIONS of the present version of Vantrel\n"
                        " Max number of elements                       :  80\n"
                        " Max number of species                        :5000\n"
                        " Max number of sublattices in a phase         :  10\n"
                        " Max number of constituents in a phase:       : 200\n"
                        " Max number of constituents in an ideal phase :5000\n"))
      << out_;
  EXPECT_TRUE(has(out_, "Required accuracy /1E-08/: ")) << out_;
  EXPECT_TRUE(has(out_, "Approximate driving force for metastable phases /Y/: ")) << out_;
  EXPECT_EQ(z[r3h::kMaxIterations], 1);
  EXPECT_EQ(loadr(r3h::kSmallestFraction, z), 1e-20);
  EXPECT_EQ(z[r3h::kDrivingForces], 0);

  // The experiment editor shows the limits too, a compiled experiment file
  // does not.
  edit("SET_NUMERICAL_LIMITS 7\n\n\n\nBACK\n");
  EXPECT_TRUE(has(out_, " LIMITATIONS of the present version of Vantrel\n")) << out_;
  EXPECT_EQ(z[r3h::kMaxIterations], 7);
  compile("SET_NUMERICAL_LIMITS 9 1E-7 1E-15 N\n");
  EXPECT_FALSE(has(out_ + listing_, "LIMITATIONS")) << out_ << listing_;
  EXPECT_EQ(z[r3h::kMaxIterations], 9);
  EXPECT_EQ(z[r3h::kDrivingForces], -1);
}

TEST_F(ConditionCommands, InputAmountsAtTheConsole) {
  line("SET_INPUT_AMOUNTS N(C)=0.5, N(FE)=1; SET_INPUT_AMOUNTS N(C)=0.25");
  EXPECT_EQ(code(), 0) << message();
  // The second command adds to the condition already there: 0.5 + 0.25 = 0.75.
  EXPECT_EQ(active(), (std::vector<std::string>{"N(C)=0.75", "N(FE)=1"}));
  // Its error stays pending: the next command leaves it alone and the line
  // ends there.
  line("SET_INPUT_AMOUNTS X(FE)=1; SET_CONDITION T=1000; SET_NUMERICAL_LIMITS 7");
  EXPECT_EQ(code(), 3222);
  EXPECT_EQ(message(), "ONLY \"N\" OR \"B\" LEGAL");
  reserr();
  EXPECT_EQ(active(), (std::vector<std::string>{"N(C)=0.75", "N(FE)=1"}));
  // The third command did not run: the limit of 7 was not stored.
  EXPECT_NE(z[r3h::kMaxIterations], 7);
}

TEST_F(ConditionCommands, ListConditionsRunsTheListing) {
  // The command after the listing must still run, which the condition on P shows.
  line("SET_CONDITION T=1000; LIST_CONDITIONS; SET_CONDITION P=1E5");
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(active(), (std::vector<std::string>{"T=1000", "P=100000"}));
}

// Input amounts over Fe-O-C with the species FEO, the elements with their
// molar masses.
class InputAmounts : public ZuvoTest {
 protected:
  static constexpr double kFe = 55.847;
  static constexpr double kO = 15.999;
  void SetUp() override {
    ZuvoTest::SetUp();
    storr(element("FE") + 8, w, kFe);
    storr(element("O") + 8, w, kO);
    storr(element("C") + 8, w, 12.011);
    species("FEO", {"FE", "O"}, {1.0, 1.0});
    phase("LIQUID", "", {1.0}, "C FE FEO O");
    read_system();
  }
  void amounts(const std::string& text) {
    std::string l = text;
    i64 pos = 0;
    i64 flag = 1;
    qbsia(l, pos, flag, z, w);
  }
  // The value of the active condition of a variable, NaN when there is none.
  double condition_value(const std::string& variable) {
    i64 c = 0;
    i64 indices[4] = {};
    parse(variable, c, indices);
    const double one = 1.0;
    const i64 r = iqfcon(1, c, indices, &one, z, w);
    if (r == 0 || z[r + cnw::kStatus] == 0) return std::nan("");
    return loadr(z[r + cnw::kValueWord], z);
  }
};

TEST_F(InputAmounts, SpeciesAmountsAddToTheComponentConditions) {
  amounts("N(FEO)=2");
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(condition_value("N(FE)"), 2.0);
  EXPECT_EQ(condition_value("N(O)"), 2.0);
  amounts("N(FE)=0.5, N(FEO)=1");
  // The species splits into one FE and one O: FE is 2 + 0.5 + 1 = 3.5 and O is 2 + 1 = 3.
  EXPECT_EQ(condition_value("N(FE)"), 3.5);
  EXPECT_EQ(condition_value("N(O)"), 3.0);
  // Takes both sums back to exactly 0 (3.5 - 3 - 0.5 and 3 - 3), and a sum of 0 removes the
  // condition instead of storing a zero amount.
  amounts("N(FEO)=-3 N(FE)=-0.5");
  EXPECT_TRUE(std::isnan(condition_value("N(FE)")));
  EXPECT_TRUE(std::isnan(condition_value("N(O)")));
  // An amount of 0 ends the command.
  amounts("N(FE)=0 N(O)=1");
  EXPECT_TRUE(std::isnan(condition_value("N(O)")));

  amounts("B(FEO)=10");
  // A mass is split by the molar masses: of 10, FE gets 10 * 55.847 / 71.846, about 7.77, and O
  // the remaining 2.23.
  EXPECT_NEAR(condition_value("B(FE)"), 10.0 * kFe / (kFe + kO), 1e-12);
  EXPECT_NEAR(condition_value("B(O)"), 10.0 * kO / (kFe + kO), 1e-12);
}

TEST_F(InputAmounts, QuantityErrors) {
  struct Case {
    const char* text;
    i64 error;
    const char* message;
  };
  for (const Case& c : {Case{"N(FE)=1,B(C)=1", 3223, "MIXING \"N\" AND \"B\" ILLEGAL"},
                        Case{"X(FE)=1", 3222, "ONLY \"N\" OR \"B\" LEGAL"},
                        Case{"NFE)=1", 3224, "SYNTAX ERROR"},
                        Case{"N(FE=1", 3224, "SYNTAX ERROR"}}) {
    SCOPED_TRACE(c.text);
    amounts(c.text);
    EXPECT_EQ(code(), c.error);
    EXPECT_EQ(trim_blanks(fel2.name), "QBSIA");
    EXPECT_EQ(message(), c.message);
    reserr();
  }
  // The quantity before the mixed one was set.
  EXPECT_EQ(condition_value("N(FE)"), 1.0);
}

}  // namespace
}  // namespace vn::testing
