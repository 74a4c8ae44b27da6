// The result store: stored equilibria and their lists.
#include <gtest/gtest.h>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "zuvo/stepmap/stepmap_fixture.hpp"

namespace vn::testing {
namespace {

class ResultStore : public StepMapTest {
 protected:
  i64 head() { return z[eq() + eqw::kStoreSlot]; }
  i64 first(i64 list) { return z[head() + savedh::first(list) - 1]; }
  // Sequence numbers of the records of a list.
  std::vector<i64> numbers(i64 list) {
    std::vector<i64> n;
    for (i64 r = first(list); r > 0; r = rword(z, r, stored::kNext)) n.push_back(rword(z, r, stored::kNumber));
    return n;
  }
};

TEST_F(ResultStore, LoadGivesBackEveryStoredWordBitForBit) {
  const i64 liquid = record("LIQUID");
  const i64 fcc = record("FCC_A1");
  ASSERT_GT(liquid, 0);
  ASSERT_GT(fcc, 0);
  const std::vector<i64> before = state_words();
  qsseql(2, 1, z, w);
  ASSERT_EQ(code(), 0) << message();
  scramble();
  i64 number = 0;
  i64 position = 0;
  qstloa(2, number, position, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_GT(position, 0);
  EXPECT_EQ(number, 1);  // the direction code
  EXPECT_EQ(state_words(), before);
  EXPECT_DOUBLE_EQ(value("T"), 1500.0);
}

TEST_F(ResultStore, SuspendedPhaseKeepsThreeWordsAndStaysSuspended) {
  z[record("LIQUID") + zpw::kStatus] = kStatusSuspended;
  qsseql(2, 0, z, w);
  ASSERT_EQ(code(), 0) << message();
  const i64 r = first(2);
  i64 entry = 0;
  for (i64 e = rword(z, r, stored::kFirstPhase); e > 0; e = rword(z, e, sphase::kNext)) {
    if (rword(z, e, sphase::kPhase) == phase_index("LIQUID")) entry = e;
  }
  ASSERT_GT(entry, 0);
  EXPECT_EQ(rword(z, entry, sphase::kStatus), kStatusSuspended);
  for (const i64 k : {sphase::kConstitution, sphase::kAmount, sphase::kDrivingForce}) {
    EXPECT_EQ(rword(z, entry, k), 0) << k;
  }
  scramble();
  i64 number = 0;
  i64 position = 0;
  qstloa(2, number, position, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(status("LIQUID"), kStatusSuspended);
}

TEST_F(ResultStore, StartPointWithoutAxesOwnsTwoArraysAndDeletionFreesEveryWord) {
  qschsp(z, w);
  const i64 free_before = free_words(z);
  qsseql(3, -1, z, w);
  ASSERT_EQ(code(), 0) << message();
  const i64 r = first(3);
  EXPECT_EQ(rword(z, r, stored::kKind), 3);
  EXPECT_EQ(rword(z, r, stored::kAxisCount), 0);
  EXPECT_GT(rword(z, r, stored::kAxisFlags), 0);
  EXPECT_GT(rword(z, r, stored::kAxisValues), 0);
  EXPECT_EQ(rword(z, r, stored::kDirection), -1);
  EXPECT_LT(free_words(z), free_before);
  qstdel(3, 0, z);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(first(3), 0);
  EXPECT_EQ(free_words(z), free_before);
}

TEST_F(ResultStore, StartPointKeepsAndRestoresItsAxes) {
  const i64 t = set_axis(1, condition_record(1), 1000, 2000, 10, 1500, 1);
  const i64 unset = set_axis(2, 0, 0, 1, 0.1, 0.5, 1);
  (void)unset;
  qsseql(3, 2, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(rword(z, first(3), stored::kAxisCount), 1);
  z[t + axw::kDirection] = -1;
  storr(t + axw::kValue, z, 1234.0);
  i64 number = 0;
  i64 position = 0;
  qstloa(3, number, position, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(number, 2);
  EXPECT_EQ(z[t + axw::kDirection], 1);
  EXPECT_EQ(loadr(t + axw::kValue, z), 1500.0);
}

TEST_F(ResultStore, ListNumbersDeletionAndLoadingByNumber) {
  for (const i64 direction : {1, 2, 3}) qbseql(2, direction, z, w);
  qstdel(2, 2, z);
  qbseql(2, 4, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(numbers(2), (std::vector<i64>{1, 3, 4}));

  i64 number = 0;
  i64 position = 0;
  qstloa(2, number, position, z, w);
  EXPECT_EQ(number, 4);
  EXPECT_GT(position, 0);
  number = 2;
  qstloa(2, number, position, z, w);
  EXPECT_EQ(position, 0);
  number = 0;
  qstloa(5, number, position, z, w);
  EXPECT_EQ(position, 0);

  qstdel(2, -1, z);
  EXPECT_TRUE(numbers(2).empty());
  qbseql(2, 0, z, w);
  EXPECT_EQ(numbers(2), (std::vector<i64>{1}));
  qbsseql(3, 1, 7, z, w);
  EXPECT_EQ(rword(z, first(3), stored::kNode), 7);

  qssteq(z, w);
  qstdel(-1, 0, z);
  EXPECT_TRUE(numbers(2).empty());
  EXPECT_TRUE(numbers(3).empty());
  EXPECT_GT(first(1), 0);
  qsloeq(z, w);
  EXPECT_EQ(code(), 0) << message();
}

TEST_F(ResultStore, SavedCopyIsReplacedAndMissingCopyIsAnError) {
  qsloeq(z, w);
  EXPECT_EQ(code(), 1634);
  reserr();
  qssteq(z, w);
  storr(record("FCC_A1") + zpw::kAmount, z, 0.123);
  const std::vector<i64> second = state_words();
  qssteq(z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(rword(z, first(1), stored::kNext), 0);
  scramble();
  qsloeq(z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(state_words(), second);
}

TEST_F(ResultStore, MissingCompositionSetIsCreatedFromTheStoredRecord) {
  i64 set = 2;
  newcs(phase_index("FCC_A1"), set, w);
  qnewpb(eq(), z, w);
  ASSERT_EQ(code(), 0) << message();
  Ws s = new_store(20000);
  i64 link = 0;
  qsstor(1, link, 0, s, z, w);
  ASSERT_EQ(code(), 0) << message();

  // The set goes again, from the system and from the equilibrium.
  const i64 fcc2 = record("FCC_A1", 2);
  i64 before = eq() + eqw::kPhases;
  while (z[before] != fcc2) before = z[before];
  z[before] = z[fcc2];
  delcs(phase_index("FCC_A1"), w);
  ASSERT_EQ(code(), 0) << message();
  ASSERT_EQ(nocs(phase_index("FCC_A1"), w), 1);
  ASSERT_EQ(record("FCC_A1", 2), 0);
  reserr();
  UnitCapture out(output_unit());
  qsload(link, s, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(count_of(out.text(), " The composition set FCC_A1#2 created from the store file"), 1u);
  EXPECT_GT(record("FCC_A1", 2), 0);
  EXPECT_EQ(nocs(phase_index("FCC_A1"), w), 2);
}

TEST_F(ResultStore, RecordThatDoesNotFitTheSystemChangesNothing) {
  Ws s = new_store(20000);
  i64 link = 0;
  qsstor(1, link, 0, s, z, w);
  ASSERT_EQ(code(), 0) << message();
  const std::vector<i64> now = state_words();
  ++rword(s, link, stored::kPotentialCount);
  qsload(link, s, z, w);
  EXPECT_EQ(code(), 7561);
  reserr();
  --rword(s, link, stored::kPotentialCount);
  // One constitution array claims a site fraction more than its phase has.
  const i64 e = rword(s, link, stored::kFirstPhase);
  i64 a = rword(s, e, sphase::kConstitution);
  for (i64 x = e; a == 0 && x > 0; x = rword(s, x, sphase::kNext)) a = rword(s, x, sphase::kConstitution);
  ASSERT_GT(a, 0);
  --s[a];
  qsload(link, s, z, w);
  EXPECT_EQ(code(), 7561);
  reserr();
  ++s[a];
  // A composition set that cannot exist.
  const i64 set = rword(s, e, sphase::kSet);
  rword(s, e, sphase::kSet) = 12;
  qsload(link, s, z, w);
  EXPECT_EQ(code(), 7562);
  reserr();
  rword(s, e, sphase::kSet) = set;
  qsload(2, s, z, w);
  EXPECT_EQ(code(), 7560);
  reserr();
  qsload(19999, s, z, w);
  EXPECT_EQ(code(), 7560);
  reserr();
  EXPECT_EQ(state_words(), now);
}

TEST_F(ResultStore, PointCountOfAStoreAndTheDiagramKind) {
  Ws s = new_store(20000);
  EXPECT_EQ(get_no_of_equilibria_in_iwsw(s), 0);
  qdtyp.kind = 1;
  for (const i64 c : {0, -1, -1, 0, -1}) qbsave(0, c, z, w, s);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(get_no_of_equilibria_in_iwsw(s), 3);
  EXPECT_EQ(s[storeh::kDiagramKind], -2);
  set_axis(1, condition_record(1), 1000, 2000, 10, 1500, 1);
  const i64 point = rword(s, s[storeh::kFirstRegion], region::kFirstPoint);
  qbldt(point, s, z, w);
  EXPECT_EQ(z[z[eq() + eqw::kAxes] + axl::kDiagramKind], 1);
}

TEST_F(ResultStore, OnePhaseIsRestoredWithoutItsStatus) {
  Ws s = new_store(20000);
  i64 link = 0;
  qsstor(1, link, 0, s, z, w);
  s[100] = link;  // the store word that follows position 99
  const i64 fcc = record("FCC_A1");
  const i64 amount = z[fcc + zpw::kAmount];
  storr(fcc + zpw::kAmount, z, 0.5);
  z[fcc + zpw::kStatus] = kStatusFixed;
  qsl1p(99, fcc, s, z, w);
  EXPECT_EQ(z[fcc + zpw::kAmount], amount);
  EXPECT_EQ(z[fcc + zpw::kStatus], kStatusFixed);
  s[100] = 0;
  UnitCapture out(output_unit());
  qsl1p(99, fcc, s, z, w);
  EXPECT_TRUE(has(out.text(), " NO SUCH PHASE, QSL1P"));
}

TEST_F(ResultStore, ShortListingOfTheEquilibrium) {
  UnitCapture out(57);
  qbxl(57, 0, z, w);
  qbxl(57, 10, z, w);
  const std::string text = out.text();
  EXPECT_TRUE(has(text, " T=" + fmt_e(1500.0, 12, 5, 1))) << text;
  EXPECT_TRUE(has(text, " H="));
  EXPECT_TRUE(has(text, "  NI" + std::string(22, ' ') + " N="));
  EXPECT_TRUE(has(text, " X=" + fmt_e(0.3, 13, 5, 1)));
  EXPECT_TRUE(has(text, " W="));
}

TEST_F(ResultStore, RecalculationFromNewStartValuesListsTheStablePhases) {
  i64 nph = 0;
  std::vector<i64> list(10, 0);
  qbcdc(nph, list.data(), z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(nph, 2);
  EXPECT_EQ(std::vector<i64>(list.begin(), list.begin() + 2),
            (std::vector<i64>{z[eq() + eqw::kPhases], z[z[eq() + eqw::kPhases]]}));
  EXPECT_NEAR(value("X(NI)"), 0.3, 1e-9);
}

}  // namespace
}  // namespace vn::testing
