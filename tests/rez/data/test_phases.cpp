#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "rez/phase_fixture.hpp"

namespace vn::testing {
namespace {

using Phases = PhaseTest;
using Constituents = PhaseTest;
using Suspension = PhaseTest;

TEST_F(Phases, OrderGasLiquidsOtherRest) {
  EXPECT_EQ(enter("BCC_A2", "", {1, 3}), 0);
  EXPECT_EQ(enter("FCC_A1", "", {1, 1}), 0);
  EXPECT_EQ(enter("AFCC", "", {1}), 0);
  EXPECT_EQ(phase_at(1), "AFCC");
  EXPECT_EQ(phase_at(2), "BCC_A2");
  EXPECT_EQ(phase_at(3), "FCC_A1");

  // A type without G, L, X, A or Y (bit 7) goes before a phase of type X,
  // whatever the names; a liquid before both, the gas before all.
  EXPECT_EQ(enter("AAX", "X", {1}), 0);
  EXPECT_EQ(enter("ZETA", "", {1}), 0);
  EXPECT_EQ(enter("liquid", "L", {1}), 0);
  EXPECT_EQ(enter("IONIC_LIQ", "Y", {1, 1}), 0);
  EXPECT_EQ(enter("GAS", "G", {1}), 0);
  const std::vector<std::string> expected = {"GAS",    "IONIC_LIQ", "LIQUID", "AFCC",
                                             "BCC_A2", "FCC_A1",    "ZETA",   "AAX"};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const i64 index = static_cast<i64>(i) + 1;
    EXPECT_EQ(phase_at(index), expected[i]);
    EXPECT_EQ(w[rec_of(expected[i]) + phw::kIndex], index) << expected[i];
  }
  EXPECT_EQ(nph(w), 8);
  EXPECT_EQ(w[rezh::kChangeFlag], 3);
}

TEST_F(Phases, RefusedEntriesLeaveTheTableAlone) {
  EXPECT_EQ(enter("GAS", "G", {1}), 0);
  EXPECT_EQ(enter("FCC_A1", "", {1, 1}), 0);
  const i64 stamp = w[rezh::kStamp];
  struct Case {
    const char* name;
    const char* type;
    std::vector<double> sites;
    i64 code;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"GAS2", "G", {1}, 1223, "ILLEGAL WITH TWO GAS PHASES"},
      {"fcc_a1", "", {1}, 1222, "PHASE ALREADY ENTERED"},
      {"ION3", "Y", {1, 1, 1}, 1221, "AN ELECTROLYTE MUST HAVE TWO SUBLATTICES"},
      {"ION0", "Y", {}, 1221, "AN ELECTROLYTE MUST HAVE TWO SUBLATTICES"},
      {"NOSUB", "", {}, 1233, "WRONG NUMBER OF SUBLATTICES"},
      {"ELEVEN", "", std::vector<double>(11, 1.0), 1233, "WRONG NUMBER OF SUBLATTICES"},
  };
  for (const Case& c : cases) {
    gsphnw(c.name, c.type, static_cast<i64>(c.sites.size()), c.sites.data(), w);
    EXPECT_EQ(code(), c.code) << c.name;
    EXPECT_EQ(message(), c.message) << c.name;
    reserr();
    EXPECT_EQ(nph(w), 2) << c.name;
    EXPECT_EQ(phase_at(1), "GAS");
    EXPECT_EQ(phase_at(2), "FCC_A1");
    phase_at(3);
    EXPECT_EQ(code(), 1116) << c.name;
    reserr();
  }
  EXPECT_GT(w[rezh::kStamp], stamp);
}

TEST_F(Phases, TypeCodes) {
  struct Case {
    const char* type;
    std::vector<i64> bits;
  };
  const std::vector<Case> cases = {
      {"", {7}},
      {"GL", {5}},
      {"l", {6}},
      {"X", {8}},
      {"AI", {6, 9, 12, 13, 14, 15}},
      {"Y", {6, 9, 10}},
      {"F", {7, 32}},
      {"B", {7, 22}},
      {"FB", {7, 32}},
      {"I", {7, 9, 12, 14}},
  };
  for (const Case& c : cases) {
    i64 bits = 12345;
    gzphtp(c.type, bits);
    i64 expected = 0;
    for (const i64 b : c.bits) setb(b, &expected);
    EXPECT_EQ(bits, expected) << c.type;
  }
}

TEST_F(Phases, RecordsAndSublatticeBits) {
  EXPECT_EQ(enter("IONIC_LIQ", "Y", {1, 1}), 0);
  EXPECT_EQ(enter("ION1", "Y", {1}), 0);
  EXPECT_EQ(enter("SIGMA", "I", {8, 4, 18}), 0);
  EXPECT_EQ(enter("AQUEOUS", "A", {1}), 0);
  EXPECT_EQ(enter("FCC_A1", "", {1, 1}), 0);
  EXPECT_EQ(enter("CU", "", {1}), 0);

  auto sub_bits = [&](std::string_view phase, i64 s) {
    const i64 sub = w[rec_of(phase) + phw::kSublattices];
    return w[sub + 3 * s - 1];
  };
  auto bits_of = [](std::vector<i64> bits) {
    i64 word = 0;
    for (const i64 b : bits) setb(b, &word);
    return word;
  };
  EXPECT_EQ(sub_bits("IONIC_LIQ", 1), bits_of({2, 3}));
  EXPECT_EQ(sub_bits("IONIC_LIQ", 2), bits_of({1, 3}));
  EXPECT_EQ(sub_bits("ION1", 1), bits_of({1, 2, 3}));
  for (i64 s = 1; s <= 3; ++s) EXPECT_EQ(sub_bits("SIGMA", s), bits_of({3}));
  EXPECT_EQ(sub_bits("FCC_A1", 1), 0);

  const i64 sigma = rec_of("SIGMA");
  const i64 sub = w[sigma + phw::kSublattices];
  EXPECT_EQ(w[sub], 3);
  EXPECT_DOUBLE_EQ(loadr(sub + 10, w), 30.0);
  EXPECT_DOUBLE_EQ(loadr(sub + 11, w), 8.0);
  EXPECT_DOUBLE_EQ(loadr(sub + 13, w), 18.0);
  EXPECT_EQ(w[sigma + phw::kSets], 1);
  EXPECT_EQ(w[sigma + phw::kExcessModel], 1);
  EXPECT_EQ(w[sigma + phw::kEndMembers], 0);

  // One sublattice: bit 1; the aqueous phase gets bit 15 instead.
  EXPECT_TRUE(phase_bit(rec_of("CU"), 1));
  EXPECT_FALSE(phase_bit(rec_of("FCC_A1"), 1));
  EXPECT_TRUE(phase_bit(rec_of("AQUEOUS"), 15));
  EXPECT_FALSE(phase_bit(rec_of("AQUEOUS"), 1));
}

TEST_F(Phases, AqueousExcessModel) {
  sg594.aqueous_model = 10;
  EXPECT_EQ(enter("AQ1", "A", {1}), 0);
  sg594.aqueous_model = 9;
  EXPECT_EQ(enter("AQ2", "A", {1}), 0);
  EXPECT_EQ(enter("OTHER", "", {1}), 0);
  sg594.aqueous_model = 0;
  EXPECT_EQ(enter("AQ3", "A", {1}), 0);
  EXPECT_EQ(w[rec_of("AQ1") + phw::kExcessModel], 10);
  EXPECT_EQ(w[rec_of("AQ2") + phw::kExcessModel], 9);
  EXPECT_EQ(w[rec_of("OTHER") + phw::kExcessModel], 1);
  EXPECT_EQ(w[rec_of("AQ3") + phw::kExcessModel], 1);
}

TEST_F(Constituents, SortedListsAndEndMembers) {
  ions();
  const i64 fcc = phase("FCC_A1", "", {1, 1}, "FE CR ; VA C");
  EXPECT_EQ(names(fcc, 1), (std::vector<std::string>{"CR", "FE"}));
  EXPECT_EQ(names(fcc, 2), (std::vector<std::string>{"C", "VA"}));
  EXPECT_EQ(end_members(fcc), (std::vector<std::string>{"CR:C", "FE:C", "CR:VA", "FE:VA"}));
  const i64 sub = w[fcc + phw::kSublattices];
  EXPECT_EQ(w[sub + 1], 2);
  EXPECT_EQ(w[sub + 4], 2);
  EXPECT_EQ(w[fcc + phw::kIndependent], 2);
  EXPECT_TRUE(phase_bit(fcc, 11));  // no constituents to be added later
  EXPECT_EQ(w[rezh::kChangeFlag], 5);
  for (const i64 c : list(fcc, 1)) EXPECT_DOUBLE_EQ(fraction(c), 1.0);

  // One sublattice with one constituent keeps bit 1; a second sublattice
  // receiving two new constituents clears bits 1 and 15.
  const i64 cu = phase("CU", "", {1}, "FE");
  EXPECT_TRUE(phase_bit(cu, 1));
  EXPECT_FALSE(phase_bit(fcc, 1));
}

TEST_F(Constituents, LaterSublatticesClearBits1And15) {
  // An aqueous phase of two sublattices starts with bit 15; it goes when a
  // later sublattice receives two new constituents or its last answer is
  // charged, not for answers on the first sublattice.
  ions();
  struct Case {
    const char* name;
    const char* answers;
    bool keeps;
  };
  const std::vector<Case> cases = {
      {"AQ1", "FE ; C O", false},
      {"AQ2", "FE ; C", true},
      {"AQ3", "FE CR ; C", true},
      {"AQ4", "FE ; O-2", false},
  };
  for (const Case& c : cases) {
    const i64 rec = phase(c.name, "A", {1, 1}, c.answers);
    EXPECT_EQ(phase_bit(rec, 15), c.keeps) << c.name;
  }
}

TEST_F(Constituents, DialogueMessagesAndSemicolon) {
  ions();
  ASSERT_EQ(enter("FCC_A1", "", {1, 1}), 0);
  std::string line = "XX FE; ; VA VA ; Y N";
  i64 pos = 0;
  gsphcl(line, pos, "fcc_a1", 1, w);
  ASSERT_EQ(code(), 0) << message();
  const i64 fcc = rec_of("FCC_A1");
  // "FE;" enters FE and ends the sublattice; the lone ";" that follows
  // ends sublattice 2 before it has a constituent, so it is asked again.
  EXPECT_EQ(names(fcc, 1), (std::vector<std::string>{"FE"}));
  EXPECT_EQ(names(fcc, 2), (std::vector<std::string>{"VA"}));
  EXPECT_FALSE(phase_bit(fcc, 11));  // constituents may be added later
  const std::string out = output();
  EXPECT_NE(out.find("CONSTITUENTS IN SUBLATTICE"), std::string::npos);
  EXPECT_NE(out.find("NO SUCH SPECIES, PLEASE REENTER"), std::string::npos);
  EXPECT_NE(out.find("CONSTITUENT ALREADY ENTERED VA"), std::string::npos);
  EXPECT_NE(out.find("THERE MUST BE AT LEAST ONE CONSTITUENT"), std::string::npos);
}

TEST_F(Constituents, UnknownPhase) {
  std::string line = "FE ; N N";
  i64 pos = 0;
  gsphcl(line, pos, "NOSUCH", 0, w);
  EXPECT_EQ(code(), 1020);
}

TEST_F(Constituents, IonicLiquid) {
  ions();
  ASSERT_EQ(enter("IONIC_LIQ", "Y", {1, 1}), 0);
  constituents("IONIC_LIQ", "NA+1 O-2 CA+2 ; C VA CA+2 O-2 ; N N");
  ASSERT_EQ(code(), 0) << message();
  const i64 rec = rec_of("IONIC_LIQ");
  EXPECT_EQ(names(rec, 1), (std::vector<std::string>{"CA+2", "NA+1"}));
  EXPECT_EQ(names(rec, 2), (std::vector<std::string>{"O-2", "VA", "C"}));
  EXPECT_EQ(end_members(rec),
            (std::vector<std::string>{"CA+2:O-2", "NA+1:O-2", "CA+2:VA", "NA+1:VA", "CA+2:C"}));
  const std::string out = output();
  // O-2 on the first sublattice and CA+2 on the second are refused.
  std::size_t at = out.find("Constituent with wrong charge, please reenter");
  ASSERT_NE(at, std::string::npos);
  EXPECT_NE(out.find("Constituent with wrong charge, please reenter", at + 1), std::string::npos);
}

TEST_F(Constituents, LaterConstituentsAddOnlyNewEndMembers) {
  ions();
  ASSERT_EQ(enter("SPINEL", "", {1, 1}), 0);
  constituents("SPINEL", "FE NA ; C O ; Y N");
  ASSERT_EQ(code(), 0);
  const i64 rec = rec_of("SPINEL");
  std::vector<i64> before;
  for (i64 em = w[rec + phw::kEndMembers]; em > 0; em = w[em]) before.push_back(em);
  ASSERT_EQ(before.size(), 4u);

  constituents("SPINEL", "CR ; O ; N N");
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(end_members(rec),
            (std::vector<std::string>{"CR:C", "FE:C", "NA:C", "CR:O", "FE:O", "NA:O"}));
  std::vector<i64> after;
  for (i64 em = w[rec + phw::kEndMembers]; em > 0; em = w[em]) after.push_back(em);
  EXPECT_EQ(after[1], before[0]);
  EXPECT_EQ(after[2], before[1]);
  EXPECT_EQ(after[4], before[2]);
  EXPECT_EQ(after[5], before[3]);
  EXPECT_EQ(w[w[rec + phw::kSublattices] + 1], 3);
  EXPECT_EQ(w[rec + phw::kIndependent], 3);
}

TEST_F(Constituents, NewRecordHasAFractionForEverySet) {
  ions();
  const i64 rec = phase("FCC_A1", "", {1, 1}, "FE ; VA");
  // A phase with two composition sets (as after a new set was created)
  // takes constituent records of six words.
  w[rec + phw::kSets] = 2;
  const i64 sub = w[rec + phw::kSublattices];
  i64 count = 0;
  gzfrnn(sub + 1, species_index("CR"), count, w);
  ASSERT_EQ(code(), 0);
  EXPECT_EQ(count, 1);
  const i64 cr = list(rec, 1).front();
  // The first free word after the new record lies beyond its sixth word.
  i64 next = 0;
  for (i64 k = 0; k < 100 && next <= cr; ++k) wtake(next, 2, w);
  ASSERT_EQ(code(), 0);
  EXPECT_GT(next, cr + 5);
  EXPECT_DOUBLE_EQ(fraction(cr, 1), 1.0);
  EXPECT_DOUBLE_EQ(fraction(cr, 2), 1.0);

  // gzfrnq reports a species already listed.
  i64 flag = 0;
  gzfrnq(sub + 1, species_index("FE"), count, flag, w);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(count, 1);
  // gzfrnq inserts a new species at its sorted place (C before CR) with the
  // flag 0 and leaves the count alone: only gzfrnn counts.
  flag = 7;
  gzfrnq(sub + 1, species_index("C"), count, flag, w);
  ASSERT_EQ(code(), 0);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(names(rec, 1), (std::vector<std::string>{"C", "CR", "FE"}));
}

TEST_F(Constituents, NegativeIndependentCountIsKept) {
  // A negative word 7 stays unless the phase has no independent fraction.
  ions();
  const i64 one = phase("ONE", "", {1, 1}, "FE ; VA");
  const i64 two = phase("TWO", "", {1, 1}, "FE CR ; VA");
  for (const i64 rec : {one, two}) {
    w[rec + phw::kIndependent] = -3;
    gzphds(rec, w);
    ASSERT_EQ(code(), 0);
  }
  EXPECT_EQ(w[one + phw::kIndependent], 0);
  EXPECT_EQ(w[two + phw::kIndependent], -3);
}

TEST_F(Constituents, EmptySublattice) {
  ASSERT_EQ(enter("FCC_A1", "", {1, 1}), 0);
  gzphds(rec_of("FCC_A1"), w);
  EXPECT_EQ(code(), 1238);
  EXPECT_EQ(message(), "A SUBLATTICE HAVE NO CONSTITUENTS");
}

TEST_F(Constituents, InputThatRunsDryEndsTheDialogue) {
  element("FE");
  ASSERT_EQ(enter("FCC_A1", "", {1, 1}), 0);
  // Every question reads the exhausted input; the dialogue must end.
  constituents("FCC_A1", "");
  EXPECT_EQ(code(), 1238);
  reserr();
  EXPECT_EQ(w[rec_of("FCC_A1") + phw::kEndMembers], 0);
}

TEST_F(Constituents, LimitOfOneCall) {
  // 5,000 species; one call takes at most 4,999 of them.
  element("FE");
  std::string line;
  for (i64 i = 0; i < kMaxPhaseConstituents; ++i) {
    const std::string name = concat({"S", std::to_string(100000 + i)});
    species(name, {"FE"}, {static_cast<double>(1 + i)});
    line += name + " ";
  }
  ASSERT_EQ(code(), 0);
  ASSERT_EQ(enter("BIG", "", {1}), 0);
  constituents("BIG", line + "; N N");
  // The error is reported at once and cleared at the end of the sublattice.
  EXPECT_EQ(code(), 0);
  EXPECT_NE(output().find("NO MORE CONSTITUENTS ALLOWED"), std::string::npos);
  const i64 rec = rec_of("BIG");
  EXPECT_EQ(w[w[rec + phw::kSublattices] + 1], kMaxPhaseConstituents - 1);
  EXPECT_EQ(islask[kMaxPhaseConstituents - 1], species_index("S104998"));
  EXPECT_EQ(trim_blanks(dslask[kMaxPhaseConstituents - 1]), "S104998");
}

TEST_F(Constituents, ParameterListing) {
  ions();
  ASSERT_EQ(enter("FCC_A1", "", {1, 1}), 0);
  constituents("FCC_A1", "CR FE ; VA ; N Y");
  ASSERT_EQ(code(), 0) << message();
  const std::string out = output();
  for (const char* name : {"G(FCC_A1,CR:VA;0)", "G(FCC_A1,FE:VA;0)", "G(FCC_A1,CR,FE:VA;0)"}) {
    EXPECT_NE(out.find(name), std::string::npos) << name;
  }
  // FE interacts with nothing after it on its own sublattice.
  EXPECT_EQ(out.find("G(FCC_A1,FE,CR"), std::string::npos);
}

TEST_F(Suspension, ElementsSuspendSpeciesAndPhases) {
  ions();
  const i64 fcc = phase("FCC_A1", "", {1, 1}, "FE ; C VA");
  const i64 cem = phase("CEMENTITE", "", {3, 1}, "FE ; C");
  const i64 phases = nph(w);
  const i64 species = nsp(w);
  const i64 c_index = element_index("C");

  // Suspending the element lets the suspension spread, with its lines.
  gsxsts(c_index, 1, 6, w);
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(nsp(w), species - 1);
  EXPECT_TRUE(gstssp(2, species_index("FE"), w) == false);
  // Cementite lost its only carbon; FCC keeps the vacancy, whose fraction
  // becomes 1 (the vacancy's pseudo-element does not suspend its species).
  EXPECT_TRUE(phase_bit(cem, 2) && phase_bit(cem, 4));
  EXPECT_FALSE(phase_bit(fcc, 2));
  EXPECT_EQ(nph(w), phases - 1);
  const std::vector<i64> sub2 = list(fcc, 2);
  EXPECT_DOUBLE_EQ(fraction(sub2[0]), 0.0);
  EXPECT_DOUBLE_EQ(fraction(sub2[1]), 1.0);
  std::string out = output();
  EXPECT_NE(out.find(" SPECIES " + fixed_width("C", 24) + " SUSPENDED"), std::string::npos);
  EXPECT_NE(out.find(" PHASE   " + fixed_width("CEMENTITE", 24) + " SUSPENDED"), std::string::npos);

  // Entering the element again restores it and brings everything back.
  i64 el = 0;
  i64 sp = 0;
  gselnw("C", el, sp, w);
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(nsp(w), species);
  EXPECT_FALSE(phase_bit(cem, 2) || phase_bit(cem, 4));
  EXPECT_EQ(nph(w), phases);
  gzsure(2, 6, w);
  EXPECT_EQ(code(), 0);
}

TEST_F(Suspension, IllegalModeChangesNothing) {
  ions();
  const i64 cem = phase("CEMENTITE", "", {3, 1}, "FE ; C");
  const i64 word = w[cem + phw::kBits];
  gzsure(3, 6, w);
  EXPECT_EQ(code(), 1220);
  EXPECT_EQ(message(), "ILLEGAL PARAMETER VALUE");
  EXPECT_EQ(w[cem + phw::kBits], word);
}

TEST_F(Suspension, ChargedPhasesAreHidden) {
  ions();
  const i64 neutral = phase("CAO", "I", {1, 1}, "CA+2 ; O-2");
  const i64 charged = phase("CANA", "I", {1, 1}, "CA+2 ; NA+1");
  const i64 phases = nph(w);
  gzscph(w);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_FALSE(phase_bit(neutral, 2));
  EXPECT_TRUE(phase_bit(charged, 2) && phase_bit(charged, 3));
  EXPECT_EQ(nph(w), phases - 1);
  EXPECT_NE(output().find("Suspending CANA as it has net charge"), std::string::npos);
}

TEST(SortLsub, KeysAndNamesTogether) {
  i64 keys[] = {3, 1, 2, 1};
  std::string names[] = {"C", "A", "B", "Z"};
  sortlsub(keys, 4, names, 2);
  EXPECT_EQ(keys[0], 1);
  EXPECT_EQ(keys[1], 1);
  EXPECT_EQ(keys[2], 2);
  EXPECT_EQ(keys[3], 3);
  EXPECT_EQ(names[2], "B ");
  EXPECT_EQ(names[3], "C ");
  EXPECT_TRUE((names[0] == "A " && names[1] == "Z ") || (names[0] == "Z " && names[1] == "A "));
}

}  // namespace
}  // namespace vn::testing
