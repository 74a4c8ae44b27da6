// The experiment commands over the Fe-C-VA system, compiled from experiment
// files and typed in the ED_EXP editor: experiments, weights, labels,
// comments, exported and imported symbols, blocks of the work file,
// LIST_ALL_EQUILIBRIA, MAKE_POP_FILE and the graphics data.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "zuvo/console/command_tables.hpp"
#include "zuvo/console_fixture.hpp"

namespace vn::testing {
namespace {

// Unit number of the work file. SetUp opens it, both helpers hand it over as the third entry of
// their units, and blocks() reads it back, so they must all use the same number.
constexpr i64 kWorkUnit = 70;
constexpr i64 kWorkFileType = 9;

class ExperimentCommands : public Console {
 protected:
  // The console state is global and outlives a test, so the fields these tests depend on are reset
  // here. The base class comes first because the path of the work file is built from its
  // directory. A failed ASSERT here skips the test body, but TearDown still runs.
  void SetUp() override {
    Console::SetUp();
    Rova3ConsoleState& st = rova3_console_state();
    // An empty comment buffer is 400 blanks with ipopcom at 1. ipopcom is the one-based position
    // where the next text goes, so "pending!" with its eight characters leaves it at 9.
    st.popcom.assign(400, ' ');
    st.ipopcom = 1;
    // Number of graphics points still waiting in the buffer. A leftover count would mix points of
    // an earlier test into the output of the next.
    st.nogb = 0;
    st.lab1 = "A1  ";
    st.kblock = 0;
    st.jexpbl = 0;
    work_ = (dir_ / "work.par").string();
    fsinit(kWorkUnit, work_, kWorkFileType);
    fsopen(kWorkUnit, work_, kWorkFileType);
    ASSERT_EQ(code(), 0) << message();
  }
  // The units are closed before the base class tears down. 43 is the graphics unit that
  // compile_blocks captures.
  void TearDown() override {
    unit_close(kWorkUnit);
    unit_close(43);
    Console::TearDown();
  }

  // The file compiled with the work file on unit 70; what the graphics
  // unit got.
  void compile_blocks(const std::string& file_text) {
    // Each call replaces the same exp.POP, but the work file is initialised only in SetUp, not
    // here. The results are left in out_, listing_ and graphics_, and the workspace stays as the
    // compilation left it for the checks and for edit_blocks.
    const std::filesystem::path file = dir_ / "exp.POP";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before unit 61 opens it for reading.
    std::ofstream(file) << file_text;
    // A fatal assertion in a helper returns from the helper only. The test goes on, with the texts
    // of the previous compilation still in the members.
    ASSERT_TRUE(unit_open(61, file.string(), UnitAccess::read));
    UnitCapture out(6);
    UnitCapture listing(60);
    UnitCapture graphics(43);
    // The order is fixed: experiment file, listing, work file. The editor gets 0 for the first
    // two, since its commands come from unit 5.
    std::vector<i64> units = {61, 60, kWorkUnit};
    // The failure code is global too. Without this, a test that compiles several texts could read
    // the code of an earlier one.
    vokdbg.failure_code = 0;
    qcompm(Ws(units.data()), z, Ws(store_.data()), w);
    unit_close(61);
    out_ = out.text();
    listing_ = listing.text();
    graphics_ = graphics.text();
  }
  // Types the lines into the editor, which works on the workspace left by the last compile_blocks.
  // Only out_ is replaced: listing_, graphics_ and the failure code still belong to that
  // compilation. The typed text ends with BACK to leave the editor.
  void edit_blocks(const std::string& typed) {
    UnitCapture out(6);
    UnitInput in(5, typed);
    std::vector<i64> units = {0, 0, kWorkUnit};
    qeditm(Ws(units.data()), z, Ws(store_.data()), w);
    out_ = out.text();
  }

  i64 number_of(i64 record) { return z[record + eqw::kNumber]; }
  // Experiments hang on their equilibrium, so this sees those of the current one only. A test that
  // has moved to another equilibrium must select the right one first.
  std::vector<i64> experiments() { return records(eq() + eqw::kExperiments); }
  // Looks through the equilibria of the workspace, not of the work file. An unknown number is
  // recorded as a failure without stopping the test, and the -1 returned matches no weight
  // expected here.
  double weight_of(i64 number) {
    for (const i64 r : records(r3h::kEquilibria)) {
      if (number_of(r) == number) return loadr(r + eqw::kWeight, z);
    }
    ADD_FAILURE() << "no equilibrium " << number;
    return -1.0;
  }
  // The label is kept in the phase record of the equilibrium, always read as four characters, so a
  // short label compares with its blanks: "AX  ".
  std::string label_of_current() {
    return loadc(4, z.at(z[eq() + eqw::kPhases] + zpw::kLabel));
  }
  // The comment record holds its length in the first word and the text from the next word on. A
  // reference of 100 or less is taken as no comment and gives an empty string.
  std::string comment_of(i64 eq_record) {
    const i64 r = z[eq_record + eqw::kComment];
    if (r <= 100) return "";
    return loadc(z[r], z.at(r + 1));
  }
  // The equilibrium numbers of the blocks in the work file.
  std::vector<std::vector<i64>> blocks() {
    // The blocks are read into a copy of their own, so looking at the work file does not replace
    // the workspace z that the test is still checking.
    std::vector<std::vector<i64>> out;
    std::vector<i64> copy;
    i64 used = 0;
    bool ok = read_first_entry_copy(kWorkUnit, 1, z[2], copy, used);
    while (ok) {
      std::vector<i64> numbers;
      // The view is made anew for each block, because the next read refills copy and may move its
      // storage.
      const Ws b(copy.data());
      // The first word of a record is the link to the next one, and a link of 0 or less ends the
      // list.
      for (i64 r = b[r3h::kEquilibria]; r > 0; r = b[r]) numbers.push_back(b[r + eqw::kNumber]);
      out.push_back(numbers);
      ok = read_next_entry_copy(kWorkUnit, 1, z[2], copy, used);
    }
    // The loop stops both at the end of the file and at a read error. The code tells the two
    // apart.
    EXPECT_EQ(code(), 0) << message();
    return out;
  }
  // Both ends are included: creates(2, 2) gives the single line for number 2. The last equilibrium
  // created is the current one, which is where the commands that follow take effect.
  static std::string creates(int from, int to) {
    std::string text;
    for (int n = from; n <= to; ++n) text += "CREATE_NEW_EQUILIBRIUM " + std::to_string(n) + ",1\n";
    return text;
  }

  std::string work_;
  std::string graphics_;
};

TEST_F(ExperimentCommands, ExperimentsAreSplitAtCommasOrBlanksAfterTheirUncertainty) {
  // What one experiment record should hold. The relation is 0 for "=", 1 for ">" and -1 for "<".
  struct Expected {
    i64 relation;
    double value;
    double uncertainty;
    bool relative;
  };
  struct Case {
    std::string text;
    std::vector<Expected> stored;
  };
  const std::vector<Case> cases = {
      {"X(LIQUID,C)=0.1:0.01,X(FCC,C)>0.02:5%", {{0, 0.1, 0.01, false}, {1, 0.02, 5.0, true}}},
      {"X(LIQUID,C)=0.1:0.01 X(FCC,C)<0.3:0.05", {{0, 0.1, 0.01, false}, {-1, 0.3, 0.05, false}}},
      // The second EXPERIMENT of a quantity and relation replaces the first.
      {"X(LIQUID,C)=0.1:0.01 X(LIQUID,C)=0.2:0.03", {{0, 0.2, 0.03, false}}},
  };
  for (const Case& c : cases) {
    compile_blocks("CREATE_NEW_EQUILIBRIUM 1,1\nEXPERIMENT " + c.text + "\n");
    ASSERT_EQ(vokdbg.failure_code, 0) << c.text << out_;
    const std::vector<i64> got = experiments();
    // The number is checked before the loop, which indexes both lists by the same k. It also shows
    // the replacement: two entries for X(LIQUID,C) with "=" must leave one record.
    ASSERT_EQ(got.size(), c.stored.size()) << c.text;
    for (std::size_t k = 0; k < got.size(); ++k) {
      const i64 e = got[k];
      const Expected& x = c.stored[k];
      EXPECT_EQ(z[e + exw::kRelation], x.relation) << c.text;
      EXPECT_DOUBLE_EQ(loadr(e + exw::kValue, z), x.value) << c.text;
      EXPECT_DOUBLE_EQ(loadr(e + exw::kUncertainty, z), x.uncertainty) << c.text;
      // A relative uncertainty is marked by a negative reference, while its number stays as typed:
      // 5% is stored as 5.0, not as 0.05 or as 5% of the value.
      EXPECT_EQ(z[e + exw::kUncertaintyRef] < 0, x.relative) << c.text;
    }
  }
  // The ">" became "=" before the quantity was read: it is X(FCC,C).
  compile_blocks("CREATE_NEW_EQUILIBRIUM 1,1\nEXPERIMENT X(FCC,C)>0.02:0.01\n"
                 "EXPERIMENT X(FCC,C)=0.5:0.01\n");
  // The same quantity with different relations makes two records, unlike the repeated "=" above.
  // Equal codes and indices then show that the sign did not become part of the quantity.
  ASSERT_EQ(experiments().size(), 2u);
  EXPECT_EQ(z[experiments()[0] + exw::kCode], z[experiments()[1] + exw::kCode]);
  EXPECT_EQ(z[experiments()[0] + exw::kIndices], z[experiments()[1] + exw::kIndices]);
}

TEST_F(ExperimentCommands, NoneRemovesAnExperimentAndAMissingColonOnlyWarns) {
  // NONE asks no uncertainty: the next line is the next command.
  compile_blocks(
      "CREATE_NEW_EQUILIBRIUM 1,1\nEXPERIMENT X(LIQUID,C)=0.1:0.01\n"
      "EXPERIMENT X(LIQUID,C)=NONE\nEXPERIMENT X(FCC,C)=0.1 0.02\n");
  ASSERT_EQ(vokdbg.failure_code, 0) << out_;
  EXPECT_EQ(count_of(out_, " WARNING, MISSING : BETWEEN VALUE AND UNCERTAINITY\n"), 1u) << out_;
  // Two records would mean that NONE had left the first experiment in place. The one that remains
  // is X(FCC,C), whose value and uncertainty were separated by a blank.
  ASSERT_EQ(experiments().size(), 1u);
  const i64 e = experiments()[0];
  EXPECT_DOUBLE_EQ(loadr(e + exw::kValue, z), 0.1);
  EXPECT_DOUBLE_EQ(loadr(e + exw::kUncertainty, z), 0.02);

  // A value may be a constant of the workspace.
  compile_blocks("CREATE_NEW_EQUILIBRIUM 1,1\nENTER_SYMBOL CONSTANT XC=0.3\n"
                 "EXPERIMENT X(LIQUID,C)=XC:0.01\n");
  ASSERT_EQ(experiments().size(), 1u) << out_;
  // The experiment refers to the word in the workspace where the constant keeps its value, rather
  // than to a number of its own.
  EXPECT_EQ(z[experiments()[0] + exw::kValueWord], iqcons("XC", z) + syw::kValue);
}

TEST_F(ExperimentCommands, AWrongQuantityOrValueEndsTheCompilation) {
  struct Case {
    std::string experiment;
    i64 code;
    std::string message;
  };
  // The three cases fail at different points of the same command: at the quantity, at the value
  // and at the uncertainty. An unknown name in the last two gives the same code.
  for (const Case& c : std::vector<Case>{{"NOSUCH(Q)=1:1", 1664, "ILLEGAL EXPERIMENT"},
                                         {"X(LIQUID,C)=NOSUCH:1", 1665, "NO SUCH SYMBOL"},
                                         {"X(LIQUID,C)=0.1:NOSUCH", 1665, "NO SUCH SYMBOL"}}) {
    compile_blocks("CREATE_NEW_EQUILIBRIUM 1,1\nEXPERIMENT " + c.experiment +
                   "\nCREATE_NEW_EQUILIBRIUM 2,1\n");
    EXPECT_EQ(vokdbg.failure_code, c.code) << c.experiment;
    EXPECT_TRUE(has(out_, c.message)) << out_;
    // Equilibrium 2 comes after the faulty line, so its absence shows that compilation stopped
    // there. The empty experiment list shows that no half-built record was left behind.
    EXPECT_EQ(equilibria(), std::vector<i64>{1}) << c.experiment;
    EXPECT_TRUE(experiments().empty());
  }
}

TEST_F(ExperimentCommands, SetWeightByPresentRangeOrLabels) {
  // LABEL_DATA goes to the current equilibrium: A12 to number 3, the last one created, and A3 to
  // number 2 after it is selected.
  compile_blocks(creates(1, 3) + "LABEL_DATA A12\nSELECT_EQUILIBRIUM 2\nLABEL_DATA A3\n"
                 "SELECT_EQUILIBRIUM 1\nSET_WEIGHT -2 PRESENT\n");
  ASSERT_EQ(vokdbg.failure_code, 0) << out_;
  // The weight typed as -2 is stored as 2.0, and PRESENT touches the current equilibrium alone, so
  // number 2 still has the 1.0 it was created with.
  EXPECT_DOUBLE_EQ(weight_of(1), 2.0);
  EXPECT_DOUBLE_EQ(weight_of(2), 1.0);

  // Equilibrium 1 keeps the label A1 of its creation; A12 is not A1.
  edit_blocks("SET_WEIGHT 0.5 A1 A3\nSET_WEIGHT 7 2-3\nBACK\n");
  EXPECT_TRUE(has(out_, list_directed({" Changed weight on ", i64{2}, " equilibria."}))) << out_;
  // The labels A1 and A3 pick equilibria 1 and 2. The range 2-3 then raises number 2 from 0.5 to 7
  // together with number 3, so 0.5 remains on number 1 only.
  EXPECT_DOUBLE_EQ(weight_of(1), 0.5);
  EXPECT_DOUBLE_EQ(weight_of(2), 7.0);
  EXPECT_DOUBLE_EQ(weight_of(3), 7.0);
  // Weights given to other equilibria must not move the current one.
  EXPECT_EQ(number_of(eq()), 1);

  // A range that runs backwards is refused as a whole, and the weight from the command before
  // stays.
  edit_blocks("SET_WEIGHT 3 3-2\nBACK\n");
  EXPECT_TRUE(has(out_, "LAST EQUILIBRIUM BEFORE FIRST")) << out_;
  EXPECT_DOUBLE_EQ(weight_of(2), 7.0);
}

TEST_F(ExperimentCommands, WeightSetsAreStoredAndRestoredInTheEditorOnly) {
  compile_blocks(creates(1, 2));
  // The weights go to 5 between storing and restoring, so the 3.0 found afterwards can only come
  // from the stored set. A restore that did nothing would leave 5.
  edit_blocks("SET_WEIGHT 3 1-2\nSTORE_ALL_WEIGHTS first set\nSET_WEIGHT 5 1-2\n"
              "RESTORE_ALL_WEIGHTS 1\nBACK\n");
  EXPECT_DOUBLE_EQ(weight_of(1), 3.0);
  EXPECT_DOUBLE_EQ(weight_of(2), 3.0);
  edit_blocks("RESTORE_ALL_WEIGHTS 7\nBACK\n");
  EXPECT_TRUE(has(out_, "NO SUCH WEIGHT RECORD")) << out_;

  // In a compiled file the same command is an error that ends the compilation, which is why
  // equilibrium 2 is not created.
  compile_blocks(creates(1, 1) + "STORE_ALL_WEIGHTS first\n" + creates(2, 2));
  EXPECT_EQ(vokdbg.failure_code, 1699);
  EXPECT_EQ(equilibria(), std::vector<i64>{1});
}

TEST_F(ExperimentCommands, ALabelMustBeginWithA) {
  compile_blocks("CREATE_NEW_EQUILIBRIUM 1,1\nLABEL_DATA B1\nCREATE_NEW_EQUILIBRIUM 2,1\n");
  EXPECT_TRUE(has(out_, " A label must start with the letter A\n")) << out_;
  EXPECT_EQ(vokdbg.failure_code, 1699);
  EXPECT_TRUE(has(out_, "Illegal label")) << out_;
  EXPECT_EQ(equilibria(), std::vector<i64>{1});

  // The editor asks again, a bounded number of times.
  edit_blocks("LABEL_DATA B1\nb7\nax\nBACK\n");
  EXPECT_EQ(count_of(out_, " A label must start with the letter A\n"), 2u) << out_;
  // B1 and b7 are refused, which accounts for the two messages. The third answer, ax, is taken,
  // changed to upper case and filled with blanks.
  EXPECT_EQ(label_of_current(), "AX  ");
  // 201 wrong answers are offered, and exactly 100 refusals are expected before the command gives
  // up. A question without a bound would use up all of the typed input.
  std::string wrong = "LABEL_DATA B\n";
  for (int k = 0; k < 200; ++k) wrong += "B\n";
  edit_blocks(wrong + "BACK\n");
  EXPECT_EQ(count_of(out_, " A label must start with the letter A\n"), 100u);
  EXPECT_TRUE(has(out_, "Illegal label")) << out_;
  EXPECT_EQ(label_of_current(), "AX  ");
}

TEST_F(ExperimentCommands, CommentLinesGoToTheEquilibriumCreatedBefore) {
  compile_blocks(creates(4, 5) + "COMMENT first\nCOMMENT second\nCOMMENT third\n" +
                 creates(6, 6));
  ASSERT_EQ(vokdbg.failure_code, 0) << out_;
  // The records come in the order of creation: index 0 is equilibrium 4, index 1 is 5 and index 2
  // is 6.
  const std::vector<i64> eqs = records(r3h::kEquilibria);
  ASSERT_EQ(eqs.size(), 3u);
  // Each COMMENT adds its text and a "!" to the buffer. Creating equilibrium 6 then moves the
  // whole text to number 5, not to 6.
  EXPECT_EQ(comment_of(eqs[1]), "first!second!third! ");
  EXPECT_EQ(comment_of(eqs[0]), "");
  EXPECT_EQ(comment_of(eqs[2]), "");

  edit_blocks("COMMENT late\nBACK\n");
  EXPECT_TRUE(has(out_, " Sorry, not available interactively\n")) << out_;
  // Position 1 means that the refused command put nothing in the buffer, so no later equilibrium
  // can pick up the text.
  EXPECT_EQ(rova3_console_state().ipopcom, 1);
}

TEST_F(ExperimentCommands, ALongCommentKeepsItsMarkInsideTheBuffer) {
  const std::string text(450, 'x');
  compile_blocks("CREATE_NEW_EQUILIBRIUM 1,1\nCOMMENT " + text + "\nCOMMENT more\n");
  // A reference to the global state, so the checks after the second compilation see the new
  // values.
  Rova3ConsoleState& st = rova3_console_state();
  ASSERT_EQ(st.popcom.size(), 400u);
  // Of the 450 characters 399 are kept and the last place goes to the "!" mark. ipopcom is then
  // 401, one past the end, and the second COMMENT finds no room and changes nothing.
  EXPECT_EQ(st.popcom.substr(0, 399), std::string(399, 'x'));
  EXPECT_EQ(st.popcom[399], '!');
  EXPECT_EQ(st.ipopcom, 401);
  compile_blocks("CREATE_NEW_EQUILIBRIUM 1,1\n");
  // The text went with the equilibrium of the last compilation, whole.
  EXPECT_EQ(st.ipopcom, 1);
}

TEST_F(ExperimentCommands, ExportAndImportMarkSymbolsForTheOptimisingVariables) {
  const std::string head =
      "CREATE_NEW_EQUILIBRIUM 1,1\nENTER_SYMBOL CONSTANT K1=1\n"
      "ENTER_SYMBOL FUNCTION F1=X(LIQUID,C);\n";
  struct Case {
    std::string command;
    i64 code;
    std::string message;
  };
  // The export numbers 5 and 51 lie just outside the range 6 to 50. Constants cannot be exported
  // and functions cannot be imported, an import needs a number above 0, and a constant already
  // imported is refused a second time.
  const std::vector<Case> cases = {
      {"EXPORT F1#5", 1698, "EXPORT TO VARIABLE 6-50 ONLY"},
      {"EXPORT F1#51", 1698, "EXPORT TO VARIABLE 6-50 ONLY"},
      {"EXPORT K1#12", 1665, "ILLEGAL EXPORT"},
      {"EXPORT NOSUCH#12", 1665, "NO SUCH SYMBOL"},
      {"IMPORT F1#3", 1665, "ILLEGAL IMPORT"},
      {"IMPORT K1#0", 1665, "ILLEGAL IMPORT"},
      {"IMPORT K1#-2", 1665, "ILLEGAL IMPORT"},
      {"IMPORT K1#3\nIMPORT K1#4", 1665, "ILLEGAL IMPORT"},
  };
  for (const Case& c : cases) {
    compile_blocks(head + c.command + "\n");
    EXPECT_EQ(vokdbg.failure_code, c.code) << c.command << out_;
    EXPECT_TRUE(has(out_, c.message)) << c.command << out_;
  }
  compile_blocks(head + "EXPORT F1#12\nIMPORT K1#7\n");
  ASSERT_EQ(vokdbg.failure_code, 0) << out_;
  // An export puts the variable number in the kind of the function. An import puts it, negated, in
  // the constant's function word: 12 and -7 here.
  EXPECT_EQ(z[iqcons("F1", z) + syw::kKind], 12);
  EXPECT_EQ(z[iqcons("K1", z) + syw::kFunction], -7);
}

// "?" at the questions of the experiment commands in the ED_EXP editor: each
// shows its explanation from the module's help file and is asked again.
// Every command of the experiment table that the console's does not hold
// is here or asks nothing.
TEST_F(ExperimentCommands, EveryQuestionOfTheEditorHasItsExplanation) {
  struct QuestionCase {
    const char* command;  // with "?" at the question
    const char* answer;   // the line that answers it when it is asked again
    const char* help;     // words of the explanation
  };
  // The rows are typed in this order in one session, so they depend on each other: the block must
  // be read first, and selecting equilibrium 2 sends the later label and experiment there. A row
  // with empty help asks nothing and only sets the stage.
  const std::vector<QuestionCase> cases = {
      {"READ_WORKSPACES ?", "1", "A number below 1 reads block 1"},
      {"SET_WEIGHT ?", "2 PRESENT", "0 leaves them out"},
      {"SET_WEIGHT 2 ?", "1-2", "a range of numbers such as 10-20"},
      {"STORE_ALL_WEIGHTS ?", "first", "what this set of weights is for"},
      {"RESTORE_ALL_WEIGHTS ?", "0", "lists the kept sets"},
      {"SELECT_EQUILIBRIUM 2", "", ""},
      {"LABEL_DATA ?", "AB", "beginning with\n A"},
      {"EXPERIMENT X(LIQUID,C)=?", "0.1:0.01", "NONE removes the experiment"},
      {"EXPERIMENT X(LIQUID,C)=0.1:?", "0.01", "followed by % for a relative one"},
      {"EXPORT ?", "F1#12", "(6 to 50)"},
      {"IMPORT ?", "K1#7", "The variable must exist"},
      {"SET_ALTERNATE_CONDITION ?", "T=1000:1", "a sum of terms such as"},
      {"SET_ALTERNATE_CONDITION T=1000:?", "1", "uncertainty of the value of an"},
      {"MAKE_POP_FILE ?", "SCREEN", "the default extension is POP"},
      // (The equilibria have no conditions: the calculation after the
      // question fails.)
      {"TRANSFER_START_VALUES ?", "1", "PREVIOUS (the default) for the one before"},
  };
  // Commands that take no answer. A new command in the experiment table fails the loop below until
  // it is either listed here or given a row above.
  const std::set<std::string> without_questions = {
      "LIST_ALL_EQUILIBRIA", "GRAPHICS_PLOT", "COMMENT",        "FLUSH_BUFFER",
      "TABLE_HEAD",          "COMPUTE_ALL_EQUILIBRIA"};
  std::set<std::string> console;
  for (const std::string& name : rova3_key_table()) console.insert(name);
  std::set<std::string> asked;
  for (const QuestionCase& c : cases) {
    const std::string line(c.command);
    asked.insert(line.substr(0, line.find(' ')));
  }
  for (const std::string& name : rova3_xkey_table()) {
    const std::string command(trim_blanks(name));
    // Names are compared with the console's table as both tables hold them. Only the lookup in the
    // two sets of this test uses the trimmed name.
    if (command.empty() || console.count(name) == 1) continue;
    EXPECT_TRUE(asked.count(command) == 1 || without_questions.count(command) == 1) << command;
  }

  // The saved block gives READ_WORKSPACES 1 something to read, with K1 and F1 in it for the import
  // and export rows.
  compile_blocks(creates(1, 2) + "ENTER_SYMBOL CONSTANT K1=1\n"
                 "ENTER_SYMBOL FUNCTION F1=X(LIQUID,C);\nSAVE_WORKSPACES\n");
  ASSERT_EQ(vokdbg.failure_code, 0) << out_;
  std::string typed;
  for (const QuestionCase& c : cases) {
    typed += std::string(c.command) + "\n";
    // A row without a question gets no answer line, since the editor would take that line as its
    // next command.
    if (*c.help != '\0') typed += std::string(c.answer) + "\n";
  }
  const char* old = std::getenv("VN23A_HOME");
  // The value is copied because setenv may invalidate the pointer from getenv. After this, old is
  // only compared with null.
  const std::string kept = old != nullptr ? old : "";
  ::setenv("VN23A_HOME", VN_SOURCE_DIR, 1);
  edit_blocks(typed + "BACK\n");
  // The environment belongs to the whole process, so the earlier value is put back, or the
  // variable removed if it was not set, before other tests run.
  if (old != nullptr) {
    ::setenv("VN23A_HOME", kept.c_str(), 1);
  } else {
    ::unsetenv("VN23A_HOME");
  }
  for (const QuestionCase& c : cases) {
    if (*c.help == '\0') continue;
    EXPECT_TRUE(has(out_, c.help)) << c.command << ": " << c.help << "\n" << out_;
  }
  // These texts would show that a question had no explanation or that an answer was read as a
  // command, which the checks for the help texts alone would not reveal.
  for (const char* bad : {"UNKNOWN QUESTION", "NO HELP FOR", "NO EXPLANATION", "READING HELP FILE",
                          "No such command"}) {
    EXPECT_FALSE(has(out_, bad)) << bad << "\n" << out_;
  }
  // The answers given after the help took effect.
  i64 second = 0;
  // 0 stands for not found, so the assertion after the loop keeps the checks below from indexing
  // the workspace with it.
  for (const i64 r : records(r3h::kEquilibria)) {
    if (number_of(r) == 2) second = r;
  }
  ASSERT_NE(second, 0);
  EXPECT_EQ(loadc(4, z.at(z[second + eqw::kPhases] + zpw::kLabel)), "AB  ");
  const std::vector<i64> stored = records(second + eqw::kExperiments);
  // A single record shows that the "?" typed for the value and the uncertainty stored nothing, and
  // that the second EXPERIMENT row replaced the first.
  ASSERT_EQ(stored.size(), 1u) << out_;
  EXPECT_DOUBLE_EQ(loadr(stored[0] + exw::kValue, z), 0.1);
  EXPECT_DOUBLE_EQ(loadr(stored[0] + exw::kUncertainty, z), 0.01);
  EXPECT_DOUBLE_EQ(weight_of(1), 2.0);
  EXPECT_DOUBLE_EQ(weight_of(2), 2.0);
  EXPECT_EQ(z[iqcons("F1", z) + syw::kKind], 12);
  EXPECT_EQ(z[iqcons("K1", z) + syw::kFunction], -7);
}

// A transfer whose source cannot be calculated reports that and leaves the
// equilibrium being edited current: the label typed next goes to it.
TEST_F(ExperimentCommands, AFailedTransferKeepsTheEditedEquilibriumCurrent) {
  compile_blocks(creates(1, 2) + "SAVE_WORKSPACES\n");
  ASSERT_EQ(vokdbg.failure_code, 0) << out_;
  edit_blocks("READ_WORKSPACES 1\nSELECT_EQUILIBRIUM 2\nTRANSFER_START_VALUES 1\nLABEL_DATA AB\n"
              "BACK\n");
  // The equilibria have no conditions.
  EXPECT_TRUE(has(out_, "DEGREES OF FREEDOM NOT EQUAL TO ZERO")) << out_;
  // The transfer has to visit equilibrium 1 to calculate it. Were that one left current, AB would
  // land on it, and the loop below would find AB there instead of A1.
  EXPECT_EQ(number_of(eq()), 2);
  EXPECT_EQ(label_of_current(), "AB  ");
  for (const i64 r : records(r3h::kEquilibria)) {
    if (number_of(r) == 1) {
      EXPECT_EQ(loadc(4, z.at(z[r + eqw::kPhases] + zpw::kLabel)), "A1  ");
    }
  }
}

TEST_F(ExperimentCommands, FlushBufferAppendsABlockAndGoesOnInAFreshWorkspace) {
  compile_blocks(creates(1, 10) + "FLUSH_BUFFER\n" + creates(11, 11));
  ASSERT_EQ(vokdbg.failure_code, 0) << out_;
  // Equilibria 1 to 10 went to the block, so the workspace after the flush holds number 11 alone.
  EXPECT_EQ(equilibria(), std::vector<i64>{11});
  EXPECT_EQ(z[r3h::kConsoleMark], 332);
  const auto got = blocks();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], (std::vector<i64>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  // The first equilibrium is current in the stored block.
  std::vector<i64> copy;
  i64 used = 0;
  ASSERT_TRUE(read_first_entry_copy(kWorkUnit, 1, z[2], copy, used));
  const Ws b(copy.data());
  // Number 10 was the last created, yet the stored block points to the first record of its list.
  EXPECT_EQ(b[r3h::kCurrent], b[r3h::kEquilibria]);

  edit_blocks("FLUSH_BUFFER\nBACK\n");
  EXPECT_TRUE(has(out_, " NOT ALLOWED HERE, USE SAVE\n")) << out_;
  // The refused command must not have added a block.
  EXPECT_EQ(blocks().size(), 1u);
}

TEST_F(ExperimentCommands, BlocksAreReadBackAndRewrittenInPlace) {
  compile_blocks(creates(1, 2) + "FLUSH_BUFFER\n" + creates(3, 3) + "SAVE_WORKSPACES\n" +
                 creates(4, 4));
  ASSERT_EQ(vokdbg.failure_code, 0) << out_;
  // SAVE_WORKSPACES ended the compilation.
  EXPECT_EQ(blocks(), (std::vector<std::vector<i64>>{{1, 2}, {3}}));

  // Before a block was read there is nothing to write back.
  edit_blocks("SAVE_WORKSPACES\nBACK\n");
  EXPECT_TRUE(has(out_, "NO BLOCK READ")) << out_;

  // An empty line takes the default, which moves on by one: block 1, then block 2. The weight 4 is
  // therefore set on equilibrium 3 and saved in block 2, and READ_WORKSPACES 0 returns to block 1.
  edit_blocks("READ_WORKSPACES\n\nREAD_WORKSPACES\n\nSET_WEIGHT 4 PRESENT\nSAVE_WORKSPACES\n"
              "READ_WORKSPACES 0\nBACK\n");
  EXPECT_EQ(equilibria(), (std::vector<i64>{1, 2}));
  EXPECT_DOUBLE_EQ(weight_of(1), 1.0);
  edit_blocks("READ_WORKSPACES 2\nBACK\n");
  // Block 2 is read again, so the 4.0 comes from the work file. With the count of blocks still 2,
  // it was rewritten and not appended.
  EXPECT_DOUBLE_EQ(weight_of(3), 4.0);
  EXPECT_EQ(blocks().size(), 2u);

  // Beyond the last block: the message, and the next default is block 1.
  edit_blocks("READ_WORKSPACES 9\nREAD_WORKSPACES\n\nBACK\n");
  EXPECT_TRUE(has(out_, " NO SUCH BLOCK\n")) << out_;
  EXPECT_EQ(equilibria(), (std::vector<i64>{1, 2}));

  // READ_WORKSPACES belongs to the editor. In a compiled file it is illegal and stops everything
  // after it, so no equilibrium is created.
  compile_blocks("READ_WORKSPACES\n" + creates(1, 1));
  EXPECT_EQ(vokdbg.failure_code, 1699);
  EXPECT_TRUE(has(out_, "ILLEGAL COMMAND")) << out_;
  EXPECT_TRUE(equilibria().empty());
}

TEST_F(ExperimentCommands, ListAllEquilibriaFromTheCurrentOneInFixedColumns) {
  compile_blocks(creates(1, 4) +
                 "COMMENT melting point\nCOMMENT second line\nCHANGE_STATUS PHASE FCC=FIX 0\n"
                 "SET_WEIGHT 0 PRESENT\n" + creates(5, 5) +
                 "SET_WEIGHT 0.5 PRESENT\nLABEL_DATA AB\n"
                 "SELECT_EQUILIBRIUM 3\nSET_CONDITION T=1000\nCOMMENT pending\n"
                 "LIST_ALL_EQUILIBRIA\n");
  ASSERT_EQ(vokdbg.failure_code, 0) << out_;
  const std::vector<std::string> lines = lines_of(out_);
  std::size_t at = 0;
  // If the heading is missing, at ends as the number of lines, and the size check below fails
  // before any row is indexed.
  while (at < lines.size() &&
         lines[at] != " Eq  Lab  Iter Weight Temp   Exp  Fix phases or comments") {
    ++at;
  }
  // The heading is followed by three rows and nothing more: equilibrium 3, made current by the
  // selection, and those after it. Numbers 1 and 2 are left out.
  ASSERT_EQ(lines.size(), at + 4) << out_;
  EXPECT_EQ(lines[at + 1], "   3 A1   ***    1.0  1000.0");
  EXPECT_EQ(lines[at + 2].substr(0, 22), "   4 A1   < unused >  ");
  // A weight of 0 is shown as unused. Only the first of the two comments appears, followed by the
  // fixed phase FCC.
  EXPECT_EQ(lines[at + 2].substr(28), "      melting point FCC");
  EXPECT_EQ(lines[at + 3].substr(0, 22), "   5 AB   ***    0.5  ");
  // Listing moves the current equilibrium to the last one listed, from 3 to 5.
  EXPECT_EQ(number_of(eq()), 5);
  // The comment still waiting for its equilibrium is left as it was.
  EXPECT_EQ(rova3_console_state().popcom.substr(0, 9), "pending! ");
  EXPECT_EQ(rova3_console_state().ipopcom, 9);
}

TEST_F(ExperimentCommands, MakePopFileWritesFromTheCurrentEquilibriumAndReadsBackTheSame) {
  const std::string file = (dir_ / "again.POP").string();
  compile_blocks(creates(1, 5) +
                 "SELECT_EQUILIBRIUM 4\nSET_CONDITION T=900 P=1E5 N=1 X(C)=0.1\n"
                 "EXPERIMENT X(LIQUID,C)=0.2:5%\nSET_WEIGHT 2 PRESENT\nLABEL_DATA A7\n"
                 "SELECT_EQUILIBRIUM 3\nMAKE_POP_FILE " + file + "\n");
  ASSERT_EQ(vokdbg.failure_code, 0) << out_;
  EXPECT_TRUE(has(out_, "\n Written     3 equilibrium descriptions.\n")) << out_;
  const std::string first = read_file(file);
  // Writing starts at the selected equilibrium 3 and gives 3, 4 and 5, which matches the reported
  // count.
  EXPECT_EQ(count_of(first, "CREATE_NEW_EQUIL "), 3u) << first;
  EXPECT_TRUE(has(first, "CREATE_NEW_EQUIL 3,")) << first;
  EXPECT_FALSE(has(first, "CREATE_NEW_EQUIL 2,")) << first;
  EXPECT_TRUE(first.starts_with("\n$ *** OUTPUT FROM KALDUR-OPTIMIZER MODULE RURIDE ***\n$ Date "))
      << first;
  EXPECT_TRUE(first.ends_with("\n\n SAVE \n\n")) << first;

  // Compiled again (its SAVE stores the block) and written again: the same
  // text after the date line.
  const std::string copy = (dir_ / "copy.POP").string();
  compile_blocks(first);
  ASSERT_EQ(vokdbg.failure_code, 0) << out_;
  // Equilibrium 3 is selected again because writing starts at the current one. Both files must
  // begin at the same place to be comparable.
  edit_blocks("READ_WORKSPACES 1\nSELECT_EQUILIBRIUM 3\nMAKE_POP_FILE " + copy + "\nBACK\n");
  const std::string second = read_file(copy);
  // The comparison starts at a line after the date, which may differ between the two runs.
  EXPECT_EQ(second.substr(second.find("$ This output")), first.substr(first.find("$ This output")));
}

TEST_F(ExperimentCommands, GraphicsPointsAreWrittenByDatasetWhenTheBlockIsSaved) {
  // Three of the six points are kept. Dataset 25 is written as 20, while dataset 0, the missing
  // value and the X that is not a number are dropped. A point without a symbol gets S1, and the
  // output is in the order of the datasets, not of typing.
  compile_blocks(
      "GRAPHICS_PLOT 2 0.5 300 3\nGRAPHICS_PLOT 1 0.25 400\nGRAPHICS_PLOT 25 1 2 S7\n"
      "GRAPHICS_PLOT 0 9 9\nGRAPHICS_PLOT 2 0.75\nGRAPHICS_PLOT 2 X 5\n" +
      creates(1, 1) + "SAVE_WORKSPACES\n");
  ASSERT_EQ(vokdbg.failure_code, 0) << out_;
  const std::string point1 = "     " + fmt_e(0.25, 15, 7, 1) + fmt_e(400.0, 15, 7, 1) + "  S1          ";
  const std::string point2 = "     " + fmt_e(0.5, 15, 7, 1) + fmt_e(300.0, 15, 7, 1) + "  S3          ";
  const std::string point20 = "     " + fmt_e(1.0, 15, 7, 1) + fmt_e(2.0, 15, 7, 1) + "  S7          ";
  EXPECT_EQ(graphics_,
            " DATASET   1 Add type of data here\n BLOCK X=C1; Y=C2; GOC=C3,MAWS1\n" + point1 +
                "\n BLOCKEND\n DATASET   2 Add type of data here\n BLOCK X=C1; Y=C2; GOC=C3,MAWS1\n" +
                point2 +
                "\n BLOCKEND\n DATASET  20 Add type of data here\n BLOCK X=C1; Y=C2; GOC=C3,MAWS1\n" +
                point20 + "\n BLOCKEND\n");
  // Saving empties the buffer, so the same points cannot be written with the next block as well.
  EXPECT_EQ(rova3_console_state().nogb, 0);

  // The 500th point writes the whole buffer at once.
  std::string many;
  // Point 500 fills the buffer and causes the write, and point 501 starts a new one. That gives
  // 500 symbols in the output and a count of 1, as nothing is saved afterwards.
  for (int k = 1; k <= 501; ++k) many += "GRAPHICS_PLOT 1 " + std::to_string(k) + " 1\n";
  compile_blocks(many);
  EXPECT_TRUE(graphics_.starts_with(" $ Too much data, splitted in two datasets\n DATASET   1"))
      << graphics_.substr(0, 200);
  EXPECT_EQ(count_of(graphics_, "  S1 "), 500u);
  EXPECT_EQ(rova3_console_state().nogb, 1);
}

}  // namespace
}  // namespace vn::testing
