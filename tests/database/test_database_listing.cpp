// LIST_DATABASE, LIST_SYSTEM and CHECK_OUT_DATABASE on the selection test
// database: the lines written, the remembered answers, the references line
// and the errors.
#include <gtest/gtest.h>

#include "selection_fixture.hpp"

namespace vn::testing {
namespace {

class Listing : public SelectionTest {
 protected:
  // A second database beside SEL: `name`.tdb with the given text.
  void add_database(const std::string& name, const std::string& text) {
    write("vn_initd.tdb",
          "SEL  sel.tdb  Selection test database !\n"
          "ELD  eld.tdb  Database whose systems are defined by elements !\n" +
              name + "  " + name + ".tdb  Extra !\n");
    write(name + ".tdb", text);
  }
};

TEST_F(Listing, DatabasePhasesAndConstituents) {
  cmd("REJECT CONSTITUENT FCC_A1 1 NI,,");
  ASSERT_EQ(code(), 0) << message();
  fresh();
  cmd("LIST_DATABASE_PHASES");
  ASSERT_EQ(code(), 0) << message();
  std::string out = fresh();
  // A one-sublattice phase by its name alone, no references line.
  EXPECT_TRUE(has(out, " GAS:G\n")) << out;
  EXPECT_TRUE(has(out, " FCC_A1                   2  SUBL, SITES  1.00:  1.00:\n")) << out;
  EXPECT_TRUE(has(out, " FCC_L12                  3  SUBL, SITES  0.75:  0.25:  1.00:\n")) << out;
  EXPECT_FALSE(has(out, "Used")) << out;
  EXPECT_FALSE(has(out, ":CR")) << out;
  cmd("LIST_DATABASE CONST");
  ASSERT_EQ(code(), 0) << message();
  out = fresh();
  EXPECT_TRUE(has(out, "  :CR FE (NI): VA:")) << out;
  EXPECT_EQ(trim_blanks(tdbmon_memory().deflt[2]), "CONSTITUENTS");
  // The rejected constituent is left out of the system's listing.
  cmd("DEFINE_ELEMENTS CR FE NI; LIST_SYSTEM CONSTITUENTS");
  ASSERT_EQ(code(), 0) << message();
  out = fresh();
  EXPECT_TRUE(has(out, " FCC_A1      :CR FE : VA :")) << out;
  EXPECT_FALSE(has(out, "(NI)")) << out;
}

TEST_F(Listing, PhaseTextsWrapAtTheListingSwitch) {
  // The switch's character code is the line width: "(" is 40.
  const char saved = trmspf.flag;
  trmspf.flag = '(';
  cmd("LIST_DATABASE_PHASES");
  trmspf.flag = saved;
  ASSERT_EQ(code(), 0) << message();
  const std::string out = fresh();
  EXPECT_TRUE(has(out, " FCC_L12                  3  SUBL,\n   SITES  0.75:  0.25:  1.00:\n")) << out;
  // Back at "N" (78) the line is whole again.
  cmd("LIST_DATABASE_PHASES");
  EXPECT_TRUE(has(fresh(), " FCC_L12                  3  SUBL, SITES  0.75:  0.25:  1.00:\n"));
}

TEST_F(Listing, SystemPhasesThreeToALineAndTheRememberedKind) {
  EXPECT_EQ(trim_blanks(tdbmon_memory().deflt[3]), "CONSTITUENT");
  cmd("DEFINE_ELEMENTS FE; REJECT PHASES SPINEL; LIST_SYSTEM PHASES");
  ASSERT_EQ(code(), 0) << message();
  const std::string out = fresh();
  EXPECT_TRUE(has(out, " LIQUID:L                 FCC_A1                   BCC_A2\n FCC_L12\n")) << out;
  EXPECT_EQ(trim_blanks(tdbmon_memory().deflt[3]), "PHASES");
  // An empty answer repeats the last kind.
  cmd("LIST_SYSTEM ,");
  EXPECT_TRUE(has(fresh(), " FCC_L12\n"));
  // Elements and species of the system: selected entries only.
  cmd("LIST_SYSTEM ELEMENTS; LIST_DATABASE SPECIES");
  ASSERT_EQ(code(), 0) << message();
  const std::string lists = fresh();
  EXPECT_TRUE(has(lists, " Element    Mass  g/mol    Reference state,         H298-H0,       S298\n"
                         "    /-         0.000     ELECTRON_GAS                 0.000        0.000\n"))
      << lists;
  EXPECT_TRUE(has(lists, "    FE        55.847     BCC_A2                    4489.000       27.280\n"))
      << lists;
  EXPECT_FALSE(has(lists, "    NI  ")) << lists;
  EXPECT_TRUE(has(lists, " SPECIES                  STOICHIOMETRY\n")) << lists;
  EXPECT_TRUE(has(lists, " FE2O3                     FE2O3\n")) << lists;
}

TEST_F(Listing, ErrorsOfTheListings) {
  add_database("BAR",
               " ELEMENT VA VACUUM 0.0 0.0 0.0 !\n ELEMENT FE BCC_A2 55.847 4489.0 27.28 !\n"
               " PHASE BARE % 2 1 1 !\n ENDOFFILE !\n");
  cmd("LIST_DATABASE NONSENSE");
  EXPECT_EQ(code(), 1000);
  EXPECT_EQ(message(), "NO SUCH LISTING");
  reserr();
  cmd("LIST_DATABASE CONSTITUENTS", "BAR");
  EXPECT_EQ(code(), 1000);
  EXPECT_EQ(routine(), "TDBLST");
  EXPECT_EQ(message(), "NO SUBLATTICE DESCRIPTION FOR BARE");
}

TEST_F(Listing, ReferenceStatisticsFromOnePercentOfTheStore) {
  std::string refs = " LIST_OF_REFERENCES NUMBER SOURCE\n";
  for (int k = 1; k <= 60; ++k) {
    refs += " R" + std::to_string(k) + " '" + std::string(70, 'A') + "'\n";
  }
  add_database("REF", " ELEMENT VA VACUUM 0.0 0.0 0.0 !\n PHASE ONE % 1 1 !\n"
                      " CONSTITUENT ONE :VA : !\n" + refs + " !\n ENDOFFILE !\n");
  cmd("LIST_DATABASE PHASES", "REF");
  ASSERT_EQ(code(), 0) << message();
  const std::string out = fresh();
  EXPECT_TRUE(has(out, "\nUsed   60 references and   1 percent of memory reserved for references\n\n"))
      << out;
}

TEST_F(Listing, CheckOutDatabase) {
  cmd("DEFINE_ELEMENTS FE");
  fresh();
  cmd("CH");
  EXPECT_EQ(fresh(), "");
  EXPECT_EQ(element_mark("FE"), 1);
  cmd("CHECK");
  ASSERT_EQ(code(), 0) << message();
  const std::string out = fresh();
  // CR and NI are named by one species each (their element species); O by
  // several; VA and /- by their own species and the ions.
  EXPECT_TRUE(has(out, " THIS ELEMENT IS REFERENCED BY ONE SPECIE: NI\n")) << out;
  EXPECT_FALSE(has(out, "ONE SPECIE: O\n")) << out;
  EXPECT_TRUE(has(out, " THIS SPECIE IS NOT REFERENCED BY ANY PHASE: FEO                     \n")) << out;
  EXPECT_TRUE(has(out, " THIS SPECIE IS NOT REFERENCED BY ANY PHASE: FE2O3")) << out;
  EXPECT_FALSE(has(out, "ANY PHASE: O2")) << out;
  EXPECT_TRUE(has(out, "-- DONE --\n VA                      /-  DEFINED\n")) << out;
  EXPECT_TRUE(has(out, " REINITIATING REZ .....\n")) << out;
  // REJECT SYSTEM ran: the default commands' selection only.
  EXPECT_EQ(element_mark("FE"), 0);
  EXPECT_EQ(element_mark("VA"), 1);
}

}  // namespace
}  // namespace vn::testing
