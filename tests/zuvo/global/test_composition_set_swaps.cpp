// The order of composition sets by their constitutions: which records
// exchange their contents, the record held by the caller, and the cases
// left alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid_fixture.hpp"

namespace vn::testing {
namespace {

// Two sets of FCC (CR,FE)(C,VA), whose vacancy fraction decides the place
// of a constitution, and LIQ (CR,FE,NI) with one set behind it in the list
// unless FCC's records are moved to the end.
class SetOrder : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    element("C");
    gsxsts(0, 1, 0, w);
    phase_rec("FCC", {1.0, 1.0}, "CR FE ; C VA");
    phase_rec("LIQ", {1.0}, "CR FE NI");
    read_system();
    i64 set = 0;
    newcs(index_of("FCC"), set, w);
    ASSERT_EQ(code(), 0) << message();
    qnewpb(eq(), z, w);
    ASSERT_EQ(code(), 0) << message();
    ASSERT_EQ(z[record("FCC")], record("FCC", 2));
    ASSERT_EQ(z[record("FCC", 2)], record("LIQ"));
  }
  // Status, amount, driving force and vacancy fraction of a set.
  void fcc(i64 set, i64 status, double amount, double vacancies) {
    fractions(rec_of("FCC"), {0.5, 0.5, 1.0 - vacancies, vacancies}, set);
    native_qphsts(index_of("FCC"), set, status, amount, z, w);
    ASSERT_EQ(code(), 0) << message();
    const i64 r = record("FCC", set);
    storr(r + zpw::kDrivingForce, z, amount - 10.0);
    qtrany(r, z, w);
    ASSERT_EQ(code(), 0) << message();
  }
  struct Contents {
    i64 status;
    double amount, force, vacancies;
    bool operator==(const Contents&) const = default;
  };
  // A record's contents; its vacancy fraction as the Gibbs energy system
  // holds it and as the record holds it must agree.
  Contents contents(i64 set) {
    const i64 r = record("FCC", set);
    std::vector<double> y(4, 0.0);
    i64 n = 0;
    gsphgy(index_of("FCC"), set, n, y.data(), w);
    EXPECT_EQ(loadr(r + zpw::kFirstFraction + 3, z), y[3]);
    return {z[r + zpw::kStatus], loadr(r + zpw::kAmount, z), loadr(r + zpw::kDrivingForce, z),
            y[3]};
  }
  // FCC's records moved behind LIQ's, at the end of the list.
  void fcc_last() {
    const i64 f1 = record("FCC", 1);
    const i64 f2 = record("FCC", 2);
    i64 before = eq() + eqw::kPhases;
    while (z[before] != f1) before = z[before];
    z[before] = z[f2];
    i64 last = before;
    while (z[last] > 0) last = z[last];
    z[last] = f1;
    z[f2] = 0;
  }
  i64 order(i64 held) {
    qbsacs(held, z, w);
    EXPECT_EQ(code(), 0) << message();
    return held;
  }
  void expect_swapped(const Contents& one, const Contents& two) {
    EXPECT_EQ(contents(1), two);
    EXPECT_EQ(contents(2), one);
    EXPECT_EQ(z[record("FCC", 1) + zpw::kSet], 1);
    EXPECT_EQ(z[record("FCC", 2) + zpw::kSet], 2);
  }
};

TEST_F(SetOrder, AConstitutionThatBelongsInSetOneMovesThere) {
  // Set 2 with its deciding fraction above 0.8: to set 1, whether set 1
  // is entered (it then makes way) or not; the held record follows.
  for (const i64 first_status : {1, 0}) {
    SCOPED_TRACE(first_status);
    fcc(1, first_status, first_status * 0.3, 0.5);
    fcc(2, 1, 0.7, 0.95);
    const Contents one = contents(1);
    const Contents two = contents(2);
    EXPECT_EQ(order(record("FCC", 2)), record("FCC", 1));
    expect_swapped(one, two);
  }
}

TEST_F(SetOrder, AnEnteredSetOneMakesWayForOneNotEntered) {
  for (const bool last : {false, true}) {
    SCOPED_TRACE(last);
    fcc(1, 1, 0.3, 0.5);
    fcc(2, 0, 0.0, 0.2);
    if (last) fcc_last();
    const Contents one = contents(1);
    const Contents two = contents(2);
    EXPECT_EQ(order(record("LIQ")), record("LIQ"));
    expect_swapped(one, two);
  }
}

TEST_F(SetOrder, WithBothEnteredSetOneSwapsOnlyWhenAnotherPhaseFollows) {
  fcc(1, 1, 0.3, 0.5);
  fcc(2, 1, 0.7, 0.2);
  Contents one = contents(1);
  Contents two = contents(2);
  order(0);
  expect_swapped(one, two);

  fcc_last();
  one = contents(1);
  two = contents(2);
  order(0);
  EXPECT_EQ(contents(1), one);
  EXPECT_EQ(contents(2), two);
}

TEST_F(SetOrder, NothingChangesWhenSwitchedOffOrForASingleSet) {
  fcc(1, 1, 0.3, 0.5);
  fcc(2, 1, 0.7, 0.95);
  const Contents one = contents(1);
  setb(1, z.at(r3h::kOptions));
  EXPECT_EQ(order(record("FCC", 2)), record("FCC", 2));
  EXPECT_EQ(contents(1), one);
  clrb(1, z.at(r3h::kOptions));

  // LIQ has one set: its record and constitution stay whatever they hold.
  fcc(1, 0, 0.0, 0.5);
  fcc(2, 0, 0.0, 0.5);
  const i64 liq = record("LIQ");
  fractions(rec_of("LIQ"), {0.2, 0.3, 0.5});
  native_qphsts(index_of("LIQ"), 1, 1, 0.5, z, w);
  storr(liq + zpw::kDrivingForce, z, 1.5);
  qtrany(liq, z, w);
  const std::vector<i64> before(z.at(liq), z.at(liq) + zpw::kFirstFraction + 3);
  order(0);
  EXPECT_EQ(std::vector<i64>(z.at(liq), z.at(liq) + zpw::kFirstFraction + 3), before);
}

}  // namespace
}  // namespace vn::testing
