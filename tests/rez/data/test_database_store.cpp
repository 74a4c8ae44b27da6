// The store interface of the database reader: function texts and the names
// they refer to, symbols defined late, the walks over missing end-member and
// interaction parameters, G property records, reference numbers and their
// listing, and the phases recorded before an append.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "database/database.hpp"
#include "rez/phase_fixture.hpp"

namespace vn::testing {
namespace {

constexpr TpDivisors kOne = {1.0, 1.0};

// A database, opened quietly, whose reference file holds references
// 1..count, reference n being text(n) in one record.
class ReferenceDatabase {
 public:
  ReferenceDatabase(i64 count, const std::function<std::string(i64)>& text) {
    static int serial = 0;
    folder_ = std::filesystem::temp_directory_path() /
              ("vn_rez_data_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
    std::filesystem::create_directories(folder_);
    const std::string refs = (folder_ / "refs.REF").string();
    {
      std::ofstream out(refs);
      for (i64 n = 1; n <= count; ++n) out << fixed_width(text(n), 80) << "\n";
    }
    std::ofstream(folder_ / "refs.tdb") << " ELEMENT VA VACUUM 0 0 0 !\n REFERENCE_FILE " << refs
                                        << " !\n ENDOFFILE !\n";
    std::ofstream(folder_ / "vn_initd.tdb") << "REFS refs.tdb References !\n";
    saved_folder_ = dbdir.text;
    set_database_directory(folder_.string());
    tdb002 = Tdb002Block{};
    const i64 output = output_unit();
    set_output_unit(0);
    std::string choice(256, ' ');
    i64 pos = 0;
    i64 mode = 0;
    sgtbeg(choice, pos, Ws(), mode, false);
    set_output_unit(output);
  }
  ~ReferenceDatabase() {
    tdb_reset_tables();
    tdb002 = Tdb002Block{};
    dbdir.text = saved_folder_;
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  ReferenceDatabase(const ReferenceDatabase&) = delete;
  ReferenceDatabase& operator=(const ReferenceDatabase&) = delete;

 private:
  std::filesystem::path folder_;
  std::string saved_folder_;
};

class DatabaseStore : public PhaseTest {
 protected:
  void SetUp() override {
    PhaseTest::SetUp();
    saved_error_unit_ = error_unit();
    set_error_unit(6);
    idup1.always_new = 0;
    gstdb1.flag_word = 0;
    gzapp(0, w);
    // Forget any reference numbers an earlier test left in the list.
    gsrfls(0, w);
    reserr();
    mark_ = output().size();
  }
  void TearDown() override {
    references_.reset();
    idup1.always_new = 0;
    gstdb1.flag_word = 0;
    gzapp(0, w);
    set_error_unit(saved_error_unit_);
    PhaseTest::TearDown();
  }

  void serve_references(i64 count, const std::function<std::string(i64)>& text) {
    references_.reset();
    references_ = std::make_unique<ReferenceDatabase>(count, text);
    ASSERT_EQ(fel1.code, 0);
  }
  std::unique_ptr<ReferenceDatabase> references_;

  // Output written since the last call (or since SetUp).
  std::string fresh() {
    const std::string all = output();
    std::string out = all.substr(std::min(mark_, all.size()));
    mark_ = all.size();
    return out;
  }
  static std::size_t count_of(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
      ++n;
    }
    return n;
  }

  // The symbol record of a name, 0 when there is none (error cleared).
  i64 symbol(std::string_view name) {
    i64 index = 0;
    i64 rec = 0;
    ixnamx(fixed_width(name, 8), rezh::kSymbolTable, index, rec, w);
    if (code() != 0) {
      reserr();
      return 0;
    }
    return rec;
  }
  i64 symbol_index(std::string_view name) { return w[symbol(name) + 1]; }
  bool undefined(i64 sym) { return testb(3, w.at(sym + 2)) && testb(6, w.at(sym + 2)); }

  // A fresh word to hold a function or to head a property chain.
  i64 word() {
    i64 k = 0;
    wtake(k, 2, w);
    EXPECT_EQ(code(), 0);
    return k;
  }

  struct Walked {
    std::string name;
    i64 chain;
  };
  // Every step of a gsrqpn (interactions = false) or gsrqin walk; with
  // `fill` each step gets a G record of degree 0 at once, as the database
  // reader does when it finds the parameter.
  std::vector<Walked> walk(bool interactions, bool fill = false) {
    std::vector<Walked> out;
    i64 phase = 0;
    for (int guard = 0; guard < 100; ++guard) {
      i64 flag = 7;
      i64 chain = 0;
      i64 pos = 0;
      std::string name(80, ' ');
      if (interactions) {
        gsrqin(phase, flag, chain, name, pos, 0, w);
      } else {
        gsrqpn(phase, flag, chain, name, pos, w);
      }
      if (code() != 0) break;
      EXPECT_EQ(flag, 0);
      EXPECT_EQ(std::string(trim_blanks(name)).size(), static_cast<std::size_t>(pos)) << name;
      out.push_back({std::string(trim_blanks(name)), chain});
      if (fill) {
        gzcpr(0, chain, w);
        EXPECT_EQ(code(), 0);
      }
    }
    // A walk ends on the index table's error: the slot after the last phase
    // is empty.
    EXPECT_EQ(code(), 1021);
    reserr();
    return out;
  }
  static std::vector<std::string> names_of(const std::vector<Walked>& steps) {
    std::vector<std::string> out;
    for (const Walked& s : steps) out.push_back(s.name);
    return out;
  }

  // Reference records of header word 37 as (number, text) pairs.
  std::vector<std::pair<i64, std::string>> reference_records() {
    std::vector<std::pair<i64, std::string>> out;
    for (i64 r = w[rezh::kReferenceChain]; r > 0; r = w[r]) {
      out.emplace_back(w[r + 2], loadc(w[r + 1], w.at(r + 3)));
    }
    return out;
  }
  std::vector<i64> listed() {
    std::vector<i64> a(kMaxReferences + 1, 0);
    gsrfa(a.data());
    return std::vector<i64>(a.begin(), a.begin() + a[0]);
  }

 private:
  i64 saved_error_unit_ = 6;
  std::size_t mark_ = 0;
};


// ---------------------------------------------------------------------------
// Function texts.

TEST_F(DatabaseStore, MarkedAndReferredNamesBecomeUndefinedFunctions) {
  const i64 r_before = w[symbol("R") + 2];
  const i64 fw = word();
  std::string text = " 298.15 GHSERAL#+3*GHSERFE-R*T*LN(T)+EXP(2); 6000 N";
  i64 pos = 0;
  gzftpd(text, pos, kOne, fw, 0, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_GT(w[fw], 0);
  EXPECT_EQ(text.find('#'), std::string::npos);
  for (const char* name : {"GHSERAL", "GHSERFE"}) {
    const i64 sym = symbol(name);
    ASSERT_GT(sym, 0) << name;
    EXPECT_TRUE(undefined(sym)) << name;
    EXPECT_EQ(w[sym + 3], 0) << name;
  }
  for (const char* name : {"T", "LN", "EXP"}) EXPECT_EQ(symbol(name), 0) << name;
  EXPECT_EQ(w[symbol("R") + 2], r_before);  // an existing symbol is left alone

  // The undefined ones are walked in table order, then the walk ends.
  std::vector<std::string> walked;
  i64 index = 0;
  std::string name(8, ' ');
  for (gsgusy(name, index, w); code() == 0; gsgusy(name, index, w)) {
    walked.emplace_back(trim_blanks(name));
  }
  reserr();
  EXPECT_EQ(walked, (std::vector<std::string>{"GHSERAL", "GHSERFE"}));
}

TEST_F(DatabaseStore, LongNamesWarnOnceAndEnterEightCharacters) {
  std::string text = " 298.15 +ABCDEFGHIJKL*T+2*ABCDEFGHIJKL; 6000 N";
  gzysmb(text, 0, w);
  EXPECT_EQ(code(), 0);
  const std::string out = fresh();
  EXPECT_EQ(count_of(out, "Warning: More than 8 characters in symbol name ABCDEFGHIJ\n"), 2u)
      << out;
  const i64 sym = symbol("ABCDEFGH");
  ASSERT_GT(sym, 0);
  EXPECT_TRUE(undefined(sym));
  // A name that runs to the end of the text is not entered; nor are the
  // words after the limits.
  std::string open = " +2*T+OPEN";
  gzysmb(open, 0, w);
  EXPECT_EQ(symbol("OPEN"), 0);
  EXPECT_EQ(symbol("N"), 0);
}

TEST_F(DatabaseStore, FunctionReadErrorsWriteTheText) {
  const i64 fw = word();
  std::string text = " 298.15 +2*; 6000 N";
  i64 pos = 0;
  gzftpd(text, pos, kOne, fw, 0, w);
  EXPECT_EQ(code(), 1264);
  EXPECT_EQ(message(), "AN IDENTIFIER MUST START WITH A LETTER");
  EXPECT_EQ(w[fw], 0);
  EXPECT_NE(fresh().find(" 298.15"), std::string::npos);
  reserr();

  std::string fine = " 298.15 +T; 6000 N";
  pos = 0;
  gzftpd(fine, pos, kOne, 0, 0, w);
  EXPECT_EQ(code(), 1777);
}

// Every mark after the position, however far into a mostly blank record
// buffer, is blanked and names the symbol before it; a mark before the
// position is left as it is.
TEST_F(DatabaseStore, MarkedNamesAfterThePositionAreEnteredAndUnmarked) {
  std::string text(2000, ' ');
  text.replace(0, 8, "+EARLY#;");
  text.replace(20, 16, " 298.15 +AHEAD#*");
  text.replace(1990, 7, "+LAST#;");
  gzysmbwh(text, 8, w);
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(text.substr(0, 8), "+EARLY#;");
  EXPECT_EQ(text.substr(20, 16), " 298.15 +AHEAD *");
  EXPECT_EQ(text.substr(1990, 7), "+LAST ;");
  EXPECT_EQ(symbol("EARLY"), 0);
  for (const char* name : {"AHEAD", "LAST"}) {
    const i64 sym = symbol(name);
    ASSERT_GT(sym, 0) << name;
    EXPECT_TRUE(undefined(sym)) << name;
  }
}

TEST_F(DatabaseStore, LateSymbolDefinitionFirstDefinitionWins) {
  std::string refers = " 298.15 +LATE#; 6000 N";
  gzysmb(refers, 0, w);
  const i64 late = symbol("LATE");
  ASSERT_GT(late, 0);

  std::string text = " 298.15 +2*T; 6000 N";
  i64 pos = 0;
  gsamsy(w[late + 1], text, pos, kOne, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_FALSE(testb(6, w.at(late + 2)));
  const i64 f = w[late + 3];
  ASSERT_GT(f, 0);
  EXPECT_EQ(w[f], late);  // the expression knows its symbol
  EXPECT_NEAR(eval(w[late + 3], 500.0)[0], 1000.0, 1e-9);

  // A second definition changes nothing.
  std::string again = " 298.15 +5*T; 6000 N";
  pos = 0;
  gsamsy(w[late + 1], again, pos, kOne, w);
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(w[late + 3], f);
  EXPECT_EQ(pos, 0);

  // A symbol that never was undefined is left alone too.
  const i64 defined = function("DEFINED", "+T;");
  const i64 before = w[defined + 3];
  pos = 0;
  gsamsy(w[defined + 1], again, pos, kOne, w);
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(w[defined + 3], before);

  fresh();
  gsamsy(9999, again, pos, kOne, w);
  EXPECT_EQ(code(), 1111);
  EXPECT_EQ(message(), "ILLEGAL SYMBOL INDEX");
  EXPECT_NE(fresh().find("INDEX OUTSIDE TABLE"), std::string::npos);  // reported first
}

// ---------------------------------------------------------------------------
// G property records.

TEST_F(DatabaseStore, PropertyRecordsAreFoundGrownOrAppended) {
  const i64 head = word();

  i64 chain = head;
  gzcpr(1, chain, w);
  ASSERT_EQ(code(), 0);
  const i64 g = w[head];
  EXPECT_EQ(chain, g + 4);
  EXPECT_EQ(w[g + 1], 1);
  EXPECT_EQ(w[g + 2], 1);
  EXPECT_EQ(w[g + 3], 0);

  // A lower degree finds it as it is.
  chain = head;
  gzcpr(0, chain, w);
  EXPECT_EQ(chain, g + 4);
  EXPECT_EQ(w[head], g);

  // Put a TC record in front of it and another behind it.
  i64 tc1 = 0;
  i64 tc2 = 0;
  wtake(tc1, 5, w);
  wtake(tc2, 5, w);
  w[tc1 + 1] = 2;
  w[tc2 + 1] = 2;
  w[tc1] = g;
  w[head] = tc1;
  w[g] = tc2;

  // A higher degree replaces the record in its place in the chain.
  chain = head;
  gzcpr(3, chain, w);
  const i64 g3 = w[tc1];
  EXPECT_EQ(chain, g3 + 4);
  EXPECT_EQ(w[g3 + 2], 3);
  EXPECT_EQ(w[g3 + 1], 1);
  EXPECT_EQ(w[g3], tc2);
  EXPECT_EQ(w[head], tc1);

  // A chain without G gets one at its end; a negative degree makes a
  // placeholder.
  const i64 other = word();
  w[other] = tc2;
  w[tc2] = 0;
  chain = other;
  gzcpr(-1, chain, w);
  const i64 placeholder = w[tc2];
  ASSERT_GT(placeholder, 0);
  EXPECT_EQ(chain, placeholder + 4);
  EXPECT_EQ(w[placeholder + 2], 0);
  EXPECT_TRUE(testb(15, w.at(placeholder + 3)));
  EXPECT_EQ(w[placeholder + 4], -1);

  // idup1 = 1 always makes a new record at the head; gstdb1 names a word
  // whose bit 1 is cleared.
  const i64 flags = word();
  setb(1, w.at(flags));
  setb(2, w.at(flags));
  idup1.always_new = 1;
  gstdb1.flag_word = flags;
  chain = head;
  gzcpr(0, chain, w);
  const i64 fresh_g = w[head];
  EXPECT_EQ(chain, fresh_g + 4);
  EXPECT_EQ(w[fresh_g], tc1);
  EXPECT_FALSE(testb(1, w.at(flags)));
  EXPECT_TRUE(testb(2, w.at(flags)));
}

// ---------------------------------------------------------------------------
// Walks over missing parameters.

TEST_F(DatabaseStore, EndMemberWalkNamesTheGParameters) {
  ions();
  species("CAO", {"CA", "O"}, {1.0, 1.0});
  phase("IONLIQ", "Y", {1.0, 1.0}, "CA+2 ; O-2 VA CAO");
  phase("FCC", "", {1.0, 1.0}, "CR FE ; C VA");
  const std::vector<Walked> steps = walk(false);
  EXPECT_EQ(names_of(steps),
            (std::vector<std::string>{" G(IONLIQ,CA+2:O-2)", " G(IONLIQ,CA+2:VA)", " G(IONLIQ,CAO)",
                                      " G(FCC,CR:C)", " G(FCC,FE:C)", " G(FCC,CR:VA)",
                                      " G(FCC,FE:VA)"}));
  // The chain head is word 2 of the end member.
  const i64 fcc = rec_of("FCC");
  EXPECT_EQ(steps[3].chain, w[fcc + phw::kEndMembers] + 2);
}

TEST_F(DatabaseStore, InteractionWalkMakesRecordsForMissingParameters) {
  for (const char* e : {"FE", "CR", "C", "O"}) element(e);
  species("O2", {"O"}, {2.0});
  phase("GAS", "G", {1.0}, "O O2");
  phase("LIQUID", "L", {1.0}, "CR FE");
  phase("FCC", "", {1.0, 1.0}, "CR FE ; C VA");
  const i64 liquid = rec_of("LIQUID");
  ASSERT_TRUE(phase_bit(liquid, 1));

  const std::vector<Walked> steps = walk(true, true);
  EXPECT_EQ(names_of(steps),
            (std::vector<std::string>{"G(LIQUID,CR,FE)", "G(FCC,CR,FE:C)", "G(FCC,CR:C,VA)",
                                      "G(FCC,FE:C,VA)", "G(FCC,CR,FE:VA)"}));
  // The interactions of FCC's first end member stand in sublattice order.
  const i64 fcc = rec_of("FCC");
  const i64 first = w[w[fcc + phw::kEndMembers] + 1];
  ASSERT_GT(first, 0);
  EXPECT_EQ(w[first + 4], 1);
  EXPECT_EQ(w[w[first] + 4], 2);
  EXPECT_EQ(steps[1].chain, first + 2);

  // The G records made during the walk cleared bit 1 of the phase, and the
  // next walk finds nothing to do.
  EXPECT_EQ(w[w[first + 2] + 1], 1);  // the G record hangs on the interaction
  EXPECT_FALSE(phase_bit(liquid, 1));
  EXPECT_TRUE(walk(true).empty());
}

TEST_F(DatabaseStore, InteractionWalkAsksAgainForPlaceholders) {
  for (const char* e : {"FE", "CR"}) element(e);
  phase("LIQUID", "L", {1.0}, "CR FE");
  std::vector<Walked> steps = walk(true);
  ASSERT_EQ(steps.size(), 1u);
  i64 chain = steps[0].chain;
  gzcpr(-1, chain, w);  // looked for, not found
  steps = walk(true);
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].name, "G(LIQUID,CR,FE)");
}

TEST_F(DatabaseStore, PhasesRecordedBeforeAnAppendAreNotWalked) {
  for (const char* e : {"FE", "CR", "C"}) element(e);
  phase("LIQUID", "L", {1.0}, "CR FE");
  gzapp(1, w);
  EXPECT_EQ(gzapl.count, 1);
  EXPECT_EQ(gzapl.phase_record[1], rec_of("LIQUID"));
  phase("BCC", "", {1.0}, "C FE");
  EXPECT_EQ(names_of(walk(false)), (std::vector<std::string>{" G(BCC,C)", " G(BCC,FE)"}));
  EXPECT_EQ(names_of(walk(true)), (std::vector<std::string>{"G(BCC,C,FE)"}));
  gzapp(0, w);
  EXPECT_EQ(gzapl.count, 0);
  EXPECT_EQ(walk(false).size(), 4u);
}

// ---------------------------------------------------------------------------
// Reference numbers.

TEST_F(DatabaseStore, ReferenceNumbersAreKeptAndListedOnce) {
  // Reference texts "Reference <n>  by   somebody" for every number.
  serve_references(32767, [](i64 n) { return "Reference " + std::to_string(n) + "  by   somebody"; });
  const i64 head = word();
  i64 chain = head;
  gzcpr(-1, chain, w);
  const i64 g = w[head];

  i64 number = 40000;
  gzdref(number, chain, w);
  EXPECT_EQ(number, 32767);
  EXPECT_EQ(w[g + 3] & 0x7FFF, 32767);
  EXPECT_TRUE(testb(15, w.at(g + 3)));  // the flags are kept

  for (i64 n : {5, 7, 5}) {
    i64 k = n;
    gzdref(k, chain, w);
  }
  i64 zero = 0;
  gzdref(zero, chain, w);
  EXPECT_EQ(w[g + 3] & 0x7FFF, 5);
  EXPECT_EQ(listed(), (std::vector<i64>{4, 32767, 5, 7}));

  fresh();
  gsrfls(6, w);
  EXPECT_EQ(code(), 0);
  const std::string out = fresh();
  EXPECT_NE(out.find("\n List of references for assessed data\n\n"), std::string::npos) << out;
  EXPECT_EQ(count_of(out, "Reference 5 by somebody"), 1u) << out;
  EXPECT_EQ(count_of(out, "Reference 7 by somebody"), 1u);
  EXPECT_EQ(count_of(out, "Reference 32767 by somebody"), 1u);
  using Records = std::vector<std::pair<i64, std::string>>;
  EXPECT_EQ(reference_records(), (Records{{32767, "Reference 32767 by somebody"},
                                          {5, "Reference 5 by somebody"},
                                          {7, "Reference 7 by somebody"}}));

  // Nothing new: nothing written.
  gsrfls(6, w);
  EXPECT_EQ(fresh(), "");

  // The next number starts a new list, listed in front of the older records.
  i64 nine = 9;
  gzdref(nine, chain, w);
  EXPECT_EQ(listed(), (std::vector<i64>{2, 9}));
  gsrfls(6, w);
  EXPECT_EQ(reference_records().size(), 4u);
  EXPECT_EQ(reference_records().front().first, 9);
  std::vector<i64> a(kMaxReferences + 1, -5);
  gsrfa2(a.data(), w);
  EXPECT_EQ(a[0], 2);
  EXPECT_EQ(a[1], 9);
}

TEST_F(DatabaseStore, ReferenceNumberGoesToTheRecordOfAnyDegree) {
  for (const char* e : {"FE", "CR"}) element(e);
  const i64 liquid = phase("LIQUID", "L", {1.0}, "CR FE");
  const i64 em = w[liquid + phw::kEndMembers];
  i64 chain = em + 2;
  gzcpr(2, chain, w);
  const i64 g = chain - 4;
  w[chain] = 4711;  // a function of degree 0
  i64 number = 12;
  gzdref(number, chain + 1, w);  // the word of degree 1
  EXPECT_EQ(w[chain], 4711);
  EXPECT_EQ(w[g + 3], 12);

  // Also inside the interaction tree.
  const std::vector<Walked> steps = walk(true);
  ASSERT_EQ(steps.size(), 1u);
  i64 ichain = steps[0].chain;
  gzcpr(1, ichain, w);
  w[ichain] = 815;
  number = 3;
  gzdref(number, ichain + 1, w);
  EXPECT_EQ(w[ichain], 815);
  EXPECT_EQ(w[ichain - 1], 3);
}

TEST_F(DatabaseStore, MissingReferenceFileIsReportedOnceAndCleared) {
  const i64 head = word();
  i64 chain = head;
  gzcpr(0, chain, w);
  i64 number = 3;
  gzdref(number, chain, w);
  fresh();
  gsrfls(6, w);
  EXPECT_EQ(code(), 0);
  const std::string out = fresh();
  EXPECT_EQ(count_of(out, "NO REFERENCE FILE"), 1u) << out;
  EXPECT_EQ(w[rezh::kReferenceChain], 0);
  std::vector<i64> a(kMaxReferences + 1, -5);
  gsrfa2(a.data(), w);
  EXPECT_EQ(a[0], 0);

  // An unknown number ends the listing at that number.
  serve_references(1, [](i64) { return std::string("Known"); });
  for (i64 n : {1, 2, 4}) {
    i64 k = n;
    gzdref(k, chain, w);
  }
  gsrfls(6, w);
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(reference_records().size(), 1u);
  EXPECT_NE(fresh().find("NO SUCH REFERENCE"), std::string::npos);
}

TEST_F(DatabaseStore, FullReferenceListWarnsAndListsWhatItHolds) {
  serve_references(kMaxReferences + 5, [](i64) { return std::string("R"); });
  const i64 head = word();
  i64 chain = head;
  gzcpr(0, chain, w);
  for (i64 n = 1; n <= kMaxReferences + 5; ++n) {
    i64 k = n;
    gzdref(k, chain, w);
  }
  EXPECT_EQ(listed().size(), static_cast<std::size_t>(kMaxReferences + 1));
  fresh();
  gsrfls(0, w);  // the texts go nowhere; the records are still kept
  const std::string out = fresh();
  EXPECT_NE(out.find("More than"), std::string::npos);
  EXPECT_NE(out.find("references, max"), std::string::npos);
  EXPECT_EQ(reference_records().size(), static_cast<std::size_t>(kMaxReferences));
}

}  // namespace
}  // namespace vn::testing
