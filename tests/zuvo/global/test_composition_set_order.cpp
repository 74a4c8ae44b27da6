// Composition sets by major constituents: scores against the default
// constitutions, exchanges of stable sets, sets created for a constitution
// that matches no default, and the two small helpers of stepping and the
// search.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid_fixture.hpp"

namespace vn::testing {
namespace {

class CompositionSets : public GridTest {
 protected:
  // Marks the species (one name per sublattice, "" for none) as the major
  // constituents of composition set `set`.
  void majors(i64 rec, i64 set, const std::vector<std::string>& species) {
    for (std::size_t s = 0; s < species.size(); ++s) {
      for (const i64 c : list(rec, static_cast<i64>(s) + 1)) {
        if (trim_blanks(loadc(24, w.at(w[c + 1]))) == species[s]) {
          setb(set, w.at(c + 3));
        } else {
          clrb(set, w.at(c + 3));
        }
      }
    }
  }
  // Adds composition sets up to `n` with their phase records.
  void sets(std::string_view name, i64 n) {
    while (nocs(index_of(name), w) < n) {
      i64 set = 0;
      newcs(index_of(name), set, w);
      ASSERT_EQ(code(), 0) << message();
    }
    qnewpb(eq(), z, w);
    ASSERT_EQ(code(), 0) << message();
  }
  void status(std::string_view name, i64 set, i64 st) {
    native_qphsts(index_of(name), set, st, 1.0, z, w);
    ASSERT_EQ(code(), 0) << message();
  }
  std::array<i64, kMostCompositionSets> statuses(std::vector<i64> given) {
    std::array<i64, kMostCompositionSets> s{};
    s.fill(-99);
    for (std::size_t k = 0; k < given.size(); ++k) s[k] = given[k];
    return s;
  }
  // Defaults worked out on a copy: they overwrite the set's fractions.
  DefaultConstitutions defaults(i64 phase, i64 n) {
    std::vector<i64> copy(w.data(), w.data() + kWords);
    const Ws scratch(copy.data());
    DefaultConstitutions d;
    d.places = 20;
    d.v.assign(static_cast<std::size_t>(d.places * kMostCompositionSets), 0.0);
    for (i64 j = 1; j <= n; ++j) {
      i64 set = j;
      native_gsdyf(phase, set, d.row(j), scratch);
    }
    return d;
  }
  SetScores scores(i64 phase, i64 set, i64 n, const std::array<i64, kMostCompositionSets>& st) {
    SetScores s{};
    compare_major_constituents(defaults(phase, n), phase, set, kMostCompositionSets, st.data(), w,
                               s);
    return s;
  }
};

TEST_F(CompositionSets, OneSublatticeScoresTwoForEverySet) {
  phase_rec("LIQ", {1.0}, "CR FE NI");
  read_system();
  sets("LIQ", 3);
  const i64 rec = rec_of("LIQ");
  majors(rec, 2, {"CR"});
  fractions(rec, {0.1, 0.8, 0.1}, 1);
  const SetScores s = scores(index_of("LIQ"), 1, 3, statuses({1, 0, 2}));
  EXPECT_EQ(s, (SetScores{2, 2, -1, -1, -1, -1, -1, -1, -1}));
}

TEST_F(CompositionSets, OrderedSetAgainstDisorderedDefaultScoresZero) {
  const i64 rec = phase_rec("ORD", {1.0, 1.0}, "FE NI ; FE NI");
  read_system();
  sets("ORD", 2);
  majors(rec, 1, {"FE", "NI"});
  majors(rec, 2, {"FE", "FE"});
  fractions(rec, {0.95, 0.05, 0.05, 0.95}, 1);
  const SetScores s = scores(index_of("ORD"), 1, 2, statuses({1, 0}));
  EXPECT_EQ(s[0], 2);
  EXPECT_EQ(s[1], 0);
}

TEST_F(CompositionSets, BorderlineWithoutMajorOnSublatticeTwo) {
  for (const char* name : {"TRI", "IONIC_LIQ"}) {
    SCOPED_TRACE(name);
    const i64 rec = phase_rec(name, {1.0, 1.0, 1.0}, "FE NI ; FE NI ; CR NI");
    read_system();
    majors(rec, 1, {"FE", "", "CR"});
    // The same constituents above 0.1 on sublattices 1 and 2, ordered.
    fractions(rec, {0.7, 0.3, 0.4, 0.6, 0.8, 0.2}, 1);
    const SetScores s = scores(index_of(name), 1, 1, statuses({1}));
    EXPECT_EQ(s[0], std::string(name) == "IONIC_LIQ" ? 1 : 0);
    // Not borderline: the constituents' count as usual.
    fractions(rec, {0.95, 0.05, 0.05, 0.95, 0.8, 0.2}, 1);
    EXPECT_EQ(scores(index_of(name), 1, 1, statuses({1}))[0],
              std::string(name) == "IONIC_LIQ" ? 3 : 2);
  }
}

// FCC with a metallic default (FE, VA) in set 1 and a carbide default
// (CR, C) in set 2.
class TwoDefaults : public CompositionSets {
 protected:
  void SetUp() override {
    CompositionSets::SetUp();
    element("C");
    gsxsts(0, 1, 0, w);
    rec_ = phase_rec("FCC", {1.0, 1.0}, "CR FE ; C VA");
    read_system();
    sets("FCC", 2);
    majors(rec_, 1, {"FE", "VA"});
    majors(rec_, 2, {"CR", "C"});
    // Places: CR FE ; C VA.
    put(carbide_, 1);
    put(metal_, 2);
  }
  // Fractions of a set in the Gibbs energy system and its phase record.
  void put(const std::vector<double>& y, i64 set) {
    fractions(rec_, y, set);
    qtrany(record("FCC", set), z, w);
  }
  std::vector<double> set_fractions(i64 set) {
    std::vector<double> y;
    for (const i64 s : {1, 2}) {
      for (const i64 c : list(rec_, s)) y.push_back(fraction(c, set));
    }
    return y;
  }
  i64 rec_ = 0;
  const std::vector<double> carbide_ = {0.95, 0.05, 0.9, 0.1};
  const std::vector<double> metal_ = {0.02, 0.98, 0.03, 0.97};
};

TEST_F(TwoDefaults, StableSetsMatchingEachOthersDefaultsAreExchanged) {
  std::vector<i64> saved(zwords(), 0);
  std::copy_n(z.data(), saved.size(), saved.data());
  status("FCC", 1, 1);
  status("FCC", 2, 1);
  order_by_major_constituents(Ws(saved.data()), Ws(), z, w, kFalse);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(set_fractions(1), metal_);
  EXPECT_EQ(set_fractions(2), carbide_);
  // Now every constitution is in its own set: nothing moves.
  order_by_major_constituents(Ws(saved.data()), Ws(), z, w, kFalse);
  EXPECT_EQ(set_fractions(1), metal_);
}

TEST_F(TwoDefaults, ASingleStableSetMovesToTheSetItMatches) {
  std::vector<i64> saved(zwords(), 0);
  std::copy_n(z.data(), saved.size(), saved.data());
  status("FCC", 1, 1);
  order_by_major_constituents(Ws(saved.data()), Ws(), z, w, kFalse);
  EXPECT_EQ(set_fractions(1), metal_);
  EXPECT_EQ(set_fractions(2), carbide_);
  i64 st = 0;
  getphstat(index_of("FCC"), 2, st, z);
  EXPECT_EQ(st, 1);
}

TEST_F(TwoDefaults, ASetIsCreatedForAConstitutionWithoutMatch) {
  sets("FCC", 8);
  for (i64 s = 3; s <= 8; ++s) majors(rec_, s, {"FE", "VA"});
  for (i64 s = 1; s <= 7; ++s) status("FCC", s, 1);
  put(carbide_, 8);
  majors(rec_, 2, {"FE", "VA"});
  i64 loc = record("FCC", 8);
  check_phase_to_be_added(loc, kFalse, kTrue, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(nocs(index_of("FCC"), w), 9);
  EXPECT_EQ(loc, record("FCC", 9));
  EXPECT_EQ(set_fractions(9), carbide_);
  // The new set's majors are its constituents above 0.1.
  EXPECT_TRUE(testb(9, w.at(list(rec_, 1)[0] + 3)));
  EXPECT_FALSE(testb(9, w.at(list(rec_, 1)[1] + 3)));

  // With nine sets, all taking part, nothing is created and nothing moves.
  for (i64 s = 8; s <= 9; ++s) status("FCC", s, 1);
  loc = record("FCC", 8);
  const i64 given = loc;
  check_phase_to_be_added(loc, kFalse, kTrue, z, w);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(nocs(index_of("FCC"), w), 9);
  EXPECT_EQ(loc, given);
}

TEST_F(TwoDefaults, AFreeSetWithTheBestScoreReceivesTheConstitution) {
  status("FCC", 1, 1);
  status("FCC", 2, 0);
  put(metal_, 2);
  // Set 1 holds a carbide constitution that the free set 2 matches.
  put(carbide_, 1);
  i64 loc = record("FCC", 1);
  check_phase_to_be_added(loc, kFalse, kFalse, z, w);
  EXPECT_EQ(loc, record("FCC", 2));
  EXPECT_EQ(set_fractions(2), carbide_);
  EXPECT_EQ(set_fractions(1), metal_);
}

TEST_F(TwoDefaults, SetOfStatusThreeAndPhasesTakingPart) {
  phase_rec("LIQ", {1.0}, "CR FE");
  read_system();
  sets("FCC", 3);
  i64 loc = record("FCC", 1);
  switch_irema(loc, z);
  EXPECT_EQ(loc, record("FCC", 1));
  z[record("FCC", 3) + zpw::kStatus] = 3;
  switch_irema(loc, z);
  EXPECT_EQ(loc, record("FCC", 3));

  i64 n = 0;
  nophases(n, z);
  EXPECT_EQ(n, 2);
  for (i64 s = 1; s <= 3; ++s) status("FCC", s, -3);
  nophases(n, z);
  EXPECT_EQ(n, 1);
}

}  // namespace
}  // namespace vn::testing
