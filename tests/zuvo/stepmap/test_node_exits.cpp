// Start points from a node point: the refusals of a node that does not
// iterate as it stands or lacks its phase held at zero.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "zuvo/stepmap/stepmap_fixture.hpp"

namespace vn::testing {
namespace {

class NodeExits : public StepMapTest {
 protected:
  i64 record_of(const std::string& phase) {
    for (i64 loc = z[eq() + eqw::kPhases]; loc > 0; loc = z[loc]) {
      std::string name(30, ' ');
      qbphn1(z[loc + zpw::kPhase], z[loc + zpw::kSet], name, w);
      if (trim_blanks(name).substr(0, phase.size()) == phase) return loc;
    }
    return 0;
  }
};

// The liquidus node of X(NI) = 0.5 (FCC_A1 held at zero amount, T free at
// 1584.987 K) left along T in a step, and in a map with T and X(NI): the
// start points of list 3 each as (T of the loaded equilibrium, direction).
TEST_F(NodeExits, StartPointsLeavingANode) {
  struct Case {
    const char* what;
    i64 diagram_kind;
    std::vector<i64> directions;
  };
  const std::vector<Case> cases = {
      {"step: FCC_A1 released just above the node", 0, {1}},
      {"map: LIQUID released on both sides", 1, {-1, 1}},
  };
  for (const Case& c : cases) {
    binary("cuni_nims.tdb", "CU NI", "NI", 0.5, 1700);
    const i64 la = set_axis(1, condition_record(1), 1000, 2000, 10, 1700, 1);
    if (c.diagram_kind != 0) {
      i64 lx = 0;
      for (i64 r = z[eq() + eqw::kConditions]; r > 0; r = z[r]) {
        if (std::llabs(z[r + cnw::kCode]) >= 100) lx = r;
      }
      set_axis(2, lx, 0, 1, 0.02, 0.5, 1);
    }
    Ws store = new_store(100000);
    rova3("CHANGE_STATUS PH FCC_A1=FIX 0");
    rova3("SET_CONDITION T=NONE");
    ASSERT_EQ(compute(), 0) << message();
    ASSERT_NEAR(value("T"), 1584.987, 0.01);
    const i64 fcc = record_of("FCC_A1");
    const i64 liquid = record_of("LIQUID");
    z[fcc + zpw::kStatus] = 3;
    qstdel(3, -1, z);
    qdtyp.kind = c.diagram_kind;
    i64 lphn = c.diagram_kind == 0 ? fcc : liquid;
    UnitCapture out(output_unit());
    qbsnexd(lphn, 0, store, z, w);
    ASSERT_EQ(code(), 0) << c.what << ": " << message() << out.text();
    std::vector<i64> directions;
    for (int k = 0; k < 10; ++k) {
      i64 number = 0;
      i64 position = 0;
      qstloa(3, number, position, z, w);
      ASSERT_EQ(code(), 0) << message();
      if (position == 0) break;
      directions.push_back(z[la + axw::kDirection]);
      // Off the node: FCC_A1 is not stable there.
      EXPECT_NEAR(value("NP(FCC_A1)"), 0.0, 1e-8) << c.what;
      EXPECT_NEAR(value("T"), 1584.987, 0.01) << c.what;
      qstdel(3, 0, z);
    }
    std::sort(directions.begin(), directions.end());
    EXPECT_EQ(directions, c.directions) << c.what << out.text();
  }
}

TEST_F(NodeExits, RefusedNodes) {
  Ws store = new_store(100000);
  set_axis(1, condition_record(1), 1000, 2000, 10, 1500, 1);
  const i64 fcc = record_of("FCC_A1");
  const i64 liquid = record_of("LIQUID");
  ASSERT_GT(fcc, 0);
  ASSERT_GT(liquid, 0);
  // FCC_A1 alone is stable at 1500 K: a map node without a second phase
  // held at zero.
  qdtyp.kind = 1;
  i64 lphn = fcc;
  qbsnexd(lphn, 0, store, z, w);
  EXPECT_EQ(code(), 99999);
  EXPECT_EQ(message(), "No fix phase, impossible");
  EXPECT_EQ(routine(), "QBSNEX");
  reserr();
  // The liquid in place of FCC_A1: the iteration wants FCC_A1 back.
  z[fcc + zpw::kStatus] = 0;
  storr(fcc + zpw::kAmount, z, 0.0);
  z[liquid + zpw::kStatus] = 1;
  storr(liquid + zpw::kAmount, z, 1.0);
  qbsnexd(lphn, 0, store, z, w);
  EXPECT_EQ(code(), 1901);
  EXPECT_EQ(message(), "Error finding exit from node point");
  reserr();
}

}  // namespace
}  // namespace vn::testing
