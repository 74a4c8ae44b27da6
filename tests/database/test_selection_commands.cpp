// The selection commands of the database monitor and the database's own
// default commands.
#include <gtest/gtest.h>

#include <functional>

#include "selection_fixture.hpp"

namespace vn::testing {
namespace {

// Runs selection commands against an open database and checks the marks, the error state and the
// text they leave. Setup opens the database and throws away the opening output, so a later fresh()
// in a test returns only what its own commands wrote. Commands go in through cmd(), through a
// console script or straight to tdbdcm. Element and species marks read 1 for selected, 0 for
// neither and -1 for rejected.
class Commands : public SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    // A failed open ends the setup here with the pending message shown.
    ASSERT_EQ(open(-1, "SEL"), 1) << message();
    fresh();
  }
};

TEST_F(Commands, DefineSystemTakesTheDatabasesKindWithoutAsking) {
  cmd("DEFINE_SYSTEM FE CR", "ELD");
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(element_mark("FE"), 1);
  EXPECT_EQ(element_mark("CR"), 1);
  // The text is kept in a variable because both checks need it and a second fresh() would no
  // longer return it.
  const std::string out = fresh();
  EXPECT_FALSE(has(out, "WITH ELEMENTS OR SPECIES")) << out;
  // Either layout passes: names one blank apart, or the second name padded out to a column.
  EXPECT_TRUE(has(out, " FE CR  DEFINED\n") || has(out, " FE                      CR  DEFINED\n")) << out;
  // A default naming PHASES cannot define a system.
  tdbwrk[tdbh::kSystemDefaultKind] = 3;
  cmd("DEFINE_SYSTEM FE", "ELD");
  EXPECT_EQ(code(), 1000);
  EXPECT_EQ(routine(), "TDBMON");
  EXPECT_EQ(message(), "NO SUCH DEFINITION");
}

TEST_F(Commands, DefineSystemAcceptsElementsOrSpeciesOnly) {
  cmd("DEFINE_SYSTEM SPECIES FEO O2");
  EXPECT_EQ(species_mark("FEO"), 1);
  EXPECT_EQ(species_mark("O2"), 1);
  for (const char* kind : {"PHASES", "CONSTITUENTS", "NONSENSE"}) {
    // Clears the error of the previous kind, so each message checked belongs to its own command.
    reserr();
    cmd(std::string("DEFINE_SYSTEM ") + kind + " LIQUID");
    EXPECT_EQ(message(), "NO SUCH DEFINITION") << kind;
  }
  reserr();
  cmd("DEFINE_SYSTEM_ELEMENTS NI");
  EXPECT_EQ(element_mark("NI"), 1);
  // A semicolon separates two commands on one line, and both must take effect.
  cmd("DEFINE_SPECIES FE2O3; DEFINE_ELEMENTS O");
  EXPECT_EQ(species_mark("FE2O3"), 1);
  EXPECT_EQ(element_mark("O"), 1);
}

TEST_F(Commands, RestoreAcceptsEveryKindAndSharesItsDefaultWithDefineSystem) {
  cmd("DEFINE_ELEMENTS FE NI; REJECT PHASES LIQUID FCC_A1; REJECT CONSTITUENT BCC_A2 1 FE,,");
  cmd("RESTORE ELEMENTS FE; RESTORE PHASES LIQUID; RESTORE CONSTITUENTS BCC_A2 1 FE,,");
  ASSERT_EQ(code(), 0) << message();
  // RESTORE also undoes a definition: FE goes from 1 back to 0, while NI, not named, keeps its 1.
  EXPECT_EQ(element_mark("FE"), 0);
  EXPECT_EQ(element_mark("NI"), 1);
  EXPECT_FALSE(rejected("LIQUID"));
  EXPECT_TRUE(rejected("FCC_A1"));
  EXPECT_EQ(constituents("BCC_A2", 1), "+CR +FE +NI");
  // The last RESTORE chose CONSTITUENTS: that is DEFINE_SYSTEM's default.
  fresh();
  i64 db = 1;
  // Each line answers one prompt. RESTORE offers CONSTITUENTS, but the answer ELEMENTS NI clears
  // NI and makes ELEMENTS the shared default. The empty line after DEFINE_SYSTEM accepts that
  // default, and CR is then defined as an element.
  console("RESTORE\nELEMENTS NI\nDEFINE_SYSTEM\n\nCR\nBACK\n", db);
  const std::string out = fresh();
  EXPECT_TRUE(has(out, "ELEMENTS, SPECIES, PHASES OR CONSTITUENTS: /CONSTITUENTS/:")) << out;
  EXPECT_TRUE(has(out, "WITH ELEMENTS OR SPECIES: /ELEMENTS/:")) << out;
  EXPECT_EQ(element_mark("NI"), 0);
  EXPECT_EQ(element_mark("CR"), 1);
}

TEST_F(Commands, RejectPhasesStarRejectsOnlyPhasesThatCanForm) {
  cmd("DEFINE_ELEMENTS FE NI");
  fresh();
  cmd("REJECT PHASES *");
  ASSERT_EQ(code(), 0) << message();
  // GAS stays rejected by the default command; NIO needs O. SPINEL can
  // form of FE+2 and VA.
  EXPECT_EQ(rejected_phases(), (std::vector<std::string>{"GAS:G", "LIQUID:L", "FCC_A1", "BCC_A2",
                                                         "FCC_L12", "SPINEL"}));
  // Names come three to a line with REJECTED after the last. GAS is absent because it was already
  // rejected before the command.
  EXPECT_EQ(fresh(), " LIQUID:L                FCC_A1                  BCC_A2 \n"
                     " FCC_L12                 SPINEL  REJECTED\n");
  // A phase that cannot form is still rejected when named.
  cmd("REJECT PHASES NIO");
  EXPECT_TRUE(rejected("NIO"));
}

TEST_F(Commands, RejectElementsOnlyRejectsSelectedOrPossible) {
  cmd("DEFINE_ELEMENTS FE; REJECT ELEMENTS FE CR");
  EXPECT_EQ(element_mark("FE"), -1);
  // CR was never selected, so its mark stays 0 and does not become -1.
  EXPECT_EQ(element_mark("CR"), 0);
  cmd("REJECT SPECIES O2");  // O is not selected: O2 is impossible
  EXPECT_EQ(species_mark("O2"), 0);
  // Selecting O makes O2 possible, so the same rejection now gives -1 although O2 itself was never
  // defined.
  cmd("DEFINE_ELEMENTS O; REJECT SPECIES O2");
  EXPECT_EQ(species_mark("O2"), -1);
}

TEST_F(Commands, AmendSelectionAsksWhetherToKeepEachEntry) {
  cmd("DEFINE_ELEMENTS FE NI O");
  fresh();
  // No console: every question is answered Yes, which keeps everything.
  set_output_unit(0);
  cmd("AMEND_SELECTION ELEMENTS");
  // The output unit must be set again before the next command, or its questions could not be read
  // back below.
  set_output_unit(kOut);
  for (const char* e : {"FE", "NI", "O", "VA"}) EXPECT_EQ(element_mark(e), 1) << e;
  // With answers: keep FE (Y), drop NI (N), keep O (Y), quit at the rest.
  type("Y\nN\nY\nQ\n");
  // The answers pair up with selected entries only: CR lies in the range but is not selected, so Y
  // goes to FE, N to NI and Y to O.
  cmd("AMEND_SELECTION ELEMENTS FROM CR TO O");
  EXPECT_EQ(element_mark("FE"), 1);
  EXPECT_EQ(element_mark("NI"), -1);
  EXPECT_EQ(element_mark("O"), 1);
  EXPECT_TRUE(has(fresh(), "Keep FE No/Quit /Yes/: ")) ;
  cmd("AMEND_SELECTION NONSENSE");
  EXPECT_EQ(message(), "NO SUCH REJECTION");
}

// Case is ignored and the shortened forms Y and YE count as YES, but a longer word such as YESS
// leaves the switch off.
TEST_F(Commands, AutoRejectConstituentsSwitchesOnlyOnExactYes) {
  struct Case {
    const char* answer;
    bool on;
  };
  for (const Case& c : {Case{"Y", true}, Case{"YE", true}, Case{"YES", true}, Case{"yes", true},
                        Case{"YESS", false}, Case{"OK", false}, Case{"N", false}}) {
    // Starts from the opposite state, so a command that changed nothing would fail the check.
    tdb_settings::set_suspend_zero_site_fraction_constituents(!c.on);
    cmd(std::string("AUTO_REJECT_CONSTITUENTS ") + c.answer);
    EXPECT_EQ(tdb_settings::is_suspend_zero_site_fraction_constituents(), c.on) << c.answer;
  }
  i64 db = 1;
  // The last case left the switch off; the empty answer takes the offered NO and must keep it off.
  console("AUTO_REJECT_CONSTITUENTS\n\nBACK\n", db);
  EXPECT_TRUE(has(fresh(), "Suspend zero amount constituents in charged phases?: /NO/:"));
  EXPECT_FALSE(tdb_settings::is_suspend_zero_site_fraction_constituents());
}

TEST_F(Commands, DefaultCommandsRejectAgainAtEveryRejectSystem) {
  EXPECT_TRUE(rejected("GAS"));
  cmd("RESTORE PHASES GAS");
  EXPECT_FALSE(rejected("GAS"));
  // Both spellings, with a blank and with an underscore, must run the default commands again after
  // GAS has been restored.
  cmd("REJECT SYSTEM");
  EXPECT_TRUE(rejected("GAS"));
  cmd("RESTORE PHASES GAS; REJECT_SYSTEM");
  EXPECT_TRUE(rejected("GAS"));
}

TEST_F(Commands, DefaultCommandsRunAllEightKinds) {
  struct Case {
    const char* text;
    std::function<bool()> done;
  };
  // The order matters, since the cases share one database state. NI is defined before it is
  // rejected, and the later pairs undo each other: O in LIQUID goes to -O and then back to +O.
  const Case cases[] = {
      {"DEFINE_SYSTEM_ELEMENTS FE NI", [] { return element_mark("NI") == 1; }},
      {"REJECT_SYSTEM_ELEMENTS NI", [] { return element_mark("NI") == -1; }},
      {"DEF_SYS_SPECIES FEO", [] { return species_mark("FEO") == 1; }},
      {"REJ_SYS_SPECIES FEO", [] { return species_mark("FEO") == -1; }},
      {"REJECT_PHASES LIQUID", [] { return rejected("LIQUID"); }},
      {"RESTORE_PHASES LIQUID", [] { return !rejected("LIQUID"); }},
      {"REJECT_SYSTEM_CONSTITUENT LIQUID 1 O", [] { return constituents("LIQUID", 1) == "+CR +FE +NI -O"; }},
      {"DEFINE_SYSTEM_CONSTITUENT LIQUID 1 O", [] { return constituents("LIQUID", 1) == "+CR +FE +NI +O"; }},
  };
  for (const Case& c : cases) {
    // The position is where reading of the text starts, so it goes back to 0 for each one.
    i64 pos = 0;
    tdbdcm(c.text, pos, false, tdbwrk.ws());
    EXPECT_TRUE(c.done()) << c.text;
    EXPECT_EQ(code(), 0) << c.text << ": " << message();
  }
  // A text that ends early never waits for the console.
  i64 pos = 0;
  tdbdcm("REJECT_SYSTEM_CONSTITUENT", pos, false, tdbwrk.ws());
  EXPECT_EQ(code(), 1000);
  EXPECT_EQ(routine(), "TDBMPE");
  reserr();
}

TEST_F(Commands, AnIllegalDefaultCommandIsAnErrorNotAnEnd) {
  // The error and the printed lines must be the same with the store flag off and on.
  for (const bool store : {false, true}) {
    reserr();
    fresh();
    i64 pos = 0;
    tdbdcm("DEFINE_NOTHING AT ALL", pos, store, tdbwrk.ws());
    // Only the first word of the bad text is quoted; AT ALL does not appear.
    EXPECT_EQ(fresh(), " ILLEGAL DEFAULT_COMMAND\n DEFINE_NOTHING\n  IN TDBDCM\n");
    EXPECT_EQ(code(), 1000);
    EXPECT_EQ(routine(), "TDBDCM");
  }
  reserr();
}

}  // namespace
}  // namespace vn::testing
