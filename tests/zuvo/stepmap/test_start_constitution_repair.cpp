// Repair of unstable composition sets from the default constitutions, the
// exchange of two sets' constitutions, and the small services of the start
// points and the classic step: a phase fixed at half the moles, an axis
// quantity in one phase, the list of put-aside records.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "zuvo/stepmap/map_fixture.hpp"

namespace vn::testing {
namespace {

using RepairLens = Lens;

TEST_F(RepairLens, SetsOfPhasesWithoutAStableSetAreLeftAloneUnlessAsked) {
  ASSERT_EQ(compute(), 0) << message();
  const double xl = tie_line().xl;
  ASSERT_NEAR(value("X(LIQUID,B)"), xl, 1e-6);
  for (const i64 every : {0, 1}) {
    start("LIQUID", 0, 0.0, {0.99, 0.01});
    i64 flag = every;
    qbrsph2(flag, z[r3h::kCurrent], z, w);
    EXPECT_EQ(code(), 0) << message();
    const double y = loadr(record("LIQUID") + zpw::kFirstFraction + 1, z);
    if (every == 0) {
      EXPECT_DOUBLE_EQ(y, 0.01);
    } else {
      // At the tie-line's potentials the liquid settles at its end of the
      // tie-line, where its driving force is zero: nothing to recalculate.
      EXPECT_NEAR(y, xl, 1e-5);
      EXPECT_EQ(flag, 0);
    }
  }
}

TEST_F(RepairLens, SecondStablePhaseFixedAtHalfTheMoles) {
  ASSERT_EQ(compute(), 0) << message();
  ASSERT_EQ(status("SOLID"), 1);
  ASSERT_EQ(status("LIQUID"), 1);
  i64 fixed = 0;
  double amount = 0.0;
  qmbxph1(z[r3h::kCurrent], 1, fixed, amount, z, w);
  ASSERT_EQ(code(), 0) << message();
  // One atom per formula unit in both phases and N = 1 in all.
  EXPECT_EQ(z[fixed + zpw::kStatus], 3);
  EXPECT_NEAR(amount, 0.5, 1e-9);
  EXPECT_NEAR(loadr(fixed + zpw::kAmount, z), 0.5, 1e-9);

  start("LIQUID", 0, 0.0, {0.6, 0.4});
  start("SOLID", 1, 1.0, {0.6, 0.4});
  for (const i64 mode : {0, 1}) {
    fixed = 0;
    qmbxph1(z[r3h::kCurrent], mode, fixed, amount, z, w);
    EXPECT_EQ(fixed, 0);
    EXPECT_EQ(code(), mode == 1 ? 1330 : 0);
    if (mode == 1) {
      EXPECT_EQ(message(), "SINGLE PHASE REGION");
    }
    reserr();
  }
}

// ALPHA alone at X(B) = 0.5, inside its spinodal: set 2 is then given the
// constitution of set 1.
class RepairGap : public Gap {
 protected:
  void SetUp() override {
    Gap::SetUp();
    start("ALPHA", kStatusSuspended, 0.0, {0.5, 0.5}, 2);
    start("ALPHA", 1, 1.0, {0.5, 0.5}, 1);
    ASSERT_EQ(compute(), 0) << message();
    ASSERT_NEAR(value("X(ALPHA#1,B)"), 0.5, 1e-9);
  }
  double fraction_b(i64 set) { return loadr(record("ALPHA", set) + zpw::kFirstFraction + 1, z); }
  i64 coincide() {
    i64 s = 1;
    i64 t = 2;
    i64 result = 0;
    gsscsx(alpha_, s, t, result, w);
    return result;
  }
};

TEST_F(RepairGap, UnstableSetNeverTakesTheConstitutionOfAnother) {
  start("ALPHA", 0, 0.0, {0.5, 0.5}, 2);
  ASSERT_EQ(coincide(), 2);
  i64 flag = 0;
  qbrsph2(flag, z[r3h::kCurrent], z, w);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_NE(coincide(), 2);
  EXPECT_GT(std::fabs(fraction_b(2) - 0.5), 0.3);
  EXPECT_DOUBLE_EQ(fraction_b(1), 0.5);
  EXPECT_EQ(status("ALPHA", 2), 0);
}

TEST_F(RepairGap, PutAsideSetIsEnteredAgainWithAnotherConstitution) {
  start("ALPHA", 0, 0.0, {0.5, 0.5}, 2);
  z[record("ALPHA", 2) + zpw::kStatus] = kStatusPutAside;
  i64 flag = 0;
  qbrsph1(flag, z[r3h::kCurrent], z, w);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(status("ALPHA", 2), 0);
  EXPECT_NE(coincide(), 2);
}

TEST_F(RepairGap, SwitchExchangesTheConstitutionsOfTwoSets) {
  start("ALPHA", 1, 0.5, {0.9, 0.1}, 1);
  start("ALPHA", 1, 0.5, {0.2, 0.8}, 2);
  qmjswitch(record("ALPHA", 1), record("ALPHA", 2), z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_DOUBLE_EQ(fraction_b(1), 0.8);
  EXPECT_DOUBLE_EQ(fraction_b(2), 0.1);
  std::array<double, 2> y{};
  i64 n = 0;
  gsphgy(alpha_, 1, n, y.data(), w);
  EXPECT_DOUBLE_EQ(y[1], 0.8);
}

TEST_F(RepairGap, DuplicateSetIsPutAsideAndNamed) {
  // Set 2 coincides with the stable set 1 in one case, not in the other.
  for (const double y : {0.5, 0.9}) {
    start("ALPHA", 0, 0.0, {1.0 - y, y}, 2);
    const i64 loc = record("ALPHA", 2);
    EXPECT_EQ(qbspm(loc, z, w), y == 0.5) << y;
    EXPECT_EQ(status("ALPHA", 2), y == 0.5 ? kStatusPutAside : 0) << y;
    start("ALPHA", 0, 0.0, {1.0 - y, y}, 2);
    i64 lph = loc;
    qbsusx(z[r3h::kCurrent], lph, z, w);
    EXPECT_EQ(lph, y == 0.5 ? 0 : loc) << y;
  }
  std::string name;
  qphname(name, 0, record("ALPHA", 2), z, w);
  EXPECT_EQ(name, "ALPHA#2" + std::string(17, ' '));
}

TEST_F(RepairGap, NodeSearchRefusesASecondSetLikeTheStableOne) {
  // A new phase that is only set 1 over again is no node: step again.
  start("ALPHA", 0, 0.0, {0.5, 0.5}, 2);
  i64 newph = record("ALPHA", 2);
  i64 lwatch = 0;
  i64 code_out = -1;
  std::array<double, 5> a{};
  const std::array<double, 5> b{};
  qtipnps(newph, lwatch, nullptr, 0, code_out, 3, 1, 0, 0.1, 1, a.data(), b.data(), b.data(), z,
          z, w);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(code_out, 400);
  EXPECT_EQ(status("ALPHA", 2), kStatusPutAside);
}

class ClassicStepServices : public EquilibriumTest {};

TEST_F(ClassicStepServices, AxisQuantityInOnePhase) {
  load(shared_tdb("alfe.tdb"), "AL FE");
  const i64 fcc = phase_index("FCC_A1");
  i64 set = 2;
  newcs(fcc, set, w);
  ASSERT_EQ(code(), 0) << message();
  qnewpb(z[r3h::kCurrent], z, w);
  conditions(1200, 1e5, 1);
  condition("X(FE)", 0.3);
  start("FCC_A1", 0, 0.0, {0.35, 0.65, 1.0}, 2);
  start("FCC_A1", 1, 1.0, {0.7, 0.3, 1.0}, 1);
  const auto record_of = [&](i64 code) {
    for (i64 c = z[z[r3h::kCurrent] + eqw::kConditions]; c > 0; c = z[c]) {
      if (z[c + cnw::kCode] == code) return c;
    }
    return i64{0};
  };
  double v = -1.0;
  // X(FE) of set 2 is the site fraction of FE on its first sublattice.
  qbbpcc(record("FCC_A1", 2), record_of(102), v, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(v, 0.65, 1e-12);
  qbbpcc(record("FCC_A1", 2), record_of(1), v, z, w);
  EXPECT_DOUBLE_EQ(v, 1200.0);
  qbbpcc(record("FCC_A1", 2), record_of(121), v, z, w);
  EXPECT_EQ(code(), 1645);
  EXPECT_EQ(routine(), "QBBPCC");
  EXPECT_EQ(message(), "ILLEGAL CONDITION FOR PHASE DIAGRAM");
  EXPECT_EQ(v, 0.0);
  reserr();
}

TEST_F(ClassicStepServices, RecordsNoLongerPutAsideLeaveTheList) {
  load(shared_tdb("alfe.tdb"), "AL FE");
  std::array<i64, 3> list{};
  std::size_t k = 0;
  for (i64 r = z[z[r3h::kCurrent] + eqw::kPhases]; r > 0 && k < 3; r = z[r]) list[k++] = r;
  ASSERT_EQ(k, 3u);
  const std::array<i64, 3> records = list;
  for (const i64 r : records) z[r + zpw::kStatus] = kStatusPutAside;
  z[records[1] + zpw::kStatus] = 0;
  i64 n = 3;
  qbsfs(n, list.data(), z);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(list, (std::array<i64, 3>{records[0], records[2], 0}));
}

}  // namespace
}  // namespace vn::testing
