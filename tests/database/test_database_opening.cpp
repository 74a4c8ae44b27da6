// Choosing, opening and scanning databases: the directory, sgtbeg, the
// scan's keywords, the five public databases and the failures that abandon
// a scan.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "database_fixture.hpp"

namespace vn::testing {
namespace {

class Opening : public DatabaseTest {
 protected:
  // vn_initd.tdb with TINY, a database whose file is missing and one whose
  // file name holds a blank; tiny.tdb includes part.tdb (which includes
  // deeper.tdb) and a missing file.
  void make_databases() {
    write("vn_initd.tdb",
          "$ databases of the tests\n"
          "TINY  tiny.tdb   Tiny test database !\n"
          "GONE  \"missing file.tdb\" Database whose file is missing !\n"
          "SPACE \"with blank.tdb\" Database in a file with a blank !\n");
    const std::string deeper = write("deeper.tdb", " SPECIES DD  D2 !\n");
    const std::string part = write("part.tdb", " ELEMENT D  HCP_A3  30.0 0 0 !\n INCLUDE " +
                                                   deeper + " !\n PHASE HCP % 1 1 !\n ENDOFFILE !\n");
    write("tiny.tdb",
          "$ a tiny database\n"
          " ELEMENT /-   ELECTRON_GAS  0.0 0.0 0.0 !\n"
          " ELEMENT VA   VACUUM        0.0 0.0 0.0 !\n"
          " ELEMENT A    FCC_A1        10.0 100.0 1.5 !\n"
          " ELEMENT B    BCC_A2        20.0 200.0 2.5 !\n"
          " ELEMENT C1   GRAPHITE      12.0 1054.0 5.74 !\n"
          " SPECIES AB   A1B1 !\n"
          " TYPE_DEFINITION % SEQ * !\n"
          " TYPE_DEFINITION M GES A_P_D BCC MAGNETIC -1.0 0.4 !\n"
          " TYPE_DEFINITION X MAGNETIC !\n"
          " DEFINE_SYSTEM_DEFAULT ELEMENT 2 !\n"
          " DEFAULT_COMMAND DEF_SYS_ELEMENT VA /- !\n"
          " VERSION_DATE tiny 2025 !\n"
          " DATABASE_INFORMATION A tiny'test database !\n"
          " TEMPERATURE_LIMITS 200 5000 and more !\n"
          " PHASE LIQUID:L % 1 1.0 !\n"
          " CONSTITUENT LIQUID:L :A%,B? : !\n"
          " PHASE BCC %M 2 1 3 fancy option !\n"
          " CONSTITUENT BCC :A B : VA : !\n"
          " PARAMETER G(LIQUID,A;0) 298.15 +1000; 6000 N !\n"
          " FUNCTION GHSERA 298.15 +1;\n 6000 N !\n"
          " INCLUDE " + (folder_ / "nowhere.tdb").string() + " !\n"
          " INCLUDE " + part + " !\n"
          " CASE PHASE !\n REZ A_P_D @ MAGNETIC -3 0.28 !\n ENDCASE !\n"
          " COMPOUND_PHASE A2B % A2B !\n"
          " ALLOTROPIC_PHASE A_ALLO % A !\n"
          " SUBLCOMPOUND_PHASE A2B3 % A2B3 !\n"
          " SUBLCOMPOUND_PHASE EMPTY % !\n"
          " ZEROVOLUME_SPECIES VA  NOSUCH /- !\n"
          " ASSESSED_SYSTEMS A-B(REF1) A-D !\n"
          " OPTIONS /TMAX(T(1000) P(1,2)) !\n"
          " LIST_OF_REFERENCES NUMBER SOURCE\n REF1 'First, with blanks' REF2 'Second' !\n"
          " ADD_REFERENCES REF3 'Third' !\n"
          " DIFFUSION simple model !\n"
          " SET_CODE anything !\n"
          " ENDOFFILE !\n"
          " ELEMENT Q after the end !\n");
    write("with blank.tdb", " ELEMENT VA VACUUM 0 0 0 !\n ELEMENT Z ZZ 1 2 3 !\n");
    write("broken.tdb", " ELEMENT A FCC 1 2 3 !\n BOGUS_KEYWORD x !\n");
  }
  std::string chain_text(i64 head, i64 length_offset, i64 text_offset, i64 nth = 1) {
    Ws w = tdbwrk.ws();
    i64 rec = w[head];
    for (i64 k = 1; k < nth && rec > 0; ++k) rec = w[rec];
    if (rec <= 0) return "<none>";
    return loadc(w[rec + length_offset], w.at(rec + text_offset));
  }
};

TEST_F(Opening, DirectoryListsExistingDatabasesAndTheUserEntryLast) {
  make_databases();
  tdbbo1.count = kTdbListCapacity;
  tdbset();
  ASSERT_EQ(code(), 0) << message();
  ASSERT_EQ(tdbbo1.count, 3);
  EXPECT_EQ(tdbbo1.name_of(1), "TINY    ");
  EXPECT_EQ(tdbbo1.name_of(2), "SPACE   ");
  EXPECT_EQ(tdbbo1.name_of(3), "USER    ");
  EXPECT_EQ(std::string(trim_blanks(tdbbo1.path_of(2))), (folder_ / "with blank.tdb").string());
  EXPECT_EQ(std::string(trim_blanks(tdbbo1.description_of(2))), "Database in a file with a blank");
  EXPECT_EQ(std::string(trim_blanks(tdbbo1.path_of(3))), "MYOWN");
  EXPECT_EQ(get_default_database_index(), 1);
  EXPECT_EQ(tdb002.user_entry, 3);

  // Choices read from a text: numbers, abbreviations, nothing.
  for (const auto& [text, expected] : std::vector<std::pair<std::string, i64>>{
           {"2", 2}, {"7", -1}, {"TI", 1}, {"sp", 2}, {"USER", 3}, {"NOPE", 0}}) {
    i64 pos = 0;
    EXPECT_EQ(tdbdco(text, pos), expected) << text;
    EXPECT_EQ(code(), 0);
  }
  std::string answer = "NOPE";
  i64 pos = 0;
  EXPECT_EQ(tdbsaa(answer, pos), "SPACE");
  answer = "tiny";
  pos = 0;
  EXPECT_EQ(tdbsaa(answer, pos), "TINY");
}

TEST_F(Opening, DirectoryFailures) {
  // No directory file at all.
  tdbbo1.count = kTdbListCapacity;
  tdbset();
  EXPECT_EQ(code(), 1001);
  EXPECT_EQ(routine(), "TDBSET");
  EXPECT_TRUE(has(message(), "vn_initd.tdb not found")) << message();
  EXPECT_TRUE(has(fresh(), "Vantrel cannot find the file"));
  EXPECT_EQ(tdbbo1.count, 0);
  reserr();
  // An unmatched quote: the entry is dropped.
  write("vn_initd.tdb", "BAD \"tiny.tdb Unclosed !\nTINY tiny.tdb Tiny !\n");
  write("tiny.tdb", " ENDOFFILE !\n");
  tdbbo1.count = kTdbListCapacity;
  tdbset();
  EXPECT_TRUE(has(fresh(), "Citation marks in database path in vn_initd.tdb not matching: "));
  EXPECT_EQ(tdbbo1.count, 2);
  EXPECT_EQ(tdbbo1.name_of(1), "TINY    ");
  // No database at all: only the user entry, no default.
  write("vn_initd.tdb", "$ nothing\n");
  tdbbo1.count = kTdbListCapacity;
  tdbset();
  EXPECT_EQ(tdbbo1.count, 1);
  EXPECT_EQ(get_default_database_index(), 0);
  // The fallback name.
  std::filesystem::remove(folder_ / "vn_initd.tdb");
  write("initd.tdb", "TINY tiny.tdb Tiny !\nENDOFFILE\n");
  tdbbo1.count = kTdbListCapacity;
  reserr();
  tdbset();
  EXPECT_EQ(tdbbo1.count, 2);
}

TEST_F(Opening, PathsOfDependentFiles) {
  write("here.tdb", "x");
  EXPECT_EQ(find_dependent_file("here.tdb"), (folder_ / "here.tdb").string());
  EXPECT_EQ(find_dependent_file((folder_ / "here.tdb").string()), (folder_ / "here.tdb").string());
  std::string cwd(512, ' ');
  getwd(cwd);
  EXPECT_EQ(find_dependent_file("nowhere.tdb"), std::string(trim_blanks(cwd)) + "/nowhere.tdb");
  i64 pos = 0;
  EXPECT_EQ(find_path_in_init_file("X \"a b/c.tdb\" text", pos), "a b/c.tdb");
  EXPECT_EQ(pos, 13);
  pos = 1;
  EXPECT_EQ(find_path_in_init_file("X a.tdb,text", pos), "a.tdb");
  pos = 1;
  EXPECT_EQ(find_path_in_init_file("X \"a.tdb", pos), "");
  EXPECT_EQ(code(), 7906);
}

TEST_F(Opening, FirstOpenWritesTheBannerAndEveryOpenTheCurrentDatabase) {
  make_databases();
  EXPECT_EQ(open(-2), 1);
  ASSERT_EQ(code(), 0) << message();
  std::string out = fresh();
  EXPECT_TRUE(has(out, "THERMODYNAMIC DATABASE module")) << out;
  EXPECT_TRUE(has(out, "Database folder: " + folder_.string())) << out;
  EXPECT_TRUE(has(out, "Current database: Tiny test database")) << out;
  EXPECT_TRUE(has(out, "INCLUDING FILE: " + (folder_ / "part.tdb").string())) << out;
  EXPECT_TRUE(has(out, "INCLUDING FILE: " + (folder_ / "deeper.tdb").string())) << out;
  EXPECT_TRUE(has(out, "tiny 2025")) << out;
  EXPECT_EQ(std::string(trim_blanks(tdb001.prompt)), "TDB_TINY:");
  EXPECT_EQ(tdb001.prompt.substr(0, 10), "TDB_TINY: ");
  EXPECT_EQ(tdb002.prompt_length, 9);
  EXPECT_TRUE(is_true(tdb002.open));
  EXPECT_FALSE(unit_is_open(50));
  EXPECT_FALSE(unit_is_open(51));
  EXPECT_FALSE(unit_is_open(52));

  // Mode -2 with a database open and the current database chosen again
  // read nothing.
  EXPECT_EQ(open(-2), -2);
  EXPECT_EQ(open(-1, "TINY"), 1);
  EXPECT_EQ(fresh(), "");
  // The query mode only answers.
  EXPECT_EQ(open(-3), 1);
  EXPECT_EQ(text_.substr(0, 9), "TINY     ");
  EXPECT_TRUE(text_.starts_with("TINY     Tiny test database")) << text_;
  EXPECT_EQ(pos_, 1);
  EXPECT_EQ(fresh(), "");

  // Another database: no banner.
  EXPECT_EQ(open(-1, "SPACE"), 2);
  out = fresh();
  EXPECT_FALSE(has(out, "THERMODYNAMIC DATABASE module"));
  EXPECT_TRUE(has(out, "Current database: Database in a file with a blank")) << out;
  EXPECT_EQ(names(tdbnm1, tdbiii.elements), (std::vector<std::string>{"VA", "Z"}));
  // A number selects; a number beyond the list while a database is open
  // resets to the default.
  EXPECT_EQ(open(5), 1);
  EXPECT_TRUE(has(fresh(), "Reset default database"));
}

TEST_F(Opening, NamesThatAreNotListedAndFilesThatAreMissing) {
  make_databases();
  open(-2);
  ASSERT_EQ(code(), 0);
  fresh();
  // Outside the console an unknown name is an error while a database is open.
  EXPECT_EQ(open(-1, "NOSUCH"), -1);
  EXPECT_EQ(code(), 1234);
  EXPECT_EQ(routine(), "SGTBEG");
  EXPECT_EQ(message(), "Database not found: NOSUCH");
  reserr();
  // A listed file that has gone: 1235, and the current database stays.
  std::filesystem::remove(folder_ / "with blank.tdb");
  open(-1, "SPACE");
  EXPECT_EQ(code(), 1235);
  EXPECT_TRUE(message().starts_with("File not found : ")) << message();
  reserr();
  EXPECT_EQ(tdb002.current, 1);
  EXPECT_TRUE(is_true(tdb002.open));
  EXPECT_EQ(tdbiii.elements, 6);
  EXPECT_EQ(clars.count, 4);
  // The user entry: "NONE" opens nothing and is no error.
  EXPECT_EQ(open(-1, "USER NONE"), -1);
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(tdb002.current, 1);
}

TEST_F(Opening, WithoutADatabaseTheListIsShownAndTheNameAsked) {
  make_databases();
  UnitInput input(5, "SPACE\n");
  sgteio.input() = 5;
  EXPECT_EQ(open(-1, "NOSUCH"), 2);
  ASSERT_EQ(code(), 0) << message();
  const std::string out = fresh();
  EXPECT_TRUE(has(out, "Use one of these databases")) << out;
  EXPECT_TRUE(has(out, "\n TINY    =  Tiny test database\n")) << out;
  EXPECT_TRUE(has(out, "\n SPACE   =  Database in a file with a blank\n")) << out;
  EXPECT_TRUE(has(out, "\n USER    =  User defined Database\n")) << out;
  EXPECT_TRUE(has(out, "DATABASE NAME")) << out;
}

TEST_F(Opening, TheUserEntryAsksForAFileAndAsksAgainAfterAnIllegalKeyword) {
  make_databases();
  const std::string user = write("user.tdb", " ELEMENT VA VACUUM 0 0 0 !\n ELEMENT W WW 1 1 1 !\n");
  UnitInput input(5, user + "\n");
  sgteio.input() = 5;
  EXPECT_EQ(open(-1, "USER " + (folder_ / "broken.tdb").string()), 3);
  ASSERT_EQ(code(), 0) << message();
  const std::string out = fresh();
  EXPECT_TRUE(has(out, "Illegal keyword in file " + (folder_ / "broken.tdb").string())) << out;
  EXPECT_TRUE(has(out, "Keyword =  BOGUS_KEYWORD x")) << out;
  EXPECT_TRUE(has(out, "FILENAME")) << out;
  EXPECT_EQ(names(tdbnm1, tdbiii.elements), (std::vector<std::string>{"VA", "W"}));
  EXPECT_EQ(std::string(trim_blanks(tdb001.prompt)), "TDB_USER:");
  EXPECT_EQ(std::string(trim_blanks(tdbbo1.path_of(3))), user);
  // A user file takes its references from its own list.
  EXPECT_EQ(tdbwrk[tdbh::kReferenceFile], 0);
  // A listed database named as the file.
  EXPECT_EQ(open(-1, "USER TINY"), 3);
  EXPECT_EQ(tdbiii.elements, 6);
}

TEST_F(Opening, TheScanFillsTheTables) {
  make_databases();
  open(-2);
  ASSERT_EQ(code(), 0) << message();
  Ws w = tdbwrk.ws();
  // Elements, the element with a digit, included ones.
  EXPECT_EQ(names(tdbnm1, tdbiii.elements),
            (std::vector<std::string>{"/-", "VA", "A", "B", "C", "D"}));
  EXPECT_EQ(names(tdbnm2, tdbiii.species),
            (std::vector<std::string>{"/-", "VA", "A", "B", "C1", "AB", "D", "DD", "A2B"}));
  EXPECT_EQ(names(tdbnm3, tdbiii.phases),
            (std::vector<std::string>{"LIQUID:L", "BCC", "HCP", "A2B", "A_ALLO", "A2B3"}));
  EXPECT_EQ(w[tdbh::kEndElements], 6);
  EXPECT_EQ(w[tdbh::kEndSpecies], 9);
  EXPECT_EQ(w[tdbh::kEndPhases], 6);
  // Element record of A.
  const i64 a = tdbpk1.element(3);
  EXPECT_EQ(w[a], 6);
  EXPECT_DOUBLE_EQ(loadr(a + 1, w), 10.0);
  EXPECT_DOUBLE_EQ(loadr(a + 2, w), 100.0);
  EXPECT_DOUBLE_EQ(loadr(a + 3, w), 1.5);
  EXPECT_EQ(loadc(6, w.at(a + 4)), "FCC_A1");
  // Species C1: formula C1 of the element C.
  const i64 c1 = tdbpk1.species(5);
  EXPECT_EQ(loadc(w[c1 + 1], w.at(c1 + 2)), "C1");
  EXPECT_EQ(w[w[c1]], 1);
  EXPECT_EQ(w[w[c1] + 1], 5);
  // AB: two elements.
  const i64 ab = tdbpk1.species(6);
  EXPECT_EQ(w[w[ab]], 2);
  // LIQUID: one sublattice, A% and B?.
  const i64 liquid = tdbpk1.phase(1);
  EXPECT_EQ(loadc(8, w.at(liquid)), "%       ");
  EXPECT_EQ(w[liquid + 2], 1);
  EXPECT_DOUBLE_EQ(loadr(liquid + 4, w), 1.0);
  const i64 list = w[liquid + 5];
  ASSERT_EQ(w[list], 2);
  EXPECT_TRUE(testb(2, w.at(list + 1)));
  EXPECT_FALSE(testb(3, w.at(list + 1)));
  EXPECT_TRUE(testb(3, w.at(list + 2)));
  i64 e1 = w[list + 1];
  i64 e2 = -w[list + 2];
  EXPECT_EQ(kspabs(e1), 3);
  EXPECT_EQ(kspabs(e2), 4);
  EXPECT_EQ(e2, w[list + 2]);
  // BCC: two sublattices, sites 1 and 3, the option text.
  const i64 bcc = tdbpk1.phase(2);
  EXPECT_EQ(loadc(2, w.at(bcc)), "%M");
  EXPECT_DOUBLE_EQ(loadr(bcc + 6, w), 3.0);
  EXPECT_EQ(loadc(w[w[bcc + 3]], w.at(w[bcc + 3] + 1)), "fancy option");
  EXPECT_EQ(w[w[bcc + 7]], 1);
  EXPECT_EQ(w[w[bcc + 7] + 1], 2);
  // COMPOUND_PHASE: its species as constituent; SUBLCOMPOUND_PHASE: A and B
  // on two sublattices with sites 2 and 3; the one without formula: nothing.
  const i64 ab2 = tdbpk1.phase(4);
  EXPECT_EQ(w[w[ab2 + 5] + 1], 9);
  const i64 allo = tdbpk1.phase(5);
  EXPECT_EQ(w[w[allo + 5] + 1], 3);
  const i64 a2b3 = tdbpk1.phase(6);
  EXPECT_EQ(w[a2b3 + 2], 2);
  EXPECT_DOUBLE_EQ(loadr(a2b3 + 4, w), 2.0);
  EXPECT_DOUBLE_EQ(loadr(a2b3 + 6, w), 3.0);
  EXPECT_EQ(w[w[a2b3 + 5] + 1], 3);
  EXPECT_EQ(w[w[a2b3 + 7] + 1], 4);
  // Type definitions: "SEQ *" is the database path and a blank; GES and the
  // CASE line are actions; the unknown kind only enters the code list.
  EXPECT_EQ(w[tdbh::kFileTypeCount], 1);
  EXPECT_EQ(chain_text(tdbh::kFileTypeHead, 2, 3), (folder_ / "tiny.tdb").string() + " ");
  EXPECT_EQ(w[tdbh::kActionCount], 2);
  EXPECT_EQ(chain_text(tdbh::kActionHead, 2, 3), " GES A_P_D BCC MAGNETIC -1.0 0.4");
    // A CASE line is kept from the character after its code.
  EXPECT_EQ(chain_text(tdbh::kActionHead, 2, 3, 2), "  REZ A_P_D @ MAGNETIC -3 0.28");
  EXPECT_EQ(loadc(1, w.at(w[w[tdbh::kActionHead]] + 1)), "\3");
  EXPECT_EQ(clars.count, 4);
  EXPECT_EQ(clars.code.substr(0, 4), "%MX\3");
  // Defaults, texts and lists.
  EXPECT_EQ(w[tdbh::kSystemDefaultKind], 1);
  EXPECT_EQ(w[tdbh::kSystemDefaultNumber], 2);
  EXPECT_EQ(w[tdbh::kDefaultCommandCount], 1);
  EXPECT_EQ(chain_text(tdbh::kDefaultCommandHead, 1, 2), "DEF_SYS_ELEMENT VA /- ");
  EXPECT_EQ(w[tdbh::kInformationCount], 2);
  EXPECT_EQ(w[w[tdbh::kInformationHead] + 1], 2);
  EXPECT_DOUBLE_EQ(loadr(w[tdbh::kTemperatureLimits], w), 200.0);
  EXPECT_DOUBLE_EQ(loadr(w[tdbh::kTemperatureLimits] + 1, w), 5000.0);
  const i64 zero = w[tdbh::kZeroVolumeHead];
  ASSERT_GT(zero, 0);
  EXPECT_EQ(w[zero + 1], 2);
  EXPECT_EQ(w[w[zero] + 1], 1);
  EXPECT_EQ(w[w[zero]], 0);
  EXPECT_EQ(chain_text(tdbh::kDiffusionHead, 1, 2), " SIMPLE MODEL");
  EXPECT_EQ(w[tdbh::kReferenceCount], 3);
  // Species marks served as scratch and are clear again.
  for (i64 k = 1; k <= 20; ++k) EXPECT_EQ(tdbpk2.species(k), 0);
}

// Clearing the tables leaves every word zero, whatever stretch of a page
// the written words stood in.
TEST_F(Opening, ClearedTablesHoldNothing) {
  std::vector<i64> words(1300, 0);
  for (const std::size_t k : {0, 1, 511, 512, 1023, 1024, 1299}) {
    words[k] = static_cast<i64>(k) + 1;
  }
  clear_table_words(words.data(), words.size());
  EXPECT_EQ(std::count(words.begin(), words.end(), 0), 1300);

  tdbpk1.element(1) = 5;
  tdbpk1.species(kTdbMaxSpecies) = 7;
  tdbpk1.phase(2000) = -9;
  tdbpk2.element(kTdbMaxElements) = 2;
  tdbpk2.species(3) = 1;
  tdb_reset_tables();
  const auto zero = [](const auto& a) {
    return std::all_of(a.begin(), a.end(), [](i64 v) { return v == 0; });
  };
  EXPECT_TRUE(zero(tdbpk1.element_records));
  EXPECT_TRUE(zero(tdbpk1.species_records));
  EXPECT_TRUE(zero(tdbpk1.phase_records));
  EXPECT_TRUE(zero(tdbpk2.element_marks));
  EXPECT_TRUE(zero(tdbpk2.species_marks));

  // Clearing one table of a block leaves its neighbours in the block as
  // they were, at either edge and on the pages it shares with them.
  tdbpk2.element(kTdbMaxElements) = 4;
  for (const i64 k : {i64{1}, i64{400}, i64{600}, kTdbMaxSpecies - 1, kTdbMaxSpecies}) tdbpk2.species(k) = k;
  tdbpk1.element(kTdbMaxElements) = 3;
  tdbpk1.species(1) = 8;
  tdbpk1.species(kTdbMaxSpecies) = 9;
  tdbpk1.phase(1) = 6;
  clear_table_words(tdbpk2.species_marks.data(), tdbpk2.species_marks.size());
  EXPECT_TRUE(zero(tdbpk2.species_marks));
  EXPECT_EQ(tdbpk2.element(kTdbMaxElements), 4);
  clear_table_words(tdbpk1.species_records.data(), tdbpk1.species_records.size());
  EXPECT_TRUE(zero(tdbpk1.species_records));
  EXPECT_EQ(tdbpk1.element(kTdbMaxElements), 3);
  EXPECT_EQ(tdbpk1.phase(1), 6);
  tdb_reset_tables();
}

TEST_F(Opening, ElementTextForTheDataModel) {
  make_databases();
  open(-2);
  std::string line(200, ' ');
  sgtgel("A", line, Ws());
  ASSERT_EQ(code(), 0);
  EXPECT_EQ(std::string(trim_blanks(line)),
            "ELEMENT A  FCC_A1    1.000000E+01     1.000000E+02     1.500000E+00  ,,,");
  sgtgel("QQ", line, Ws());
  EXPECT_EQ(code(), 1000);
  EXPECT_EQ(routine(), "SGTGEL");
  EXPECT_EQ(message(), "NO SUCH ELEMENT");
}

// The five public databases scan unmodified with all their elements and
// phases.
TEST_F(Opening, PublicDatabasesScanUnmodified) {
  std::string directory;
  for (const char* name : {"cuni_nims", "pbsn", "alzn_mey", "alfe", "crtiv_ghosh"}) {
    directory += std::string(name).substr(0, 8) + " \"" + shared_tdb(std::string(name) + ".tdb") +
                 "\" " + name + " !\n";
  }
  write("vn_initd.tdb", directory);
  struct Expected {
    std::vector<std::string> elements;
    std::vector<std::string> phases;
  };
  const std::vector<Expected> expected = {
      {{"/-", "VA", "CU", "NI"}, {"LIQUID:L", "FCC_A1"}},
      {{"/-", "VA", "PB", "SN"}, {"LIQUID:L", "FCC_A1", "BCT_A5"}},
      {{"/-", "VA", "AL", "ZN"}, {"LIQUID", "FCC_A1", "HCP_A3"}},
      {{"/-", "VA", "AL", "FE"},
       {"LIQUID", "BCC_A2", "B2_BCC", "FCC_A1", "HCP_A3", "AL2FE", "AL13FE4", "AL5FE2", "AL5FE4"}},
      {{"/-", "VA", "TI", "CR", "V"},
       {"LIQUID", "BCC_A2", "HCP_A3", "LAVES_C14", "LAVES_C36", "LAVES_C15"}}};
  for (i64 k = 1; k <= 5; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(open(-1, std::to_string(k)), k);
    ASSERT_EQ(code(), 0) << message() << fresh();
    const Expected& e = expected[static_cast<std::size_t>(k - 1)];
    EXPECT_EQ(names(tdbnm1, tdbiii.elements), e.elements);
    EXPECT_EQ(names(tdbnm3, tdbiii.phases), e.phases);
    EXPECT_EQ(tdbiii.species, static_cast<i64>(e.elements.size()));
    // Every sublattice of every phase has its constituents.
    Ws w = tdbwrk.ws();
    for (i64 p = 1; p <= tdbiii.phases; ++p) {
      const i64 rec = tdbpk1.phase(p);
      for (i64 s = 1; s <= w[rec + 2]; ++s) EXPECT_GT(w[rec + 3 + 2 * s], 0) << p << " " << s;
    }
    EXPECT_EQ(w[tdbh::kDefaultCommandCount], 1);
    const std::string out = fresh();
    EXPECT_FALSE(has(out, "ERROR")) << out;
    EXPECT_FALSE(has(out, "Illegal")) << out;
    EXPECT_FALSE(has(out, "Line longer")) << out;
  }
  // alfe: magnetic and disordered-part amendments are stored as actions.
  EXPECT_EQ(open(-1, "4"), 4);
  EXPECT_EQ(tdbwrk[tdbh::kActionCount], 4);
  // cuni: the major constituents of FCC_A1.
  EXPECT_EQ(open(-1, "1"), 1);
  Ws w = tdbwrk.ws();
  const i64 fcc = tdbpk1.phase(2);
  EXPECT_TRUE(testb(2, w.at(w[fcc + 5] + 1)));
  EXPECT_TRUE(testb(2, w.at(w[fcc + 7] + 1)));
}

}  // namespace
}  // namespace vn::testing

namespace vn::testing {
namespace {

TEST_F(Opening, TheJavaSideSupportsNoDatabaseYet) {
  make_databases();
  EXPECT_FALSE(requires_vez6_database());
  open(-2);
  EXPECT_FALSE(is_vez6_database(1));
  EXPECT_FALSE(is_vez6_database(0));
  EXPECT_FALSE(is_state_vez6_compatible());
  fresh();
  // With the Java side preferred the database is read by the engine itself.
  set_preferred_run_mode(2);
  EXPECT_TRUE(requires_vez6_database());
  open(-1, "SPACE");
  EXPECT_TRUE(has(fresh(), "*** WARNING: This database cannot be used with VEZ6, temporarily reverting to DUZ5"));
  EXPECT_FALSE(is_state_vez6_compatible());
  // The current index is recorded without opening only before any reading.
  forget_databases();
  set_current_database_index("space");
  EXPECT_EQ(tdb002.current, 2);
  EXPECT_FALSE(is_true(tdb002.open));
  set_preferred_run_mode(1);
  forget_databases();
  set_current_database_index("SPACE");
  EXPECT_EQ(tdb002.current, -9999);
}

}  // namespace
}  // namespace vn::testing

namespace vn::testing {
namespace {

TEST_F(Opening, WithoutListedDatabasesTheDefaultChoiceAsksForAFile) {
  write("vn_initd.tdb", "$ no databases\n");
  UnitInput input(5, "NONE\n");
  sgteio.input() = 5;
  EXPECT_EQ(open(-2), -2);
  EXPECT_EQ(code(), 0);
  EXPECT_TRUE(has(fresh(), "FILENAME"));
  EXPECT_FALSE(is_true(tdb002.open));
}

TEST_F(Opening, IncludedFilesPassOverUnitsInUse) {
  make_databases();
  // The unit after the database's is taken by another file.
  const std::string other = write("other.txt", "x\n");
  ASSERT_TRUE(unit_open(51, other, UnitAccess::read));
  EXPECT_EQ(open(-2), 1);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(tdbiii.elements, 6);  // D of the included file is there
  EXPECT_TRUE(unit_is_open(51));
  EXPECT_FALSE(unit_is_open(52));
  EXPECT_FALSE(unit_is_open(53));
  unit_close(51);
}

}  // namespace
}  // namespace vn::testing
