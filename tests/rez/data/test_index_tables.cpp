#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "rez/gibbs/models.hpp"
#include "support/support.hpp"

namespace vn::testing {
namespace {

// A bare workspace with a header word 5 for the table pointer and small
// named records to put into it.
class IndexTable : public ::testing::Test {
 protected:
  static constexpr i64 kHw = 5;
  void SetUp() override {
    reserr();
    words_.assign(5000, 0);
    w = Ws(words_.data());
    winit(5000, 10, w);
  }
  void TearDown() override { reserr(); }
  i64 record(std::string_view name, i64 length = 24) {
    i64 rec = 0;
    wtake(rec, 13, w);
    storc(length, w.at(rec), name);
    return rec;
  }
  i64 insert(std::string_view name) {
    i64 index = 0;
    ixins(record(name), kHw, index, w);
    return index;
  }
  Ws w;
  std::vector<i64> words_;
};

TEST_F(IndexTable, CreateLookUpAndGrow) {
  ixcre(kHw, 10, -1, w);
  const i64 table = w[kHw];
  EXPECT_EQ(w[table], 10);
  EXPECT_EQ(w[table + 1], 3);
  i64 recs[10];
  for (i64 i = 0; i < 10; ++i) {
    i64 index = 0;
    recs[i] = record(concat({"R", std::to_string(i)}));
    ixins(recs[i], kHw, index, w);
    EXPECT_EQ(index, i - 1);
  }
  EXPECT_EQ(w[table + 2], recs[0]);   // index -1 in word 2
  EXPECT_EQ(w[table + 11], recs[9]);  // index 8 in word 11
  i64 rec = 0;
  ixind(9, kHw, rec, w);
  EXPECT_EQ(fel1.code, 1023);
  reserr();

  // The 11th entry moves the table to 21 slots; indices stay.
  i64 index = 0;
  const i64 eleventh = record("R10");
  ixins(eleventh, kHw, index, w);
  EXPECT_EQ(fel1.code, 0);
  EXPECT_EQ(index, 9);  // slot word 12
  const i64 moved = w[kHw];
  EXPECT_NE(moved, table);
  EXPECT_EQ(w[moved], 21);
  for (i64 i = 0; i < 10; ++i) {
    ixind(i - 1, kHw, rec, w);
    EXPECT_EQ(rec, recs[i]);
  }
  ixind(10, kHw, rec, w);
  EXPECT_EQ(fel1.code, 1021);
  reserr();
}

TEST_F(IndexTable, Errors) {
  ixcre(kHw, 0, 1, w);
  EXPECT_EQ(fel1.code, 1022);
  reserr();
  ixcre(kHw, 10, -1, w);
  i64 rec = 0;
  ixind(5, kHw, rec, w);
  EXPECT_EQ(fel1.code, 1021);
  reserr();
  ixfix(77, kHw, -2, w);
  EXPECT_EQ(fel1.code, 1023);
  EXPECT_EQ(std::string(trim_blanks(fel2.name)), "IXFIX");
  reserr();
}

TEST_F(IndexTable, EmptySlotHidesTheRestFromNameLookUps) {
  ixcre(kHw, 5, 1, w);
  insert("ALPHA");
  insert("BETA");
  insert("GAMMA");
  ixfix(0, kHw, 2, w);
  i64 index = 0;
  i64 rec = 0;
  ixnamx(fixed_width("GAMMA", 24), kHw, index, rec, w);
  EXPECT_EQ(fel1.code, 1020);
  EXPECT_EQ(std::string(trim_blanks(fel2.message)), "NO RECORD WITH THIS NAME: GAMMA");
  EXPECT_EQ(rec, 0);  // the empty slot was the last one looked at
  reserr();
  EXPECT_EQ(insert("DELTA"), 2);

  // On a full table without the name, the last slot's record is returned.
  insert("EPSILON");
  const i64 last = record("ZETA");
  EXPECT_EQ(w[w[kHw]], 5);
  ixins(last, kHw, index, w);
  EXPECT_EQ(index, 5);
  ixnamx(fixed_width("OMEGA", 24), kHw, index, rec, w);
  EXPECT_EQ(fel1.code, 1020);
  EXPECT_EQ(rec, last);
  reserr();
}

// The exact look-up compares the record's name over the key's width, with
// trailing blanks of either side ignored: a key as wide as the names finds
// neither a longer name nor a shorter one; a narrower key compares only the
// names' first characters.
TEST_F(IndexTable, ExactNameLookUp) {
  ixcre(kHw, 5, 1, w);
  insert("V1");
  insert("V10");
  insert("V2 X");
  // Names that differ only past the first eight characters.
  insert("LONGNAME1");
  insert("LONGNAME2");
  insert("ABCDEFGHIJKLMNOPQ");
  struct Case {
    std::string key;
    i64 index;  // 0: not found
  };
  const Case cases[] = {
      {fixed_width("V1", 8), 1}, {fixed_width("V10", 8), 2}, {"V10", 2},
      {fixed_width("V2 X", 24), 3}, {fixed_width("V", 8), 0}, {fixed_width("V2", 8), 0},
      {fixed_width("V100", 8), 0}, {"V2", 3},
      {"LONGNAME2", 5}, {fixed_width("LONGNAME1", 24), 4}, {"LONGNAME3", 0}, {"LONGNAME", 4},
      {"ABCDEFGHIJKLMNOPQ", 6}, {"ABCDEFGHIJKLMNOPR", 0}, {fixed_width("ABCDEFGHIJKLMNOP", 24), 0},
  };
  for (const Case& c : cases) {
    i64 index = -99;
    i64 rec = 0;
    // The search without the error answers alike.
    EXPECT_EQ(has_exact_name(c.key, kHw, index, rec, w), c.index != 0) << "'" << c.key << "'";
    EXPECT_EQ(fel1.code, 0);
    index = -99;
    ixnamx(c.key, kHw, index, rec, w);
    if (c.index == 0) {
      EXPECT_EQ(fel1.code, 1020) << "'" << c.key << "'";
      reserr();
    } else {
      EXPECT_EQ(fel1.code, 0) << "'" << c.key << "'";
      EXPECT_EQ(index, c.index) << "'" << c.key << "'";
    }
  }
}

TEST_F(IndexTable, AbbreviatedNames) {
  ixcre(kHw, 5, 1, w);
  insert("FCC_A1");
  insert("FCC_L12");
  insert("LIQUID");
  insert("BCC_A2");
  i64 index = 0;
  i64 rec = 0;
  ixnam(fixed_width("FCC", 24), kHw, index, rec, w);
  EXPECT_EQ(fel1.code, 1020);
  EXPECT_EQ(rec, -1);
  reserr();
  ixnam(fixed_width("F_A", 24), kHw, index, rec, w);
  EXPECT_EQ(fel1.code, 0);
  EXPECT_EQ(index, 1);
  ixnam(fixed_width("B-A", 24), kHw, index, rec, w);
  EXPECT_EQ(index, 4);
  ixnam(fixed_width("L", 24), kHw, index, rec, w);
  EXPECT_EQ(index, 3);
  // A name that begins with a separator matches names that begin with any
  // letter.
  ixnam(fixed_width("_L", 24), kHw, index, rec, w);
  EXPECT_EQ(fel1.code, 0);
  EXPECT_EQ(index, 2);
  ixnam(fixed_width("-A2", 24), kHw, index, rec, w);
  EXPECT_EQ(fel1.code, 0);
  EXPECT_EQ(index, 4);

  // An exact name wins over abbreviations of other names.
  ixcre(6, 5, 1, w);
  for (const char* n : {"FCCX", "FCC_B", "FCC"}) {
    i64 i = 0;
    ixins(record(n), 6, i, w);
  }
  ixnam(fixed_width("FCC", 24), 6, index, rec, w);
  EXPECT_EQ(fel1.code, 0);
  EXPECT_EQ(index, 3);
}

TEST_F(IndexTable, SuspendedPhasesPassedOver) {
  ixcre(kHw, 5, 1, w);
  const i64 a = record("ALPHA");
  const i64 b = record("ALPHA_PRIME");
  i64 index = 0;
  ixins(a, kHw, index, w);
  ixins(b, kHw, index, w);
  setb(2, w.at(a + 12));
  i64 rec = 0;
  ixnamp(fixed_width("ALPHA", 24), kHw, index, rec, w);
  EXPECT_EQ(rec, b);
  setb(25, w.at(a + 12));  // suspended but still listed
  ixnamp(fixed_width("ALPHA", 24), kHw, index, rec, w);
  EXPECT_EQ(rec, a);
}

TEST(Nabbr, Cases) {
  struct Case {
    const char* abbr;
    const char* full;
    bool result;
    i64 exact;
  };
  const Case cases[] = {
      {"LIQ", "LIQUID", true, 0},      {"LIQUID", "LIQUID", true, kTrue},
      {"LIQUIDS", "LIQUID", false, 0}, {"B_A", "BCC_A2", true, 0},
      {"B-A", "BCC_A2", true, 0},      {"BA", "BCC_A2", false, 0},
      {"", "ANY", true, 0},            {"SIGMA-", "SIGMA", false, 0},
      {"M23", "M23C6", true, 0},       {"liq", "LIQUID", false, 0},
      {"A-B", "A-B_C", false, 0},      {"A_C", "A-B_C", true, 0},
      {"FCC  ", "FCC", true, kTrue},
  };
  for (const Case& c : cases) {
    i64 exact = 7;
    EXPECT_EQ(nabbr(c.abbr, c.full, exact), c.result) << c.abbr << " / " << c.full;
    EXPECT_EQ(exact, c.exact) << c.abbr << " / " << c.full;
  }
}

}  // namespace
}  // namespace vn::testing
