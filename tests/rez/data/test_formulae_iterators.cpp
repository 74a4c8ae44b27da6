/*
 * Checks the reading and writing of chemical formulae and reactions, the identifier rules, the
 * walks over workspace tables and the renumbered phase structure used for mole fractions. The
 * formula tests need no workspace: they pass text and a position counted from 1, and read results
 * from output arguments and the shared error record. How letters group into element symbols
 * depends on the shared mode in gs5elb, and getkip depends on the index in gs45if, so the fixtures
 * put these back. The walks and getkip work on the tables in w, and convyx takes the output of
 * getkip to give mole fractions.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "rez/phase_fixture.hpp"
#include "rez/rez_fixture.hpp"

namespace vn::testing {
namespace {

using Entries = std::vector<std::pair<std::string, double>>;

// Clears the shared error before and after a test and returns the mode to 1, so that a failing
// test cannot affect the next one.
class Formulae : public ::testing::Test {
 protected:
  void SetUp() override { reserr(); }
  void TearDown() override {
    reserr();
    gs5elb.mode = 1;
  }
  // Reads the formula in the mode; the entries (without the closing blank
  // one) and the phase name.
  Entries read(std::string_view text, i64 mode, std::string* phase = nullptr,
               i64* end = nullptr) {
    gs5elb.mode = mode;
    i64 pos = 1;
    i64 n = 0;
    std::vector<std::string> names;
    std::vector<double> factors;
    std::string formula;
    std::string ph;
    gsspcf(text, pos, n, names, factors, formula, ph);
    gs5elb.mode = 1;
    if (phase) *phase = ph;
    if (end) *end = pos;
    Entries out;
    // After an error the outputs are not examined. The caller gets an empty list and has to look
    // at fel1.code.
    if (fel1.code != 0) return out;
    // The reader appends a blank name after the n real ones, so names is one longer than the
    // count; factors is read up to n.
    EXPECT_EQ(names.size(), static_cast<std::size_t>(n + 1));
    EXPECT_EQ(names.back(), "  ");
    for (i64 k = 0; k < n; ++k) out.emplace_back(names[k], factors[k]);
    return out;
  }
};

TEST_F(Formulae, ReadInEachMode) {
  struct Case {
    const char* text;
    i64 mode;
    Entries want;
  };
  // In mode 1 two capitals form one symbol, so CO2 is CO with factor 2; in mode 3 SO4 splits into
  // S and O. Repeated elements are added up and groups multiplied out: (CH3)2CO has C 2 + 1 = 3
  // and H 2 * 3 = 6. Entries come out in alphabetical order with the electron last. A slash before
  // a sign starts a charge, where /+2 means -2 electrons, but between digits it is a fraction, so
  // H1/2 gives 0.5.
  const std::vector<Case> cases = {
      {"FE2O3", 1, {{"FE", 2}, {"O ", 3}}},
      {"CO2", 1, {{"CO", 2}}},
      {"C1O2", 1, {{"C ", 1}, {"O ", 2}}},
      {"Fe2O3", 3, {{"Fe", 2}, {"O ", 3}}},
      {"SO4/-2", 3, {{"O ", 4}, {"S ", 1}, {"/-", 2}}},
      {"SO4/-2", 1, {{"SO", 4}, {"/-", 2}}},
      {"CA/+2", 1, {{"CA", 1}, {"/-", -2}}},
      {"(CH3)2CO", 3, {{"C ", 3}, {"H ", 6}, {"O ", 1}}},
      {"H1/2", 1, {{"H ", 0.5}}},
      {"Hx", 1, {{"H ", 1}}},
      {"HH2", 1, {{"H ", 3}}},
      {"HH2", 2, {{"H ", 2}}},
      {"ER2O3", 1, {{"ER", 2}, {"O ", 3}}},
      {"H2E", 3, {{"E ", 1}, {"H ", 2}}},
      {"C2H5OH_ETHANOL", 3, {{"C ", 2}, {"H ", 6}, {"O ", 1}}},
      {"((H)2O)3", 3, {{"H ", 6}, {"O ", 3}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read(c.text, c.mode), c.want) << c.text << " mode " << c.mode;
    EXPECT_EQ(fel1.code, 0) << c.text;
    reserr();
  }
  i64 end = 0;
  read("Hx", 1, nullptr, &end);
  // Reading stops at the small x without an error, and the position is left on that first unread
  // character.
  EXPECT_EQ(end, 2);
}

// The name in angle brackets is returned apart from the elements. The closing bracket is character
// 8, so reading ends at 9, on the X; without it the formula is refused.
TEST_F(Formulae, PhaseName) {
  std::string phase;
  i64 end = 0;
  EXPECT_EQ(read("H2O<GAS>X", 1, &phase, &end), (Entries{{"H ", 2}, {"O ", 1}}));
  EXPECT_EQ(phase, "GAS");
  EXPECT_EQ(end, 9);
  read("H2O<GAS", 1);
  EXPECT_EQ(fel1.code, 1352);
}

TEST_F(Formulae, Errors) {
  struct Case {
    const char* text;
    i64 code;
  };
  // Some codes cover two causes: 1347 stands for nesting that is too deep and for a parenthesis
  // left open, 1354 for a zero denominator and for a point without digits. A closing parenthesis
  // gives 1348 when nothing precedes it or the group is empty, but 1349 after an element with no
  // group open.
  const Case cases[] = {{"(((((((((((H)))))))))))", 1347},
                        {"H)", 1349},
                        {"()", 1348},
                        {")", 1348},
                        {"(H", 1347},
                        {"H0", 1355},
                        {"H1/0", 1354},
                        {"H.", 1354},
                        {"/X", 1350},
                        {"123", 1353},
                        {"", 1353}};
  for (const Case& c : cases) {
    // The error of the previous case is still set and has to go first, or it could be mistaken for
    // the result of this one.
    reserr();
    read(c.text, 3);
    EXPECT_EQ(fel1.code, c.code) << c.text;
  }
  reserr();
  read("H0", 1);
  EXPECT_EQ(std::string(trim_blanks(fel2.message)), "STOICHIOMETRIC FACTOR IS ZERO FOR \"H \"");
}

TEST_F(Formulae, Write) {
  struct Case {
    i64 mode;
    std::vector<std::string> names;
    std::vector<double> factors;
    const char* want;
  };
  // In mode 1 a one-letter symbol gets its factor even when it is 1, since "CO" would read back as
  // a single element; a two-letter symbol such as FE needs none. A factor that does not fit its
  // field, like 123.456, comes out as asterisks.
  const std::vector<Case> cases = {
      {1, {"FE", "O "}, {2, 3}, "FE2O3"},
      {1, {"C ", "O "}, {1, 1}, "C1O1"},
      {3, {"C ", "O "}, {1, 1}, "CO"},
      {1, {"O "}, {0.5}, "O0.5"},
      {1, {"FE"}, {1}, "FE"},
      {1, {"H ", "/-"}, {1, -1}, "H1/--1"},
      {1, {"X "}, {123.456}, "X********"},
      {1, {"X "}, {-2.0}, "X-2"},
  };
  for (const Case& c : cases) {
    gs5elb.mode = c.mode;
    // Writing starts at position 3, behind the two marks, which have to survive. Afterwards the
    // position is one past the last character, ready for more text.
    std::string text = "##";
    i64 pos = 3;
    gswsp(text, pos, static_cast<i64>(c.names.size()), c.names.data(), c.factors.data());
    EXPECT_EQ(text, std::string("##") + c.want);
    EXPECT_EQ(pos, static_cast<i64>(text.size()) + 1);
  }
  gs5elb.mode = 1;
  std::string text;
  i64 pos = 1;
  // A formula without elements is an error, not an empty text.
  gswsp(text, pos, 0, nullptr, nullptr);
  EXPECT_EQ(fel1.code, 1357);
}

// The outputs of gsreac. Factors are negative for formulae left of the equals sign and positive to
// the right; counts holds the number of elements in each formula.
struct Reaction {
  i64 count = 0;
  std::vector<double> factors;
  std::vector<std::string> formulas;
  std::vector<i64> counts;
  std::vector<std::string> names;
  std::vector<double> element_factors;
  std::vector<std::string> phases;
};

// Does not clear the error first, so a caller that expects a failure has to call reserr before the
// next reaction.
Reaction react(std::string_view text, i64* end = nullptr) {
  Reaction r;
  i64 pos = 1;
  gsreac(text, pos, r.count, r.factors, r.formulas, r.counts, r.names, r.element_factors,
         r.phases);
  if (end) *end = pos;
  return r;
}

TEST_F(Formulae, Reactions) {
  Reaction r = react("H2+0.5O2=H2O");
  EXPECT_EQ(fel1.code, 0);
  EXPECT_EQ(r.count, 3);
  EXPECT_EQ(r.factors, (std::vector<double>{-1.0, -0.5, 1.0}));
  EXPECT_EQ(r.formulas, (std::vector<std::string>{"H2", "O2", "H2O"}));
  EXPECT_EQ(r.counts, (std::vector<i64>{1, 1, 2}));

  i64 end = 0;
  r = react("2ER+1.5O2=ER2O3; rest", &end);
  EXPECT_EQ(fel1.code, 0);
  EXPECT_EQ(r.factors, (std::vector<double>{-2.0, -1.5, 1.0}));
  EXPECT_EQ(r.formulas[0], "ER");
  // The semicolon is character 16 and ends the reaction. The position moves past it to 17, and
  // "rest" is not read.
  EXPECT_EQ(end, 17);

  r = react("FE+1/2O2=FEO");
  EXPECT_EQ(fel1.code, 0);
  EXPECT_EQ(r.factors[1], -0.5);

  // The first plus belongs to the charge, the second separates the formulae. The charge balances
  // as well: -2 electrons in CA/+2 and 2 free ones add up to the 0 of CA.
  r = react("CA/+2+2/-=CA");
  EXPECT_EQ(fel1.code, 0);

  // Hydrogen balances and oxygen does not, and the message names the element at fault.
  react("H2=H2O");
  EXPECT_EQ(fel1.code, 1355);
  EXPECT_EQ(std::string(trim_blanks(fel2.message)), "FORMULA NOT BALANCED FOR ELEMENT O");
  reserr();
  react("H2=H2=H2");
  EXPECT_EQ(fel1.code, 1351);
  reserr();
  react("H2+");
  EXPECT_EQ(fel1.code, 1356);
  reserr();
  react("H2O<LIQ>=H2O<GAS>");
  EXPECT_EQ(fel1.code, 0);
  r = react("H2O<LIQ>=H2O<GAS>");
  EXPECT_EQ(r.phases, (std::vector<std::string>{"LIQ", "GAS"}));
}

// A wrong first character, a digit or a small letter, gives 1102; a wrong character further on
// gives 1101. Species names follow other rules: small letters and parentheses are accepted, but
// not the # that an identifier may contain.
TEST(Identifiers, Checks) {
  reserr();
  EXPECT_TRUE(gscid("GHSER_FE#2"));
  EXPECT_TRUE(gscid("@A"));
  EXPECT_FALSE(gscid("2ABC"));
  EXPECT_EQ(fel1.code, 1102);
  reserr();
  EXPECT_FALSE(gscid("abc"));
  EXPECT_EQ(fel1.code, 1102);
  reserr();
  EXPECT_FALSE(gscid("AB.C"));
  EXPECT_EQ(fel1.code, 1101);
  reserr();
  EXPECT_TRUE(gscspn("h2o(l)"));
  EXPECT_FALSE(gscspn("H2O#"));
  EXPECT_EQ(fel1.code, 1101);
  reserr();
  // The 7 is neither result, so the checks show that chklet writes the flag for capital and small
  // letters alike.
  i64 capital = 7;
  EXPECT_TRUE(chklet('Q', capital));
  EXPECT_EQ(capital, kTrue);
  EXPECT_TRUE(chklet('q', capital));
  EXPECT_EQ(capital, kFalse);
  EXPECT_FALSE(chklet('1', capital));
}

using Iterators = RezTest;

// Collects the indices of a whole walk: ffel gives the first and fnel the next, and kMissingInt
// marks the end, also when there is no first one.
std::vector<i64> walk_elements(Ws w) {
  std::vector<i64> out;
  i64 i = 0;
  for (ffel(i, w); i != kMissingInt; fnel(i, w)) out.push_back(i);
  return out;
}

TEST_F(Iterators, FreshWorkspace) {
  EXPECT_TRUE(walk_elements(w).empty());
  i64 i = 0;
  ffsp(i, w);
  EXPECT_EQ(i, 1);
  fnsp(i, w);
  EXPECT_EQ(i, kMissingInt);
  ffph(i, w);
  EXPECT_EQ(i, kMissingInt);
  EXPECT_EQ(code(), 0);
  // The element walk starts at the electron (-1) when it is in play.
  i64 electron = 0;
  ixind(-1, rezh::kElementTable, electron, w);
  // Clearing bit 2 by hand puts the electron in play without going through the entry routine. The
  // vacancy, index 0, follows below, and the walk then gives both in index order.
  clrb(2, w.at(electron + 6));
  EXPECT_EQ(walk_elements(w), (std::vector<i64>{-1}));
  i64 vacancy = 0;
  ixind(0, rezh::kElementTable, vacancy, w);
  clrb(2, w.at(vacancy + 6));
  EXPECT_EQ(walk_elements(w), (std::vector<i64>{-1, 0}));
}

TEST_F(Iterators, SkipSuspendedAndStopAtGaps) {
  for (const char* e : {"AL", "CR", "FE", "NI"}) element(e);
  gsxsts(2, 1, 0, w);
  EXPECT_EQ(walk_elements(w), (std::vector<i64>{1, 3, 4}));
  // A pending error survives a walk.
  st2err(4242, "TEST", "PENDING");
  walk_elements(w);
  EXPECT_EQ(code(), 4242);
  reserr();
  // An empty slot ends the walk.
  ixfix(0, rezh::kElementTable, 3, w);
  // Index 2 is suspended and merely skipped, but the empty slot 3 stops the walk, so NI at 4 is
  // not reached although it is still there.
  EXPECT_EQ(walk_elements(w), (std::vector<i64>{1}));
}

TEST_F(Iterators, PhasesAndCompositionSets) {
  // Two bare phase records: status in word 12, number of sets in word 6.
  i64 p1 = 0;
  i64 p2 = 0;
  // Thirteen words are numbered 0 to 12, just enough to reach the status word.
  wtake(p1, 13, w);
  wtake(p2, 13, w);
  w[p1 + 6] = 2;
  w[p2 + 6] = 1;
  i64 index = 0;
  ixins(p1, rezh::kPhaseTable, index, w);
  ixins(p2, rezh::kPhaseTable, index, w);
  // The records were put into the table directly, so the count has to be set by hand; gsrstb below
  // compares the two.
  w[rezh::kPhaseCount] = 2;
  i64 i = 0;
  ffph(i, w);
  EXPECT_EQ(i, 1);
  fnph(i, w);
  EXPECT_EQ(i, 2);
  fnph(i, w);
  EXPECT_EQ(i, kMissingInt);
  i64 s = 0;
  ffcs(s, 1, w);
  EXPECT_EQ(s, 1);
  fncs(s, 1, w);
  EXPECT_EQ(s, 2);
  fncs(s, 1, w);
  EXPECT_EQ(s, kMissingInt);
  // Suspending the first phase also hides its composition sets: the walk over the sets of phase 1
  // now ends at once.
  setb(2, w.at(p1 + 12));
  ffph(i, w);
  EXPECT_EQ(i, 2);
  ffcs(s, 1, w);
  EXPECT_EQ(s, kMissingInt);
  // The suspended phase still counts: two table entries agree with a count of 2, and a count of 3
  // gives 1021.
  gsrstb(w);
  EXPECT_EQ(code(), 0);
  w[rezh::kPhaseCount] = 3;
  gsrstb(w);
  EXPECT_EQ(code(), 1021);
  reserr();
}

// getkip: the structure of a phase with the species renumbered around the
// index in gs45if; with convyx it gives the mole fractions of the phase.
class Getkip : public PhaseTest {
 protected:
  // The marked index is shared state; left set, it would renumber species in later calls of
  // getkip.
  void TearDown() override {
    gs45if.species = 0;
    PhaseTest::TearDown();
  }
};

TEST_F(Getkip, RenumberedStructureGivesMoleFractions) {
  element("FE");
  element("C");
  // Species in index order: C 1, FE 2, VA 3.
  const i64 rec = phase("FCC_A1", "", {1, 3}, "FE ; C VA");
  fractions(rec, {1.0, 0.1, 0.9});
  i64 phase_index = 0;
  i64 found = 0;
  ixnamx(fixed_width("FCC_A1", 24), rezh::kPhaseTable, phase_index, found, w);

  struct Case {
    i64 marked;
    std::vector<i64> species;
  };
  // The marked species becomes 0, those above it move down by one and those below keep their
  // number. With 2 marked, FE 2, C 1, VA 3 turn into 0, 1, 2. A mark of 0 acts like 1.
  const Case cases[] = {{3, {2, 1, 0}}, {0, {1, 0, 2}}, {1, {1, 0, 2}}, {2, {0, 1, 2}}};
  for (const Case& c : cases) {
    gs45if.species = c.marked;
    i64 set = 0;
    i64 nsub = 0;
    i64 counts[10] = {};
    std::vector<i64> species(3, -1);
    double y[3] = {};
    double sites[10] = {};
    double atoms = 0.0;
    getkip(phase_index, set, nsub, counts, species.data(), y, sites, atoms, w);
    ASSERT_EQ(code(), 0);
    EXPECT_EQ(set, 1);
    EXPECT_EQ(nsub, 2);
    EXPECT_EQ(counts[0], 1);
    EXPECT_EQ(counts[1], 2);
    EXPECT_EQ(species, c.species) << "gs45if " << c.marked;
    // The atoms do not depend on the mark: 1 * 1 for FE and 3 * 0.1 for C make 1.3, and the
    // vacancy adds nothing.
    EXPECT_DOUBLE_EQ(atoms, 1.0 + 3.0 * 0.1);
    EXPECT_DOUBLE_EQ(sites[1], 3.0);
    if (c.marked == 3) {
      // The vacancy marked 0: C and FE numbered 1 and 2 without it.
      double x[2] = {0.0, 0.0};
      convyx(nsub, counts, species.data(), sites, y, atoms, x);
      EXPECT_DOUBLE_EQ(x[0], 0.3 / 1.3);
      EXPECT_DOUBLE_EQ(x[1], 1.0 / 1.3);
    }
  }

  // A phase that does not exist: the look-up error, nothing returned.
  i64 set = 1;
  // The values -5 and -7 cannot be results, so finding them again shows that the failed call left
  // these outputs alone.
  i64 nsub = -5;
  i64 counts[10] = {};
  i64 species[3] = {};
  double y[3] = {};
  double sites[10] = {};
  double atoms = -7.0;
  getkip(phase_index + 5, set, nsub, counts, species, y, sites, atoms, w);
  EXPECT_EQ(code(), 1021);
  EXPECT_EQ(nsub, -5);
  EXPECT_DOUBLE_EQ(atoms, -7.0);
  reserr();
}

TEST(Convyx, AddsSiteFractions) {
  const i64 counts[2] = {2, 2};
  const i64 indices[4] = {1, 2, 0, 2};
  const double sites[2] = {1.0, 3.0};
  const double y[4] = {0.25, 0.75, 0.5, 0.5};
  double x[2] = {0.0, 0.0};
  convyx(2, counts, indices, sites, y, 2.5, x);
  EXPECT_DOUBLE_EQ(x[0], 0.1);
  EXPECT_DOUBLE_EQ(x[1], (0.75 + 1.5) / 2.5);
}

}  // namespace
}  // namespace vn::testing
