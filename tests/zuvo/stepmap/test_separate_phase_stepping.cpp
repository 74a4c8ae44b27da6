// Phases stepped one at a time: every stored point holds phases computed
// alone at the overall composition, lines end where a phase starts or stops
// being computable, and the errors of the axis checks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "zuvo/stepmap/stepmap_fixture.hpp"

namespace vn::testing {
namespace {

struct StoredPoint {
  double axis = 0.0;
  std::vector<std::string> phases;  // status 1 in the stored point
};

class SeparatePhases : public StepMapTest {
 protected:
  void SetUp() override {
    StepMapTest::SetUp();
    istfil[1] = 0;
  }

  // The lines of the store, each a list of its points loaded back; check
  // runs on each loaded point.
  template <typename Check>
  std::vector<std::vector<StoredPoint>> lines(const std::string& axis, Check check) {
    std::vector<std::vector<StoredPoint>> all;
    Ws s = store_ws_;
    for (i64 r = s[storeh::kFirstRegion]; r > 0; r = rword(s, r, region::kNext)) {
      std::vector<StoredPoint> line;
      for (i64 p = rword(s, r, region::kFirstPoint); p > 0 && rword(s, r, region::kPointCount) > 0;
           p = rword(s, p, stored::kNext)) {
        qsload(p, s, z, w);
        EXPECT_EQ(code(), 0) << message();
        StoredPoint point;
        point.axis = value(axis);
        for (i64 loc = z[eq() + eqw::kPhases]; loc > 0; loc = z[loc]) {
          if (z[loc + zpw::kStatus] != 1) continue;
          std::string name(30, ' ');
          qbphn1(z[loc + zpw::kPhase], z[loc + zpw::kSet], name, w);
          name = std::string(trim_blanks(name));
          if (name.size() > 2 && name.substr(name.size() - 2) == "#1") name.resize(name.size() - 2);
          point.phases.push_back(name);
          check(name);
        }
        line.push_back(point);
      }
      if (!line.empty()) all.push_back(line);
    }
    return all;
  }

  static bool has(const StoredPoint& p, const std::string& name) {
    for (const std::string& n : p.phases) {
      if (n == name) return true;
    }
    return false;
  }

  Ws store_ws_;
};

// Each phase is computed alone at X(SN) = 0.3: with one phase and N = 1
// its mole fraction is the overall one and its amount the whole system.
TEST_F(SeparatePhases, EveryStoredPhaseHasTheOverallCompositionAndAmount) {
  binary("pbsn.tdb", "PB SN", "SN", 0.3, 600);
  set_axis(1, condition_record(1), 400, 650, 25, value("T"), 1);
  store_ws_ = new_store(600000);
  UnitCapture out(sgteio[2]);
  qstsph(store_ws_, z, w);
  ASSERT_EQ(code(), 0) << message() << out.text();
  EXPECT_EQ(qdtyp[1], -1);
  EXPECT_EQ(z[z[eq() + eqw::kAxes] + axl::kDiagramKind], 2);
  const auto all = lines("T", [&](const std::string& phase) {
    EXPECT_NEAR(value("X(" + phase + ",SN)"), 0.3, 1e-8) << phase;
    EXPECT_NEAR(value("NP(" + phase + ")"), 1.0, 1e-8) << phase;
  });
  ASSERT_FALSE(all.empty()) << out.text();
  std::size_t points = 0;
  for (const auto& line : all) {
    points += line.size();
    for (const StoredPoint& p : line) {
      EXPECT_TRUE(has(p, "LIQUID")) << p.axis;
      EXPECT_TRUE(has(p, "FCC_A1")) << p.axis;
    }
  }
  // 600 up to 650 and 600 down to 400 in steps of 25 (both limits stored).
  EXPECT_GE(points, 12u) << out.text();
  // The temporary statuses are gone.
  for (i64 loc = z[eq() + eqw::kPhases]; loc > 0; loc = z[loc]) {
    EXPECT_GE(z[loc + zpw::kStatus], -1);
  }
}

TEST_F(SeparatePhases, AxisErrors) {
  // No axis: qstster's error.
  store_ws_ = new_store(100000);
  qstsphq(store_ws_, z, w);
  EXPECT_EQ(code(), 1599);
  EXPECT_EQ(routine(), "QSTSTP");
  reserr();
  // A composition axis whose condition has two terms.
  rova3("SET_CONDITION X(NI)=NONE");
  rova3("SET_CONDITION X(NI)-X(CU)=-0.4");
  ASSERT_EQ(code(), 0) << message();
  i64 lc = 0;
  for (i64 c = z[eq() + eqw::kConditions]; c > 0; c = z[c]) {
    if (z[c + cnw::kStatus] == 1 && std::llabs(z[c + cnw::kCode]) >= 100) lc = c;
  }
  ASSERT_GT(lc, 0);
  set_axis(1, lc, -0.9, 0.9, 0.1, -0.4, 1);
  UnitCapture err(sgteio[3]);
  qstsph(store_ws_, z, w);
  EXPECT_EQ(code(), 1632);
  EXPECT_EQ(routine(), "QSTSPH");
  EXPECT_EQ(message(), "WRONG TYPE OF AXIS VARIABLE");
  EXPECT_EQ(err.text().find("Use STEP SEPARATE"), std::string::npos);
  reserr();
  // A second axis.
  set_axis(2, condition_record(1), 1000, 2000, 50, 1500, 1);
  qstsphq(store_ws_, z, w);
  EXPECT_EQ(code(), 1599);
  EXPECT_EQ(message(), "ONE AXIS MUST BE DEFINED");
  reserr();
}

// One phase at a time on T from 500 to 1500, h = 100, from 1000: each phase
// goes 1000 ... 1400, 1499, then 1000, 900 ... 600, 501.
TEST_F(SeparatePhases, OnePhaseAtTimeWalksUpThenDown) {
  set_axis(1, condition_record(1), 500, 1500, 100, 1000, 1);
  rova3("SET_CONDITION T=1000");
  ASSERT_EQ(compute(), 0) << message();
  store_ws_ = new_store(600000);
  UnitCapture out(sgteio[2]);
  qstsphq(store_ws_, z, w);
  ASSERT_EQ(code(), 0) << message() << out.text();
  // The axis condition is back at its value.
  EXPECT_NEAR(value("T"), 1000.0, 1e-9);
  const auto all = lines("T", [](const std::string&) {});
  const std::vector<double> up = {1000, 1100, 1200, 1300, 1400, 1499};
  const std::vector<double> down = {1000, 900, 800, 700, 600, 501};
  ASSERT_EQ(all.size(), 4u) << out.text();  // FCC_A1 and LIQUID, two directions each
  for (std::size_t k = 0; k < all.size(); ++k) {
    const auto& expected = k % 2 == 0 ? up : down;
    ASSERT_EQ(all[k].size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_NEAR(all[k][i].axis, expected[i], 1e-9);
      ASSERT_EQ(all[k][i].phases.size(), 1u);
    }
  }
  EXPECT_EQ(all[0][0].phases[0], all[1][0].phases[0]);
  EXPECT_NE(all[0][0].phases[0], all[2][0].phases[0]);
}

}  // namespace
}  // namespace vn::testing
