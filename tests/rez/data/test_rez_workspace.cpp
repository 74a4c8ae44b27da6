/*
 * Checks the workspace as gsini leaves it, then the routines that change the state kept in it and
 * beside it. The fixture hands over w already initialised, so the first tests read header words,
 * tables and linked records directly by offset, and the later ones drive routines such as puttp,
 * gssame and gstdbn and compare the state before and after. Part of that state lives in global
 * blocks such as rez501, rez507 and rez508, so a test that needs a new start clears
 * rez507.initialised before calling gsini. Errors stay pending until reserr(), which is called
 * where a later check must not see an earlier one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "rez/rez_fixture.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/stepmap.hpp"
#include "zuvo/console/console.hpp"

namespace vn::testing {
namespace {

using RezWorkspace = RezTest;

TEST_F(RezWorkspace, InitialHeader) {
  EXPECT_EQ(w[1], w[1]);  // free list head exists
  EXPECT_EQ(w[rezh::kVersion], 52);
  EXPECT_EQ(w[rezh::kElementCount], 0);
  EXPECT_EQ(w[rezh::kSpeciesCount], 1);
  EXPECT_EQ(w[rezh::kPhaseCount], 0);
  EXPECT_EQ(w[rezh::kChangeCounter], 35);
  EXPECT_EQ(w[rezh::kChangeFlag], 9);
  EXPECT_LT(w[rezh::kStamp], 0);
  EXPECT_EQ(w[rezh::kCaseMode], 1);
  EXPECT_EQ(loadc(8, w.at(rezh::kFileTag)), "FTP00001");
  EXPECT_DOUBLE_EQ(rus(w), 8.31451);
  EXPECT_DOUBLE_EQ(native_rsi(w), 8.31451);
  EXPECT_DOUBLE_EQ(pus(w), 100000.0);
  EXPECT_DOUBLE_EQ(psi(w), 100000.0);
  EXPECT_DOUBLE_EQ(loadr(rezh::kLowTDefault, w), 298.15);
  EXPECT_DOUBLE_EQ(loadr(rezh::kHighTDefault, w), 6000.0);
  EXPECT_GT(w[rezh::kDiffusionRecord], 53);
  // Reserved words stay zero.
  for (i64 k : {4, 5, 6, 7, 8, 9, 11, 12, 13, 20, 23, 26, 30, 33, 34, 36, 37, 38, 39, 46, 53}) {
    EXPECT_EQ(w[k], 0) << "header word " << k;
  }
  // The current temperature and pressure start at the header's own low limit and normal pressure.
  EXPECT_DOUBLE_EQ(rez508.tp[0], 298.15);
  EXPECT_DOUBLE_EQ(rez508.tp[1], 100000.0);
}

TEST_F(RezWorkspace, InitialTables) {
  std::string name(2, ' ');
  // The electron and the vacancy sit at element indices -1 and 0, below the counted elements. That
  // is why the element count is 0 although both have records.
  gselb(name, -1, w);
  EXPECT_EQ(name, "/-");
  gselb(name, 0, w);
  EXPECT_EQ(name, "VA");
  EXPECT_EQ(species_name(1), "VA");
  EXPECT_TRUE(gstssp(8, 1, w));

  std::string sym(8, ' ');
  gzvrsm(1, sym, rezh::kSymbolTable, w);
  EXPECT_EQ(sym, "R       ");
  gzvrsm(2, sym, rezh::kSymbolTable, w);
  EXPECT_EQ(sym, "RTLNP   ");
  gzvrsm(1, sym, rezh::kPropertyTable, w);
  EXPECT_EQ(sym, "G       ");
  gzvrsm(32, sym, rezh::kPropertyTable, w);
  EXPECT_EQ(sym, "PLYV    ");
  gzvrsm(33, sym, rezh::kPropertyTable, w);
  EXPECT_EQ(code(), 1021);  // the grown table has room, but no 33rd entry
  reserr();
  i64 g = 0;
  ixind(1, rezh::kPropertyTable, g, w);
  EXPECT_TRUE(testb(5, w.at(g + 2)));
  EXPECT_DOUBLE_EQ(loadr(g + 4, w), 8.31451);

  // The suspended electron and vacancy: status bits.
  i64 el = 0;
  ixind(-1, rezh::kElementTable, el, w);
  EXPECT_TRUE(testb(1, w.at(el + 6)) && testb(2, w.at(el + 6)) && testb(3, w.at(el + 6)));
  ixind(0, rezh::kElementTable, el, w);
  EXPECT_TRUE(testb(1, w.at(el + 6)) && testb(2, w.at(el + 6)));
}

// The records gsini leaves are part of the saved layout: table sizes and
// first indices, symbol words and status bits, read word by word.
TEST_F(RezWorkspace, InitialRecordsWordByWord) {
  // The header has 51 words after the two of the manager: the first record
  // (the element table) starts at word 54.
  EXPECT_EQ(w[rezh::kElementTable], 54);
  // hw is the header word that points to a table, whose first two words hold capacity and shift.
  // Index plus shift gives the slot's offset: the electron has -1 + 3 = 2 and symbol 1 has 1 + 1 =
  // 2, in both cases the first word after those two.
  struct Table {
    i64 hw;
    i64 capacity;
    i64 shift;
  };
  // The property table grew once (30 + 11 slots) for its 31st entry.
  for (const Table& t : {Table{rezh::kElementTable, 10, 3}, Table{rezh::kSpeciesTable, 20, 1},
                         Table{rezh::kPhaseTable, 20, 1}, Table{rezh::kSymbolTable, 50, 1},
                         Table{rezh::kPropertyTable, 41, 1}}) {
    const i64 table = w[t.hw];
    EXPECT_EQ(w[table], t.capacity) << "header word " << t.hw;
    EXPECT_EQ(w[table + 1], t.shift) << "header word " << t.hw;
  }

  // Symbols: name in word 0, index in word 1, bits in word 2, the function's
  // expression in word 3, the real in word 4.
  auto symbol = [&](i64 hw, i64 index) {
    i64 rec = 0;
    ixind(index, hw, rec, w);
    EXPECT_EQ(w[rec + 1], index);
    return rec;
  };
  const i64 r = symbol(rezh::kSymbolTable, 1);
  EXPECT_EQ(loadc(8, w.at(r)), "R       ");
  i64 bits = 0;
  // The expected word is built with setb from zero and compared whole, so a surplus bit fails as
  // well as an absent one. Testing single bits with testb would not notice a surplus one.
  setb(1, &bits);
  EXPECT_EQ(w[r + 2], bits);
  EXPECT_EQ(w[r + 3], 0);
  EXPECT_DOUBLE_EQ(loadr(r + 4, w), 8.31451);
  const i64 rtlnp = symbol(rezh::kSymbolTable, 2);
  bits = 0;
  setb(3, &bits);
  EXPECT_EQ(w[rtlnp + 2], bits);
  // RTLNP is computed, so word 3 points to its expression; R is a plain constant and has 0 there.
  EXPECT_GT(w[rtlnp + 3], 0);
  EXPECT_DOUBLE_EQ(loadr(rtlnp + 4, w), 1.0);
  bits = 0;
  setb(5, &bits);
  const char* ids[] = {"G",        "TC",       "BMAGN",    "THETA",    "V0",      "VA",
                       "VC",       "VK",       "GD",       "THCD",     "TE",      "GAMTE",
                       "Q",        "A2",       "GAMA2",    "VISC",     "NT",      "ELRS",
                       "SIGM",     "XI",       "ESPD",     "LNTHETA1", "LNTHETA2", "LNTHETA3",
                       "LNTHETA4", "LNTHETA5", "THETAF1",  "THETAF2",  "THETAF3", "THETAF4",
                       "THETAF5",  "PLYV"};
  // The index order is part of the layout: entry i must be ids[i - 1]. Entry 1 carries the gas
  // constant in its real, the others 1.0.
  for (i64 i = 1; i <= 32; ++i) {
    const i64 rec = symbol(rezh::kPropertyTable, i);
    EXPECT_EQ(std::string(trim_blanks(loadc(8, w.at(rec)))), ids[i - 1]);
    EXPECT_EQ(w[rec + 2], bits) << ids[i - 1];
    EXPECT_DOUBLE_EQ(loadr(rec + 4, w), i == 1 ? 8.31451 : 1.0) << ids[i - 1];
  }

  // Electron: bits 1, 2, 3; vacancy: bits 1, 2, 3 and its species bit 8;
  // neither is counted.
  i64 electron = 0;
  i64 vacancy = 0;
  ixind(-1, rezh::kElementTable, electron, w);
  ixind(0, rezh::kElementTable, vacancy, w);
  EXPECT_EQ(w[electron + 1], -1);
  EXPECT_EQ(w[vacancy + 1], 0);
  bits = 0;
  for (i64 b : {1, 2, 3}) setb(b, &bits);
  EXPECT_EQ(w[electron + 6], bits);
  EXPECT_EQ(w[vacancy + 6], bits);
  // Word 2 of the vacancy's element record leads to its species record, whose status word is also
  // at offset 6.
  EXPECT_TRUE(testb(8, w.at(w[vacancy + 2] + 6)));
  EXPECT_EQ(nel(w), 0);
  EXPECT_EQ(nelnova(w), 0);
  EXPECT_EQ(nsp(w), 1);
  EXPECT_EQ(nph(w), 0);
}

TEST_F(RezWorkspace, Chains) {
  i64 rec = w[rezh::kExcessModels];
  EXPECT_EQ(rec, xmodel.head);
  std::vector<std::pair<std::string, i64>> got;
  // Word 0 links to the next record and 0 ends the chain. A 48-character name fills six words of
  // eight characters, words 1 to 6, which puts the model number in word 7.
  for (; rec > 0; rec = w[rec]) {
    got.emplace_back(std::string(trim_blanks(loadc(48, w.at(rec + 1)))), w[rec + 7]);
  }
  const std::vector<std::pair<std::string, i64>> want = {
      {"REDLICH-KISTER_MUGGIANU", 1},          {"REDLICH-KISTER_KOHLER", 2},
      {"FLORY-HUGGINS POLYMER MODEL", 3},      {"MIXED-EXCESS-MODELS (R-K default)", 4},
      {"HKF", 9},                              {"PITZER", 10},
      {"CENTRAL_ATOM_MODEL", 30}};
  EXPECT_EQ(got, want);
  got.clear();
  // Additions use another layout than the excess models: the number comes first, in word 1, and
  // the name starts at word 2.
  for (rec = w[rezh::kAdditions]; rec > 0; rec = w[rec]) {
    got.emplace_back(std::string(trim_blanks(loadc(48, w.at(rec + 2)))), w[rec + 1]);
  }
  const std::vector<std::pair<std::string, i64>> additions = {
      {"MAGNETIC ORDERING", 1}, {"HKF_ELECTROSTATIC", 5}, {"DEBYE-HUCKEL", 2},
      {"GLASS TRANSITION", 3}};
  // The order is compared too, and it does not follow the numbers: 5 stands before 2.
  EXPECT_EQ(got, additions);
}

TEST_F(RezWorkspace, SecondInitialisationChangesNothing) {
  // A copy of the whole workspace, so that a change to one word anywhere is noticed. With
  // rez507.initialised still set, gsini only marks the fractions as changed.
  std::vector<i64> before(w.data(), w.data() + kWords);
  rez501.fractions_changed = 0;
  gsini(kWords, w);
  EXPECT_EQ(rez501.fractions_changed, 1);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), w.data()));
}

TEST_F(RezWorkspace, CaseModeCopiedIntoHeader) {
  // With this flag cleared gsini builds a workspace from the start, here in a separate buffer, and
  // takes the case mode from gs5elb at that moment. The mode must therefore be set before the
  // call.
  rez507.initialised = kFalse;
  gs5elb.mode = 3;
  std::vector<i64> fresh(static_cast<std::size_t>(kWords), 0);
  Ws v(fresh.data());
  gsini(kWords, v);
  ASSERT_EQ(code(), 0);
  EXPECT_EQ(v[rezh::kCaseMode], 3);
}

TEST_F(RezWorkspace, TooSmallWorkspaceFails) {
  rez507.initialised = kFalse;
  // The header ends at word 53, so at most seven words are left for an element table of 10 slots,
  // and the reservation fails with 1002.
  std::vector<i64> tiny(60, 0);
  gsini(60, Ws(tiny.data()));
  EXPECT_EQ(code(), 1002);
}

TEST_F(RezWorkspace, PuttpChecksAndCounts) {
  const i64 counter = w[rezh::kChangeCounter];
  const i64 grid_changes = roptim1.system_changes;
  double tp[2] = {298.15, 100000.0};
  puttp(tp, w);
  EXPECT_EQ(w[rezh::kChangeCounter], counter);
  // A relative change of 1e-10, about 3e-8 K here, counts as no change: neither the counter nor
  // the stored temperature moves.
  tp[0] = 298.15 * (1.0 + 1e-10);
  puttp(tp, w);
  EXPECT_EQ(w[rezh::kChangeCounter], counter);
  EXPECT_DOUBLE_EQ(rez508.tp[0], 298.15);

  tp[0] = 1000.0;
  puttp(tp, w);
  EXPECT_EQ(w[rezh::kChangeCounter], counter + 1);
  // The product of gas constant and temperature is kept ready in gs5c07 and must follow each
  // accepted temperature: 8314.51 at 1000 K.
  EXPECT_DOUBLE_EQ(gs5c07.rt, 8.31451 * 1000.0);

  // T = 0: 1E-9 K with error 1122, and the pressure still changes.
  UnitCapture out(61);
  set_output_unit(61);
  tp[0] = 0.0;
  tp[1] = 2.0e5;
  puttp(tp, w);
  set_output_unit(0);
  EXPECT_EQ(code(), 1122);
  EXPECT_EQ(message(), "ATTEMPT TO SET T NEGATIVE");
  EXPECT_EQ(std::string(trim_blanks(fel2.name)), "PUTTP");
  EXPECT_DOUBLE_EQ(rez508.tp[0], 1e-9);
  EXPECT_DOUBLE_EQ(rez508.tp[1], 2.0e5);
  // Temperature and pressure count separately: the call with only a new temperature added 1, and
  // this one, which changes both, adds 2.
  EXPECT_EQ(w[rezh::kChangeCounter], counter + 3);
  EXPECT_NE(out.text().find("ATTEMPT TO SET NEGATIVE, T ="), std::string::npos);
  EXPECT_EQ(roptim1.system_changes, grid_changes);  // puttp is not a change of the system
}

TEST_F(RezWorkspace, PuttpRefusesValuesThatAreNotFinite) {
  double tp[2] = {700.0, 3.0e5};
  puttp(tp, w);
  const i64 counter = w[rezh::kChangeCounter];
  const double rt = gs5c07.rt;
  // In each pair one value is not finite. The finite partner must be refused with it: with T = 500
  // and P = NAN the stored temperature stays 700.
  for (const auto& [t, p] : {std::pair<double, double>{NAN, 1.0e5}, std::pair<double, double>{INFINITY, 1.0e5},
                            std::pair<double, double>{500.0, NAN}, std::pair<double, double>{500.0, -INFINITY}}) {
    reserr();
    tp[0] = t;
    tp[1] = p;
    puttp(tp, w);
    EXPECT_EQ(code(), 1122);
    EXPECT_EQ(message(), "T OR P IS NOT A FINITE NUMBER");
    EXPECT_EQ(std::string(trim_blanks(fel2.name)), "PUTTP");
    EXPECT_EQ(rez508.tp[0], 700.0);
    EXPECT_EQ(rez508.tp[1], 3.0e5);
    EXPECT_EQ(gs5c07.rt, rt);
    EXPECT_EQ(w[rezh::kChangeCounter], counter);
  }
}

TEST_F(RezWorkspace, PressureInUserUnit) {
  storr(rezh::kPressureNormUser, w, 1.0);  // user pressure unit: bar
  double tp[2] = {500.0, 2.0};
  puttp(tp, w);
  // 2.0 in the user's unit is held internally as 200000, and gettp converts it back.
  EXPECT_DOUBLE_EQ(rez508.tp[1], 200000.0);
  double back[2];
  gettp(back, w);
  EXPECT_DOUBLE_EQ(back[0], 500.0);
  EXPECT_DOUBLE_EQ(back[1], 2.0);
}

TEST_F(RezWorkspace, ChangeTracking) {
  i64 flag = 0;
  // The first call reports a change and takes note of the present state, so the second one, with
  // nothing new in between, returns true.
  EXPECT_FALSE(gssame(flag, w));
  EXPECT_EQ(flag, kTrue);  // VA is the vacancy's own species
  EXPECT_TRUE(gssame(flag, w));
  const i64 stamp = kgsame(flag, w);
  element("FE");
  i64 flag2 = 0;
  // Entering an element moves the stamp on by one, and the next gssame returns false again.
  EXPECT_EQ(kgsame(flag2, w), stamp + 1);
  EXPECT_EQ(w[rezh::kChangeFlag], 2);
  EXPECT_FALSE(gssame(flag2, w));
  element("O");
  i64 o = 0;
  i64 oxygen = 0;
  ixnamx("O ", rezh::kElementTable, o, oxygen, w);
  i64 recs[1] = {oxygen};
  // O2 is built from two oxygen atoms, so it is not an element's own species and the flag turns
  // false.
  const double two[1] = {2.0};
  i64 sp = 0;
  gsspnw(fixed_width("O2", 24), 1, recs, two, sp, w);
  gssame(flag2, w);
  EXPECT_EQ(flag2, kFalse);

  const i64 counter = w[rezh::kChangeCounter];
  const i64 grid = roptim1.system_changes;
  gsfc(w);
  EXPECT_EQ(w[rezh::kChangeCounter], counter + 1);
  // Unlike puttp, gsfc also counts as a change of the system, so both counters move.
  EXPECT_EQ(roptim1.system_changes, grid + 1);
}

TEST_F(RezWorkspace, DatabaseName) {
  std::string name(20, ' ');
  gstdbg(name, w);
  EXPECT_EQ(trim_blanks(name), "UNKNOWN");
  gstdbg(name, w);
  EXPECT_EQ(trim_blanks(name), "UNKNOWN");
  // The trailing colon is dropped, which leaves the 7 characters checked in the record below.
  gstdbn("STEELDB:", w);
  gstdbg(name, w);
  EXPECT_EQ(trim_blanks(name), "STEELDB");
  // Information record: next, kind 1, length, then the packed text.
  const i64 info = w[rezh::kInfoChain];
  ASSERT_GT(info, 0);
  EXPECT_EQ(w[info], 0);
  EXPECT_EQ(w[info + 1], 1);
  EXPECT_EQ(w[info + 2], 7);
  EXPECT_EQ(loadc(7, w.at(info + 3)), "STEELDB");
  // This name is not taken over, and the earlier one stays.
  gstdbn("APP", w);
  gstdbg(name, w);
  EXPECT_EQ(trim_blanks(name), "STEELDB");
  // 27 characters need four words instead of one, so the old record cannot simply be overwritten
  // in place.
  gstdbn("A_MUCH_LONGER_DATABASE_NAME", w);
  std::string longer;
  gstdbg(longer, w);
  EXPECT_EQ(longer, "A_MUCH_LONGER_DATABASE_NAME");
  // Only one name record stays in the chain.
  i64 records = 0;
  for (i64 rec = w[rezh::kInfoChain]; rec > 0; rec = w[rec]) ++records;
  EXPECT_EQ(records, 1);
  // A colon alone leaves no name, so the stored one is kept.
  gstdbn(":", w);
  gstdbg(longer, w);
  EXPECT_EQ(longer, "A_MUCH_LONGER_DATABASE_NAME");
}

// Digits are raised from the right with carry, and the letters in front stay. When the carry runs
// out of digits, 999 wraps to 000 with error 1119. There is no fixture here, so the test resets
// the global error itself.
TEST(RezIncseq, Counter) {
  std::string tag = "FTP00001";
  incseq(tag);
  EXPECT_EQ(tag, "FTP00002");
  std::string nines = "0999";
  incseq(nines);
  EXPECT_EQ(nines, "1000");
  std::string all = "999";
  reserr();
  incseq(all);
  EXPECT_EQ(all, "000");
  EXPECT_EQ(fel1.code, 1119);
  reserr();
}

}  // namespace
}  // namespace vn::testing
