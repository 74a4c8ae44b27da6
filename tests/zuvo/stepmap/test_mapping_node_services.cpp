// Services at the node points of a map: resets of composition sets, the
// absent global test at nodes, removal of a node's start point and the
// suspension of a line of the store.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "common/unit_capture.hpp"
#include "zuvo/stepmap/stepmap_fixture.hpp"

namespace vn::testing {
namespace {

// Two sets of ALPHA in a miscibility gap.
class SetReset : public Gap {
 protected:
  // The default constitution of a phase (A,B) lies near equal fractions.
  static constexpr double kDefaultB = 0.5;
  static constexpr double kDefaultSpread = 0.01;
  double fraction_b(i64 set) { return loadr(record("ALPHA", set) + zpw::kFirstFraction + 1, z); }
};

TEST_F(SetReset, EqualOrInactiveSetsGetTheirDefaultConstitution) {
  // set 1 status, set 2 status, set 2 fraction of B, set reset (0 none).
  struct Case {
    i64 s1, s2;
    double y2;
    i64 reset;
  };
  const double y1 = 0.3;
  const Case cases[] = {
      {1, 1, y1, 0},    // both present and equal: left alone
      {1, 0, y1, 2},    // equal, set 2 entered at zero amount: set 2 reset
      {1, 0, 0.8, 0},   // different constitutions: unchanged
      {1, -1, 0.8, 2},  // dormant set 2: reset without a comparison
  };
  for (const Case& c : cases) {
    start("ALPHA", c.s2, c.s2 == 1 ? 0.5 : 0.0, {1.0 - c.y2, c.y2}, 2);
    start("ALPHA", c.s1, 0.5, {1.0 - y1, y1}, 1);
    i64 flag = 7;
    qbrtph(z[r3h::kCurrent], flag, z, w);
    ASSERT_EQ(code(), 0) << message();
    EXPECT_EQ(flag, c.reset == 0 ? 7 : 2) << c.s2 << " " << c.y2;
    EXPECT_DOUBLE_EQ(fraction_b(1), y1);
    if (c.reset == 2) {
      EXPECT_NEAR(fraction_b(2), kDefaultB, kDefaultSpread) << c.s2 << " " << c.y2;
    } else {
      EXPECT_DOUBLE_EQ(fraction_b(2), c.y2) << c.s2 << " " << c.y2;
    }
  }
}

TEST_F(SetReset, DefaultConstitutionReachesTheDataModel) {
  start("ALPHA", 0, 0.0, {0.99, 0.01}, 2);
  qgdyf(record("ALPHA", 2), z, w);
  ASSERT_EQ(code(), 0) << message();
  std::array<double, 2> y{};
  i64 count = 0;
  gsphgy(alpha_, 2, count, y.data(), w);
  EXPECT_NEAR(y[1], kDefaultB, kDefaultSpread);
  EXPECT_NEAR(fraction_b(2), y[1], 1e-12);
}

// qbrsph on ALPHA of the gap at X(B) = 0.02, outside the gap (binodal
// 0.0701 at 800 K), where set 1 alone is stable. Nothing put aside: nothing
// happens. A second set put aside by the mapping is tried from its default
// constitution; outside the gap it is clearly unstable (driving force below
// -0.01), so it is entered again (status 0) without an error and the
// equilibrium is not called metastable.
TEST_F(SetReset, PutAsideSetThatIsClearlyUnstableIsEnteredAgain) {
  condition("X(B)", 0.02);
  start("ALPHA", -1, 0.0, {0.5, 0.5}, 2);
  start("ALPHA", 1, 1.0, {0.98, 0.02}, 1);
  ASSERT_EQ(compute(), 0) << message();
  const i64 eq = z[r3h::kCurrent];

  const i64 before = status("ALPHA", 2);
  i64 res = 0;
  qbrsph(res, eq, z, w);
  EXPECT_EQ(res, 1);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(status("ALPHA", 2), before);

  start("ALPHA", kStatusPutAside, 0.0, {0.1, 0.9}, 2);
  res = 0;
  UnitCapture out(6);
  qbrsph(res, eq, z, w);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(res, 1);
  EXPECT_EQ(status("ALPHA", 2), 0);
  EXPECT_LT(loadr(record("ALPHA", 2) + zpw::kDrivingForce, z), -0.01);
  EXPECT_EQ(out.text().find("EXTRAPOLATION"), std::string::npos) << out.text();
  EXPECT_EQ(status("ALPHA", 1), 1);
}

// The debugging lists: the tag, the integers of qblsp2, and the code
// 10*phase + set of each present phase record.
TEST_F(SetReset, DebuggingListsNameThePresentPhases) {
  start("ALPHA", 0, 0.0, {0.9, 0.1}, 2);
  start("ALPHA", 1, 1.0, {0.7, 0.3}, 1);
  UnitCapture err(allbl2.default_error);
  qblsp("AB", z);
  qblsp2("CD", 1, 22, 333, z);
  const std::string code1 = std::to_string(10 * alpha_ + 1);
  const std::string want = std::string(5 - code1.size(), ' ') + code1 + "\n";
  EXPECT_NE(err.text().find(" QBLSP: AB\n" + want), std::string::npos) << err.text();
  EXPECT_NE(err.text().find(" QBLSP: CD    1   22  333\n" + want), std::string::npos) << err.text();
}

using NodeServices = StepMapTest;

TEST_F(NodeServices, NoGlobalTestAtNodesAndSuspendedRegion) {
  NewPhaseList newphl;
  newphl.name_record(5);
  qbscme(10, newphl.words(), z, z, w);
  EXPECT_EQ(newphl.record(), 0);
  EXPECT_EQ(code(), 2012);
  EXPECT_NE(message().find("NO GLOBAL TEST AT NODES"), std::string::npos);
  fresh();

  Ws s = new_store(100);
  qbsdw(0.0, 7, z, s);
  EXPECT_EQ(s[13], 1);
  EXPECT_EQ(s[12], 0);
  EXPECT_EQ(s[14], 0);
}

// A node's start points: FCC_A1 held at zero amount, LIQUID appearing.
class NodeStartPoints : public StepMapTest {
 protected:
  static constexpr i64 kNode = 31;

  // Stores a start point of `node` with LIQUID of the given mark and
  // driving force.
  void push(i64 node, i64 liquid_mark, double liquid_force) {
    z[record("FCC_A1") + zpw::kStatus] = 3;
    storr(record("FCC_A1") + zpw::kAmount, z, 0.0);
    z[record("LIQUID") + zpw::kStatus] = liquid_mark;
    storr(record("LIQUID") + zpw::kAmount, z, 0.0);
    storr(record("LIQUID") + zpw::kDrivingForce, z, liquid_force);
    qbsseql(3, 1, node, z, w);
    ASSERT_EQ(code(), 0) << message();
  }
  std::vector<i64> nodes() {
    std::vector<i64> out;
    const i64 head = z[eq() + eqw::kStoreSlot];
    for (i64 s = z[head + savedh::first(3) - 1]; s > 0; s = rword(z, s, stored::kNext)) {
      out.push_back(rword(z, s, stored::kNode));
    }
    return out;
  }
};

TEST_F(NodeStartPoints, TheMatchingStartPointOfTheNodeIsDeleted) {
  push(kNode + 1, 0, 0.0);
  push(kNode, 0, 0.0);
  i64 node = kNode;
  qbdex(node, record("FCC_A1"), record("LIQUID"), z);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(node, kNode);
  EXPECT_EQ(nodes(), std::vector<i64>{kNode + 1});
}

TEST_F(NodeStartPoints, NoMatchLeavesTheListAndMarksTheNode) {
  struct Case {
    i64 mark;
    double force;
    i64 lpx_sign;
    bool by_phase;
  };
  // A phase at zero amount with a driving force of 1e-7 is not a zero
  // line; a phase already present does not appear (lpx > 0); an entered
  // one does not vanish (lpx < 0); another node's start point is never
  // taken.
  const Case cases[] = {{0, 1e-7, 1, false}, {1, 0.0, 1, false}, {0, 0.0, -1, false}, {0, 1e-7, 1, true}};
  for (const Case& c : cases) {
    push(kNode, c.mark, c.force);
    const std::vector<i64> before = nodes();
    i64 node = kNode;
    if (c.by_phase) {
      qbdex1(node, record("FCC_A1"), c.lpx_sign * record("LIQUID"), z);
    } else {
      qbdex(node, record("FCC_A1"), c.lpx_sign * record("LIQUID"), z);
    }
    EXPECT_EQ(node, kNoStartPointOfNode) << c.mark << " " << c.force;
    EXPECT_EQ(nodes(), before);
    qstdel(3, -1, z);
  }
  i64 node = kNode + 5;
  push(kNode, 0, 0.0);
  qbdex(node, record("FCC_A1"), record("LIQUID"), z);
  EXPECT_EQ(node, kNoStartPointOfNode);
}

}  // namespace
}  // namespace vn::testing
