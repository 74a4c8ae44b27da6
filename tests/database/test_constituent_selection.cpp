// Constituents rejected and restored by name or over a scope, the restore
// of disordered parts named by TYPE_DEFINITION records, and the small
// utilities of the database module.
#include <gtest/gtest.h>

#include "selection_fixture.hpp"

namespace vn::testing {
namespace {

// Selection tests for constituents on the SEL database, which SetUp opens before draining the
// output so far. Most tests send one line through mpe and then check three things: the signed
// names from constituents(), the sign of list_pointer(), and the report text from fresh(). Since
// fresh() hands over only what was written since its last call, the order of those calls matters.
// The last two tests need no database and call the utilities directly.
class Constituents : public SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    ASSERT_EQ(open(-1, "SEL"), 1) << message();
    fresh();
  }
  // Mode 2 rejects and mode 1 restores. The line and position are local copies, so every call
  // parses from the start of its text.
  void mpe(const std::string& text, i64 mode, bool one_sublattice = true) {
    std::string line = text;
    i64 pos = 0;
    tdbmpe(line, pos, mode, one_sublattice);
  }
};

TEST_F(Constituents, RejectingAndRestoringKeepTheListPointerNegativeWhileOneIsRejected) {
  mpe("FCC_A1 1 CR NI ;", 2);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(constituents("FCC_A1", 1), "-CR +FE -NI");
  EXPECT_LT(list_pointer("FCC_A1", 1), 0);
  // The sign belongs to one sublattice: rejections in sublattice 1 leave the pointer of sublattice
  // 2 positive.
  EXPECT_GT(list_pointer("FCC_A1", 2), 0);
  EXPECT_EQ(fresh(), "CR IN FCC_A1 SUBLATTICE   1 REJECTED               \n"
                     "NI IN FCC_A1 SUBLATTICE   1 REJECTED               \n");
  mpe("FCC_A1 1 NI ;", 1);
  EXPECT_EQ(constituents("FCC_A1", 1), "-CR +FE +NI");
  // CR is still rejected here, so restoring NI alone does not turn the pointer positive.
  EXPECT_LT(list_pointer("FCC_A1", 1), 0);
  EXPECT_EQ(fresh(), "NI IN FCC_A1 SUBLATTICE   1 RESET                  \n");
  mpe("FCC_A1 1 CR ;", 1);
  EXPECT_EQ(constituents("FCC_A1", 1), "+CR +FE +NI");
  EXPECT_GT(list_pointer("FCC_A1", 1), 0);
}

TEST_F(Constituents, ErrorsLeaveTheListAsItWas) {
  struct Case {
    const char* line;
    const char* message;
  };
  // FCC matches both FCC_A1 and FCC_L12. Sublattices 0 and 3 lie on either side of the valid 1 to
  // 2. FE is a known species but sublattice 2 holds only VA, whereas QQ is no species at all.
  for (const Case& c : {
           Case{"NOSUCH 1 FE", "NO SUCH PHASE NOSUCH"},
           Case{"FCC 1 FE", "PHASE NAME NOT UNIQUE FCC"},
           Case{"FCC_A1 3 FE", "NO SUCH SUBLATTICE"},
           Case{"FCC_A1 0 FE", "NO SUCH SUBLATTICE"},
           Case{"FCC_A1 2 FE", "NO SUCH CONSTITUENT IN SUBLATTICE"},
           Case{"FCC_A1 1 QQ", "NO SUCH SPECIES"},
       }) {
    // Clears the error of the previous case, so the code checked below comes from this line.
    reserr();
    mpe(c.line, 2);
    EXPECT_EQ(code(), 1000) << c.line;
    EXPECT_EQ(routine(), "TDBMPE") << c.line;
    EXPECT_EQ(message(), c.message) << c.line;
    EXPECT_EQ(constituents("FCC_A1", 1), "+CR +FE +NI") << c.line;
    EXPECT_EQ(constituents("FCC_A1", 2), "+VA") << c.line;
  }
}

TEST_F(Constituents, ASemicolonAfterANameEndsTheList) {
  mpe("FCC_A1 1 FE; NI", 2);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(constituents("FCC_A1", 1), "+CR -FE +NI");
}

TEST_F(Constituents, OneSublatticeAsksNoNumber) {
  mpe("LIQUID O ;", 2);
  EXPECT_EQ(constituents("LIQUID", 1), "+CR +FE +NI -O");
  // Without the flag the number is asked; an answer that is no number
  // still means sublattice 1 of a phase with one sublattice.
  mpe("LIQUID NI ;", 2, false);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(constituents("LIQUID", 1), "+CR +FE -NI -O");
}

TEST_F(Constituents, ScopesRejectPossibleConstituentsAndRestoreRejectedOnes) {
  // Only CR and FE are possible besides the default VA and /-.
  cmd("DEFINE_ELEMENTS CR FE");
  fresh();
  tdbupl(0);
  mpe("LIQUID * ALL", 2);
  // NI and O are not possible constituents of the CR-FE system, so ALL passes over them.
  EXPECT_EQ(constituents("LIQUID", 1), "-CR -FE +NI +O");
  EXPECT_EQ(fresh(), "CR IN LIQUID:L SUBLATTICE   1 REJECTED               \n"
                     "FE IN LIQUID:L SUBLATTICE   1 REJECTED               \n");
  mpe("LIQUID * FE", 1);  // a single name is the whole list
  // CR comes back too, although only FE was named.
  EXPECT_EQ(constituents("LIQUID", 1), "+CR +FE +NI +O");
  EXPECT_GT(list_pointer("LIQUID", 1), 0);
  // Question mode: one answer for each constituent, no report lines.
  fresh();
  // The answers follow the list order: N keeps CR, Y rejects FE.
  mpe("LIQUID /? ALL N Y", 2);
  EXPECT_EQ(constituents("LIQUID", 1), "+CR -FE +NI +O");
  EXPECT_EQ(fresh(), "");
}

TEST_F(Constituents, DisorderedPartsNamedByTypeDefinitionsAreRestored) {
  for (const char* e : {"FE", "NI", "CR", "O"}) tdbpk2.element(element(e)) = 1;
  tdbupl(0);
  // A negative phase record marks a rejected phase, so FCC_A1 starts out rejected and the call
  // below has something to restore.
  tdbpk1.phase(phase("FCC_A1")) = -phase_record("FCC_A1");
  tdbrdp(tdbnm3.data(), tdbpk1.phase_records.data(), tdbiii.phases, tdbpk2.species_marks.data(),
         tdbwrk.ws(), 24);
  EXPECT_FALSE(rejected("FCC_A1"));
  const std::string out = fresh();
  EXPECT_TRUE(has(out, "PHASE FCC_A1 RESTORED BY DIS-PART IN TYPE-DEF\n")) << out;
  // SPINEL's type code names a phase that is not in the database.
  EXPECT_TRUE(has(out, "PROBLEM WITH LINE:  GES AMEND_PHASE_DESCRIPTION @ DIS_PART NO_SUCH_PHASE")) << out;
  // A rejected ordered phase brings nothing back.
  tdbpk1.phase(phase("FCC_A1")) = -phase_record("FCC_A1");
  tdbpk1.phase(phase("FCC_L12")) = -phase_record("FCC_L12");
  tdbrdp(tdbnm3.data(), tdbpk1.phase_records.data(), tdbiii.phases, tdbpk2.species_marks.data(),
         tdbwrk.ws(), 24);
  EXPECT_TRUE(rejected("FCC_A1"));
}

TEST(ReznCommandLines, DisorderedPartCommandsAreRecognised) {
  struct Case {
    const char* text;
    i64 found;
    const char* first;
    const char* second;
  };
  // A match needs both the command, which may be abbreviated, and a disordered-part keyword: the
  // third case lacks the keyword, the fourth has the wrong command.
  for (const Case& c : {
           Case{"AMEND_PHASE_DESCRIPTION FCC_L12 DIS_PART FCC_A1,,,!", 1, "FCC_L12", "FCC_A1"},
           Case{"A-P-D BCC_B2 NEVER_DISORDER_PAR BCC_A2", 1, "BCC_B2", "BCC_A2"},
           Case{"AMEND_PHASE_DESCRIPTION FCC MAGNETIC -3 0.28", 0, "", ""},
           Case{"ENTER_PHASE FCC DIS_PART X", 0, "", ""},
           Case{"@touch x DIS_PART X", 0, "", ""},
       }) {
    // The filler and the -1 make sure that idgescmd writes all three results, blanking the names
    // when nothing is found.
    std::string first(24, 'x');
    std::string second(24, 'x');
    i64 found = -1;
    idgescmd(c.text, first, second, found);
    EXPECT_EQ(found, c.found) << c.text;
    EXPECT_EQ(trim_blanks(first), c.first) << c.text;
    EXPECT_EQ(trim_blanks(second), c.second) << c.text;
    reserr();
  }
}

TEST(DatabaseUtilities, LastOccurrenceErrorTextAndLogicalNames) {
  // Positions count from 1 and 0 means not found. Overlapping matches count: the last AA in AAAA
  // starts at 3.
  EXPECT_EQ(lndex("AAAA", "AA"), 3);
  EXPECT_EQ(lndex("ABCABC", "BC"), 5);
  EXPECT_EQ(lndex("ABC", "X"), 0);
  EXPECT_EQ(lndex("ABC", ""), 0);
  std::string value = "something";
  a2lnm("VN_HOME", value);
  EXPECT_EQ(value, std::string(9, ' '));
  reserr();
  // The two texts are joined and cut at 80 characters: 70 A's leave room for 10 of the 20 B's.
  tdberr(1234, "TDBXXX", std::string(70, 'A'), std::string(20, 'B'));
  EXPECT_EQ(fel1.code, 1234);
  EXPECT_EQ(trim_blanks(fel2.message), std::string(70, 'A') + std::string(10, 'B'));
  reserr();
}

}  // namespace
}  // namespace vn::testing
