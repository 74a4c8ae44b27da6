// Model parameters: identifiers and property types, the order predicates,
// and the records under which a parameter is stored (end member,
// interaction tree, property record), with completion, reordering, the
// ionic liquid, wildcards, the errors, and a saved and re-read workspace.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "rez/phase_fixture.hpp"

namespace vn::testing {
namespace {

// One call of the parameter store and what it gave back.
struct Param {
  // Blank-padded by put to 8 characters, and phase to 24. The call may write both back: L becomes
  // G for an end member, and the abbreviation FCC becomes FCC_A1.
  std::string ident;
  std::string phase;
  // Names and interacting constituents are in/out: the call completes them, writes abbreviations
  // in full and may move a name from one list to the other while sorting.
  std::vector<std::string> names;
  // Sublattice of each interacting constituent, counted from 1 and kept in step with inter. Its
  // size also serves as the count of interacting constituents.
  std::vector<i64> subl;
  std::vector<std::string> inter;
  i64 degree = 0;
  // Filled by the call.
  i64 n = 0;
  // Workspace position of the function word for the requested degree, not of the property record.
  // It is 0 when nothing was found or the call failed.
  i64 result = 0;
  // The two factors that belong to the identifier, such as 8.31451 and rus(w) for G, or 1.0 and
  // 1.0 for TC.
  double values[2] = {0.0, 0.0};

  // Reads n entries, not names.size() as it was before the call, because completion can raise n:
  // FE alone comes back as FE, VA with n = 2.
  std::vector<std::string> trimmed_names() const { return trimmed(names, n); }
  std::vector<std::string> trimmed_inter() const {
    return trimmed(inter, static_cast<i64>(subl.size()));
  }
  static std::vector<std::string> trimmed(const std::vector<std::string>& v, i64 count) {
    std::vector<std::string> out;
    for (i64 k = 0; k < count; ++k) out.emplace_back(trim_blanks(v[static_cast<std::size_t>(k)]));
    return out;
  }
};

// Chooses the entry point in put: gsphp1 for kConsole, gsphpd for kDatabase. The tests rely on
// their differences, for instance that only the former fills in a missing VA.
enum class Via { kConsole, kDatabase };

class Parameters : public PhaseTest {
 protected:
  // The fixture is set up first. The current error unit is remembered before it is replaced, so
  // that TearDown can put it back and the setting does not leak into later tests.
  void SetUp() override {
    PhaseTest::SetUp();
    saved_error_unit_ = error_unit();
    set_error_unit(6);
  }
  void TearDown() override {
    set_error_unit(saved_error_unit_);
    PhaseTest::TearDown();
  }

  // Stores (or looks up) a parameter; the error code is left in code().
  Param put(std::string ident, std::string phase, std::vector<std::string> names,
            std::vector<i64> subl = {}, std::vector<std::string> inter = {}, i64 degree = 0,
            i64 mode = 2, Via via = Via::kConsole) {
    // Modes as the tests exercise them: 0 looks up without creating a parameter, 1 stores and
    // raises the change counter, 2 stores without raising it, and 3 stores but refuses abbreviated
    // species names.
    Param p;
    p.ident = fixed_width(ident, 8);
    p.phase = fixed_width(phase, 24);
    for (const std::string& s : names) p.names.push_back(fixed_width(s, 24));
    for (const std::string& s : inter) p.inter.push_back(fixed_width(s, 24));
    p.subl = subl;
    p.degree = degree;
    p.n = static_cast<i64>(p.names.size());
    const i64 m = static_cast<i64>(p.subl.size());
    // Clears an error left by an earlier call, so that code() afterwards speaks of this call
    // alone. Tests that call the store directly have to do this themselves.
    reserr();
    if (via == Via::kConsole) {
      gsphp1(mode, p.result, p.values, p.ident, p.phase, p.n, p.names, m, p.subl, p.inter,
             degree, w);
    } else {
      gsphpd(mode, p.result, p.values, p.ident, p.phase, p.n, p.names, m, p.subl, p.inter,
             degree, w);
    }
    return p;
  }

  // A phase whose constitution stays open for later constituents.
  i64 open_phase(std::string_view name, const std::vector<double>& sites,
                 std::string_view answers) {
    EXPECT_EQ(enter(name, "", sites), 0);
    constituents(name, std::string(answers) + " ; Y N");
    EXPECT_EQ(code(), 0) << message();
    return rec_of(name);
  }

  // The end-member record of a phase whose constituents have the names.
  i64 end_member(i64 phase_rec, const std::vector<std::string>& names) {
    // The phase record points to its sublattice record, whose first word is the number of
    // sublattices. The caller must give one name for each of them.
    const i64 n = w[w[phase_rec + phw::kSublattices]];
    // End members form a linked list: word 0 of a record is the next record and 0 ends the list.
    for (i64 em = w[phase_rec + phw::kEndMembers]; em > 0; em = w[em]) {
      bool same = true;
      // The constituent of sublattice s is in word 2 + s, so sublattice 1 is read from em + 3.
      // Names are compared trimmed and in full; an abbreviation does not match.
      for (i64 s = 1; s <= n; ++s) same = same && constituent_name(w[em + 2 + s]) == names[s - 1];
      if (same) return em;
    }
    return 0;
  }
  std::string constituent_name(i64 c) {
    // Tested before the sign check, so that the wildcard gives "*" whatever the value of its
    // marker.
    if (c == kWildcardRecord) return "*";
    if (c <= 0) return "";
    // Word 1 of a constituent record leads to the record that starts with the 24-character name.
    return std::string(trim_blanks(loadc(24, w.at(w[c + 1]))));
  }
  i64 count_end_members(i64 phase_rec) {
    // Walks the whole list, so wildcard end members are counted along with the ordinary ones.
    i64 k = 0;
    for (i64 em = w[phase_rec + phw::kEndMembers]; em > 0; em = w[em]) ++k;
    return k;
  }
  // Property records of a list, as (type, degree) pairs in list order.
  std::vector<std::pair<i64, i64>> properties(i64 head_word) {
    // head_word is the position of the word that holds the first record, not the record itself.
    // This lets the same walk serve end members and interaction records.
    std::vector<std::pair<i64, i64>> out;
    for (i64 p = w[head_word]; p > 0; p = w[p]) out.emplace_back(w[p + 1], w[p + 2]);
    return out;
  }
  // The property record whose function word of degree d is `result`.
  i64 property_of(i64 result, i64 d) { return result - prw::kFunctions - d; }

  // Elements FE, CR, NI, C and the phases LIQUID (CR,FE,NI) and FCC_A1
  // (CR,FE,NI)(VA).
  void steels() {
    // C is entered as an element but put in neither phase, which gives the tests a known species
    // that is not a constituent.
    for (const char* e : {"FE", "CR", "NI", "C"}) element(e);
    phase("LIQUID", "L", {1.0}, "CR FE NI");
    phase("FCC_A1", "", {1.0, 1.0}, "CR FE NI ; VA");
  }

  i64 saved_error_unit_ = 6;
};

TEST_F(Parameters, IdentifiersGiveTheirPropertyTypes) {
  struct Case {
    const char* ident;
    i64 type;
  };
  // Several spellings share a type: lower case counts as upper case (l is L), BM and BMAGN both
  // give 3, and the part after & in DQ&FE leaves the type at 2.
  for (const Case& c : std::vector<Case>{{"G", 1},
                                         {"L", 1},
                                         {"l", 1},
                                         {"TC", 2},
                                         {"BM", 3},
                                         {"BMAGN", 3},
                                         {"MQ", 2},
                                         {"DQ&FE", 2},
                                         {"OQ", 2},
                                         {"MF", 3},
                                         {"DF", 3},
                                         {"OF", 3},
                                         {"THETA", 4},
                                         {"V0", 5},
                                         {"VA", 6},
                                         {"VC", 7},
                                         {"GD", 9},
                                         {"SIGM", 19},
                                         {"LNTHETA3", 24},
                                         {"THETAF5", 31},
                                         {"PLYV", 32}}) {
    i64 type = 0;
    double values[2] = {0.0, 0.0};
    gzidtp(c.ident, type, values, w);
    EXPECT_EQ(code(), 0) << c.ident;
    EXPECT_EQ(type, c.type) << c.ident;
  }
  double values[2] = {0.0, 0.0};
  i64 type = 0;
  // The factors depend on the identifier, so G and TC are asked for in turn with the same array;
  // the second call must overwrite both values of the first.
  gzidtp("G", type, values, w);
  EXPECT_DOUBLE_EQ(values[0], 8.31451);
  EXPECT_DOUBLE_EQ(values[1], rus(w));
  gzidtp("TC", type, values, w);
  EXPECT_DOUBLE_EQ(values[0], 1.0);
  EXPECT_DOUBLE_EQ(values[1], 1.0);

  // Unknown and ambiguous identifiers.
  for (const char* bad : {"XYZ", "V", "LX"}) {
    gzidtp(bad, type, values, w);
    EXPECT_EQ(code(), 1237) << bad;
    // The error names the routine that raised it, and the message quotes at most two characters of
    // the identifier: XYZ is reported as XY, V as V.
    EXPECT_EQ(std::string(trim_blanks(fel2.name)), "GZIDTP");
    EXPECT_EQ(message(), "UNKNOWN IDENTIFIER: " + std::string(bad).substr(0, 2)) << bad;
  }
  // A pending error is cleared first.
  st2err(1, "X", "Y");
  gzidtp("G", type, values, w);
  EXPECT_EQ(code(), 0);
}

TEST_F(Parameters, PropertyTypePredicates) {
  // Runs over every type from 1 to 32, so that a type wrongly added to or dropped from either
  // predicate shows up. Types 21 and 32 lie next to the excluded group 22 to 31 and are still
  // supported.
  for (i64 t = 1; t <= 32; ++t) {
    EXPECT_EQ(isextensiveproperty(t), t == 1 || t == 5 || t == 7) << t;
    const bool left_out = t == 19 || t == 20 || (t >= 22 && t <= 31);
    EXPECT_EQ(is_parameter_supported_in_duz5(t), !left_out) << t;
  }
}

TEST_F(Parameters, ConstituentOrderOfFourSublatticeEndMembers) {
  for (const char* e : {"FE", "CR", "NI"}) element(e);
  // Equal site numbers and the same constituents on all four sublattices, so that permuted end
  // members such as ABAC and ACAB differ only in order.
  const i64 ph = phase("F4", "", {0.25, 0.25, 0.25, 0.25}, "CR FE NI ; CR FE NI ; CR FE NI ; CR FE NI");
  // Constituent records of sublattice s by letter: A = CR < B = FE < C = NI.
  auto c = [&](i64 s, char letter) { return list(ph, s)[static_cast<std::size_t>(letter - 'A')]; };
  i64 em = 0;
  // A loose record that is never linked into the phase. Seven words are enough: three leading
  // words and four constituents, the last at em + 2 + 4. Each case overwrites the same four.
  wtake(em, 7, w);
  auto set = [&](const char* four) {
    for (i64 s = 1; s <= 4; ++s) {
      w[em + 2 + s] = four[s - 1] == '*' ? kWildcardRecord : c(s, four[s - 1]);
    }
  };
  struct Case {
    const char* four;
    bool f;
    bool b;
  };
  // The rows fit two rules. For f all four letters must not decrease, so ABAC fails at B, A. For b
  // each half must be in order and the first half must not come after the second: ABAC passes as
  // AB before AC, ACAB fails as AC after AB. The wildcard sorts last, so *C breaks both.
  for (const Case& k : std::vector<Case>{{"ABAC", false, true},
                                         {"ACAB", false, false},
                                         {"AABC", true, true},
                                         {"AAAA", true, true},
                                         {"BAAC", false, false},
                                         {"ABBA", false, false},
                                         {"ABCC", true, true},
                                         {"AB*C", false, false}}) {
    set(k.four);
    EXPECT_EQ(ginorder_f(em, w), k.f) << k.four;
    EXPECT_EQ(ginorder_b(em, w), k.b) << k.four;
  }
  EXPECT_TRUE(ginorder(c(1, 'A'), c(2, 'B'), w));
  // Equal species on different sublattices are in order although their constituent records differ,
  // so the comparison goes by species and not by record number.
  EXPECT_TRUE(ginorder(c(1, 'B'), c(2, 'B'), w));
  EXPECT_FALSE(ginorder(c(1, 'C'), c(2, 'B'), w));
  // Any constituent may stand before the wildcard, even the last one. A zero record, tried next,
  // is never in order.
  EXPECT_TRUE(ginorder(c(1, 'C'), kWildcardRecord, w));
  EXPECT_FALSE(ginorder(0, c(1, 'C'), w));
}

TEST_F(Parameters, EndMemberIsCompletedFromSingleConstituentSublattices) {
  steels();
  const i64 fcc = rec_of("FCC_A1");
  Param p = put("G", "FCC", {"FE"});
  ASSERT_EQ(code(), 0) << message();
  // One name was given and two come back: sublattice 2 holds only VA, so there is no choice to
  // make.
  EXPECT_EQ(p.n, 2);
  EXPECT_EQ(p.trimmed_names(), (std::vector<std::string>{"FE", "VA"}));
  EXPECT_EQ(p.phase, fixed_width("FCC_A1", 24));
  const i64 em = end_member(fcc, {"FE", "VA"});
  ASSERT_GT(em, 0);
  ASSERT_GT(p.result, 0);
  // Stepping back from the function word: with the functions starting at word 4, degree 0 lies at
  // record + 4, and that offset is taken off again.
  const i64 prop = property_of(p.result, 0);
  EXPECT_EQ(w[em + emw::kProperties], prop);
  EXPECT_EQ(properties(em + emw::kProperties), (std::vector<std::pair<i64, i64>>{{1, 0}}));
  EXPECT_EQ(w[prop + prw::kStatus], 0);
  // Storing a parameter only reserves its function word; 0 means that no function has been
  // attached yet.
  EXPECT_EQ(w[p.result], 0);
  EXPECT_DOUBLE_EQ(p.values[0], 8.31451);

  // Found again, by the full name, in look-up mode and through the
  // database entry.
  EXPECT_EQ(put("G", "FCC_A1", {"FE", "VA"}, {}, {}, 0, 0).result, p.result);
  // The same position has to come back each time. A second record for the same type would also
  // show in the size checked below.
  EXPECT_EQ(put("G", "FCC_A1", {"FE", "VA"}, {}, {}, 0, 3, Via::kDatabase).result, p.result);
  EXPECT_EQ(properties(em + emw::kProperties).size(), 1U);

  // The database entry completes nothing.
  Param d = put("G", "FCC_A1", {"FE"}, {}, {}, 0, 3, Via::kDatabase);
  EXPECT_EQ(code(), 1233);
  EXPECT_EQ(d.result, 0);

  // A second sublattice with two constituents cannot be completed.
  phase("BCC_A2", "", {1.0, 3.0}, "CR FE ; C VA");
  // Here FE could go with C or with VA, so the call refuses instead of picking one, and result
  // stays 0.
  Param b = put("G", "BCC_A2", {"FE"});
  EXPECT_EQ(code(), 1233);
  EXPECT_EQ(message(), "WRONG NUMBER OF SUBLATTICES");
  EXPECT_EQ(std::string(trim_blanks(fel2.name)), "GSPHP1");
  EXPECT_EQ(b.result, 0);
}

TEST_F(Parameters, CompletionKeepsTheNamesGiven) {
  for (const char* e : {"FE", "CR"}) element(e);
  const i64 ph = phase("CRVA", "", {1.0, 1.0}, "CR ; VA");
  // FE is no constituent: it must not be taken for the only one there.
  put("G", "CRVA", {"FE"});
  EXPECT_EQ(code(), 1244);
  EXPECT_EQ(message(), "SPECIE NO CONSTITUENT IN PHASE");
  // The refused call must not have left a property record on CR:VA, the end member it would have
  // hit by mistake.
  EXPECT_EQ(properties(end_member(ph, {"CR", "VA"}) + emw::kProperties).size(), 0U);
  // The constituent itself, abbreviated, is completed and written in full.
  Param p = put("G", "CRVA", {"C"});
  // The name C can stand for CR here because this test, unlike steels, enters no element C that it
  // would match exactly.
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(p.trimmed_names(), (std::vector<std::string>{"CR", "VA"}));
}

TEST_F(Parameters, InteractionsAreOrderedAndStoredInTheTree) {
  steels();
  const i64 liq = rec_of("LIQUID");
  // Bit 1 is set while the phase counts as simple. It is read before the first interaction is
  // stored, because that clears it.
  EXPECT_TRUE(phase_bit(liq, 1));
  Param p = put("L", "LIQUID", {"FE"}, {1}, {"CR"}, 0);
  ASSERT_EQ(code(), 0) << message();
  // FE was given as the end member and CR as interacting, but CR sorts before FE, so the two
  // change places and the parameter hangs under the CR end member.
  EXPECT_EQ(p.trimmed_names(), (std::vector<std::string>{"CR"}));
  EXPECT_EQ(p.trimmed_inter(), (std::vector<std::string>{"FE"}));
  EXPECT_EQ(p.ident, fixed_width("L", 8));  // kept with an interacting constituent
  EXPECT_FALSE(phase_bit(liq, 1));          // an interaction makes the phase non-simple

  const i64 em = end_member(liq, {"CR"});
  const i64 level1 = w[em + emw::kInteractions];
  ASSERT_GT(level1, 0);
  EXPECT_EQ(constituent_name(w[level1 + irw::kConstituent]), "FE");
  EXPECT_EQ(w[level1 + irw::kSublattice], 1);
  EXPECT_EQ(w[level1 + irw::kNext], 0);
  EXPECT_EQ(properties(level1 + irw::kProperties), (std::vector<std::pair<i64, i64>>{{1, 0}}));
  EXPECT_EQ(property_of(p.result, 0), w[level1 + irw::kProperties]);
  EXPECT_EQ(properties(em + emw::kProperties).size(), 0U);  // no G of CR made

  // The same interaction named the other way round is the same parameter.
  EXPECT_EQ(put("G", "LIQUID", {"CR"}, {1}, {"FE"}, 0, 0).result, p.result);

  // A ternary interaction goes one level deeper; a second binary at the
  // first level follows the first one.
  Param t = put("L", "LIQUID", {"NI"}, {1, 1}, {"FE", "CR"}, 1);
  // Of NI, FE and CR the first in order, CR, becomes the end member. FE is already there at the
  // first level, so only NI is added, below it.
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(t.trimmed_names(), (std::vector<std::string>{"CR"}));
  EXPECT_EQ(t.trimmed_inter(), (std::vector<std::string>{"FE", "NI"}));
  const i64 level2 = w[level1 + irw::kNextLevel];
  ASSERT_GT(level2, 0);
  EXPECT_EQ(constituent_name(w[level2 + irw::kConstituent]), "NI");
  // This parameter has degree 1, so one more word is stepped back than for degree 0 to reach the
  // record.
  EXPECT_EQ(property_of(t.result, 1), w[level2 + irw::kProperties]);
  // CR with NI shares the CR end member with CR-FE. It becomes a sibling reached through kNext,
  // separate from the NI one level below FE.
  put("L", "LIQUID", {"CR"}, {1}, {"NI"}, 0);
  ASSERT_EQ(code(), 0);
  EXPECT_EQ(constituent_name(w[w[level1 + irw::kNext] + irw::kConstituent]), "NI");

  // Interactions on two sublattices: the level is ordered by sublattice.
  phase("B2", "", {0.5, 0.5}, "CR FE ; FE VA");
  const i64 b2 = rec_of("B2");
  // Sublattice 2 is stored before sublattice 1 on purpose: the list must end up in sublattice
  // order and not in order of creation.
  Param s2 = put("L", "B2", {"CR", "FE"}, {2}, {"VA"}, 0);
  ASSERT_EQ(code(), 0) << message();
  Param s1 = put("L", "B2", {"CR", "FE"}, {1}, {"FE"}, 0);
  ASSERT_EQ(code(), 0) << message();
  const i64 em2 = end_member(b2, {"CR", "FE"});
  const i64 first = w[em2 + emw::kInteractions];
  EXPECT_EQ(w[first + irw::kSublattice], 1);
  EXPECT_EQ(w[w[first] + irw::kSublattice], 2);
  // Constituents given sublattice 2 first come back sorted by sublattice.
  Param both = put("L", "B2", {"CR", "FE"}, {2, 1}, {"VA", "FE"}, 0);
  ASSERT_EQ(code(), 0) << message();
  // The sort moves pairs, not single entries: (2, VA), (1, FE) becomes (1, FE), (2, VA).
  EXPECT_EQ(both.subl, (std::vector<i64>{1, 2}));
  EXPECT_EQ(both.trimmed_inter(), (std::vector<std::string>{"FE", "VA"}));
  // An interaction on both sublattices at once is a parameter of its own, apart from the two
  // single ones.
  EXPECT_NE(both.result, s1.result);
  EXPECT_NE(both.result, s2.result);
  // A failure after the sort still leaves every name beside its sublattice.
  Param bad = put("L", "B2", {"CR", "FE"}, {2, 1}, {"VA", "XX"}, 0);
  // XX is rejected as unknown, yet the lists come back as (1, XX), (2, VA). A caller that reports
  // the names can still trust the pairing.
  EXPECT_EQ(code(), 1240);
  EXPECT_EQ(bad.subl, (std::vector<i64>{1, 2}));
  EXPECT_EQ(bad.trimmed_inter(), (std::vector<std::string>{"XX", "VA"}));
}

TEST_F(Parameters, EndMemberParameterComesBackAsG) {
  steels();
  // L and G share type 1. Without an interacting constituent the call rewrites L to G, and a
  // look-up as G then finds the same word.
  Param p = put("L", "LIQUID", {"FE"});
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(p.ident, fixed_width("G", 8));
  EXPECT_EQ(put("G", "LIQUID", {"FE"}, {}, {}, 0, 0).result, p.result);
  EXPECT_EQ(w[property_of(p.result, 0) + prw::kType], 1);
}

TEST_F(Parameters, LookUpCreatesNothingAndHigherDegreesEnlargeTheRecord) {
  steels();
  const i64 liq = rec_of("LIQUID");
  const i64 em = end_member(liq, {"CR"});
  // A missing parameter is not an error in look-up mode: result is 0 and the code stays 0, so
  // callers must test result.
  EXPECT_EQ(put("G", "LIQUID", {"CR"}, {}, {}, 0, 0).result, 0);
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(w[em + emw::kProperties], 0);
  EXPECT_EQ(put("L", "LIQUID", {"CR"}, {1}, {"FE"}, 0, 0).result, 0);
  EXPECT_EQ(w[em + emw::kInteractions], 0);

  Param p0 = put("L", "LIQUID", {"CR"}, {1}, {"FE"}, 0);
  ASSERT_GT(p0.result, 0);
  // A marker that shows whether the function reference survives when the record is enlarged below.
  w[p0.result] = 4242;  // stands for the function of degree 0
  const i64 level1 = w[em + emw::kInteractions];
  EXPECT_EQ(put("L", "LIQUID", {"CR"}, {1}, {"FE"}, 2, 0).result, 0);  // degree not held
  EXPECT_EQ(w[w[level1 + irw::kProperties] + prw::kDegree], 0);

  const i64 counter = w[rezh::kChangeCounter];
  // Degree 2 does not fit the record made for degree 0, so the record has to grow and its old
  // function word has to be carried over.
  Param p2 = put("L", "LIQUID", {"CR"}, {1}, {"FE"}, 2, 1);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(w[rezh::kChangeCounter], counter + 1);  // mode 1 marks the change
  // Read again from the interaction record, since an enlarged record may lie elsewhere; p0.result
  // must not be used from here on.
  const i64 prop = w[level1 + irw::kProperties];
  // Function words start at word 4, one for each degree: degree 0 at prop + 4, degree 1 at prop +
  // 5, degree 2 at prop + 6. Degree 1 was never given and reads 0.
  EXPECT_EQ(p2.result, prop + 4 + 2);
  EXPECT_EQ(w[prop + prw::kDegree], 2);
  EXPECT_EQ(w[prop + prw::kType], 1);
  EXPECT_EQ(w[prop + 4], 4242);
  EXPECT_EQ(w[prop + 5], 0);
  // Lower degrees are found in the enlarged record; mode 2 marks nothing.
  EXPECT_EQ(put("L", "LIQUID", {"CR"}, {1}, {"FE"}, 1, 2).result, prop + 5);
  EXPECT_EQ(put("L", "LIQUID", {"CR"}, {1}, {"FE"}, 0, 0).result, prop + 4);
  EXPECT_EQ(w[rezh::kChangeCounter], counter + 1);

  // A second property of the same interaction follows the first.
  Param v = put("V0", "LIQUID", {"CR"}, {1}, {"FE"}, 0);
  ASSERT_EQ(code(), 0);
  // Each property type has its own record with its own highest degree: type 1 keeps degree 2 while
  // the new V0, type 5, starts at 0.
  EXPECT_EQ(properties(level1 + irw::kProperties),
            (std::vector<std::pair<i64, i64>>{{1, 2}, {5, 0}}));
  EXPECT_EQ(v.values[0], 1.0);
}

TEST_F(Parameters, HigherOrderInteractionsAreLimited) {
  steels();
  // With two interacting constituents on one sublattice, degrees 0, 1 and 2 are accepted and 3 is
  // not.
  for (i64 d = 0; d <= 2; ++d) {
    put("L", "LIQUID", {"CR"}, {1, 1}, {"FE", "NI"}, d);
    EXPECT_EQ(code(), 0) << d;
  }
  // Refused although the interaction records exist by now.
  Param p = put("L", "LIQUID", {"CR"}, {1, 1}, {"FE", "NI"}, 3);
  EXPECT_EQ(code(), 1243);
  EXPECT_EQ(message(), "ILLEGAL COMPOSITION DEPENDENCE");
  EXPECT_EQ(p.result, 0);

  element("MN");
  phase("LIQ4", "L", {1.0}, "CR FE MN NI");
  // Three interacting constituents on one sublattice allow degree 0 only. Degree 1 is tried before
  // and after degree 0 is stored, so that existing records cannot let it through.
  put("L", "LIQ4", {"CR"}, {1, 1, 1}, {"FE", "MN", "NI"}, 1);
  EXPECT_EQ(code(), 1243);
  put("L", "LIQ4", {"CR"}, {1, 1, 1}, {"FE", "MN", "NI"}, 0);
  EXPECT_EQ(code(), 0) << message();
  put("L", "LIQ4", {"CR"}, {1, 1, 1}, {"FE", "MN", "NI"}, 1);
  EXPECT_EQ(code(), 1243);
  // Two interacting constituents on two sublattices may have any degree.
  put("L", "FCC_A1", {"CR", "VA"}, {1}, {"FE"}, 9);
  // Degree 9 is the highest accepted; the Errors test has 10 refused with 1236.
  EXPECT_EQ(code(), 0) << message();
}

TEST_F(Parameters, WildcardEndMembers) {
  steels();
  const i64 fcc = rec_of("FCC_A1");
  // Counted first, because storing a wildcard parameter is expected to add exactly one end member,
  // and looking it up again none.
  const i64 before = count_end_members(fcc);
  Param p = put("G", "FCC_A1", {"*", "VA"});
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(p.trimmed_names(), (std::vector<std::string>{"*", "VA"}));
  EXPECT_EQ(count_end_members(fcc), before + 1);
  const i64 em = end_member(fcc, {"*", "VA"});
  ASSERT_GT(em, 0);
  EXPECT_EQ(w[em], 0);  // appended at the end of the list
  EXPECT_EQ(w[em + emw::kFirstConstituent], kWildcardRecord);
  EXPECT_EQ(property_of(p.result, 0), w[em + emw::kProperties]);
  EXPECT_EQ(put("G", "FCC_A1", {"*", "VA"}, {}, {}, 0, 0).result, p.result);
  EXPECT_EQ(count_end_members(fcc), before + 1);

  // A wildcard with too few names stands for every sublattice.
  Param all = put("G", "FCC_A1", {"*"}, {}, {}, 0, 3, Via::kDatabase);
  ASSERT_EQ(code(), 0) << message();
  // The database entry refuses FE alone with 1233, but a lone wildcard is spread over both
  // sublattices, so n goes from 1 to 2.
  EXPECT_EQ(all.n, 2);
  EXPECT_EQ(all.trimmed_names(), (std::vector<std::string>{"*", "*"}));
  EXPECT_GT(end_member(fcc, {"*", "*"}), 0);

  // An interaction with anything: "*" is taken as the interacting one.
  Param any = put("L", "LIQUID", {"*"}, {1}, {"FE"}, 0);
  ASSERT_EQ(code(), 0) << message();
  // The wildcard sorts after every constituent, so FE and * change places and the interaction
  // hangs under the FE end member.
  EXPECT_EQ(any.trimmed_names(), (std::vector<std::string>{"FE"}));
  EXPECT_EQ(any.trimmed_inter(), (std::vector<std::string>{"*"}));
  const i64 level1 = w[end_member(rec_of("LIQUID"), {"FE"}) + emw::kInteractions];
  EXPECT_EQ(w[level1 + irw::kConstituent], kWildcardRecord);
  // An interaction with the wildcard is limited to degree 0 and to a single interacting
  // constituent; degree 1 here and the second constituent below both give 1242.
  put("L", "LIQUID", {"*"}, {1}, {"FE"}, 1);
  EXPECT_EQ(code(), 1242);
  EXPECT_EQ(message(), "ILLEGAL USE OF * AS CONSTITUENT");
  put("L", "LIQUID", {"*"}, {1, 1}, {"FE", "CR"}, 0);
  EXPECT_EQ(code(), 1242);
}

TEST_F(Parameters, IonicLiquid) {
  ions();
  element("H");
  species("H2O", {"H", "O"}, {2.0, 1.0});
  // CA+2 is the first cation, which matters below: neutral species are stored with that one alone.
  const i64 il = phase("IONLIQ", "Y", {1.0, 1.0}, "CA+2 NA+1 ; O-2 VA H2O");
  Param p = put("G", "IONLIQ", {"H2O"});
  ASSERT_EQ(code(), 0) << message();
  // H2O is moved to sublattice 2 and the first cation is filled in, although sublattice 1 has two
  // constituents and an ordinary phase would be refused.
  EXPECT_EQ(p.n, 2);
  EXPECT_EQ(p.trimmed_names(), (std::vector<std::string>{"CA+2", "H2O"}));
  const i64 em = end_member(il, {"CA+2", "H2O"});
  ASSERT_GT(em, 0);
  EXPECT_EQ(property_of(p.result, 0), w[em + emw::kProperties]);

  // On the anion sublattice the anions come first, then the vacancy.
  Param l = put("L", "IONLIQ", {"CA+2", "H2O"}, {2, 2}, {"VA", "O-2"}, 0);
  ASSERT_EQ(code(), 0) << message();
  // The three species of sublattice 2 were given as H2O, VA, O-2. Sorted they are O-2, VA, H2O, so
  // O-2 becomes part of the end member and the neutral H2O comes last.
  EXPECT_EQ(l.trimmed_names(), (std::vector<std::string>{"CA+2", "O-2"}));
  EXPECT_EQ(l.trimmed_inter(), (std::vector<std::string>{"VA", "H2O"}));

  // A charged species or the vacancy alone is no neutral end member.
  for (const char* bad : {"O-2", "VA"}) {
    put("G", "IONLIQ", {bad});
    EXPECT_EQ(code(), 1233) << bad;
  }
  // A neutral species goes only with the first cation.
  put("G", "IONLIQ", {"NA+1", "H2O"});
  // Both names are constituents in the right places, so the error is about the end member: NA+1
  // with H2O has no record.
  EXPECT_EQ(code(), 1232);
  EXPECT_EQ(message(), "G0 RECORD MISSING");
}

TEST_F(Parameters, ConstituentsAreAddedAtTheirSortedPlace) {
  for (const char* e : {"CR", "FE", "NI"}) element(e);
  const i64 ph = open_phase("OPEN", {1.0, 1.0}, "CR NI ; FE VA");
  const i64 before = count_end_members(ph);
  // FE is a constituent of sublattice 2; as an interacting constituent on
  // sublattice 1 it is added between CR and NI.
  Param p = put("L", "OPEN", {"CR", "VA"}, {1}, {"FE"}, 0);
  ASSERT_EQ(code(), 0) << message();
  // A constituent added at its sorted place keeps the order that the swapping of end member and
  // interacting names depends on.
  EXPECT_EQ(names(ph, 1), (std::vector<std::string>{"CR", "FE", "NI"}));
  // One new constituent on sublattice 1 gives one end member for each of the two constituents of
  // sublattice 2.
  EXPECT_EQ(count_end_members(ph), before + 2);  // FE:FE and FE:VA
  EXPECT_GT(end_member(ph, {"FE", "VA"}), 0);
  EXPECT_EQ(w[w[ph + phw::kSublattices] + 1], 3);  // counted again
  // An end-member constituent added to a later sublattice.
  put("G", "OPEN", {"NI", "NI"}, {}, {}, 0, 0);
  // That call used mode 0. Look-up creates no parameter, but in an open phase it still adds the
  // constituent and its end members.
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(names(ph, 2), (std::vector<std::string>{"FE", "NI", "VA"}));
  EXPECT_GT(end_member(ph, {"NI", "NI"}), 0);

  // A closed phase takes no new constituent.
  const i64 closed = phase("CLOSED", "", {1.0, 1.0}, "CR NI ; FE VA");
  put("G", "CLOSED", {"FE", "VA"});
  EXPECT_EQ(code(), 1231);
  EXPECT_EQ(message(), "ILLEGAL TO ADD CONSTITUENT TO PHASE");
  put("L", "CLOSED", {"CR", "VA"}, {1}, {"FE"}, 0);
  EXPECT_EQ(code(), 1231);
  // Neither refused call may leave a partly added FE behind.
  EXPECT_EQ(names(closed, 1), (std::vector<std::string>{"CR", "NI"}));
}

TEST_F(Parameters, Errors) {
  steels();
  struct Case {
    const char* what;
    std::string ident;
    std::vector<std::string> names;
    std::vector<i64> subl;
    std::vector<std::string> inter;
    i64 degree;
    i64 mode;
    i64 code;
    const char* message;
  };
  // All rows use LIQUID with CR, FE and NI on its one sublattice. C is a species outside the phase
  // and gives 1244, while XX is no species at all and gives 1240. Degrees 10 and -1 share one
  // code.
  const std::vector<Case> cases = {
      {"unknown species", "G", {"XX"}, {}, {}, 0, 2, 1240, "NO SUCH CONSTITUENT"},
      {"unknown interacting", "L", {"FE"}, {1}, {"XX"}, 0, 2, 1240, "NO SUCH CONSTITUENT"},
      {"not in phase", "G", {"C"}, {}, {}, 0, 2, 1244, "SPECIE NO CONSTITUENT IN PHASE"},
      {"same twice", "L", {"FE"}, {1}, {"FE"}, 0, 2, 1241, "SAME SPECIES TWICE"},
      {"negative order", "L", {"FE"}, {1}, {"CR"}, 0, 2, 1235, "NEGATIVE INTERACTION ORDER"},
      {"end member degree", "G", {"FE"}, {}, {}, 1, 2, 1234, "END MEMBERS MUST HAVE DEGREE ZERO"},
      {"internal", "L", {"FE"}, {1}, {"CR"}, 0, -1, 1239, "INTERNAL ERROR 3"},
      {"degree 10", "L", {"FE"}, {1}, {"CR"}, 10, 2, 1236, "TOO LARGE DEGREE"},
      {"negative degree", "L", {"FE"}, {1}, {"CR"}, -1, 2, 1236, "TOO LARGE DEGREE"},
      {"abbreviated", "G", {"F"}, {}, {}, 0, 3, 1215, "SPECIES NAME ABBREVIATED"},
      {"sublattice 2 of 1", "L", {"FE"}, {2}, {"CR"}, 0, 2, 1233, "WRONG NUMBER OF SUBLATTICES"},
      {"too many names", "G", {"FE", "CR"}, {}, {}, 0, 2, 1233, "WRONG NUMBER OF SUBLATTICES"},
      {"identifier", "XY", {"FE"}, {}, {}, 0, 2, 1237, "UNKNOWN IDENTIFIER: XY"},
  };
  for (const Case& c : cases) {
    Param p;
    // put takes the count of interacting constituents from a vector size, which cannot be
    // negative, so this row calls gsphp1 directly with -1.
    if (c.code == 1235) {
      // A negative count of interacting constituents.
      p.ident = fixed_width(c.ident, 8);
      p.phase = fixed_width("LIQUID", 24);
      p.names = {fixed_width("FE", 24)};
      p.n = 1;
      // This branch bypasses put, so the error of the previous row has to be cleared here.
      reserr();
      gsphp1(c.mode, p.result, p.values, p.ident, p.phase, p.n, p.names, -1, p.subl, p.inter,
             c.degree, w);
    } else {
      p = put(c.ident, "LIQUID", c.names, c.subl, c.inter, c.degree, c.mode);
    }
    EXPECT_EQ(code(), c.code) << c.what;
    EXPECT_EQ(message(), c.message) << c.what;
    EXPECT_EQ(p.result, 0) << c.what;
  }
  // The abbreviation is accepted by the other modes.
  EXPECT_EQ(put("G", "LIQUID", {"F"}).trimmed_names(), (std::vector<std::string>{"FE"}));
  // F can only mean FE among the species entered by steels. Mode 3 in the table refused the same
  // abbreviation with 1215.
  EXPECT_EQ(code(), 0);
  put("G", "NOSUCHPHASE", {"FE"});
  EXPECT_EQ(code(), 1020);
  EXPECT_EQ(message(), "NO RECORD WITH THIS NAME: NOSUCHPHASE");
}

TEST_F(Parameters, MagneticWarningAndPhaseBits) {
  steels();
  const i64 liq = rec_of("LIQUID");
  put("TC", "LIQUID", {"FE"}, {}, {}, 0, 3, Via::kDatabase);
  ASSERT_EQ(code(), 0);
  // Has to stand before the BMAGN call, which prints the warning looked for next.
  EXPECT_EQ(output().find("MAGNETIC"), std::string::npos);
  Param p = put("BMAGN", "LIQUID", {"FE"});
  ASSERT_EQ(code(), 0);
  EXPECT_NE(output().find(" *** WARNING, NO MAGNETIC CONTRIBUTION DEFINED\n"), std::string::npos);
  EXPECT_EQ(w[property_of(p.result, 0) + prw::kType], 3);
  // End-member parameters keep a simple phase simple; THETA does not.
  EXPECT_TRUE(phase_bit(liq, 1));
  put("THETA", "LIQUID", {"FE"});
  ASSERT_EQ(code(), 0);
  // Type 4 is enough to clear the bit even without any interaction, while the TC and BMAGN
  // parameters stored above left it set.
  EXPECT_FALSE(phase_bit(liq, 1));
}

TEST_F(Parameters, ByPhaseIndexAndSpeciesIndices) {
  steels();
  const i64 fe = species_index("FE");
  const i64 cr = species_index("CR");
  const i64 va = species_index("VA");
  std::vector<i64> em = {fe, va};
  std::vector<i64> subl = {1};
  std::vector<i64> inter = {cr};
  // A variable and not a literal, because the count is passed like Param::n, which the call can
  // change.
  i64 n = 2;
  i64 result = 0;
  double values[2] = {0.0, 0.0};
  std::string ident = fixed_width("L", 8);
  const i64 fcc = index_of("FCC_A1");
  gsphp2(2, result, values, ident, fcc, n, em, 1, subl, inter, 1, w);
  ASSERT_EQ(code(), 0) << message();
  // The index lists are rewritten in place just as the names are: CR takes the end member place
  // and FE becomes the interacting one.
  EXPECT_EQ(em, (std::vector<i64>{cr, va}));
  EXPECT_EQ(inter, (std::vector<i64>{fe}));
  // Looking the parameter up by names finds the same word, so both entry points share one store.
  EXPECT_EQ(put("L", "FCC_A1", {"CR", "VA"}, {1}, {"FE"}, 1, 0).result, result);

  // Indices that are no species.
  inter = {4711};
  gsphp2(2, result, values, ident, fcc, n, em, 1, subl, inter, 0, w);
  // An unknown index gives 1240 among the interacting constituents but 1244 in the end member,
  // tested next.
  EXPECT_EQ(code(), 1240);
  // gsphp2 is called without put, so the expected error must be cleared before the next call.
  reserr();
  std::vector<i64> bad = {4711, va};
  gsphp2(2, result, values, ident, fcc, n, bad, 0, subl, inter, 0, w);
  EXPECT_EQ(code(), 1244);
}

TEST_F(Parameters, SavedWorkspaceEvaluatesTheSameParameters) {
  steels();
  Param g = put("G", "FCC_A1", {"FE"});
  ASSERT_EQ(code(), 0) << message();
  std::string text = "298.15 -1462.4+8.282*T-1.15*T*LN(T)+6.4E-4*T**2+RTLNP; 1811 Y "
                     "-1713.815+0.94001*T+4.9251E+30*T**(-9); 6000 N";
  // Read position in the text; it is set back to 0 before the second function is read.
  i64 pos = 0;
  gsrnew("*", text, pos, {"T", "P"}, {1.0, 1.0}, rezh::kSymbolTable, g.result, w);
  ASSERT_EQ(code(), 0) << message();
  Param l = put("L", "FCC_A1", {"CR", "VA"}, {1}, {"FE"}, 1);
  ASSERT_EQ(code(), 0) << message();
  std::string ltext = "298.15 +1500-0.6*T; 6000 N";
  pos = 0;
  gsrnew("*", ltext, pos, {"T", "P"}, {1.0, 1.0}, rezh::kSymbolTable, l.result, w);
  ASSERT_EQ(code(), 0) << message();
  // Values from the live workspace, taken before saving, to compare with later. 900 lies below the
  // break at 1811 and 2500 above it, so both ranges of the function are covered.
  const auto g_low = eval(w[g.result], 900.0, 2.0e5);
  const auto g_high = eval(w[g.result], 2500.0);
  const auto l_mid = eval(w[l.result], 1200.0);
  // Guards the comparison at the end, which two all-zero results would also pass.
  EXPECT_NE(g_low[0], 0.0);

  // mkdtemp writes the final name over the X characters, so this must be a writable array and not
  // a pointer to a literal.
  char pattern[] = "/tmp/vnparXXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  const std::string file = dir + "/params.ws";
  wsave(file, 0, w);
  ASSERT_EQ(code(), 0) << message();
  // A separate, zeroed workspace. w2 works on the storage of this vector, which therefore has to
  // outlive it and must not be resized.
  std::vector<i64> other(600'000, 0);
  const Ws w2(other.data());
  wold(file, 600'000, w2);
  std::error_code ignored;
  // Removed before the read is asserted, so that a failed read leaves no directory behind. A
  // failure to remove it is ignored on purpose.
  std::filesystem::remove_all(dir, ignored);
  ASSERT_EQ(code(), 0) << message();

  // Temperature and pressure are put into w2 before the function is selected, because the range
  // that applies depends on T. ref is copied so that selection works on a local variable.
  auto eval2 = [&](i64 ref, double t, double p = 100000.0) {
    const double tp[2] = {t, p};
    puttp(tp, w2);
    i64 f = ref;
    gsrsel(f, w2);
    std::vector<double> out(6, 0.0);
    gzefun(f, -1, 0, tp, out.data(), w2);
    return out;
  };
  // Takes the Param by value, since the call may rewrite names and counts. Mode 0 makes sure that
  // a parameter missing from the file gives 0 and is not created anew.
  auto find2 = [&](Param p) {
    std::vector<i64> subl = p.subl;
    i64 result = 0;
    gsphp1(0, result, p.values, p.ident, p.phase, p.n, p.names,
           static_cast<i64>(p.subl.size()), subl, p.inter, p.degree, w2);
    return result;
  };
  const i64 g2 = find2(g);
  ASSERT_EQ(code(), 0) << message();
  // References are positions in the workspace, so a faithful copy must give the very same number
  // and not merely an equivalent parameter.
  EXPECT_EQ(g2, g.result);
  const i64 l2 = find2(l);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(l2, l.result);
  // Compared for exact equality without a tolerance: the same stored coefficients and the same
  // arithmetic must give the same doubles.
  EXPECT_EQ(eval2(w2[g2], 900.0, 2.0e5), g_low);
  EXPECT_EQ(eval2(w2[g2], 2500.0), g_high);
  EXPECT_EQ(eval2(w2[l2], 1200.0), l_mid);
}

}  // namespace
}  // namespace vn::testing
