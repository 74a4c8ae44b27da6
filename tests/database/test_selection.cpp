// Selection of elements, species and phases: the name matcher, scope
// prefixes and scopes, the marking of names, prefixes and scopes with its
// listing and questions, the derived marks of species and the reset.
#include <gtest/gtest.h>

#include "selection_fixture.hpp"

namespace vn::testing {
namespace {

std::vector<std::string> widths(std::initializer_list<const char*> names, std::size_t width) {
  std::vector<std::string> out;
  for (const char* n : names) out.push_back(fixed_width(n, width));
  return out;
}

TEST(NameMatching, ExactBeatsAbbreviationAndPartsAbbreviate) {
  const auto phases = widths({"FCC_L12", "LIQUID:L", "LIQUID_X", "FCC_A1", "BCC_A2"}, 24);
  const auto species = widths({"FEO", "FE", "FE2O3", "CR"}, 24);
  struct Case {
    const std::vector<std::string>* names;
    const char* text;
    i64 found;
  };
  for (const Case& c : {
           Case{&phases, "LIQUID", 2},    // exact for LIQUID:L though LIQUID_X begins so too
           Case{&phases, "F_A", 4},       // by parts: FCC_A1
           Case{&phases, "FCC", -1},      // FCC_L12 and FCC_A1
           Case{&phases, "B", 5},
           Case{&phases, "LIQUID_X", 3},
           Case{&phases, "L-X", 3},       // "-" stands for "_"
           Case{&phases, "XYZ", 0},
           Case{&phases, "   ", 0},
           Case{&species, "FE", 2},       // exact match after an earlier abbreviation
           Case{&species, "F", -1},
           Case{&species, "FE2O3,CR", 3}, // the word ends at a comma
           Case{&species, " CR FE", 4},
           Case{&species, "FE2O3X", 0},
       }) {
    EXPECT_EQ(ncompf(c.text, c.names->data(), static_cast<i64>(c.names->size()), 24), c.found)
        << c.text;
  }
  EXPECT_EQ(ncompf("FE", species.data(), 0, 24), 0);
  const auto elements = widths({"CR", "FE"}, 2);
  EXPECT_EQ(ncompf("FEX", elements.data(), 2, 2), 0);  // longer than the names
  EXPECT_EQ(ncompf("FE", elements.data(), 2, 2), 2);
}

TEST(ScopePrefix, StarSlashAndTheElectron) {
  struct Case {
    const char* line;
    i64 pos;
    bool flag;
    i64 after;
  };
  for (const Case& c : {
           Case{"REJECT PHASES * ", 13, true, 15},
           Case{"REJECT PHASES /? GAS", 13, true, 16},
           Case{"REJECT PHASES /* ", 13, true, 16},
           Case{"REJECT PHASES /ALL", 13, true, 15},
           Case{"DEFINE_ELEMENTS /- VA", 15, false, 15},  // the electron
           Case{"DEFINE_ELEMENTS FE*", 15, false, 15},
           Case{"DEFINE_ELEMENTS", 15, false, 15},
           Case{"/*  FROM CR", 3, true, 2},                // looks back to the "*"
       }) {
    i64 pos = c.pos;
    bool flag = !c.flag;
    tdbcsc(c.line, pos, flag);
    EXPECT_EQ(flag, c.flag) << c.line;
    EXPECT_EQ(pos, c.after) << c.line;
  }
}

class Selection : public SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    ASSERT_EQ(open(-1, "SEL"), 1) << message();
    fresh();
  }
  // Reads a scope over the element names from the text.
  std::pair<i64, i64> scope(const std::string& text) {
    std::string line = text;
    i64 pos = 0;
    i64 first = -7;
    i64 last = -7;
    tdbscp(line, pos, tdbnm1.data(), tdbiii.elements, first, last, true, 2);
    return {first, last};
  }
  // Marks elements from the line as a selection command would.
  void mark_elements(const std::string& text, i64 action, bool flag = false) {
    std::string line = text;
    i64 pos = 0;
    tdbcsc(line, pos, flag);
    tdbmrk(tdbnm1.data(), tdbpk1.element_records.data(), tdbpk2.element_marks.data(),
           tdbiii.elements, line, pos, "ELEMENTS:", action == 1 ? " DEFINED" : " REJECTED", flag,
           action, tdbwrk.ws(), 2);
  }
  std::vector<i64> element_marks() {
    std::vector<i64> out;
    for (i64 e = 1; e <= tdbiii.elements; ++e) out.push_back(tdbpk2.element(e));
    return out;
  }
};

TEST_F(Selection, ScopesOverANameList) {
  // Elements: /- VA CR FE NI O.
  const i64 n = tdbiii.elements;
  ASSERT_EQ(n, 6);
  struct Case {
    const char* text;
    i64 first;
    i64 last;
  };
  for (const Case& c : {
           Case{"FROM CR TO FE", 3, 4}, Case{"CR FE", 3, 4},      Case{"FE CR", 3, 4},
           Case{"FROM CR", 1, n},       Case{"ALL", 1, n},        Case{"", 1, n},
           Case{"CR", 1, n},            Case{"CR LAST", 3, n},    Case{"FIRST FE", 1, 4},
           Case{"2 5", 2, 5},           Case{"cr to ni", 3, 5},   Case{"FE ALL", 1, n},
       }) {
    reserr();
    EXPECT_EQ(scope(c.text), std::make_pair(c.first, c.last)) << c.text;
    EXPECT_EQ(code(), 0) << c.text << ": " << message();
  }
  for (const char* bad : {"XX", "0", "7", "-1", "FROM CR TO 99", "2X"}) {
    reserr();
    scope(bad);
    EXPECT_EQ(code(), 1000) << bad;
    EXPECT_EQ(routine(), "TDBSCP");
    EXPECT_EQ(message(), "NO SUCH SCOPE");
  }
}

TEST_F(Selection, ABadScopeBoundChangesNoMark) {
  const std::vector<i64> before = element_marks();
  for (const char* line : {"* FROM CR TO 99", "* 0 3", "* NOSUCH"}) {
    reserr();
    mark_elements(line, 1);
    EXPECT_EQ(message(), "NO SUCH SCOPE") << line;
    EXPECT_EQ(element_marks(), before) << line;
  }
  EXPECT_EQ(fresh(), "");
}

TEST_F(Selection, NamesAreListedThreeToALineThenTheStatusWord) {
  mark_elements("cr fe ni o xx", 1);
  EXPECT_EQ(fresh(), " CR                      FE                      NI\n"
                     " *** ERROR XX INPUT IGNORED\n"
                     " O  DEFINED\n");
  for (const char* e : {"CR", "FE", "NI", "O"}) EXPECT_EQ(element_mark(e), 1) << e;
  // Defining them again changes nothing and lists nothing.
  mark_elements("CR FE", 1);
  EXPECT_EQ(fresh(), "");
}

TEST_F(Selection, PrefixesMarkEveryNameThatBeginsSoTheExactOneLast) {
  std::string line = "FE* ;";
  i64 pos = 0;
  bool flag = false;
  tdbmrk(tdbnm2.data(), tdbpk1.species_records.data(), tdbpk2.species_marks.data(), tdbiii.species,
         line, pos, "SPECIES:", " DEFINED", flag, 1, tdbwrk.ws(), 24);
  // FE itself is done last; a third name is written up to its first blank.
  EXPECT_EQ(fresh(), " FEO                     FE2O3                   FE+2 \n"
                     " FE  DEFINED\n");
  EXPECT_EQ(species_mark("FE"), 1);
  // An ambiguous name is ignored with its message; a prefix that matches
  // nothing silently.
  line = "F QQ* ;";
  pos = 0;
  tdbmrk(tdbnm2.data(), tdbpk1.species_records.data(), tdbpk2.species_marks.data(), tdbiii.species,
         line, pos, "SPECIES:", " DEFINED", flag, 1, tdbwrk.ws(), 24);
  EXPECT_EQ(fresh(), " *** ERROR F INPUT IGNORED\n");
}

TEST_F(Selection, ALoneStarMarksAllAndSetsTheScopeFlag) {
  std::string line = "* CR";
  i64 pos = 0;
  bool flag = false;
  tdbmrk(tdbnm1.data(), tdbpk1.element_records.data(), tdbpk2.element_marks.data(), tdbiii.elements,
         line, pos, "ELEMENTS:", " DEFINED", flag, 1, tdbwrk.ws(), 2);
  EXPECT_TRUE(flag);
  EXPECT_EQ(element_marks(), std::vector<i64>(6, 1));
  // VA and /- were selected by the database's default command.
  EXPECT_EQ(fresh(), " CR                      FE                      NI\n"
                     " O  DEFINED\n");
}

TEST_F(Selection, RejectingOnlyTouchesSelectedOrPossibleEntries) {
  tdbpk2.element(element("CR")) = 1;
  tdbpk2.element(element("FE")) = 0;
  tdbpk2.element(element("NI")) = 2;
  mark_elements("CR FE NI", -1);
  EXPECT_EQ(element_mark("CR"), -1);
  EXPECT_EQ(element_mark("FE"), 0);
  EXPECT_EQ(element_mark("NI"), -1);
  EXPECT_EQ(fresh(), " CR                      NI  REJECTED\n");
}

TEST_F(Selection, QuestionModeAsksForEveryChange) {
  // Answers: CR yes, FE no, NI quit (undone, the run ends).
  std::string line = "/? CR NI Y N Q";
  i64 pos = 0;
  bool flag = false;
  tdbcsc(line, pos, flag);
  ASSERT_TRUE(flag);
  tdbmrk(tdbnm1.data(), tdbpk1.element_records.data(), tdbpk2.element_marks.data(), tdbiii.elements,
         line, pos, "ELEMENTS:", " DEFINED", flag, 1, tdbwrk.ws(), 2);
  EXPECT_EQ(element_mark("CR"), 1);
  EXPECT_EQ(element_mark("FE"), 0);
  EXPECT_EQ(element_mark("NI"), 0);
  EXPECT_EQ(element_mark("O"), 0);
  EXPECT_EQ(fresh(), "");  // the answers came from the line: no listing
  // "*" keeps the change and lists the rest without asking.
  line = "/? ALL Y *";
  pos = 0;
  tdbcsc(line, pos, flag);
  tdbmrk(tdbnm1.data(), tdbpk1.element_records.data(), tdbpk2.element_marks.data(), tdbiii.elements,
         line, pos, "ELEMENTS:", " DEFINED", flag, 1, tdbwrk.ws(), 2);
  EXPECT_EQ(element_marks(), std::vector<i64>(6, 1));
  EXPECT_EQ(fresh(), " NI                      O  DEFINED\n");
}

TEST_F(Selection, WithoutAConsoleEveryQuestionIsAnsweredYesSilently) {
  set_output_unit(0);
  std::string line = "/? ALL";
  i64 pos = 0;
  bool flag = false;
  tdbcsc(line, pos, flag);
  tdbmrk(tdbnm1.data(), tdbpk1.element_records.data(), tdbpk2.element_marks.data(), tdbiii.elements,
         line, pos, "ELEMENTS:", " DEFINED", flag, 1, tdbwrk.ws(), 2);
  set_output_unit(kOut);
  EXPECT_EQ(element_marks(), std::vector<i64>(6, 1));
  EXPECT_EQ(fresh(), "");
}

TEST_F(Selection, TheElectronIsAName) {
  mark_elements("/- VA", 1);
  EXPECT_EQ(element_mark("/-"), 1);
  EXPECT_EQ(element_mark("VA"), 1);
  EXPECT_EQ(element_mark("CR"), 0);
}

TEST_F(Selection, PossibleSpeciesFollowTheElementMarks) {
  // After the default commands VA and /- are selected.
  for (const char* e : {"FE", "O"}) tdbpk2.element(element(e)) = 1;
  tdbpk2.species(species("O2")) = -1;
  tdbpk2.species(species("CR")) = 1;
  tdbupl(1);
  EXPECT_EQ(species_mark("FEO"), 0);  // mode 1 changes nothing
  tdbupl(0);
  EXPECT_EQ(species_mark("FEO"), 2);
  EXPECT_EQ(species_mark("FE2O3"), 2);
  EXPECT_EQ(species_mark("FE+2"), 2);
  EXPECT_EQ(species_mark("CR+3"), 0);
  EXPECT_EQ(species_mark("O2"), -1);  // explicit marks stay
  EXPECT_EQ(species_mark("CR"), 1);
  // Rejecting an impossible species changes and lists nothing.
  std::string line = "CR+3";
  i64 pos = 0;
  bool flag = false;
  tdbmrk(tdbnm2.data(), tdbpk1.species_records.data(), tdbpk2.species_marks.data(), tdbiii.species,
         line, pos, "SPECIES:", " REJECTED", flag, -1, tdbwrk.ws(), 24);
  EXPECT_EQ(species_mark("CR+3"), 0);
  EXPECT_EQ(fresh(), "");
}

TEST_F(Selection, ResetClearsMarksAndRestoresPhasesAndConstituents) {
  tdbpk2.element(element("FE")) = 1;
  tdbpk2.species(species("FEO")) = -1;
  tdbpk1.phase(phase("LIQUID")) = -phase_record("LIQUID");
  const i64 list = std::abs(list_pointer("FCC_A1", 1));
  tdbwrk[list + 2] = -tdbwrk[list + 2];
  tdbwrk[phase_record("FCC_A1") + tdbphase::list_word(1)] = -list;
  tdbrei();
  EXPECT_EQ(element_mark("FE"), 0);
  EXPECT_EQ(element_mark("VA"), 0);
  EXPECT_EQ(species_mark("FEO"), 0);
  EXPECT_TRUE(rejected_phases().empty());
  EXPECT_GT(list_pointer("FCC_A1", 1), 0);
  EXPECT_EQ(constituents("FCC_A1", 1), "+CR +FE +NI");
}

}  // namespace
}  // namespace vn::testing
