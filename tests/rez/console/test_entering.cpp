// ENTER_ELEMENT, ENTER_SPECIES, ENTER_PHASE and AMEND_ELEMENT_DATA.
#include <gtest/gtest.h>

#include <string>

#include "rez/console/rez_console_fixture.hpp"

namespace vn::testing {
namespace {

using Entering = RezConsoleTest;

// The semicolon may be glued to the last item: "CR;" still enters CR, and NI behind it is left
// alone. The second command shows that the ended list does not carry over into the next one.
TEST_F(Entering, ElementListEndsAtAnItemWithSemicolon) {
  line("ENTER_ELEMENT FE CR; NI", true);
  EXPECT_EQ(code(), 0);
  EXPECT_TRUE(has_element("FE"));
  EXPECT_TRUE(has_element("CR"));
  EXPECT_FALSE(has_element("NI"));
  line("ENTER_ELEMENT C; O", true);
  EXPECT_TRUE(has_element("C"));
  EXPECT_FALSE(has_element("O"));
}

TEST_F(Entering, SpeciesTakeTheirFormulaOrTheirName) {
  line("ENTER_ELEMENT CU O /-", true);
  ASSERT_EQ(code(), 0);
  // "CU2;" is its own formula and the list goes on; the formula ending in
  // ";" ends the list.
  line("ENTER_SPECIES CU2; CUO2 CUO2 O-2 O1/-2; CU3 CU3", true);
  EXPECT_EQ(code(), 0);
  for (const char* name : {"CU2", "CUO2", "O-2"}) {
    i64 index = 0;
    i64 rec = 0;
    ixnam(name, rezh::kSpeciesTable, index, rec, w);
    EXPECT_EQ(code(), 0) << name;
    // The error code stays set until it is cleared, so a name that is not found would otherwise
    // also fail the names after it.
    reserr();
  }
  i64 index = 0;
  i64 rec = 0;
  ixnam("O-2", rezh::kSpeciesTable, index, rec, w);
  i64 n = 0;
  i64 elements[kMaxSpeciesElements] = {};
  double factors[kMaxSpeciesElements] = {};
  double atoms = 0.0;
  double charge = 0.0;
  gssps(index, n, elements, factors, atoms, charge, w);
  // The charge comes from the formula "O1/-2", the item typed after the name "O-2".
  EXPECT_EQ(charge, -2.0);
  // This lookup must come last, as it leaves an error code behind.
  ixnam("CU3", rezh::kSpeciesTable, index, rec, w);
  EXPECT_NE(code(), 0);
}

// A formula of 11 elements is refused, nothing written past the lists.
TEST_F(Entering, TooManyElementsInAFormulaIsAnError) {
  line("ENTER_ELEMENT H B C N O F P S K V I", true);
  ASSERT_EQ(code(), 0);
  const i64 species = w[rezh::kSpeciesCount];
  line("ENTER_SPECIES BIG HBCNOFPSKVI", true);
  EXPECT_NE(code(), 0);
  EXPECT_EQ(w[rezh::kSpeciesCount], species);
}

TEST_F(Entering, PhaseSublattices) {
  line("ENTER_ELEMENT CU NI VA", true);
  struct Case {
    const char* answers;
    i64 sublattices;
    double sites;
  };
  // After the type code comes the number of sublattices, then one site number for each, then the
  // constituents of each sublattice closed by ";". SIGMA reads 3, then 8 + 4 + 18 = 30 sites.
  // LIQUID gives no site number, and BCC_A2 with 0 sublattices is stored as one; both end up with
  // one site.
  const Case cases[] = {
      {"ENTER_PHASE LIQUID L 1 CU NI ; N N", 1, 1.0},
      {"ENTER_PHASE FCC_A1 A 2 1 1 CU NI ; VA ; N N", 2, 2.0},
      {"ENTER_PHASE SIGMA A 3 8 4 18 CU ; NI ; CU NI ; N N", 3, 30.0},
      {"ENTER_PHASE BCC_A2 A 0 CU NI ; N N", 1, 1.0},
  };
  for (const Case& c : cases) {
    line(c.answers, true);
    EXPECT_EQ(code(), 0) << c.answers;
    reserr();
    std::string answers(c.answers);
    // "ENTER_PHASE " is 12 characters long, so the name starts at offset 12 and runs to the next
    // blank. Each case has to begin with exactly that text.
    const std::string name = answers.substr(12, answers.find(' ', 12) - 12);
    i64 index = 0;
    gspha(name, index, w);
    i64 rec = 0;
    ixind(index, rezh::kPhaseTable, rec, w);
    ASSERT_EQ(code(), 0) << name;
    EXPECT_EQ(phase_sublattices(rec, w), c.sublattices) << name << output();
    EXPECT_EQ(phase_sites(rec, w), c.sites) << name;
  }
}

TEST_F(Entering, TypeCodeYGivesTwoSublatticesWithoutQuestions) {
  ions();
  const std::string shown = line("ENTER_PHASE IONIC_LIQ Y CA+2 NA+1 ; O-2 VA ; N N", true);
  EXPECT_EQ(code(), 0) << shown;
  // The shortened text also catches the "NUMBER OF SITES" question.
  EXPECT_EQ(shown.find("NUMBER OF"), std::string::npos);
  i64 index = 0;
  gspha("IONIC_LIQ", index, w);
  i64 rec = 0;
  ixind(index, rezh::kPhaseTable, rec, w);
  ASSERT_EQ(code(), 0);
  EXPECT_EQ(phase_sublattices(rec, w), 2);
  EXPECT_EQ(sublattice_sites(rec, 1, w), 1.0);
  EXPECT_EQ(sublattice_sites(rec, 2, w), 1.0);
}

TEST_F(Entering, PhaseErrors) {
  // Too many sublattices (refused before any site question) and a name
  // that is no identifier.
  line("ENTER_ELEMENT CU", true);
  const std::string shown = line("ENTER_PHASE MANY A 11 1 1 1 1 1 1 1 1 1 1 1", true);
  EXPECT_EQ(code(), 1233);
  EXPECT_EQ(message(), "WRONG NUMBER OF SUBLATTICES");
  EXPECT_EQ(shown.find("NUMBER OF SITES"), std::string::npos);
  // The refused command must not leave a half-entered phase behind.
  EXPECT_EQ(w[rezh::kPhaseCount], 0);
  reserr();
  line("ENTER_PHASE 1LIQ L 1 CU ; N N", true);
  EXPECT_EQ(message(), "IDENTIFIER MUST START WITH A LETTER");
  EXPECT_EQ(w[rezh::kPhaseCount], 0);
}

TEST_F(Entering, AmendElementDataWithCommasKeepsEveryValue) {
  line("ENTER_ELEMENT CU", true);
  line("AMEND_ELEMENT_DATA CU FCC_A1 63.546 5004.1 33.15 2", true);
  ASSERT_EQ(code(), 0);
  i64 index = 0;
  gsela("CU", index, w);
  i64 rec = 0;
  ixind(index, rezh::kElementTable, rec, w);
  // The vector is a copy, as w.at(rec) points into the live workspace that the next command may
  // write to. It spans rec to rec + 10, the last word being the one that holds 33.15.
  const std::vector<i64> before(w.at(rec), w.at(rec) + 11);
  EXPECT_EQ(loadr(rec + 8, w), 63.546);
  EXPECT_EQ(loadr(rec + 10, w), 33.15);
  EXPECT_EQ(trim_blanks(loadc(24, w.at(rec + 3))), "FCC_A1");
  i64 symbol = 0;
  gselrz(index, symbol, w);
  EXPECT_EQ(symbol, 2);
  // Nothing stands between the commas, so each question is answered by the value already stored.
  line("AMEND_ELEMENT_DATA CU,,,,,,", true);
  EXPECT_EQ(code(), 0);
  const std::vector<i64> after(w.at(rec), w.at(rec) + 11);
  EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace vn::testing
