// Bad database input never ends the process: the scan is abandoned with the
// error set, its units are closed and no database is current; a failed
// open leaves the current database as it was; tables never overflow.
#include <gtest/gtest.h>

#include <functional>

#include "database_fixture.hpp"

namespace vn::testing {
namespace {

// Gives each test an index of two databases: good.tdb is ready to load, while bad.tdb is left for
// the test to write before it opens BAD. Whole files go through open() and are judged by the error
// code, the printed output and the shared tables; single records go straight to a store routine
// with the work area. Tables and error code are global, so an expected error is cleared with
// reserr() before a later step that must succeed.
class ScanFailures : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    write("vn_initd.tdb", "GOOD good.tdb Good database !\nBAD bad.tdb Bad database !\n");
    write("good.tdb", " ELEMENT VA VACUUM 0 0 0 !\n ELEMENT A FCC_A1 1 2 3 !\n PHASE P % 1 1 !\n"
                      " CONSTITUENT P :A: !\n ENDOFFILE !\n");
  }
  // The k-th two-letter element name (two different letters).
  std::string two_letter_name(int k) {
    // The second letter skips the first, so each first letter covers 25 names: k = 0 gives AB, 25
    // gives BA, 26 gives BC. Names are unique for k from 0 to 649.
    const char first = static_cast<char>('A' + k / 25);
    char second = static_cast<char>('A' + k % 25);
    if (second >= first) ++second;
    return {first, second};
  }
};

TEST_F(ScanFailures, BadInputAbandonsTheScanWithTheErrorSet) {
  struct Case {
    std::string name;
    // Called only when the loop reaches the case, so an included file is written just before its
    // scan.
    std::function<std::string()> text;
    // 0 accepts any error code and leaves the routine unchecked.
    i64 code;
    std::string routine;
    std::string output;  // expected in the output
  };
  // The shell escape case passes this path to touch, so the file appears only if the text after
  // "@" is run.
  const std::string marker = (folder_ / "shell_ran").string();
  std::vector<Case> cases = {
      {"malformed number", [] { return std::string(" ELEMENT B FCC 1.0 abc 0 !\n"); }, 0, "",
       " IN SGTBEG/TDB"},
      {"full work area",
       [] {
         // A record is about 640 characters, far below the 10100 zeros that trip the record length
         // check; it is the total, over a million characters, that exhausts the work area.
         std::string t;
         for (int k = 1; k <= 2000; ++k) {
           t += " PHASE P" + std::to_string(k) + " % 1 1\n";
           for (int line = 0; line < 8; ++line) t += " " + std::string(75, 'x') + "\n";
           t += " !\n";
         }
         return t;
       },
       1006, "WTAKE", " IN SGTBEG/TDB"},
      {"illegal keyword", [] { return std::string(" ELEMENT B FCC 1 2 3 !\n BOGUS B !\n"); },
       1000, "SGTBEG", "Illegal keyword in file "},
      {"shell escape", [&] { return " @touch " + marker + " !\n"; }, 1000, "SGTBEG",
       "Illegal keyword in file "},
      {"110th element",
       [&] {
         std::string t;
         // Names run from AB (k = 0) to EP (k = 114); the 110th is EK, so five more follow the one
         // that must fail.
         for (int k = 0; k < 115; ++k) t += " ELEMENT " + two_letter_name(k) + " X 1 0 0 !\n";
         return t;
       },
       1000, "SGTBEG", " TO MANY ELEMENTS DEFINED"},
      {"number out of range", [] { return std::string(" ELEMENT B FCC 1E999 0 0 !\n"); }, 1039,
       "GETREL", " IN SGTBEG/TDB"},
      {"record longer than the buffer",
       [] { return " ELEMENT B FCC 1 0 0 " + std::string(10100, '0') + " !\n"; }, 1000, "TDB",
       "keyword with more than"},
      {"ADD_REFERENCES first", [] { return std::string(" ADD_REFERENCES R1 'one' !\n"); }, 1668,
       "TDBRFL", "ADD_REFERENCES before LIST_ALL_REF"},
      {"illegal DEFAULT_COMMAND", [] { return std::string(" DEFAULT_COMMAND SHOUT LOUDLY !\n"); },
       1000, "TDBDCM", "ILLEGAL DEFAULT_COMMAND"},
      {"illegal keyword in an included file",
       [&] {
         const std::string inner = (folder_ / "inner.tdb").string();
         // The temporary stream closes at the end of this statement, so the inner file is complete
         // before the scan. ENDCASE stops the scan after B and before the outer file's C.
         std::ofstream(inner) << " ELEMENT B FCC 1 2 3 !\n ENDCASE !\n";
         return " INCLUDE " + inner + " !\n ELEMENT C FCC 1 2 3 !\n";
       },
       1000, "SGTBEG", "INCLUDING FILE: "},
  };
  // Names that are no element symbol: the element's own species, whose
  // formula is its name, would be another formula (DD reads as D2 and EE
  // as E2), and every phase with that species would be lost.
  const std::vector<std::pair<std::string, std::string>> names = {
      {"DD", " ELEMENT AB FCC 1 0 0 !\n ELEMENT DD FCC 2 0 0 !\n PHASE P % 1 1 !\n"
             " CONSTITUENT P :AB,DD: !\n"},
      {"EE", " ELEMENT E FCC 1 0 0 !\n ELEMENT EE FCC 2 0 0 !\n"},
      {"QQ2", " ELEMENT QQ2 FCC 2 0 0 !\n"},
      {"ABC", " ELEMENT C FCC 1 0 0 !\n ELEMENT ABC FCC 2 0 0 !\n"},
      {"12", " ELEMENT 12 FCC 2 0 0 !\n"},
  };
  for (const auto& [name, text] : names) {
    // The lambda runs after this loop has ended, so it holds its own copy of text.
    cases.push_back({"element " + name, [text] { return text; }, 1000, "TDBSEL",
                     "ILLEGAL ELEMENT NAME " + name + "\n"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write("bad.tdb", c.text());
    // With GOOD current first, the checks below show that the failed open cleared its state, not
    // that none was ever set.
    EXPECT_EQ(open(-1, "GOOD"), 1);
    ASSERT_EQ(code(), 0) << message();
    // Drops the output of opening GOOD, so that out holds only what the failed open printed.
    fresh();
    open(-1, "BAD");
    const std::string out = fresh();
    if (c.code != 0) {
      EXPECT_EQ(code(), c.code) << message() << out;
      EXPECT_EQ(routine(), c.routine.substr(0, 6));
    } else {
      EXPECT_NE(code(), 0);
    }
    EXPECT_TRUE(has(out, c.output)) << out;
    EXPECT_TRUE(has(out, " IN SGTBEG/TDB")) << out;
    EXPECT_FALSE(is_true(tdb002.open));
    // Nothing of the failed file is left to select, and the prompt and the
    // description no longer name the database that was current before.
    EXPECT_EQ(tdbiii.elements + tdbiii.species + tdbiii.phases, 0);
    EXPECT_EQ(trim_blanks(tdb001.prompt), "TDB_NONE:");
    EXPECT_EQ(trim_blanks(tdb001.description), "");
    EXPECT_EQ(trim_blanks(tdb001.file), "");
    // The include case fails with two files partly read, so closing only the innermost would not
    // be enough.
    for (i64 unit = 50; unit <= 53; ++unit) EXPECT_FALSE(unit_is_open(unit)) << unit;
    EXPECT_FALSE(std::filesystem::exists(marker));
    reserr();
    // Nothing is current: the next request opens a database afresh.
    EXPECT_EQ(open(-2), 1);
    EXPECT_EQ(code(), 0);
    EXPECT_TRUE(has(fresh(), "Current database: Good database"));
  }
}

TEST_F(ScanFailures, TablesRefuseDefinitionsBeyondTheirLimits) {
  open(-2);
  ASSERT_EQ(code(), 0);
  Ws w = tdbwrk.ws();
  struct Limit {
    std::string name;
    // Points at the live counter, so a table can be made to look full without storing that many
    // entries.
    i64* count;
    i64 full;
    void (*store)(std::string&, i64&, Ws);
    // The text after the keyword, acceptable apart from the full table: NEWSP, for example, is
    // made of A, which GOOD defines.
    std::string record;
  };
  const std::vector<Limit> limits = {
      {"species", &tdbiii.species, kTdbMaxSpecies, tdbssp, "NEWSP A !"},
      {"phases", &tdbiii.phases, kTdbMaxPhases, tdbsph, "NEWPH % 1 1 !"},
      {"elements", &tdbiii.elements, kTdbMaxElements, tdbsel, "QZ X 1 2 3 !"},
      {"type codes", &clars.count, kTdbMaxTypeCodes, tdbstd, "Q SEQ * !"},
  };
  for (const Limit& l : limits) {
    SCOPED_TRACE(l.name);
    const i64 saved = *l.count;
    *l.count = l.full;
    const i64 free_before = w[2];
    std::string record = l.record;
    i64 pos = 0;
    l.store(record, pos, w);
    EXPECT_EQ(code(), 1000);
    EXPECT_EQ(*l.count, l.full);
    // A refused record must not have taken any work area before the limit was noticed.
    EXPECT_EQ(w[2], free_before);
    reserr();
    *l.count = saved;
  }
  // The array has exactly the limit's size, so one more type code would be written past its end.
  EXPECT_EQ(clars.code.size(), static_cast<std::size_t>(kTdbMaxTypeCodes));
}

TEST_F(ScanFailures, StoresReportWhatTheyCannotStoreAndTheScanGoesOn) {
  write("bad.tdb",
        " ELEMENT VA VACUUM 0 0 0 !\n"
        " ELEMENT A FCC_A1 1 2 3 !\n"
        " ELEMENT A BCC_A2 9 9 9 !\n"
        " SPECIES A2 A2 !\n"
        " SPECIES A2 A3 !\n"
        " SPECIES XY X1Y1 !\n"
        " SPECIES BAD ((A !\n"
        " PHASE ABCDEFGHIJKLMNOPQRSTUVWXYZ % 1 1 !\n"
        " PHASE ABCDEFGHIJKLMNOPQRSTUVWXQQ % 2 1 1 !\n"
        " PHASE " + std::string(50, 'L') + " % 1 1 !\n"
        " PHASE TWO % 3 1 2 3 !\n"
        " CONSTITUENT TWO :A: VA: !\n"
        " ADD_CONSTITUENT TWO :A2: !\n"
        " CONSTITUENT NOPHASE :A: !\n"
        " PHASE THREE % 2 1 1 !\n"
        " CONSTITUENT THREE :A NOTHERE ALSONOT *HERE: VA : !\n"
        " ENDOFFILE !\n");
  open(-1, "BAD");
  ASSERT_EQ(code(), 0) << message();
  const std::string out = fresh();
  EXPECT_TRUE(has(out, "NO ELEMENT REDEFINITIONA")) << out;
  EXPECT_TRUE(has(out, "NO SPECIE REDEFINITION A2")) << out;
  // X1Y1 names two unknown elements and each gets its own message, without its digit.
  EXPECT_TRUE(has(out, "NO SUCH ELEMENT X\n")) << out;
  EXPECT_TRUE(has(out, "NO SUCH ELEMENT Y\n")) << out;
  // Names are cut to 24 characters, so the two 26-letter names, which differ only in the last two,
  // collide.
  EXPECT_TRUE(has(out, " NO PHASE REDEFINITION ABCDEFGHIJKLMNOPQRSTUVWXQQ")) << out;
  EXPECT_TRUE(has(out, "PHASE NAME TOO LONG IN LINE -")) << out;
  EXPECT_TRUE(has(out, "NO SUCH PHASE NOPHASE")) << out;
  EXPECT_TRUE(has(out, " NO SUCH SPECIE NOTHERE")) << out;
  EXPECT_TRUE(has(out, " NO SUCH SPECIE ALSONOT")) << out;
  EXPECT_FALSE(has(out, "*HERE")) << out;
  EXPECT_EQ(names(tdbnm1, tdbiii.elements), (std::vector<std::string>{"VA", "A"}));
  // Each accepted element also adds a species of its own name, which makes VA, A and A2 species 1,
  // 2 and 3. The constituent lists below hold these numbers.
  EXPECT_EQ(names(tdbnm2, tdbiii.species), (std::vector<std::string>{"VA", "A", "A2"}));
  EXPECT_EQ(names(tdbnm3, tdbiii.phases),
            (std::vector<std::string>{"ABCDEFGHIJKLMNOPQRSTUVWX", "TWO", "THREE"}));
  Ws w = tdbwrk.ws();
  // The first A is kept.
  EXPECT_DOUBLE_EQ(loadr(tdbpk1.element(2) + 1, w), 1.0);
  // TWO: A then A2 in its first sublattice, VA in the second, nothing in
  // the third.
  const i64 two = tdbpk1.phase(2);
  // List pointers sit in every second word of the phase record from word 5: sublattices 1, 2 and 3
  // of TWO use words 5, 7 and 9. A list starts with its count, and 0 means no list.
  const i64 first = w[two + 5];
  ASSERT_EQ(w[first], 2);
  EXPECT_EQ(w[first + 1], 2);
  EXPECT_EQ(w[first + 2], 3);
  EXPECT_EQ(w[w[two + 7] + 1], 1);
  EXPECT_EQ(w[two + 9], 0);
  // THREE: the sublattice with unknown names and the following get no list.
  const i64 three = tdbpk1.phase(3);
  // The known A is dropped along with the unknown names: a sublattice is not stored in part.
  EXPECT_EQ(w[three + 5], 0);
  EXPECT_EQ(w[three + 7], 0);
}

TEST_F(ScanFailures, DefaultCommandsAreStoredWhenTheirWordIsKnown) {
  open(-2);
  Ws w = tdbwrk.ws();
  std::string text = "REJECT_PH GAS !";
  i64 pos = 0;
  tdbdcm(text, pos, true, w);
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(w[tdbh::kDefaultCommandCount], 1);
  const i64 rec = w[tdbh::kDefaultCommandHead];
  // Word rec + 1 gives the length and the text starts at rec + 2. The 15 characters passed in come
  // back with one trailing blank.
  EXPECT_EQ(loadc(w[rec + 1], w.at(rec + 2)), "REJECT_PH GAS ! ");
  pos = 0;
  tdbdcm("@rm -rf /", pos, true, w);
  EXPECT_EQ(code(), 1000);
  EXPECT_EQ(routine(), "TDBDCM");
  // The refused command leaves the count at the one stored before.
  EXPECT_EQ(w[tdbh::kDefaultCommandCount], 1);
  EXPECT_TRUE(has(fresh(), "ILLEGAL DEFAULT_COMMAND"));
}

}  // namespace
}  // namespace vn::testing
