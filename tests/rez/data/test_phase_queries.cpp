/*
 * Each test builds a small phase in the workspace w, sets its fractions, and checks what the query
 * routines read back from it. Phases are addressed in two ways: phase() returns a record address
 * for direct access to words and bits, while the queries take the table index from index_of().
 * Failures are left in shared error state, read through code() and message(), and reserr() clears
 * it before the next call is judged. Several tests set workspace words or bits by hand to reach a
 * state without running the routines that normally produce it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rez/phase_fixture.hpp"

namespace vn::testing {
namespace {

// Adds one helper to the fixture, so that a test can read all the results of gsphs as a single
// value.
class PhaseQueries : public PhaseTest {
 protected:
  // Output of gsphs for one phase and set.
  struct Structure {
    // Passed to gsphs by reference, so after the call it holds the set actually used, which may
    // differ from the one asked for.
    i64 set = 1;
    i64 nsub = 0;
    i64 counts[10] = {};
    // The filler -1 is neither a species index nor a fraction, so a slot that was not written
    // stands out.
    std::vector<i64> species = std::vector<i64>(300, -1);
    std::vector<double> fractions = std::vector<double>(300, -1.0);
    double sites[10] = {};
    double sums[3] = {};
  };
  // Does not check the error code. A caller that relies on the result must look at code() first.
  Structure structure(i64 phase, i64 set = 1) {
    Structure st;
    st.set = set;
    // With -1 everywhere, a count of 0 written by gsphs can be told from an entry it did not
    // touch; HiddenLastSublattice depends on this for counts[3].
    for (i64& c : st.counts) c = -1;
    gsphs(phase, st.set, st.nsub, st.counts, st.species.data(), st.fractions.data(), st.sites,
          st.sums, w);
    return st;
  }
};

using PhaseStatus = PhaseTest;

TEST_F(PhaseQueries, StructureAndSums) {
  ions();
  const i64 fcc = phase("FCC_A1", "", {1, 3}, "CR FE ; C VA");
  // Values run through the sublattices in turn, in the sorted order of the constituents: CR 0.25,
  // FE 0.75, then C 0.1, VA 0.9.
  fractions(fcc, {0.25, 0.75, 0.1, 0.9});
  const Structure st = structure(index_of("FCC_A1"));
  ASSERT_EQ(code(), 0);
  EXPECT_EQ(st.nsub, 2);
  EXPECT_EQ(st.counts[0], 2);
  EXPECT_EQ(st.counts[1], 2);
  EXPECT_EQ(st.counts[2], 0);
  EXPECT_EQ(st.species[0], species_index("CR"));
  EXPECT_EQ(st.species[3], species_index("VA"));
  EXPECT_DOUBLE_EQ(st.fractions[2], 0.1);
  EXPECT_DOUBLE_EQ(st.sites[0], 1.0);
  EXPECT_DOUBLE_EQ(st.sites[1], 3.0);
  // Atoms per formula unit: one site full of metal plus three sites with C at 0.1 give 1.3. The
  // vacancies add nothing.
  EXPECT_DOUBLE_EQ(st.sums[0], 1.0 + 3.0 * 0.1);
  EXPECT_DOUBLE_EQ(st.sums[1], 0.0);

  // Charges: (CA+2,NA+1)(O-2), one site each.
  const i64 oxide = phase("OXIDE", "I", {1, 1}, "CA+2 NA+1 ; O-2");
  fractions(oxide, {0.4, 0.6, 1.0});
  const Structure ox = structure(index_of("OXIDE"));
  EXPECT_DOUBLE_EQ(ox.sums[0], 2.0);
  // Net charge: 0.8 + 0.6 - 2.0 = -0.6. The next sum weights each fraction with the square of its
  // charge, 1.6 + 0.6 + 4.0 = 6.2, so anions and cations add up there instead of cancelling.
  EXPECT_DOUBLE_EQ(ox.sums[1], 0.4 * 2 + 0.6 * 1 - 2.0);
  EXPECT_DOUBLE_EQ(ox.sums[2], 0.4 * 4 + 0.6 * 1 + 4.0);

  std::vector<double> charges(3, 0.0);
  Structure q;
  gsphq(index_of("OXIDE"), q.set, q.nsub, q.counts, q.species.data(), q.fractions.data(), q.sites,
        charges.data(), q.sums, w);
  // One charge per constituent, in the same packed order as species and fractions.
  EXPECT_EQ(charges, (std::vector<double>{2.0, 1.0, -2.0}));
  Structure z;
  gsphz(index_of("OXIDE"), z.set, z.nsub, z.counts, z.species.data(), z.fractions.data(), z.sites,
        z.sums, -1.0, w);
  EXPECT_DOUBLE_EQ(z.sums[1], ox.sums[1]);
}

TEST_F(PhaseQueries, CompositionSetArgument) {
  ions();
  phase("FCC_A1", "", {1, 1}, "FE ; VA");
  const Structure st = structure(index_of("FCC_A1"), 0);
  EXPECT_EQ(code(), 0);
  // Set 0 is accepted and comes back as 1. Set 2 is refused below, since the phase has a single
  // set.
  EXPECT_EQ(st.set, 1);
  structure(index_of("FCC_A1"), 2);
  EXPECT_EQ(code(), 1110);
  EXPECT_EQ(message(), "ILLEGAL COMPOSITION SET NUMBER");
  reserr();
  structure(9);
  EXPECT_EQ(code(), 1021);
  EXPECT_EQ(message(), "NO RECORD WITH THIS INDEX");
}

TEST_F(PhaseQueries, SuspendedSpeciesHaveNoPlace) {
  element("CR");
  element("FE");
  element("C");
  const i64 rec = phase("PHI", "", {1, 1}, "CR FE ; C");
  fractions(rec, {0.3, 0.7, 1.0});
  // Suspend FE (and so its species).
  gsxsts(element_index("FE"), 1, 0, w);
  gzsure(1, 0, w);
  const Structure st = structure(index_of("PHI"));
  ASSERT_EQ(code(), 0);
  EXPECT_EQ(st.counts[0], 1);
  EXPECT_EQ(st.counts[1], 1);
  // The arrays are packed without a gap for FE, so C moves from position 2 to position 1, and the
  // 0 that ends the counts follows two sublattices of one constituent each.
  EXPECT_EQ(st.counts[2], 0);
  EXPECT_EQ(st.species[0], species_index("CR"));
  EXPECT_EQ(st.species[1], species_index("C"));
  EXPECT_DOUBLE_EQ(st.fractions[0], 1.0);  // the lone constituent left
  EXPECT_DOUBLE_EQ(st.fractions[1], 1.0);
}

TEST_F(PhaseQueries, HiddenLastSublattice) {
  element("FE");
  element("C");
  const i64 rec = phase("MART", "", {1, 1, 1}, "FE ; C ; VA");
  // The bit word of sublattice s is at offset 3 * s - 1, so offset 8 belongs to sublattice 3. Its
  // bit 5 takes the sublattice out of nsub, although its count is still delivered.
  setb(5, w.at(w[rec + phw::kSublattices] + 8));
  const Structure st = structure(index_of("MART"));
  EXPECT_EQ(st.nsub, 2);
  EXPECT_EQ(st.counts[2], 1);
  EXPECT_EQ(st.counts[3], -1);
}

TEST_F(PhaseQueries, IonicLiquidSites) {
  ions();
  const i64 rec = phase("IONIC_LIQ", "Y", {1, 1}, "CA+2 ; O-2 VA");
  fractions(rec, {1.0, 0.5, 0.5});
  const Structure st = structure(index_of("IONIC_LIQ"));
  ASSERT_EQ(code(), 0);
  // The sites follow from the fractions, not from the 1 and 1 entered. The second equals the mean
  // cation charge, 2; the first is 0.5 * 2 from O-2 plus 0.5 * 2 from VA, again 2. The atoms are
  // then 2 * 1 + 2 * 0.5 = 3.
  EXPECT_DOUBLE_EQ(st.sites[0], 2.0);
  EXPECT_DOUBLE_EQ(st.sites[1], 2.0);
  EXPECT_DOUBLE_EQ(st.sums[0], 3.0);
  EXPECT_DOUBLE_EQ(st.sums[1], 0.0);
  EXPECT_DOUBLE_EQ(st.sums[2], 0.0);
  const i64 sub = w[rec + phw::kSublattices];
  // The record holds the computed sites as well. They follow the three words per sublattice and
  // the site total: with two sublattices the total is at offset 7 and the sites are at 8 and 9.
  EXPECT_DOUBLE_EQ(loadr(sub + 8, w), 2.0);
  EXPECT_DOUBLE_EQ(loadr(sub + 9, w), 2.0);

  // Smallest atoms per formula unit over its end members: CA+2:VA gives 2.
  double amin = 0.0;
  native_gspham(index_of("IONIC_LIQ"), amin, w);
  EXPECT_DOUBLE_EQ(amin, 2.0);
}

TEST_F(PhaseQueries, SmallestAtomsAndCharge) {
  ions();
  phase("FCC_A1", "", {1, 3}, "CR FE ; C VA");
  double amin = 0.0;
  native_gspham(index_of("FCC_A1"), amin, w);
  // CR:VA or FE:VA leaves one atom, against 1 + 3 = 4 with C on the second sublattice.
  EXPECT_DOUBLE_EQ(amin, 1.0);

  const i64 oxide = phase("OXIDE", "I", {1, 1}, "CA+2 NA+1 ; O-2");
  fractions(oxide, {0.5, 0.5, 1.0});
  i64 set = 0;
  double charge = 9.0;
  // Bit 12 decides whether a charge is computed: with it the result is -0.5, and once it is
  // cleared the same fractions give 0.
  setb(12, w.at(oxide + phw::kBits));
  native_gsphc(index_of("OXIDE"), set, charge, w);
  EXPECT_DOUBLE_EQ(charge, 1.0 + 0.5 - 2.0);
  EXPECT_EQ(set, 1);
  clrb(12, w.at(oxide + phw::kBits));
  native_gsphc(index_of("OXIDE"), set, charge, w);
  EXPECT_DOUBLE_EQ(charge, 0.0);
}

TEST_F(PhaseQueries, NamesAndLookUps) {
  ions();
  phase("FCC_A1", "", {1, 1}, "FE ; VA");
  phase("BCC_A2", "", {1, 3}, "FE ; VA");
  phase("LIQUID", "L", {1}, "FE");
  EXPECT_EQ(phase_at(index_of("BCC_A2")), "BCC_A2");
  // The length of the string passed in is the field width: four characters cut the name, and
  // longer fields are filled with blanks.
  std::string shorter(4, '#');
  gsphb(shorter, index_of("BCC_A2"), w);
  EXPECT_EQ(shorter, "BCC_");

  std::string name(30, 'x');
  gsphb(name, 99, w);
  EXPECT_EQ(code(), 1116);
  EXPECT_EQ(message(), "NO PHASE WITH THIS INDEX: 99");
  // The message has 28 characters, so 18 blanks fill the 46 compared here.
  EXPECT_EQ(fel2.message.substr(0, 46), "NO PHASE WITH THIS INDEX: 99" + std::string(18, ' '));
  EXPECT_EQ(name, std::string(30, ' '));
  reserr();

  struct Case {
    const char* name;
    const char* phase;  // nullptr: not found
  };
  // Lookup ignores case and accepts abbreviations. In B-A the hyphen matches the underscore and
  // each part may be shortened, which leads to BCC_A2.
  const std::vector<Case> cases = {
      {"fcc", "FCC_A1"},    {"LIQ", "LIQUID"}, {"B-A", "BCC_A2"},
      {"FCC_A1", "FCC_A1"}, {"C", nullptr},    {"", nullptr},
  };
  for (const Case& c : cases) {
    i64 index = 0;
    gspha(c.name, index, w);
    if (c.phase == nullptr) {
      EXPECT_EQ(code(), 1115) << c.name;
      reserr();
    } else {
      EXPECT_EQ(code(), 0) << c.name;
      EXPECT_EQ(index, index_of(c.phase)) << c.name;
    }
  }
  i64 index = 0;
  gzpha("liq", index, w);
  EXPECT_EQ(index, index_of("LIQUID"));
  gzpha("QQ", index, w);
  EXPECT_EQ(code(), 1115);
  EXPECT_EQ(std::string(fel2.name), "GZPHA ");
  reserr();

  // A shadow phase is found only by a name holding "&".
  const i64 shadow = phase("FCC_A1&C", "", {1, 1}, "FE ; VA");
  setb(25, w.at(shadow + phw::kBits));
  gspha("fcc_a1&c", index, w);
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(index, index_of("FCC_A1&C"));
  gspha("FCC_A1", index, w);
  EXPECT_EQ(index, index_of("FCC_A1"));
  gspha("NONE&X", index, w);
  EXPECT_EQ(code(), 1115);
  EXPECT_EQ(message(), "NO OR AMBIGUOUS PHASE NAME: NONE&X");
}

TEST_F(PhaseQueries, OutputNames) {
  element("AU");
  element("CU");
  const i64 fcc = phase("FCC_A1", "", {1, 1}, "CU ; VA");
  std::string name(26, ' ');
  gsphbo(name, index_of("FCC_A1"), 1, w);
  EXPECT_EQ(trim_blanks(name), "FCC_A1");
  // Raising the count of sets is enough to get the suffix for set 2. The word is put back because
  // no second set was built.
  w[fcc + phw::kSets] = 2;
  gsphbo(name, index_of("FCC_A1"), 2, w);
  EXPECT_EQ(trim_blanks(name), "FCC_A1#2");
  w[fcc + phw::kSets] = 1;

  // A four-sublattice ordered phase of the fcc family carries its label.
  const i64 l12 = phase("L12_FCC", "F", {0.25, 0.25, 0.25, 0.25}, "AU CU ; AU CU ; AU CU ; AU CU");
  // Three sublattices share 0.1 and 0.9 while the fourth has 0.7 and 0.3. This three-to-one
  // pattern is L12 in the fcc family, and the same fractions give D019 for hcp below.
  fractions(l12, {0.1, 0.9, 0.1, 0.9, 0.1, 0.9, 0.7, 0.3});
  gsphbo(name, index_of("L12_FCC"), 1, w);
  EXPECT_EQ(trim_blanks(name), "L12_FCC_L12");
  std::string text(8, 'x');
  EXPECT_TRUE(gsorder(text, index_of("L12_FCC"), 1, w));
  EXPECT_EQ(text, "_L12    ");
  EXPECT_FALSE(gsorder(text, index_of("FCC_A1"), 1, w));
  // When gsorder returns false it leaves the text alone, so the label of the earlier call is still
  // there.
  EXPECT_EQ(text, "_L12    ");

  // An hcp-named phase is labelled as the hcp family.
  const i64 hcp = phase("HCP_ORD", "F", {0.25, 0.25, 0.25, 0.25}, "AU CU ; AU CU ; AU CU ; AU CU");
  fractions(hcp, {0.1, 0.9, 0.1, 0.9, 0.1, 0.9, 0.7, 0.3});
  gsphbo(name, index_of("HCP_ORD"), 1, w);
  EXPECT_EQ(trim_blanks(name), "HCP_ORD_D019");
}

TEST_F(PhaseQueries, OrderedOrDisordered) {
  element("AU");
  element("CU");
  element("NI");
  const i64 rec =
      phase("ORD", "", {0.25, 0.25, 0.25, 0.25, 1}, "AU CU ; AU CU ; AU CU ; AU CU ; AU");
  i64 p = index_of("ORD");
  bool flag = false;
  std::string text(8, 'x');
  fractions(rec, {0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 1.0});
  gzgopn(flag, p, 1, text, w);
  EXPECT_TRUE(flag);
  EXPECT_EQ(text, "_DISORD ");
  // A difference of 0.01 on the third sublattice is enough to count as ordered.
  fractions(rec, {0.5, 0.5, 0.5, 0.5, 0.51, 0.49, 0.5, 0.5, 1.0});
  gzgopn(flag, p, 1, text, w);
  EXPECT_EQ(text, "_ORD    ");

  const i64 other = phase("MIXED", "", {1, 1}, "AU CU ; AU NI");
  fractions(other, {0.5, 0.5, 0.5, 0.5});
  gzgopn(flag, index_of("MIXED"), 1, text, w);
  // AU CU and AU NI are different lists, so the sublattices cannot be compared as ordering ones.
  // The flag goes back to false and the text is blanked.
  EXPECT_FALSE(flag);
  EXPECT_EQ(text, std::string(8, ' '));

  // Entering MIXED moved ORD to the next index.
  EXPECT_EQ(index_of("ORD"), p + 1);
  // An index is a position in the sorted table and must be fetched again after a phase is entered;
  // the record address in rec stays valid.
  p = index_of("ORD");

  // A phase with a disordered part: gsorder hands the text of gzgopn on.
  setb(23, w.at(rec + phw::kBits));
  EXPECT_TRUE(gsorder(text, p, 1, w));
  EXPECT_EQ(text, "_ORD    ");

  // gzphtyp: 1 while the ordering sublattices differ, 2 when they agree.
  i64 type = -1;
  double value = -1.0;
  gzphtyp(p, 1, type, value, w);
  EXPECT_EQ(type, 1);
  fractions(rec, {0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 1.0});
  gzphtyp(p, 1, type, value, w);
  EXPECT_EQ(type, 2);
  EXPECT_TRUE(gsord4(p, w));
  setb(21, w.at(rec + phw::kBits));
  EXPECT_FALSE(gsord4(p, w));
}

TEST_F(PhaseQueries, InterstitialVacancyType) {
  element("FE");
  element("C");
  const i64 rec = phase("FCC_A1", "", {1, 1}, "FE ; C VA");
  fractions(rec, {1.0, 0.2, 0.8});
  i64 type = -1;
  double value = -1.0;
  gzphtyp(index_of("FCC_A1"), 1, type, value, w);
  // Here the type 1 comes with the vacancy fraction of the second sublattice as value. A phase
  // with one sublattice gives 0 for both.
  EXPECT_EQ(type, 1);
  EXPECT_DOUBLE_EQ(value, 0.8);
  phase("CU", "", {1}, "FE");
  gzphtyp(index_of("CU"), 1, type, value, w);
  EXPECT_EQ(type, 0);
  EXPECT_DOUBLE_EQ(value, 0.0);
}

TEST_F(PhaseQueries, LargePhaseStructure) {
  // More than 200 listed constituents: four sublattices of 60 species.
  element("FE");
  for (i64 i = 0; i < 60; ++i) {
    // Numbers from 100 to 159 have equal width, so sorting by name keeps them in numeric order.
    species(concat({"Q", std::to_string(100 + i)}), {"FE"}, {static_cast<double>(1 + i)});
  }
  ASSERT_EQ(enter("WIDE", "", {1, 1, 1, 1}), 0);
  // Only the first end members are needed: no end-member list of 60^4
  // records, so the lists are built directly.
  const i64 rec = rec_of("WIDE");
  const i64 sub = w[rec + phw::kSublattices];
  for (i64 s = 1; s <= 4; ++s) {
    i64 count = 0;
    for (i64 i = 0; i < 60; ++i) {
      gzfrnn(sub + 3 * s - 2, species_index(concat({"Q", std::to_string(100 + i)})), count, w);
    }
    // gzfrnn counts in the local variable, so the total of 60 has to be stored in the count word
    // of the sublattice, at offset 3 * s - 2.
    w[sub + 3 * s - 2] = count;
  }
  ASSERT_EQ(code(), 0);
  std::vector<double> y(240, 1.0 / 60.0);
  // Entries 60 to 119 belong to the second sublattice, so this changes its second constituent. The
  // fractions no longer add up to 1, but the test needs just a difference between sublattices.
  y[61] = 0.5;
  fractions(rec, y);
  bool flag = false;
  std::string text(8, ' ');
  gzgopn(flag, index_of("WIDE"), 1, text, w);
  EXPECT_TRUE(flag);
  EXPECT_EQ(text, "_ORD    ");
}

TEST_F(PhaseQueries, SetMarksAndBits) {
  ions();
  const i64 rec = phase("IONIC_LIQ", "Y", {1, 1}, "CA+2 ; O-2");
  const i64 p = index_of("IONIC_LIQ");
  EXPECT_EQ(nocs(p, w), 1);
  EXPECT_TRUE(phase_is_ionic_liquid(p, w));
  EXPECT_TRUE(phase_is_ionic_liquid_loc(rec, w));
  EXPECT_FALSE(phase_is_aqueous(p, w));
  EXPECT_FALSE(phase_may_be_charged(p, w));
  // Type Y sets bit 6, the liquid bit, along with bits 9 and 10.
  EXPECT_TRUE(gstsph(6, p, w));
  EXPECT_EQ(nocs(42, w), 0);
  EXPECT_EQ(code(), 1023);
  EXPECT_EQ(message(), "INDEX OUTSIDE TABLE");
  reserr();
  EXPECT_FALSE(gstsph(6, 42, w));
  reserr();

  double value = 5.0;
  gzphig(p, 2, value, w);
  EXPECT_DOUBLE_EQ(value, 5.0);
  // Offset 2 is the bit word of sublattice 1. Until its bit 16 is set, gzphig leaves the value as
  // it was.
  setb(16, w.at(w[rec + phw::kSublattices] + 2));
  gzphig(p, 2, value, w);
  EXPECT_DOUBLE_EQ(value, 1000.0);
  value = 5.0;
  gzphig(42, 2, value, w);
  // Unlike nocs, gzphig passes over an index outside the table without an error and keeps the
  // value.
  EXPECT_EQ(code(), 0);
  EXPECT_DOUBLE_EQ(value, 5.0);

  i64 nsub = 0;
  getnosl(nsub, p, w);
  EXPECT_EQ(nsub, 2);
}

TEST_F(PhaseQueries, WorkspaceVersion) {
  ions();
  phase("FCC_A1", "", {1, 1}, "FE ; VA");
  w[rezh::kVersion] = 53;
  structure(index_of("FCC_A1"));
  // The same wrong version gives 1126 from gsphs and 1130 from getnosl.
  EXPECT_EQ(code(), 1126);
  EXPECT_EQ(message(), "WRONG VERSION OF REZ WORKSPACE");
  reserr();
  i64 nsub = 0;
  getnosl(nsub, index_of("FCC_A1"), w);
  EXPECT_EQ(code(), 1130);
  reserr();
  w[rezh::kVersion] = kRezVersion;
}

TEST_F(PhaseStatus, TwoIndependentReasons) {
  element("FE");
  const i64 rec = phase("BCC_A2", "", {1}, "FE");
  const i64 count = nph(w);
  glphsx(rec, w);
  // Suspending twice for the same reason lowers the number of phases once.
  glphsx(rec, w);
  EXPECT_EQ(nph(w), count - 1);
  EXPECT_TRUE(phase_bit(rec, 2));
  glphrx(rec, w);
  EXPECT_EQ(nph(w), count);
  EXPECT_FALSE(phase_bit(rec, 2));

  glphsx(rec, w);
  // Both reasons now hold, yet the phase is counted out once. Bit 2 stays set after glphrx lifts
  // the first reason and goes when glphri lifts the second.
  glphsi(rec, w);
  EXPECT_EQ(nph(w), count - 1);
  glphrx(rec, w);
  EXPECT_TRUE(phase_bit(rec, 2));
  EXPECT_EQ(nph(w), count - 1);
  glphri(rec, w);
  EXPECT_FALSE(phase_bit(rec, 2));
  EXPECT_EQ(nph(w), count);
  // Lifting a reason that no longer holds must not raise the count again.
  glphri(rec, w);
  EXPECT_EQ(nph(w), count);
}

}  // namespace
}  // namespace vn::testing
