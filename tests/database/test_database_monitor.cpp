// The database monitor at the console and through its one-line entries:
// command matching and the one-word forms, the return protocol, the GET_DATA
// reminder, the database named by a line entry, library mode, and that no
// text handed in reaches a shell.
#include <gtest/gtest.h>

#include <filesystem>

#include "selection_fixture.hpp"

namespace vn::testing {
namespace {

class Monitor : public SelectionTest {};

TEST_F(Monitor, RejectSystemInOneWordResetsReplaysAndReinitialisesRez) {
  for (const char* word : {"REJECT_SYSTEM", "REJ-SYS", "rej_sys"}) {
    cmd("DEFINE_ELEMENTS FE NI; REJECT PHASES LIQUID; RESTORE PHASES GAS; REJECT CONSTITUENT FCC_A1 1 NI,,");
    ASSERT_EQ(code(), 0) << message();
    ASSERT_EQ(element_mark("FE"), 1);
    ASSERT_TRUE(rejected("LIQUID"));
    storr(rezh::kLowTDefault, rez(), 1.0);
    storr(rezh::kHighTDefault, rez(), 2.0);
    fresh();
    cmd(std::string(word) + ",,,,,,,, !;");
    EXPECT_EQ(code(), 0) << word << ": " << message();
    EXPECT_EQ(element_mark("FE"), 0) << word;
    EXPECT_EQ(element_mark("NI"), 0) << word;
    // The default commands ran again: VA and /- selected, GAS rejected.
    EXPECT_EQ(element_mark("VA"), 1) << word;
    EXPECT_EQ(element_mark("/-"), 1) << word;
    EXPECT_EQ(rejected_phases(), std::vector<std::string>{"GAS:G"}) << word;
    EXPECT_EQ(constituents("FCC_A1", 1), "+CR +FE +NI") << word;
    EXPECT_EQ(fresh(), " VA                      /-  DEFINED\n"
                       " GAS:G  REJECTED\n"
                       " REINITIATING REZ .....\n")
        << word;
    EXPECT_EQ(loadr(rezh::kLowTDefault, rez()), 500.0) << word;
    EXPECT_EQ(loadr(rezh::kHighTDefault, rez()), 4000.0) << word;
    EXPECT_EQ(rez()[rezh::kVersion], kRezVersion);
  }
}

TEST_F(Monitor, WithoutTemperatureLimitsRezGetsTheDefaultRange) {
  storr(rezh::kLowTDefault, rez(), 1.0);
  storr(rezh::kHighTDefault, rez(), 2.0);
  cmd("REJECT SYSTEM", "ELD");
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(loadr(rezh::kLowTDefault, rez()), 298.15);
  EXPECT_EQ(loadr(rezh::kHighTDefault, rez()), 6000.0);
}

TEST_F(Monitor, UnknownAndAmbiguousCommands) {
  cmd("FOO; DEFINE_ELEMENTS FE; DEF; DEFINE_ELEMENTS CR");
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(element_mark("FE"), 1);
  EXPECT_EQ(element_mark("CR"), 1);
  const std::string out = fresh();
  EXPECT_EQ(count_of(out, " NO SUCH COMMAND, USE HELP\n"), 1U) << out;
  EXPECT_EQ(count_of(out, " AMBIGUOUS COMMAND, USE HELP\n"), 1U) << out;
  // A one-word form that neither table knows, and a misspelt joined word.
  cmd("REJECT_NOTHING; DEFINE_SYSTEM_PHASES X");
  EXPECT_EQ(count_of(fresh(), " NO SUCH COMMAND, USE HELP\n"), 2U);
}

TEST_F(Monitor, ConsoleReturnsAndTheGetDataReminder) {
  i64 db = 1;
  EXPECT_EQ(console("EX\nB\n", db), 0);
  EXPECT_EQ(db, 1);
  EXPECT_TRUE(has(fresh(), "NO ABBREVIATION IS ALLOWED FOR THE EXIT COMMAND"));
  EXPECT_EQ(console("DEFINE_ELEMENTS FE\nBACK\n", db), 0);
  EXPECT_TRUE(has(fresh(), " *** You have not executed the GET_DATA command\n \n"));
  EXPECT_EQ(console("DEFINE_ELEMENTS FE\nEXIT\n", db), -1);
  EXPECT_FALSE(has(fresh(), "GET_DATA command"));
  EXPECT_EQ(console("DEFINE_ELEMENTS FE\nREJECT_SYSTEM\nBACK\n", db), 0);
  EXPECT_FALSE(has(fresh(), "GET_DATA command"));
  EXPECT_EQ(console("REJECT PHASES LIQUID\ngoto rez\n", db), 3);
  EXPECT_TRUE(has(fresh(), "GET_DATA command"));
  // The end of the input reads as EXIT.
  EXPECT_EQ(console("", db), -1);
}

TEST_F(Monitor, EmptyConsoleLinesPromptAgain) {
  i64 db = 1;
  EXPECT_EQ(console("\n   \nBACK\n", db), 0);
  EXPECT_EQ(count_of(fresh(), "TDB_SEL:"), 3U);
}

TEST_F(Monitor, TheConsoleOpensTheDatabaseItIsGiven) {
  i64 db = 2;
  EXPECT_EQ(console("BACK\n", db), 0);
  EXPECT_EQ(db, 2);
  EXPECT_EQ(tdb002.current, 2);
  EXPECT_TRUE(has(fresh(), "TDB_ELD:"));
}

TEST_F(Monitor, HelpOffersTheFirstTwentyOneCommands) {
  i64 db = 1;
  console("HELP\n*\nBACK\n", db);
  const std::string out = fresh();
  for (const char* c : {"HELP", "GOTO_MODULE", "AMEND_SELECTION", "AUTO_REJECT_CONSTITUENTS",
                        "SET_AUTO_APPEND_DATABASE"}) {
    EXPECT_TRUE(has(out, c)) << c << "\n" << out;
  }
  EXPECT_FALSE(has(out, "PATCH")) << out;
  EXPECT_FALSE(has(out, "CHECK_OUT_DATABASE")) << out;
  console("PATCH\nBACK\n", db);
  EXPECT_TRUE(has(fresh(), "PATCH COMMAND DISABLED"));
}

TEST_F(Monitor, AnEmptyLineEntryReturnsAtOnce) {
  cmd("DEFINE_ELEMENTS FE");
  fresh();
  for (const char* text : {"", "   ", "! DEFINE_ELEMENTS CR", ";;"}) {
    cmd(text);
    EXPECT_EQ(code(), 0) << text;
  }
  EXPECT_EQ(element_mark("CR"), 0);
  EXPECT_EQ(fresh(), "");
}

TEST_F(Monitor, LineEntriesUpperCaseTheCallersLineAndTdbcmaKeepsItsCase) {
  cmd("define_elements fe; reject phases liquid");
  EXPECT_EQ(line_, "DEFINE_ELEMENTS FE; REJECT PHASES LIQUID");
  EXPECT_EQ(element_mark("FE"), 1);
  EXPECT_TRUE(rejected("LIQUID"));
  cmd("define_elements cr", "SEL", true);
  EXPECT_EQ(line_, "define_elements cr");
  EXPECT_EQ(element_mark("CR"), 1);
}

TEST_F(Monitor, ALineEntryNamingTheCurrentDatabaseOpensNothing) {
  cmd("DEFINE_ELEMENTS FE");
  fresh();
  for (const char* name : {"sel", "SEL", "S", "se", "  "}) {
    cmd("DEFINE_ELEMENTS NI", name);
    EXPECT_EQ(element_mark("FE"), 1) << name;  // the tables were not read again
    EXPECT_FALSE(has(fresh(), "Current database")) << name;
  }
  // Another database is opened.
  cmd("DEFINE_ELEMENTS CR", "ELD");
  EXPECT_EQ(tdb002.current, 2);
  EXPECT_EQ(element_mark("CR"), 1);
  // The appending entry opens the database it names in the same way.
  std::string line = "define_elements fe";
  std::string name = "sel";
  i64 pos = 0;
  tdbcmd_append(line, pos, name, rez(), Ws(), Ws(), Ws());
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(tdb002.current, 1);
  EXPECT_EQ(line, "DEFINE_ELEMENTS FE");
  EXPECT_EQ(element_mark("FE"), 1);
  EXPECT_EQ(element_mark("CR"), 0);
}

TEST_F(Monitor, InLibraryModeAnErrorIsCopiedForTheHost) {
  runacon.vndll = kTrue;
  apitdb = ApitdbBlock{};
  cmd("REJECT NONSENSE; DEFINE_ELEMENTS FE");
  EXPECT_EQ(apitdb.code, 1000);
  EXPECT_EQ(trim_blanks(apitdb.routine), "TDBMON");
  EXPECT_EQ(trim_blanks(apitdb.message), "NO SUCH REJECTION");
  EXPECT_EQ(code(), 1000);
  EXPECT_EQ(element_mark("FE"), 0);  // the call ended at the error
}

TEST_F(Monitor, AFailingCommandEndsALineEntryWithTheErrorSet) {
  cmd("DEFINE_ELEMENTS FE; REJECT NONSENSE; DEFINE_ELEMENTS CR");
  EXPECT_EQ(code(), 1000);
  EXPECT_EQ(message(), "NO SUCH REJECTION");
  EXPECT_EQ(element_mark("FE"), 1);
  EXPECT_EQ(element_mark("CR"), 0);
  EXPECT_TRUE(has(fresh(), " *** You have not executed the GET_DATA command"));
  reserr();
  // At the console the error is cleared and the loop goes on.
  i64 db = 1;
  console("REJECT NONSENSE\nDEFINE_ELEMENTS CR\nEXIT\n", db);
  EXPECT_EQ(element_mark("CR"), 1);
  EXPECT_EQ(code(), 0);
  // With stop-on-error the console leaves as EXIT does.
  gdebug.stop_on_error = -1;
  EXPECT_EQ(console("REJECT NONSENSE\nDEFINE_ELEMENTS NI\nBACK\n", db), -1);
  EXPECT_EQ(element_mark("NI"), 0);
}

TEST_F(Monitor, NoTextHandedInReachesAShell) {
  const std::filesystem::path marker = folder_ / "shell_ran";
  const std::string at = "@touch " + marker.string();
  cmd("DEFINE_ELEMENTS FE;" + at, "SEL", true);
  EXPECT_EQ(element_mark("FE"), 1);
  EXPECT_TRUE(has(fresh(), " NO SUCH COMMAND, USE HELP\n"));
  cmd("DEFINE_ELEMENTS CR;" + at);
  EXPECT_EQ(element_mark("CR"), 1);
  // A database's default command and a TYPE_DEFINITION text are only
  // matched against their own command lists.
  i64 pos = 0;
  tdbdcm(at, pos, false, tdbwrk.ws());
  EXPECT_EQ(code(), 1000);
  reserr();
  std::string first(24, ' ');
  std::string second(24, ' ');
  i64 found = 0;
  idgescmd(at, first, second, found);
  EXPECT_EQ(found, 0);
  reserr();
  EXPECT_FALSE(std::filesystem::exists(marker));
}

}  // namespace
}  // namespace vn::testing

namespace vn::testing {
namespace {

// The public Al-Fe database: its DEFINE_SYSTEM_DEFAULT, default command and
// the TYPE_DEFINITION that names the disordered part of B2_BCC.
TEST_F(Monitor, SelectionOnThePublicAlFeDatabase) {
  write("vn_initd.tdb", "ALFE \"" + shared_tdb("alfe.tdb") + "\" Al-Fe !\n");
  cmd("DEFINE_SYSTEM AL FE,,; REJECT PHASES BCC_A2 AL2FE", "ALFE");
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(element_mark("AL"), 1);
  EXPECT_EQ(element_mark("FE"), 1);
  EXPECT_EQ(element_mark("VA"), 1);
  EXPECT_EQ(rejected_phases(), (std::vector<std::string>{"BCC_A2", "AL2FE"}));
  fresh();
  tdbupl(0);
  tdbrdp(tdbnm3.data(), tdbpk1.phase_records.data(), tdbiii.phases, tdbpk2.species_marks.data(),
         tdbwrk.ws(), 24);
  EXPECT_EQ(fresh(), "PHASE BCC_A2 RESTORED BY DIS-PART IN TYPE-DEF\n");
  EXPECT_EQ(rejected_phases(), std::vector<std::string>{"AL2FE"});
  cmd("REJECT_SYSTEM", "alfe");
  EXPECT_EQ(element_mark("AL"), 0);
  EXPECT_EQ(element_mark("VA"), 1);
  EXPECT_TRUE(rejected_phases().empty());
  EXPECT_EQ(loadr(rezh::kLowTDefault, rez()), 298.15);
}

}  // namespace
}  // namespace vn::testing
