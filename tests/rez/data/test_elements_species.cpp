/*
 * Enters chemical elements and species into the workspace w and checks the tables, status bits,
 * counts and error codes that result. Entering an element also creates a species of its own, so
 * the tests on species enter their elements first. Tables are kept in alphabetical order: an
 * insertion moves later entries up, and the index stored in a moved record has to follow. The
 * calls report failures through a shared error code that stays set until reserr, which is why an
 * expected error is cleared before the next step. Records are addressed by word offset, with the
 * status bits of elements and species in word 6.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rez/rez_fixture.hpp"

namespace vn::testing {
namespace {

using Elements = RezTest;
using Species = RezTest;

// The elements are entered out of order and AL last, at the front, so that the other three move up
// by one. element returns the address of a record, which stays valid through the move; the index
// does not, and has to be looked up again.
TEST_F(Elements, AlphabeticalOrderAndShift) {
  const i64 fe = element("FE");
  const i64 cr = element("CR");
  const i64 ni = element("NI");
  EXPECT_EQ(w[cr + 1], 1);
  EXPECT_EQ(w[fe + 1], 2);
  EXPECT_EQ(w[ni + 1], 3);
  const i64 al = element("AL");
  EXPECT_EQ(element_index("AL"), 1);
  EXPECT_EQ(element_index("CR"), 2);
  EXPECT_EQ(element_index("FE"), 3);
  EXPECT_EQ(element_index("NI"), 4);
  // Each record's word 1 follows its slot; the records stay where they were.
  EXPECT_EQ(w[al + 1], 1);
  EXPECT_EQ(w[cr + 1], 2);
  EXPECT_EQ(w[fe + 1], 3);
  EXPECT_EQ(w[ni + 1], 4);
  EXPECT_EQ(nel(w), 4);
  EXPECT_EQ(nelnova(w), 4);

  // The element's own species, and the data of an element the database
  // does not know.
  const i64 sp = w[fe + 2];
  EXPECT_EQ(std::string(trim_blanks(loadc(24, w.at(sp)))), "FE");
  EXPECT_TRUE(testb(1, w.at(sp + 6)) && testb(9, w.at(sp + 6)));
  std::string phase(24, ' ');
  gserel(3, phase, w);
  EXPECT_EQ(trim_blanks(phase), "UNKNOWN");
  EXPECT_DOUBLE_EQ(wela(3, w), 0.0);
  // Four element species and VA make five.
  EXPECT_EQ(nsp(w), 5);
  EXPECT_EQ(species_name(1), "AL");
  EXPECT_EQ(species_name(5), "VA");
}

// Entering a name does not convert it to capitals: "fe" is refused with 1201, although the look-up
// by name accepts it. A second FE gives 1210, and neither attempt changes the count.
TEST_F(Elements, RefusedNames) {
  i64 el = 0;
  i64 sp = 0;
  gselnw("fe", el, sp, w);
  EXPECT_EQ(code(), 1201);
  EXPECT_EQ(message(), "ILLEGAL ELEMENT NAME");
  reserr();
  element("FE");
  gselnw("FE", el, sp, w);
  EXPECT_EQ(code(), 1210);
  reserr();
  EXPECT_EQ(nel(w), 1);
}

// Entering the name of a suspended element is no duplicate error. It clears bit 2, the suspended
// mark, and hands back the old element and species records, so addresses held from before still
// work.
TEST_F(Elements, SuspendedElementIsRestored) {
  const i64 fe = element("FE");
  const i64 own = w[fe + 2];
  gsxsts(element_index("FE"), 1, 0, w);
  EXPECT_EQ(nel(w), 0);
  i64 el = 0;
  i64 sp = 0;
  gselnw("FE", el, sp, w);
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(el, fe);
  EXPECT_EQ(sp, own);
  EXPECT_EQ(nel(w), 1);
  EXPECT_FALSE(testb(2, w.at(fe + 6)));
}

TEST_F(Elements, TheElectronAndTheVacancyAreNeverCounted) {
  // A database enters both again: they are restored, not counted, and the
  // count stays that of the real elements.
  element("NI");
  element("CU");
  for (const char* name : {"/-", "VA"}) {
    i64 el = 0;
    i64 sp = 0;
    gselnw(name, el, sp, w);
    EXPECT_EQ(code(), 0) << name;
    EXPECT_FALSE(testb(2, w.at(el + 6))) << name;
  }
  EXPECT_EQ(nel(w), 2);
  EXPECT_EQ(nelnova(w), 2);
  // Suspending and restoring the vacancy leaves the count alone too.
  gsxsts(0, 1, 0, w);
  EXPECT_EQ(nel(w), 2);
  gsxsts(0, 1, 0, w);
  EXPECT_EQ(nel(w), 2);
  // The same call on a real element does change the count, from 2 to 1, so the unchanged counts
  // above belong to the vacancy.
  gsxsts(element_index("CU"), 1, 0, w);
  EXPECT_EQ(nel(w), 1);
}

// The 81st ordinary name is refused with 1203, yet ZE is still accepted and brings the count to
// 81. With ZE in place an ordinary name fails as before.
TEST_F(Elements, LimitOfEighty) {
  std::vector<std::string> names;
  for (char a = 'A'; a <= 'Y' && names.size() < 81; ++a) {
    for (char b = 'A'; b <= 'Z' && names.size() < 81; ++b) {
      // Skipping doubled letters leaves 25 names for each first letter. A, B and C give 75, and DA
      // DB DC DE DF DG complete the 81, so DF is the last one accepted and DG, names[80], the one
      // refused.
      if (a != b) names.push_back(std::string{a, b});
    }
  }
  for (std::size_t k = 0; k < 80; ++k) element(names[k]);
  EXPECT_EQ(nel(w), 80);
  i64 el = 0;
  i64 sp = 0;
  gselnw(names[80], el, sp, w);
  EXPECT_EQ(code(), 1203);
  EXPECT_EQ(message(), "NO MORE ELEMENTS ALLOWED");
  reserr();
  gselnw("ZE", el, sp, w);
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(nel(w), 81);
  gselnw(names[80], el, sp, w);
  EXPECT_EQ(code(), 1203);
  reserr();
  // The element table stays sorted after all the shifting.
  std::string prev = "  ";
  // The comparison is strict and starts from two blanks, so a blank name, a repeated name or two
  // exchanged entries would fail. The stored index in word 1 is checked against the slot at the
  // same time.
  for (i64 i = 1; i <= 81; ++i) {
    std::string name(2, ' ');
    gselb(name, i, w);
    EXPECT_LT(prev, name);
    i64 rec = 0;
    ixind(i, rezh::kElementTable, rec, w);
    EXPECT_EQ(w[rec + 1], i);
    prev = name;
  }
}

// Mode 1 gives capitals throughout, mode 3 a capital followed by a small letter. The result has
// two characters: a doubled letter as in "cc" and a digit in second place as in "c1" both leave
// the first letter and a blank.
TEST_F(Elements, CaseOfNames) {
  struct Case {
    i64 mode;
    const char* in;
    const char* out;
  };
  const Case cases[] = {{1, "fe", "FE"}, {3, "fe", "Fe"}, {3, "FE", "Fe"}, {1, "/-", "/-"},
                        {1, "cc", "C "}, {1, "c1", "C "}, {3, "va", "Va"}};
  for (const Case& c : cases) {
    gs5elb.mode = c.mode;
    std::string name = c.in;
    gsellc(name);
    EXPECT_EQ(name, c.out) << c.mode << " " << c.in;
  }
  // The mode is shared state and the last case leaves it at 3, so it is put back for whatever
  // reads names next.
  gs5elb.mode = 1;
}

// The look-up ignores case but needs the whole name: "FEX" does not fall back on FE, and "C" is
// not found.
TEST_F(Elements, LookUpByName) {
  element("FE");
  i64 index = 0;
  gsela("FEX", index, w);
  EXPECT_EQ(code(), 1111);
  EXPECT_EQ(message(), "NO ELEMENT NAMED FEX");
  reserr();
  gsela("fe", index, w);
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(index, 1);
  gsela("C", index, w);
  EXPECT_EQ(code(), 1111);
  reserr();
  // Filled with x to show that a failed look-up overwrites the name with blanks instead of leaving
  // it alone.
  std::string name(2, 'x');
  gselb(name, 7, w);
  EXPECT_EQ(code(), 1112);
  EXPECT_EQ(name, "  ");
  reserr();
}

// The setter gselsr takes the record address and the getter gselrz the element index, which is 1
// here as FE is the sole element entered. Symbol 1 is also visible as bit 6 of the status word.
TEST_F(Elements, ReferenceStateSymbols) {
  const i64 fe = element("FE");
  i64 k = 0;
  gselrz(1, k, w);
  EXPECT_EQ(k, 1);
  gselsr(fe, 3, w);
  gselrz(1, k, w);
  EXPECT_EQ(k, 3);
  gselsr(fe, 1, w);
  EXPECT_TRUE(testb(6, w.at(fe + 6)));
  gselrz(1, k, w);
  EXPECT_EQ(k, 1);
  gselsr(fe, 2, w);
  gselrz(1, k, w);
  EXPECT_EQ(k, 2);
  std::string symbol(8, ' ');
  gselrs(1, symbol, w);
  EXPECT_EQ(symbol, "H298    ");
  // New elements take the default symbol.
  gsrdef(3, w);
  element("NI");
  gselrz(element_index("NI"), k, w);
  EXPECT_EQ(k, 3);
  // A default of 7 is not stored, nor is the earlier 3 kept: the default becomes 2.
  gsrdef(7, w);
  EXPECT_EQ(w[rezh::kDefaultRefSymbol], 2);
}

// read_element_line works on the text alone and needs no workspace. The values start at -1 so that
// numbers actually read can be told from untouched places.
TEST_F(Elements, DatabaseLine) {
  std::string phase;
  double values[3] = {-1, -1, -1};
  EXPECT_TRUE(detail::read_element_line(
      "ELEMENT FE   BCC_A2                    5.5847E+01  4.4890E+03  2.7280E+01,,,", "FE",
      phase, values));
  EXPECT_EQ(phase, fixed_width("BCC_A2", 24));
  EXPECT_DOUBLE_EQ(values[0], 55.847);
  EXPECT_DOUBLE_EQ(values[1], 4489.0);
  EXPECT_DOUBLE_EQ(values[2], 27.28);
  // Single blanks between the fields are enough; the wide columns of the first line are not
  // required.
  EXPECT_TRUE(detail::read_element_line("ELEMENT T  HCP_A3  3.016  0  0", "T", phase, values));
  EXPECT_EQ(trim_blanks(phase), "HCP_A3");
  EXPECT_DOUBLE_EQ(values[0], 3.016);
  reserr();
  // With nothing but blanks after the name the line is refused with 1202.
  EXPECT_FALSE(detail::read_element_line("ELEMENT FE      ", "FE", phase, values));
  EXPECT_EQ(code(), 1202);
  reserr();
}

// Species entered later land between the element species, as CO does between C and H. The index is
// kept in word 3 of a species record, whereas an element record has it in word 1.
TEST_F(Species, OrderAndShift) {
  element("H");
  element("O");
  element("C");
  species("O2", {"O"}, {2.0});
  species("H2O", {"O", "H"}, {1.0, 2.0});
  species("CO", {"C", "O"}, {1.0, 1.0});
  const std::vector<std::string> want = {"C", "CO", "H", "H2O", "O", "O2", "VA"};
  for (std::size_t k = 0; k < want.size(); ++k) {
    EXPECT_EQ(species_name(static_cast<i64>(k) + 1), want[k]);
    i64 rec = 0;
    ixind(static_cast<i64>(k) + 1, rezh::kSpeciesTable, rec, w);
    EXPECT_EQ(w[rec + 3], static_cast<i64>(k) + 1);
  }
  EXPECT_EQ(nsp(w), 7);
  // The elements are kept in increasing element index.
  i64 n = 0;
  i64 els[kMaxSpeciesElements];
  double fs[kMaxSpeciesElements];
  double atoms = 0;
  double charge = 0;
  // Index 4 is H2O, entered as O then H but returned as H then O because H has the lower element
  // index. The atoms are 2 + 1 = 3.
  gssps(4, n, els, fs, atoms, charge, w);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(els[0], element_index("H"));
  EXPECT_DOUBLE_EQ(fs[0], 2.0);
  EXPECT_EQ(els[1], element_index("O"));
  EXPECT_DOUBLE_EQ(atoms, 3.0);
  EXPECT_DOUBLE_EQ(charge, 0.0);
  species("O2", {"O"}, {2.0});
  EXPECT_EQ(code(), 1213);
  EXPECT_EQ(message(), "SPECIES ALREADY ENTERED: O2");
  reserr();
  // Index 8 is one past the seven species; the x characters show that the name is blanked on
  // failure.
  std::string name(24, 'x');
  gsspb(name, 8, w);
  EXPECT_EQ(code(), 1114);
  EXPECT_EQ(message(), "NO SPECIES WITH THIS INDEX");
  EXPECT_EQ(name, std::string(24, ' '));
  reserr();
}

// The electron "/-" enters through the charge: a factor of 2 gives -2 in word 9. It is left out of
// the number of elements in word 7 and of the atoms in word 8, both 1 for O-2.
TEST_F(Species, ChargeAndComposition) {
  element("O");
  const i64 ion = species("O-2", {"O", "/-"}, {1.0, 2.0});
  ASSERT_EQ(code(), 0);
  EXPECT_DOUBLE_EQ(loadr(ion + 9, w), -2.0);
  EXPECT_TRUE(testb(5, w.at(ion + 6)) && testb(6, w.at(ion + 6)));
  EXPECT_FALSE(testb(7, w.at(ion + 6)));
  EXPECT_EQ(w[ion + 7], 1);
  EXPECT_DOUBLE_EQ(loadr(ion + 8, w), 1.0);

  // A species made of the electron alone has no real element and is refused.
  species("E", {"/-"}, {1.0});
  EXPECT_EQ(code(), 1212);
  reserr();
  // Eleven entries are too many even though they all name the same element.
  std::vector<std::string> many(11, "O");
  species("BIG", many, std::vector<double>(11, 1.0));
  EXPECT_EQ(code(), 1211);
  reserr();
}

// The count goes from 3 (FE, O, VA) to 2 when O is suspended. FEO is still entered, but marked
// with bits 2 and 4 and not counted. Restoring O brings back both O and FEO, which gives 4, one
// more than at the start.
TEST_F(Species, SuspendedElementGivesSuspendedSpecies) {
  element("FE");
  element("O");
  const i64 before = nsp(w);
  gsxsts(element_index("O"), 1, 0, w);
  // The species O went with its element.
  EXPECT_EQ(nsp(w), before - 1);
  const i64 feo = species("FEO", {"FE", "O"}, {1.0, 1.0});
  EXPECT_TRUE(testb(2, w.at(feo + 6)) && testb(4, w.at(feo + 6)));
  EXPECT_EQ(nsp(w), before - 1);
  // Restoring the element brings the species back.
  i64 el = 0;
  i64 sp = 0;
  gselnw("O", el, sp, w);
  EXPECT_FALSE(testb(2, w.at(feo + 6)));
  EXPECT_EQ(nsp(w), before + 1);
}

// An exact name wins over a longer one that it abbreviates. The bits are set directly in the
// records here, so the species stay in the table and just the look-up is affected.
TEST_F(Species, LookUpPassesOverSuspended) {
  element("C");
  element("O");
  const i64 c2 = species("CO2", {"C", "O"}, {1.0, 2.0});
  const i64 co = species("CO", {"C", "O"}, {1.0, 1.0});
  i64 index = 0;
  gsspa("CO", index, w);
  EXPECT_EQ(species_name(index), "CO");
  // Suspend CO: the exact name is no longer found, the abbreviation finds CO2.
  setb(2, w.at(co + 6));
  gsspa("CO", index, w);
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(species_name(index), "CO2");
  setb(2, w.at(c2 + 6));
  // The lower-case input appears in capitals in the message, padded to the full 24 characters.
  gsspa("co", index, w);
  EXPECT_EQ(code(), 1113);
  EXPECT_EQ(message(), "NO SPECIES NAMED \"CO                      \"");
  reserr();
  // Every starred name got its first character back.
  EXPECT_EQ(std::string(trim_blanks(loadc(24, w.at(co)))), "CO");
  EXPECT_EQ(std::string(trim_blanks(loadc(24, w.at(c2)))), "CO2");
  gsspa("  ", index, w);
  EXPECT_EQ(message(), "BLANK NAME");
  reserr();
  // Both species are made available again, so that the two failures below come from the underscore
  // and not from suspension.
  clrb(2, w.at(co + 6));
  clrb(2, w.at(c2 + 6));
  gsspa("C_", index, w);  // abbreviates nothing with an underscore
  EXPECT_EQ(code(), 1113);
  reserr();
  gsspa("CO_", index, w);
  EXPECT_EQ(code(), 1113);
  reserr();
}

TEST_F(Species, MassAndStoichiometry) {
  element("H");
  element("O");
  // Masses as a database would give them.
  storr(w[w[rezh::kElementTable] + 3 + element_index("H")] + 8, w, 1.008);
  // The slot of element i lies at table start + 3 + i and holds the record address; the mass is
  // word 8 of that record. With these masses H2O gives 2 * 1.008 + 15.999 = 18.015.
  storr(w[w[rezh::kElementTable] + 3 + element_index("O")] + 8, w, 15.999);
  species("H2O", {"H", "O"}, {2.0, 1.0});
  i64 index = 0;
  gsspa("H2O", index, w);
  double atoms = 0;
  EXPECT_NEAR(wspn(index, atoms, w), 18.015, 1e-12);
  EXPECT_DOUBLE_EQ(atoms, 3.0);
  EXPECT_NEAR(wspa(index, w), 18.015, 1e-12);

  element("CA");
  // A positive ion lacks electrons, hence the factor -2. The formula shows the charge with the
  // opposite sign, as "/+2".
  species("CA+2", {"CA", "/-"}, {1.0, -2.0});
  std::string formula(20, ' ');
  get_stoichiometry("CA+2", formula, w);
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(trim_blanks(formula), "CA1/+2");
  get_stoichiometry("H2O", formula, w);
  EXPECT_EQ(trim_blanks(formula), "H2O1");
}

// gsspz finds a species by formula and enters it when there is none: created is 1 the first time
// and 0 on the repeat, which returns the existing H2O.
TEST_F(Species, SpeciesOfAFormula) {
  element("H");
  element("O");
  i64 index = 0;
  i64 created = 0;
  gsspz("H2O", index, created, w);
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(created, 1);
  EXPECT_EQ(species_name(index), "H2O");
  gsspz("H2O", index, created, w);
  EXPECT_EQ(created, 0);
  EXPECT_EQ(species_name(index), "H2O");
  gsspz("H2X", index, created, w);
  EXPECT_EQ(code(), 1020);  // no element X
  reserr();
}

TEST_F(Species, FormulaElementsAreFoundByExactName) {
  element("CR");
  element("O");
  element("FE");
  i64 index = 0;
  i64 created = 0;
  // FE2O3: the composition is FE 2, O 3, in increasing element index.
  gsspz("FE2O3", index, created, w);
  ASSERT_EQ(code(), 0);
  EXPECT_EQ(created, 1);
  i64 n = 0;
  i64 els[kMaxSpeciesElements];
  double fs[kMaxSpeciesElements];
  double atoms = 0;
  double charge = 0;
  gssps(index, n, els, fs, atoms, charge, w);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(els[0], element_index("FE"));
  EXPECT_DOUBLE_EQ(fs[0], 2.0);
  EXPECT_EQ(els[1], element_index("O"));
  EXPECT_DOUBLE_EQ(fs[1], 3.0);
  EXPECT_DOUBLE_EQ(atoms, 5.0);
  // Carbon is not entered: "C" must not be taken as an abbreviation of CR.
  const i64 before = nsp(w);
  // The factor 1 separates the two symbols: in mode 1 "CO2" would be read as two of an element CO.
  gsspz("C1O2", index, created, w);
  EXPECT_EQ(code(), 1020);
  EXPECT_EQ(created, 0);
  EXPECT_EQ(nsp(w), before);
  reserr();
  // An ion: charge -2 from the electron factor.
  gsspz("O/-2", index, created, w);
  ASSERT_EQ(code(), 0);
  gssps(index, n, els, fs, atoms, charge, w);
  // The electron is not among the returned elements: O alone remains, with one atom, and the
  // electron shows up in the charge.
  ASSERT_EQ(n, 1);
  EXPECT_DOUBLE_EQ(charge, -2.0);
  EXPECT_DOUBLE_EQ(atoms, 1.0);
  EXPECT_TRUE(gstssp(6, index, w));
}

// g298a combines words 9 and 10 of the element record as word 9 + 298.15 * word 10 and also
// returns the two separately; wela reads the mass in word 8.
TEST_F(Elements, StandardValues) {
  const i64 fe = element("FE");
  storr(fe + 8, w, 55.847);
  storr(fe + 9, w, 4489.0);
  storr(fe + 10, w, 27.28);
  double values[2] = {0.0, 0.0};
  // 4489 + 298.15 * 27.28 = 4489 + 8133.532
  EXPECT_NEAR(g298a(1, values, w), 12622.532, 1e-9);
  EXPECT_DOUBLE_EQ(values[0], 4489.0);
  EXPECT_DOUBLE_EQ(values[1], 27.28);
  EXPECT_DOUBLE_EQ(wela(1, w), 55.847);
  EXPECT_DOUBLE_EQ(g298a(9, values, w), 0.0);
  EXPECT_EQ(code(), 1023);  // element slots run from -1 to 8
  reserr();
}

}  // namespace
}  // namespace vn::testing
