// The stepping loop on real binary systems: the phase boundaries met on
// the way, the lines that meet there, and the loop's errors and modes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "zuvo/stepmap/stepmap_fixture.hpp"

namespace vn::testing {
namespace {

// One stored line: its points' axis values and the stable phases (status
// above 0, with their status) at its first and last point.
struct Line {
  std::vector<double> t;
  std::vector<std::pair<std::string, i64>> first, last;
  i64 last_record = 0;
};

class SteppingLoop : public StepMapTest {
 protected:
  void SetUp() override {
    StepMapTest::SetUp();
    reset_stepping_loop();
    istfil[1] = 0;
  }

  // A binary system of a shared file at P = 101325, N = 1, T and the
  // mole fraction of `element`, computed from the global minimum.
  void binary(const std::string& file, const std::string& elements, const std::string& element, double x,
              double t) {
    if (file != "cuni_nims.tdb") command("REJECT_SYSTEM");
    load(shared_tdb(file), elements);
    conditions(t, 101325, 1);
    condition("X(" + element + ")", x);
    const i64 eq = z[r3h::kCurrent];
    for (i64 c = z[eq + eqw::kComponents]; c > 0; c = z[c]) {
      if (z[c + cmw::kElement] < 0) z[c + cmw::kStatus] = 0;
    }
    for (i64 p = z[eq + eqw::kPotentials]; p > 0; p = z[p]) {
      if (z[p + ptw::kKind] == 7 && z[p + ptw::kComponent] < 0) z[p + ptw::kStatus] = -1;
    }
    i64 newphl[2] = {0, 0};
    qmjbsv1(0, 0, newphl, z, w);
    ASSERT_EQ(code(), 0) << message();
    qbseql(2, 0, z, w);
    ASSERT_EQ(code(), 0) << message();
  }

  // A T axis; the store of the run.
  i64 t_axis(double lo, double hi, double h) {
    return set_axis(1, condition_record(1), lo, hi, h, value("T"), 1);
  }

  i64 step(i64 icode = -1, std::string yaxel = "NP(*)") {
    store_ws_ = new_store(600000);
    ncav_ = 500;
    cav_.assign(500, 0.0);
    npr_.assign(kSteppingPhaseCodes, 0);
    yaxel.resize(60, ' ');
    qstepl(icode, ncav_, cav_.data(), npr_.data(), yaxel, nyv_, store_ws_, z, w);
    return icode;
  }

  std::vector<std::pair<std::string, i64>> stable_phases() {
    std::vector<std::pair<std::string, i64>> names;
    for (i64 loc = z[eq() + eqw::kPhases]; loc > 0; loc = z[loc]) {
      if (z[loc + zpw::kStatus] <= 0) continue;
      std::string name(30, ' ');
      qbphn1(z[loc + zpw::kPhase], z[loc + zpw::kSet], name, w);
      name = std::string(trim_blanks(name));
      if (name.size() > 2 && name.substr(name.size() - 2) == "#1") name.resize(name.size() - 2);
      names.emplace_back(name, z[loc + zpw::kStatus]);
    }
    return names;
  }

  // The lines of the store in order, each point loaded back.
  std::vector<Line> lines() {
    std::vector<Line> all;
    Ws s = store_ws_;
    for (i64 r = s[storeh::kFirstRegion]; r > 0; r = rword(s, r, region::kNext)) {
      Line line;
      for (i64 p = rword(s, r, region::kFirstPoint); p > 0 && rword(s, r, region::kPointCount) > 0;
           p = rword(s, p, stored::kNext)) {
        qsload(p, s, z, w);
        EXPECT_EQ(code(), 0) << message();
        line.t.push_back(value("T"));
        if (line.t.size() == 1) line.first = stable_phases();
        line.last = stable_phases();
        line.last_record = p;
      }
      if (!line.t.empty()) all.push_back(line);
    }
    return all;
  }

  static bool has(const std::vector<std::pair<std::string, i64>>& set, const std::string& name) {
    for (const auto& [n, st] : set) {
      if (n == name) return true;
    }
    return false;
  }

  // The first line ending at t (within tol).
  static const Line* ending_at(const std::vector<Line>& all, double t, double tol) {
    for (const Line& l : all) {
      if (std::fabs(l.t.back() - t) < tol) return &l;
    }
    return nullptr;
  }

  Ws store_ws_;
  i64 ncav_ = 0;
  i64 nyv_ = 0;
  std::vector<double> cav_;
  std::vector<i64> npr_;
};

// Boundaries computed by two independent programs (P = 101325, N = 1).
TEST_F(SteppingLoop, CuNiLensBoundariesMeetAtOneAxisValue) {
  binary("cuni_nims.tdb", "CU NI", "NI", 0.5, 1700);
  t_axis(1000, 1800, 10);
  UnitCapture out(sgteio[2]);
  EXPECT_EQ(step(), -1);
  ASSERT_EQ(code(), 0) << message() << out.text();
  const auto all = lines();
  ASSERT_EQ(all.size(), 4u) << out.text();
  // Up to 1800 in LIQUID first (the start point towards the maximum is
  // taken first), then down.
  EXPECT_DOUBLE_EQ(all[0].t.front(), 1700.0);
  EXPECT_NEAR(all[0].t.back(), 1800.0, 1e-9);
  EXPECT_EQ(all[0].last.size(), 1u);
  EXPECT_TRUE(has(all[0].last, "LIQUID"));
  EXPECT_NEAR(all[1].t.back(), 1584.987, 0.01);
  EXPECT_NEAR(all[2].t.back(), 1534.813, 0.01);
  EXPECT_NEAR(all[3].t.back(), 1000.0, 1e-9);
  // Adjacent lines meet at one axis value.
  EXPECT_NEAR(all[2].t.front(), all[1].t.back(), 1e-9);
  EXPECT_NEAR(all[3].t.front(), all[2].t.back(), 1e-9);
  EXPECT_TRUE(has(all[2].first, "FCC_A1") && has(all[2].first, "LIQUID"));
  EXPECT_EQ(all[3].last.size(), 1u);
  EXPECT_TRUE(has(all[3].last, "FCC_A1"));
  // FCC_A1 at zero amount where it appears, with its tie-line composition.
  qsload(all[1].last_record, store_ws_, z, w);
  EXPECT_NEAR(value("X(FCC_A1,NI)"), 0.6351, 1e-4);
  EXPECT_NEAR(value("NP(FCC_A1)"), 0.0, 1e-9);
  // LIQUID at zero amount where it leaves.
  qsload(all[2].last_record, store_ws_, z, w);
  EXPECT_NEAR(value("NP(LIQUID)"), 0.0, 1e-9);
  // Regular points lie on the grid of the start value and the point 1e-4
  // of a step behind a start point is not stored; the line from a located
  // boundary continues that grid.
  for (const Line& l : all) {
    for (std::size_t k = 1; k + 1 < l.t.size(); ++k) {
      EXPECT_NEAR(std::remainder(l.t[k], 10.0), 0.0, 1e-6) << l.t[k];
    }
  }
  EXPECT_NEAR(all[2].t[1], 1580.0, 1e-6);
  EXPECT_NEAR(all[3].t[1], 1530.0, 1e-6);
  EXPECT_NE(out.text().find(" Terminating at "), std::string::npos);
}

TEST_F(SteppingLoop, PbSnEutecticLeavesByTheTooManyPhasesPath) {
  binary("pbsn.tdb", "PB SN", "SN", 0.3, 600);
  t_axis(400, 650, 10);
  UnitCapture out(sgteio[2]);
  EXPECT_EQ(step(), -1);
  ASSERT_EQ(code(), 0) << message() << out.text();
  const auto all = lines();
  std::string dump;
  for (const Line& l : all) dump += std::to_string(l.t.front()) + ".." + std::to_string(l.t.back()) + "\n";
  const Line* fcc = ending_at(all, 542.5056, 0.01);
  ASSERT_NE(fcc, nullptr) << dump << out.text();
  const Line* eutectic = ending_at(all, 454.5620, 0.01);
  ASSERT_NE(eutectic, nullptr) << dump << out.text();
  EXPECT_TRUE(has(all.back().last, "BCT_A5") && has(all.back().last, "FCC_A1")) << dump;
  EXPECT_FALSE(has(all.back().last, "LIQUID"));
  EXPECT_NEAR(all.back().t.back(), 400.0, 1e-9) << dump;
}

TEST_F(SteppingLoop, AlZnLiquidLeavesWhereHcpAppears) {
  binary("alzn_mey.tdb", "AL ZN", "ZN", 0.8, 700);
  t_axis(500, 800, 10);
  UnitCapture out(sgteio[2]);
  EXPECT_EQ(step(), -1);
  ASSERT_EQ(code(), 0) << message() << out.text();
  const auto all = lines();
  std::string dump;
  for (const Line& l : all) dump += std::to_string(l.t.front()) + ".." + std::to_string(l.t.back()) + "\n";
  ASSERT_NE(ending_at(all, 695.1470, 0.01), nullptr) << dump << out.text();
  ASSERT_NE(ending_at(all, 654.0085, 0.01), nullptr) << dump << out.text();
  EXPECT_TRUE(has(all.back().last, "HCP_A3")) << dump;
  EXPECT_FALSE(has(all.back().last, "LIQUID")) << dump;
}

}  // namespace
}  // namespace vn::testing
