// SELECT_EQUILIBRIUM and CREATE_NEW_EQUILIBRIUM at the console: the
// equilibrium references, what the Gibbs energy system takes over, the
// labels shown in ED_EXP, the initial statuses of new equilibria and the
// comment buffer attached to the equilibrium current before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "diffusion/diffusion.hpp"
#include "zuvo/console_fixture.hpp"

namespace vn::testing {
namespace {

// Runs the two commands from the console or the ED_EXP editor and checks the equilibrium records,
// the current equilibrium and the pending comment that they leave in the workspace and the console
// state. Tests often build equilibria directly with qneweq, which makes the new one current, and
// go back with qseleq, so that the command under test starts from a known place. Because a
// successful command moves eq(), a record needed afterwards is saved before the command is given.
class RecordCommands : public Console {
 protected:
  i64 current_number() { return z[eq() + eqw::kNumber]; }
  i64 first_phase(i64 eq_record) { return z[eq_record + eqw::kPhases]; }
  // Statuses of the phase records and of the components (vacancy left out)
  // of the current equilibrium.
  std::vector<i64> phase_statuses() {
    std::vector<i64> out;
    for (const i64 r : records(eq() + eqw::kPhases)) out.push_back(z[r + zpw::kStatus]);
    return out;
  }
  std::vector<i64> component_statuses() {
    std::vector<i64> out;
    for (const i64 r : records(eq() + eqw::kComponents)) {
      // An element word that is not positive marks the vacancy; without this test the Fe-C-VA
      // system would give three statuses instead of two.
      if (z[r + cmw::kElement] > 0) out.push_back(z[r + cmw::kStatus]);
    }
    return out;
  }
  // The buffer is padded to 400 characters, and next is the 1-based position after the text:
  // "HEAD!" has 5 characters, so next is 6. A value of 1 means an empty buffer.
  void fill_comment(const std::string& text, i64 next) {
    Rova3ConsoleState& st = rova3_console_state();
    st.popcom = fixed_width(text, 400);
    st.ipopcom = next;
  }
  // The first word of a comment record is its character count and the text starts in the word
  // after it.
  std::string comment_of(i64 record) { return loadc(z[record], z.at(record + 1)); }
};

TEST_F(RecordCommands, SelectEquilibriumFollowsTheReferenceOrKeepsTheCurrentOne) {
  line("!");
  // The second argument is the number of the new equilibrium, so 1, 2 and 3 exist for the cases
  // below.
  qneweq(2, 2, z, w);
  qneweq(2, 3, z, w);
  ASSERT_EQ(code(), 0) << message();
  struct Case {
    i64 from;
    std::string answer;
    i64 selected;
    i64 error;
    const char* routine;
  };
  for (const Case& c : {
           Case{3, ",", 3, 0, ""},  // NEXT on the last reselects it
           Case{1, ",", 2, 0, ""},
           Case{1, "PREVIOUS", 1, 0, ""},
           Case{3, "prev", 2, 0, ""},
           Case{2, "FIRST", 1, 0, ""},
           Case{2, "LAST", 3, 0, ""},
           Case{2, "CURRENT", 2, 0, ""},
           Case{1, "3", 3, 0, ""},
           Case{2, "7", 2, 1601, "QSELEQ"},
           Case{2, "FOO", 2, 1616, "QFILAS"},
       }) {
    SCOPED_TRACE(c.answer);
    // Sets the starting point afresh, so no case depends on where the one before it ended.
    qseleq(c.from, z);
    line("SELECT_EQUILIBRIUM " + c.answer + "; !");
    // For the two failing references the expected number equals the starting one: an error must
    // not move the selection.
    EXPECT_EQ(current_number(), c.selected);
    EXPECT_EQ(code(), c.error) << message();
    if (c.error != 0) {
      EXPECT_EQ(trim_blanks(fel2.name), c.routine);
      EXPECT_EQ(message(), c.error == 1601 ? "NO SUCH EQUILIBRIUM" : "SYNTAX ERROR");
    }
    reserr();
  }
}

TEST_F(RecordCommands, TheSelectedEquilibriumsPotentialsGoToTheGibbsEnergySystem) {
  line("!");
  qneweq(2, 2, z, w);
  i64 t = 0;
  qpfind(t, 1, 0, z);
  storr(t + ptw::kValue, z, 1234.0);
  // Leaves equilibrium 2 after changing its temperature, so the command has a real change of
  // equilibrium to make.
  qseleq(1, z);
  line("SELECT_EQUILIBRIUM 2; !");
  ASSERT_EQ(code(), 0) << message();
  double tp[2] = {0.0, 0.0};
  gettp(tp, w);
  EXPECT_EQ(tp[0], 1234.0);
  EXPECT_EQ(tp[1], 1.0e5);
}

TEST_F(RecordCommands, TheEditorShowsTheLabelAndLoadsNothing) {
  edit("CREATE_NEW_EQUILIBRIUM 1 2\nBACK\n");
  ASSERT_EQ(equilibria(), std::vector<i64>{1});
  // Equilibrium 2 was never labelled.
  qneweq(2, 2, z, w);
  i64 t = 0;
  qpfind(t, 1, 0, z);
  storr(t + ptw::kValue, z, 1500.0);
  edit("SELECT_EQUILIBRIUM 2\nSELECT_EQUILIBRIUM 1\nBACK\n");
  EXPECT_TRUE(has(out_, "ED_EXP:  Equilibrium number                      2, label A0\n")) << out_;
  EXPECT_TRUE(has(out_, "ED_EXP:  Equilibrium number                      1, label A1\n")) << out_;
  double tp[2] = {0.0, 0.0};
  gettp(tp, w);
  // The 1500 stored in equilibrium 2 must not have reached the Gibbs energy system, although the
  // editor selected that equilibrium.
  EXPECT_NE(tp[0], 1500.0);
}

TEST_F(RecordCommands, TheInitiationCodeGivesTheFirstStatusesAndEveryNewEquilibriumIsA1) {
  line("!");
  struct Case {
    std::string answers;
    i64 number;
    i64 phases;
    i64 components;
  };
  // The cases share one workspace and run in order: the last one proposes 9 only because 8 is then
  // current.
  for (const Case& c : {
           Case{"5 0", 5, -103, 0},
           Case{"6 1", 6, -3, 1},
           Case{"7 2", 7, 0, 1},
           Case{"8 ,", 8, 0, 1},  // initiation code 2 by default
           Case{",,", 9, 0, 1},  // the number above the current one's
       }) {
    SCOPED_TRACE(c.answers);
    line("CREATE_NEW_EQUILIBRIUM " + c.answers + "; !");
    ASSERT_EQ(code(), 0) << message();
    EXPECT_EQ(current_number(), c.number);
    EXPECT_EQ(phase_statuses(), std::vector<i64>(3, c.phases));
    EXPECT_EQ(component_statuses(), std::vector<i64>(2, c.components));
    EXPECT_EQ(loadc(4, z.at(first_phase(eq()) + zpw::kLabel)), "A1  ");
  }
  // Equilibrium 1 comes from the start-up, and the unused numbers 2 to 4 are not filled in.
  EXPECT_EQ(equilibria(), (std::vector<i64>{1, 5, 6, 7, 8, 9}));
}

TEST_F(RecordCommands, TheProposedNumberFollowsTheCurrentEquilibriumNotTheHighest) {
  line("!");
  qneweq(2, 2, z, w);
  qseleq(1, z);
  line("CREATE_NEW_EQUILIBRIUM ,,; !");
  // From equilibrium 1 the proposed number is 1 + 1 = 2, which exists, so the command fails
  // although 3 is free.
  EXPECT_EQ(code(), 1600);
  EXPECT_EQ(message(), "EQUILIBRIUM ALREADY DEFINED");
  EXPECT_EQ(equilibria(), (std::vector<i64>{1, 2}));
  EXPECT_EQ(current_number(), 1);
}

TEST_F(RecordCommands, ThePendingCommentGoesToTheEquilibriumCurrentBefore) {
  line("!");
  // Saved now because the command makes equilibrium 2 current, while the comment has to be found
  // on this one.
  const i64 first = eq();
  // One comment line of 7 characters and its "!": nine characters stored.
  fill_comment("ABCDEFG!", 9);
  line("CREATE_NEW_EQUILIBRIUM 2 2; !");
  ASSERT_EQ(code(), 0) << message();
  const i64 record = z[first + eqw::kComment];
  ASSERT_GT(record, 0);
  EXPECT_EQ(z[record], 9);
  EXPECT_EQ(comment_of(record), "ABCDEFG! ");
  EXPECT_EQ(z[eq() + eqw::kComment], 0);
  EXPECT_EQ(rova3_console_state().ipopcom, 1);
  EXPECT_EQ(rova3_console_state().popcom, std::string(400, ' '));

  // Attached and emptied also when the creation then fails; a later
  // comment replaces the earlier one.
  fill_comment("SECOND!", 8);
  // Number 1 is taken, so the creation is refused and eq() is still equilibrium 2, which receives
  // the comment.
  line("CREATE_NEW_EQUILIBRIUM 1 ,; !");
  EXPECT_EQ(code(), 1600);
  reserr();
  EXPECT_EQ(comment_of(z[eq() + eqw::kComment]), "SECOND! ");
  EXPECT_EQ(rova3_console_state().ipopcom, 1);
}

TEST_F(RecordCommands, ACommentWithoutAnEquilibriumBelongsToTheWorkspace) {
  edit("BACK\n");
  ASSERT_TRUE(equilibria().empty());
  fill_comment("HEAD!", 6);
  // The blank lines accept the proposed answers, which give equilibrium 1. None is current when
  // the command starts, so the comment goes to the workspace header.
  edit("CREATE_NEW_EQUILIBRIUM\n\n\nBACK\n");
  EXPECT_EQ(equilibria(), std::vector<i64>{1});
  ASSERT_GT(z[r3h::kWorkspaceComment], 0);
  EXPECT_EQ(comment_of(z[r3h::kWorkspaceComment]), "HEAD! ");
  EXPECT_EQ(z[eq() + eqw::kComment], 0);
}

TEST_F(RecordCommands, AFullCommentBufferIsStoredWithItsFourHundredCharacters) {
  line("!");
  // 401 is the position just after a full buffer and 5000 lies far beyond it; both must be cut to
  // a count of 400.
  for (const i64 next : {401, 5000}) {
    SCOPED_TRACE(next);
    fill_comment(std::string(399, 'x') + "!", next);
    const i64 before = eq();
    line("CREATE_NEW_EQUILIBRIUM ,,; !");
    ASSERT_EQ(code(), 0) << message();
    const i64 record = z[before + eqw::kComment];
    EXPECT_EQ(z[record], 400);
    EXPECT_EQ(comment_of(record), std::string(399, 'x') + "!");
  }
}

}  // namespace
}  // namespace vn::testing
