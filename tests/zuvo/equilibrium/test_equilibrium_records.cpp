// Equilibrium records of the ROVA-3 workspace: component definitions,
// creating and selecting equilibria, record look-ups, phase sizes, the
// structure without non-counting constituents and the status clean-up.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/workspace.hpp"
#include "zuvo/equilibrium/record_lists.hpp"
#include "zuvo/zuvo_fixture.hpp"

namespace vn::testing {
namespace {

class EquilibriumRecords : public ZuvoTest {
 protected:
  // The species of the component definitions of a workspace set up
  // afresh; empty when the definitions fail.
  std::vector<std::string> definitions() {
    qinit(kZuvoWords, z);
    qcinit(z, w);
    std::vector<std::string> species;
    if (code() != 0) return species;
    for (const i64 r : records(r3h::kComponentDefinitions)) {
      species.push_back(species_name(z[r + cdw::kSpecies]));
    }
    return species;
  }
};

TEST_F(EquilibriumRecords, ComponentDefinitionsFromTheElements) {
  fe_c_va();
  read_system();
  EXPECT_EQ(z[r3h::kComponentCount], 2);  // vacancy not counted
  std::vector<i64> elements;
  std::vector<std::string> species;
  for (const i64 r : records(r3h::kComponentDefinitions)) {
    elements.push_back(z[r + cdw::kElement]);
    species.push_back(species_name(z[r + cdw::kSpecies]));
  }
  EXPECT_EQ(elements, (std::vector<i64>{0, 1, 2}));
  EXPECT_EQ(species, (std::vector<std::string>{"VA", "C", "FE"}));
}

// The component definitions look each element's species up again after a
// species status change: a suspended species is no element's species, and
// a restored one is again.
TEST_F(EquilibriumRecords, ComponentDefinitionsFollowTheSpeciesStatus) {
  fe_c_va();
  read_system();
  i64 carbon = 0;
  gsspa("C", carbon, w);
  ASSERT_EQ(code(), 0);
  EXPECT_EQ(definitions(), (std::vector<std::string>{"VA", "C", "FE"}));
  gsxsts(carbon, 2, 0, w);
  ASSERT_EQ(code(), 0);
  EXPECT_TRUE(definitions().empty());
  EXPECT_NE(code(), 0);
  reserr();
  gsxsts(carbon, 2, 0, w);
  ASSERT_EQ(code(), 0);
  EXPECT_EQ(definitions(), (std::vector<std::string>{"VA", "C", "FE"}));
}

// With the element species kept between two set-ups, a species entered
// in between (which moves the species after it) and a status change are
// still followed.
TEST_F(EquilibriumRecords, KeptElementSpeciesFollowTheSpeciesTable) {
  fe_c_va();
  read_system();
  const ElementSpeciesMemory kept;
  const std::vector<std::string> expected{"VA", "C", "FE"};
  EXPECT_EQ(definitions(), expected);
  i64 carbon = 0;
  gsspa("C", carbon, w);
  gsxsts(carbon, 2, 0, w);
  ASSERT_EQ(code(), 0);
  EXPECT_TRUE(definitions().empty());
  EXPECT_NE(code(), 0);
  reserr();
  gsxsts(carbon, 2, 0, w);
  ASSERT_EQ(code(), 0);
  EXPECT_EQ(definitions(), expected);
  i64 iron_before = 0;
  gsspa("FE", iron_before, w);
  i64 index = 0;
  i64 created = 0;
  gsspz("C2", index, created, w);
  ASSERT_EQ(code(), 0) << message();
  ASSERT_NE(created, 0);
  i64 iron = 0;
  gsspa("FE", iron, w);
  ASSERT_NE(iron, iron_before);
  EXPECT_EQ(definitions(), expected);
}

// Names looked up while the memory is open give what gsspa gives outside
// it, also after a species entered in between has moved the indexes and
// after the named species was suspended; a name without a species keeps
// gsspa's error and leaves the answer as it was.
TEST_F(EquilibriumRecords, KeptSpeciesNamesAnswerAsTheLookUp) {
  fe_c_va();
  read_system();
  const auto looked_up = [this](std::string_view name) {
    i64 species = -7;
    gsspa(name, species, w);
    const i64 error = code();
    reserr();
    return std::pair{species, error};
  };
  const auto remembered = [this](std::string_view name) {
    i64 species = -7;
    remembered_gsspa(name, species, w);
    const i64 error = code();
    reserr();
    return std::pair{species, error};
  };
  const std::vector<std::string_view> names{"FE", "C", "c", "VA", "fe", "CR"};
  const ElementSpeciesMemory kept;
  for (int round = 0; round < 2; ++round) {
    for (const std::string_view name : names) EXPECT_EQ(remembered(name), looked_up(name)) << name;
  }
  EXPECT_NE(looked_up("CR").second, 0);
  const i64 iron_before = looked_up("FE").first;
  i64 index = 0;
  i64 created = 0;
  gsspz("C2", index, created, w);
  ASSERT_EQ(code(), 0) << message();
  ASSERT_NE(looked_up("FE").first, iron_before);
  for (const std::string_view name : names) EXPECT_EQ(remembered(name), looked_up(name)) << name;
  const i64 carbon = looked_up("C").first;
  gsxsts(carbon, 2, 0, w);
  ASSERT_EQ(code(), 0);
  EXPECT_NE(looked_up("C").first, carbon);
  for (const std::string_view name : names) EXPECT_EQ(remembered(name), looked_up(name)) << name;
}

// Phase names likewise, also after a phase entered in between has moved
// the phases' indexes.
TEST_F(EquilibriumRecords, KeptPhaseNamesAnswerAsTheLookUp) {
  fe_c_va();
  read_system();
  const auto answer = [this](bool kept, std::string_view name) {
    i64 phase = -7;
    if (kept) {
      remembered_dgspha(name, phase, w);
    } else {
      dgspha(name, phase, w);
    }
    const i64 error = code();
    reserr();
    return std::pair{phase, error};
  };
  const std::vector<std::string_view> names{"FCC", "LIQUID", "fcc", "CEM", "BCC", "FCC   "};
  const ElementSpeciesMemory kept;
  for (int round = 0; round < 2; ++round) {
    for (const std::string_view name : names) EXPECT_EQ(answer(true, name), answer(false, name));
  }
  EXPECT_NE(answer(false, "BCC").second, 0);
  const i64 fcc_before = answer(false, "FCC").first;
  phase("BCC", "", {1.0, 3.0}, "FE ; C VA");
  ASSERT_EQ(code(), 0) << message();
  ASSERT_NE(answer(false, "FCC").first, fcc_before);
  for (const std::string_view name : names) EXPECT_EQ(answer(true, name), answer(false, name));
}

// Element names likewise, the vacancy, an index without an element
// (gselb's error, an empty name) and an element entered while the memory is
// open, which moves the indexes of those after it, included.
TEST_F(EquilibriumRecords, KeptElementNamesAnswerAsTheLookUp) {
  fe_c_va();
  read_system();
  const auto answer = [this](bool kept, i64 element) {
    std::string name;
    if (kept) {
      name = remembered_element_name(element, w);
    } else {
      std::string field(2, ' ');
      gselb(field, element, w);
      if (code() == 0) name = trim_blanks(field);
    }
    const i64 error = code();
    reserr();
    return std::pair{name, error};
  };
  const ElementSpeciesMemory kept;
  const std::vector<i64> elements{0, 1, 2, 3, 9};
  for (int round = 0; round < 2; ++round) {
    for (const i64 e : elements) EXPECT_EQ(answer(true, e), answer(false, e)) << e;
  }
  EXPECT_EQ(answer(false, 1).first, "C");
  EXPECT_EQ(answer(false, 9).second, 1112);
  const i64 iron_before = element_index("FE");
  element("CR");
  ASSERT_EQ(code(), 0) << message();
  ASSERT_NE(element_index("FE"), iron_before);
  for (const i64 e : elements) EXPECT_EQ(answer(true, e), answer(false, e)) << e;
}

TEST_F(EquilibriumRecords, NewEquilibriumWithEverythingEntered) {
  fe_c_va();
  read_system(2);
  const i64 e = eq();
  EXPECT_EQ(z[r3h::kEquilibriaCreated], 1);
  EXPECT_EQ(z[r3h::kEquilibria], e);
  EXPECT_EQ(z[e + eqw::kNumber], 1);
  EXPECT_EQ(z[e + eqw::kEnteredComponents], 3);
  EXPECT_TRUE(testb(1, z.at(e + eqw::kBits)));
  EXPECT_TRUE(testb(2, z.at(e + eqw::kBits)));
  EXPECT_EQ(loadr(e + eqw::kWeight, z), 1.0);

  // Components in element order, all entered.
  std::vector<i64> statuses;
  for (const i64 r : records(e + eqw::kComponents)) statuses.push_back(z[r + cmw::kStatus]);
  EXPECT_EQ(statuses, (std::vector<i64>{1, 1, 1}));

  // Every species entered, in the records and in the bit set.
  const i64 bits = z[e + eqw::kSpeciesBits];
  for (const i64 r : records(e + eqw::kSpecies)) {
    EXPECT_EQ(z[r + spw::kStatus], 1);
    EXPECT_TRUE(qspent(z[r + spw::kSpecies], e, z));
  }
  EXPECT_EQ(z[bits], 2);
  EXPECT_EQ(z[e + eqw::kEnteredSpecies], nsp(w));

  // One record per phase, status 0, sizes from the structure.
  const std::vector<i64> phases = records(e + eqw::kPhases);
  ASSERT_EQ(phases.size(), 3u);
  EXPECT_EQ(z[e + eqw::kPhaseCount], 3);
  for (const i64 r : phases) EXPECT_EQ(z[r + zpw::kStatus], 0);
  const i64 fcc = record("FCC");
  EXPECT_EQ(z[fcc + zpw::kSize], 23);
  EXPECT_EQ(z[fcc + zpw::kSublattices], 2);
  EXPECT_EQ(z[fcc + zpw::kFractions], 3);
  EXPECT_EQ(z[fcc + zpw::kMatrixDimension], 2);
  EXPECT_EQ(z[record("CEMENTITE") + zpw::kMatrixDimension], 0);
  // Work records exist only where there is a phase matrix: 2 + 3 + 1
  // words for a non-ideal phase of dimension 2, and four vectors.
  const i64 matrix = z[fcc + zpw::kMatrixRecord];
  ASSERT_GT(matrix, 0);
  EXPECT_EQ(z[matrix], 6);
  std::vector<i64> kinds;
  for (i64 v = z[fcc + zpw::kVectorRecords]; v > 0; v = z[v]) {
    EXPECT_EQ(z[v + 1], 5);
    kinds.push_back(z[v + 2]);
  }
  EXPECT_EQ(kinds, (std::vector<i64>{0, 3, 1, 2}));
  EXPECT_EQ(z[record("CEMENTITE") + zpw::kMatrixRecord], 0);

  // T, P, then one chemical potential per component; the vacancy's is 1.
  const std::vector<i64> potentials = records(e + eqw::kPotentials);
  ASSERT_EQ(potentials.size(), 5u);
  EXPECT_EQ(z[potentials[0] + ptw::kKind], 1);
  EXPECT_EQ(loadr(potentials[0] + ptw::kValue, z), 1000.0);
  EXPECT_EQ(z[potentials[1] + ptw::kKind], 2);
  EXPECT_EQ(loadr(potentials[1] + ptw::kValue, z), 1.0e5);
  const i64 expected_status[] = {1, 0, 0};
  for (int k = 0; k < 3; ++k) {
    const i64 p = potentials[static_cast<std::size_t>(k) + 2];
    EXPECT_EQ(z[p + ptw::kKind], 7);
    EXPECT_EQ(z[p + ptw::kComponent], k);
    EXPECT_EQ(z[p + ptw::kStatus], expected_status[k]);
  }
}

// A phase record's size words and fractions come from one read of the
// structure for the size and set 1; they must be what qphdim and qtrany give
// every record, a second composition set and a charged phase included.
TEST_F(EquilibriumRecords, NewPhaseRecordsAsSizedAndReadAlone) {
  fe_c_va();
  wustite();
  fractions(rec_of("FCC"), {1.0, 0.25, 0.75});
  i64 second = 0;
  newcs(index_of("FCC"), second, w);
  ASSERT_EQ(code(), 0) << message();
  ASSERT_EQ(second, 2);
  fractions(rec_of("FCC"), {1.0, 0.6, 0.4}, 2);
  fractions(rec_of("LIQUID"), {0.3, 0.7});
  read_system();
  const std::vector<i64> phases = records(eq() + eqw::kPhases);
  ASSERT_EQ(phases.size(), 5u);
  for (const i64 r : phases) {
    i64 ndim = 0;
    i64 nsub = 0;
    i64 mdim = 0;
    qphdim(z[r + zpw::kPhase], ndim, nsub, mdim, w);
    ASSERT_EQ(code(), 0) << message();
    EXPECT_EQ(z[r + zpw::kSize], ndim + zpw::kFixedWords);
    EXPECT_EQ(z[r + zpw::kSublattices], nsub);
    EXPECT_EQ(z[r + zpw::kFractions], ndim);
    EXPECT_EQ(z[r + zpw::kMatrixDimension], mdim);
    const std::vector<i64> made(z.at(r + zpw::kFirstFraction),
                                z.at(r + zpw::kFirstFraction + ndim));
    for (i64 k = 0; k < ndim; ++k) storr(r + zpw::kFirstFraction + k, z, -1.0);
    qtrany(r, z, w);
    ASSERT_EQ(code(), 0) << message();
    const std::vector<i64> read(z.at(r + zpw::kFirstFraction),
                                z.at(r + zpw::kFirstFraction + ndim));
    EXPECT_EQ(made, read) << z[r + zpw::kPhase] << " set " << z[r + zpw::kSet];
  }
  EXPECT_EQ(loadr(record("FCC", 2) + zpw::kFirstFraction + 1, z), 0.6);
  EXPECT_EQ(loadr(record("FCC") + zpw::kFirstFraction + 1, z), 0.25);
}

// Kinds of a phase record's vector chain, each of n + 3 words.
std::vector<i64> vector_kinds(Ws z, i64 loc, i64 n) {
  std::vector<i64> kinds;
  for (i64 v = z[loc + zpw::kVectorRecords]; v > 0; v = z[v]) {
    EXPECT_EQ(z[v + 1], n + 3);
    kinds.push_back(z[v + 2]);
  }
  return kinds;
}

TEST_F(EquilibriumRecords, WorkRecordsOfIdealAndChargedPhases) {
  fe_c_va();
  wustite();
  read_system();
  // LIQUID has one sublattice and is ideal: n + 1 words, seven vectors.
  const i64 liquid = record("LIQUID");
  ASSERT_TRUE(gstsph(1, index_of("LIQUID"), w));
  EXPECT_EQ(z[z[liquid + zpw::kMatrixRecord]], 3);
  EXPECT_EQ(vector_kinds(z, liquid, 2), (std::vector<i64>{0, 3, -1, 1, -2, 2, -3}));
  // WUSTITE carries a charge constraint: dimension 2 + 1.
  const i64 wus = record("WUSTITE");
  EXPECT_EQ(z[z[wus + zpw::kMatrixRecord]], 3 + 6 + 1);
  EXPECT_EQ(vector_kinds(z, wus, 3), (std::vector<i64>{0, 3, 1, 2}));
  // Released and rebuilt alike.
  qdwrek1(z);
  EXPECT_EQ(z[wus + zpw::kMatrixRecord], 0);
  EXPECT_EQ(z[wus + zpw::kVectorRecords], 0);
  qcwrec(z, w);
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(z[z[wus + zpw::kMatrixRecord]], 10);
}

TEST_F(EquilibriumRecords, ModesOneAndZeroSuspend) {
  fe_c_va();
  read_system(1);
  for (const i64 r : records(eq() + eqw::kPhases)) EXPECT_EQ(z[r + zpw::kStatus], -3);

  qneweq(0, 2, z, w);
  ASSERT_EQ(code(), 0) << message();
  const i64 e = eq();
  EXPECT_EQ(z[e + eqw::kNumber], 2);
  EXPECT_EQ(z[r3h::kEquilibriaCreated], 2);
  EXPECT_TRUE(testb(1, z.at(e + eqw::kBits)));
  EXPECT_FALSE(testb(2, z.at(e + eqw::kBits)));
  for (const i64 r : records(e + eqw::kPhases)) EXPECT_EQ(z[r + zpw::kStatus], -103);
  for (const i64 r : records(e + eqw::kComponents)) {
    EXPECT_EQ(z[r + cmw::kStatus], z[r + cmw::kElement] == 0 ? 1 : 0);
  }
  for (const i64 r : records(e + eqw::kSpecies)) {
    EXPECT_EQ(z[r + spw::kStatus], 0);
    EXPECT_FALSE(qspent(z[r + spw::kSpecies], e, z));
  }
  for (const i64 r : records(e + eqw::kPotentials)) {
    if (z[r + ptw::kKind] != 7) continue;
    EXPECT_EQ(z[r + ptw::kStatus], z[r + ptw::kComponent] == 0 ? 1 : -1);
  }
}

TEST_F(EquilibriumRecords, NumberInUseAndUnknownNumbers) {
  fe_c_va();
  read_system();
  const std::vector<i64> before(z.data(), z.data() + kZuvoWords);
  qneweq(2, 1, z, w);
  EXPECT_EQ(code(), 1600);
  EXPECT_EQ(message(), "EQUILIBRIUM ALREADY DEFINED");
  EXPECT_EQ(std::string(trim_blanks(fel2.name)), "QNEWEQ");
  EXPECT_TRUE(std::equal(before.begin(), before.end(), z.data()));
  reserr();

  qneweq(2, 5, z, w);
  const i64 fifth = eq();
  qseleq(1, z);
  EXPECT_EQ(z[z[r3h::kCurrent] + eqw::kNumber], 1);
  qseleq(9, z);
  EXPECT_EQ(code(), 1601);
  EXPECT_EQ(message(), "NO SUCH EQUILIBRIUM");
  EXPECT_EQ(z[z[r3h::kCurrent] + eqw::kNumber], 1);
  reserr();
  qseleq(5, z);
  EXPECT_EQ(eq(), fifth);
}

// A list filled with a kept end: the walk starts at the record given, which
// need not be the end any more, and the new record goes behind the true end.
TEST_F(EquilibriumRecords, AppendingFromAnyRecordLinksBehindTheEnd) {
  fe_c_va();
  read_system();
  i64 head = 0;
  wtake(head, 2, z);
  z[head] = 0;
  i64 last = head;
  const i64 a = append_record_after(last, 3, z);
  EXPECT_EQ(last, a);
  const i64 b = append_record(head, 3, z);
  i64 stale = a;  // b has been linked behind it since
  const i64 c = append_record_after(stale, 3, z);
  EXPECT_EQ(stale, c);
  EXPECT_EQ(records(head), (std::vector<i64>{a, b, c}));
  EXPECT_EQ(code(), 0) << message();
}

TEST_F(EquilibriumRecords, LookUpsFailWithTheirCodes) {
  fe_c_va();
  EXPECT_EQ(iqpreq(z), 0);
  EXPECT_EQ(code(), 1601);
  EXPECT_EQ(std::string(trim_blanks(fel2.name)), "IQPREQ");
  reserr();
  read_system();
  struct Case {
    int which;
    i64 code;
    const char* message;
  };
  for (const Case c : {Case{0, 1604, "NO SUCH PHASE"}, Case{1, 1602, "NO SUCH ELEMENT"},
                       Case{2, 1603, "NO SUCH SPECIES"},
                       Case{3, 1606, "NO SUCH INTENSIVE VARIABLE"}}) {
    i64 loc = 99;
    if (c.which == 0) qffind(loc, index_of("FCC"), 2, z);
    if (c.which == 1) qefind(loc, 7, z);
    if (c.which == 2) qsfind(loc, 77, z);
    if (c.which == 3) qpfind(loc, 7, 9, z);
    EXPECT_EQ(loc, 0);
    EXPECT_EQ(code(), c.code);
    EXPECT_EQ(message(), c.message);
    reserr();
  }
  i64 loc = 0;
  qpfind(loc, 7, 2, z);
  EXPECT_EQ(z[loc + ptw::kComponent], 2);
}

TEST_F(EquilibriumRecords, TwoHundredConstituentsOnlyInAnIdealPhase) {
  element("FE");
  element("O");
  std::string answers = "FE ;";
  for (i64 k = 1; k <= 199; ++k) {
    std::string name(1, 'S');
    name.append(std::to_string(k));
    species(name, {"O"}, {static_cast<double>(k)});
    answers.append(1, ' ').append(name);
  }
  phase("BIG", "", {1.0, 1.0}, answers);  // 1 + 199 constituents
  const i64 big = index_of("BIG");
  i64 ndim = 0;
  i64 nsub = 0;
  i64 mdim = 0;
  qphdim(big, ndim, nsub, mdim, w);
  EXPECT_EQ(code(), 1622);
  EXPECT_EQ(message(), "TOO MANY CONSTITUENTS");
  reserr();
  // Creating an equilibrium stops at that phase.
  qcinit(z, w);
  qneweq(2, 1, z, w);
  EXPECT_EQ(code(), 1622);
  reserr();

  setb(1, w.at(rec_of("BIG") + phw::kBits));  // ideal
  qphdim(big, ndim, nsub, mdim, w);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(ndim, 200);
  EXPECT_EQ(nsub, 2);
  EXPECT_EQ(mdim, 199);
}

TEST_F(EquilibriumRecords, StructureWithoutNonCountingConstituents) {
  fe_c_va();
  phase("TRIPLE", "", {1.0, 2.0, 3.0}, "FE ; C VA ; C FE VA");
  const i64 triple = rec_of("TRIPLE");
  fractions(triple, {1.0, 0.3, 0.7, 0.2, 0.5, 0.3});
  read_system();
  const i64 loc = record("TRIPLE");

  PhaseStructure s;
  qgetkp(loc, s, z, w);
  ASSERT_EQ(code(), 0);
  EXPECT_EQ(s.species.size(), 6u);

  // Carbon not entered: it drops out of sublattices 2 and 3.
  const i64 carbon = species_index("C");
  clrb(carbon, z.at(z[eq() + eqw::kSpeciesBits] + 1));
  clrb(2, z.at(eq() + eqw::kBits));
  qgetkp(loc, s, z, w);
  ASSERT_EQ(code(), 0);
  EXPECT_EQ(s.nsub, 3);
  EXPECT_EQ(s.counts[0], 1);
  EXPECT_EQ(s.counts[1], 1);
  EXPECT_EQ(s.counts[2], 2);
  EXPECT_EQ(s.species, (std::vector<i64>{species_index("FE"), species_index("VA"),
                                         species_index("FE"), species_index("VA")}));
  EXPECT_EQ(s.fractions, (std::vector<double>{1.0, 0.7, 0.5, 0.3}));
  EXPECT_EQ(s.sites[2], 3.0);

  // A constituent suspended in the phase drops out too, even with every
  // species entered.
  setb(carbon, z.at(z[eq() + eqw::kSpeciesBits] + 1));
  setb(2, z.at(eq() + eqw::kBits));
  suspend_constituents::zuvo_suspend_constituent(species_index("VA"), 2, loc, z, w);
  qgetkp(loc, s, z, w);
  EXPECT_EQ(s.counts[1], 1);
  EXPECT_EQ(s.fractions, (std::vector<double>{1.0, 0.3, 0.2, 0.5, 0.3}));
}

TEST_F(EquilibriumRecords, SiteFractionsBetweenRecordAndGibbsEnergySystem) {
  fe_c_va();
  fractions(rec_of("FCC"), {1.0, 0.25, 0.75});
  read_system();
  const i64 loc = record("FCC");
  EXPECT_EQ(loadr(loc + zpw::kFirstFraction + 1, z), 0.25);
  storr(loc + zpw::kFirstFraction + 1, z, 0.4);
  storr(loc + zpw::kFirstFraction + 2, z, 0.6);
  qytran(loc, z, w);
  ASSERT_EQ(code(), 0);
  EXPECT_EQ(fraction(list(rec_of("FCC"), 2)[0]), 0.4);
  EXPECT_EQ(fraction(list(rec_of("FCC"), 2)[1]), 0.6);
}

TEST_F(EquilibriumRecords, StatusCleanUpAfterACalculation) {
  fe_c_va();
  read_system();
  const i64 loc = record("FCC");
  struct Case {
    i64 before;
    i64 after;
  };
  for (const Case c : {Case{5, 1}, Case{3, 1}, Case{-103, 0}, Case{-17, -17}, Case{-4, -4},
                       Case{-5, 0}, Case{-3, -3}, Case{-2, 0}, Case{-7, 0}, Case{-8, 0},
                       Case{-11, 0}, Case{-9, -9}, Case{-1, -1}, Case{2, 2}, Case{0, 0}}) {
    z[loc + zpw::kStatus] = c.before;
    qbrps(z);
    EXPECT_EQ(z[loc + zpw::kStatus], c.after) << c.before;
  }
}

TEST_F(EquilibriumRecords, SuspendedPhaseRecordsRemoved) {
  fe_c_va();
  read_system();
  z[record("LIQUID") + zpw::kStatus] = -3;
  z[record("CEMENTITE") + zpw::kStatus] = -103;
  qdelpr(z);
  ASSERT_EQ(code(), 0);
  const std::vector<i64> left = records(eq() + eqw::kPhases);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(z[left[0] + zpw::kPhase], index_of("FCC"));
  // Without a current equilibrium nothing happens and no error stays.
  z[r3h::kCurrent] = 0;
  qdelpr(z);
  EXPECT_EQ(code(), 0);
}

TEST_F(EquilibriumRecords, SmallestFractionAndPhaseNamesWithASet) {
  fe_c_va();
  read_system();
  double ymin = 0.0;
  clrb(1, w.at(rec_of("LIQUID") + phw::kBits));  // not ideal
  qgetymin(index_of("LIQUID"), ymin, z, w);
  EXPECT_EQ(ymin, 1.0e-12);
  setb(1, w.at(rec_of("LIQUID") + phw::kBits));
  qgetymin(index_of("LIQUID"), ymin, z, w);
  EXPECT_EQ(ymin, 1.0e-30);
  setb(1, w.at(rec_of("FCC") + phw::kBits));  // ideal, but two sublattices
  qgetymin(index_of("FCC"), ymin, z, w);
  EXPECT_EQ(ymin, 1.0e-12);

  i64 phase = 0;
  i64 set = 0;
  qpname("FCC", phase, set, z, w);
  EXPECT_EQ(phase, index_of("FCC"));
  EXPECT_EQ(set, 1);
  qpname("FCC#2", phase, set, z, w);
  EXPECT_EQ(code(), 1110);  // the phase has one composition set
  reserr();
}

}  // namespace
}  // namespace vn::testing
