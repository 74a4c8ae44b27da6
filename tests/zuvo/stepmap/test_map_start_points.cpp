// Start points of the mapping tracers: from initial equilibria, from a
// mesh over the axes, and after the automatic set-up; the search's
// answers when nothing is found.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zuvo/stepmap/map_fixture.hpp"

namespace vn::testing {
namespace {

class MapStartPoints : public MapTest {
 protected:
  // Cu-Ni with the axes X(NI) 0..1 and T lo..hi, no mesh of initial
  // equilibria; the current equilibrium (1500 K, X(NI) = 0.3) is the one
  // initial equilibrium when asked for.
  void cuni_axes(double lo, double hi, bool initial) {
    axis_on(1, "X(NI)", 0.3, 0.0, 1.0, 0.01);
    axis_on(2, "T", 1500, lo, hi, 10);
    setb(13, &z[r3h::kOptions]);
    if (initial) qbseql(2, 0, z, w);
    ASSERT_EQ(code(), 0) << message();
    fresh();
  }
  // Writes the workspaces as the first entries of the store file.
  void write_store_file() {
    fsinit(istfil.unit, file_.string(), istfil.file_type);
    fsopen(istfil.unit, file_.string(), istfil.file_type);
    fsaddw(istfil.unit, 1, z);
    fsaddw(istfil.unit, 2, w);
    unit_close(istfil.unit);
    ASSERT_EQ(code(), 0) << message();
  }
};

TEST_F(MapStartPoints, LiquidusFromOneInitialEquilibrium) {
  condition("T", 1700);
  ASSERT_EQ(compute(), 0) << message();
  cuni_axes(1000, 2000, true);
  Ws s = new_store(20000);
  qmpsteq(s, z, w);
  ASSERT_EQ(code(), 0) << message();
  const std::string out = fresh();
  EXPECT_NE(out.find("\n Organizing start points\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" Generating start point   1"), std::string::npos) << out;
  EXPECT_NE(out.find(" Generating start point   2"), std::string::npos) << out;
  EXPECT_EQ(qdtyp.kind, 0);
  EXPECT_EQ(qdtyp.potential_axes, 1);
  ASSERT_EQ(list_count(3), 2);
  // Both start points lie on the liquidus of X(NI) = 0.3: LIQUID with
  // FCC_A1 held at zero amount, one for each direction along X(NI).
  const i64 x_axis = axis_record(eq(), 1, z);
  std::vector<i64> directions;
  for (int k = 0; k < 2; ++k) {
    i64 number = 0;
    i64 position = 0;
    qstloa(3, number, position, z, w);
    ASSERT_GT(position, 0);
    directions.push_back(z[x_axis + axw::kDirection]);
    EXPECT_EQ(status("FCC_A1"), 3);
    EXPECT_EQ(status("LIQUID"), 1);
    EXPECT_NEAR(value("X(NI)"), 0.3, 1e-9);
    const double t = value("T");
    EXPECT_GT(t, 1450.0);
    EXPECT_LT(t, 1700.0);
    // At the liquidus FCC_A1's driving force vanishes: its Gibbs energy
    // meets the liquid's tangent.
    EXPECT_NEAR(value("DGM(FCC_A1)"), 0.0, 1e-6);
    qstdel(3, 0, z);
  }
  EXPECT_EQ(directions, (std::vector<i64>{-1, 1}));
}

// Code 1002 steps along axis 2 (T) from the FCC_A1 region up to the
// solidus; the initial equilibria it leaves behind carry 2002.
TEST_F(MapStartPoints, ChainedCodeStepsTheSecondAxis) {
  condition("T", 1300);
  ASSERT_EQ(compute(), 0) << message();
  cuni_axes(1000, 2000, false);
  qbseql(2, 1002, z, w);
  tracer_probe().initial_codes.clear();
  Ws s = new_store(20000);
  qmpsteq(s, z, w);
  ASSERT_EQ(code(), 0) << message();
  const std::string out = fresh();
  ASSERT_FALSE(tracer_probe().initial_codes.empty()) << out;
  EXPECT_EQ(tracer_probe().initial_codes[0], 2002) << out;
  EXPECT_NE(out.find(" Generating start point   1"), std::string::npos) << out;
  // The first start point lies on the solidus at X(NI) = 0.3: FCC_A1
  // stable, LIQUID at zero amount.
  ASSERT_GE(list_count(3), 1);
  i64 number = 1;
  i64 position = 0;
  qstloa(3, number, position, z, w);
  ASSERT_GT(position, 0);
  EXPECT_NEAR(value("X(NI)"), 0.3, 1e-9);
  EXPECT_GT(value("T"), 1300.0);
  EXPECT_LT(value("T"), 1700.0);
  EXPECT_NEAR(value("DGM(LIQUID)"), 0.0, 1e-6);
}

// The global test of a start point: the stable state passes; with global
// minimisation off the test fails and leaves 2005 for the caller.
TEST_F(MapStartPoints, GlobalTestOfAStartPoint) {
  const i64 saved = roptim2.mode;
  i64 flag = -1;
  qglobtest(flag, z, w);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(flag, 1);

  roptim2.mode = -1;
  qglobtest(flag, z, w);
  EXPECT_EQ(code(), 2005) << message();
  EXPECT_EQ(flag, 0);
  reserr();
  roptim2.mode = saved;
}

// The global test answering 2008 creates the composition sets; 2009 with
// no second set of the named phase leaves it; in both the start point is
// not taken, the error is cleared and the equilibrium calculated again.
TEST_F(MapStartPoints, GlobalTestAnswersOfAStartPoint) {
  struct Case {
    i64 answer;
    int tests, new_sets;
    bool trying;
  };
  const Case cases[] = {{2008, 1, 1, true}, {2009, 1, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    TracerProbe& probe = tracer_probe();
    probe.global_answers = {c.answer};
    probe.global_tests = 0;
    probe.new_set_calls = 0;
    probe.named_phase = record("LIQUID");
    i64 flag = -1;
    qglobtest(flag, z, w);
    probe.named_phase = 0;
    EXPECT_EQ(code(), 0) << message();
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(probe.global_tests, c.tests);
    EXPECT_EQ(probe.new_set_calls, c.new_sets);
    EXPECT_EQ(fresh().find("Trying global minimization! 1") != std::string::npos, c.trying);
    EXPECT_NEAR(value("T"), 1500.0, 1e-9);
  }
}

// While initial equilibria are turned into start points, "Working hard"
// is logged whenever the count of start points made is a multiple of 5.
TEST_F(MapStartPoints, WorkingHardAtEveryFifthStartPoint) {
  axis_on(1, "X(NI)", 0.3, 0.0, 1.0, 0.01);
  axis_on(2, "T", 1500, 1000, 2000, 10);
  qaxnum(z, w);
  const i64 saved = iedens.interval;
  iedens.interval = 4;
  Ws s = new_store(20000);
  qmpsea(0, s, z, w);
  iedens.interval = saved;
  ASSERT_EQ(code(), 0) << message();
  fresh();
  qmpsteq(s, z, w);
  ASSERT_EQ(code(), 0) << message();
  const std::string out = fresh();
  std::vector<int> counts;
  int made = 0;
  std::size_t at = 0;
  while (at < out.size()) {
    const std::size_t end = std::min(out.find('\n', at), out.size());
    const std::string line = out.substr(at, end - at);
    if (line.rfind(" Generating start point ", 0) == 0) ++made;
    if (line.find("Working hard") != std::string::npos) counts.push_back(made);
    at = end + 1;
  }
  ASSERT_GE(made, 5) << out;
  ASSERT_FALSE(counts.empty()) << out;
  for (const int n : counts) EXPECT_EQ(n % 5, 0) << n;
}

TEST_F(MapStartPoints, AxisLimitsOfAnInitialEquilibrium) {
  // T of the initial equilibrium above the axis maximum by this much; a
  // second initial equilibrium inside the limits gives two start points.
  for (const double beyond : {1e-9, 1e-7}) {
    prepare();
    cuni_axes(1000, 1500, false);
    condition("T", 1450);
    ASSERT_EQ(compute(), 0) << message();
    qbseql(2, 0, z, w);
    condition("T", 1500 + beyond);
    ASSERT_EQ(compute(), 0) << message();
    qbseql(2, 0, z, w);
    fresh();
    Ws s = new_store(20000);
    qmpsteq(s, z, w);
    EXPECT_EQ(code(), 0) << message();
    const std::string out = fresh();
    const bool dropped = out.find("INITIAL EQUILIBRIUM OUTSIDE AXIS LIMITS") != std::string::npos;
    EXPECT_EQ(dropped, beyond > 1e-8) << out;
    EXPECT_EQ(list_count(3), dropped ? 2 : 4) << out;
  }
}

TEST_F(MapStartPoints, NothingFoundAsksForAnInitialEquilibriumThenGivesUp) {
  cuni_axes(1000, 2000, false);
  write_store_file();
  const double t = value("T");
  Ws s = new_store(20000);
  qmpsteq(s, z, w);
  EXPECT_EQ(code(), 1673);
  EXPECT_EQ(routine(), "QORMAP");
  EXPECT_EQ(message(), "NO INITIAL EQUILIBRIUM");
  EXPECT_NE(fresh().find("Organizing start points"), std::string::npos);
  reserr();

  // The second pass runs in added mode; finding nothing again, it reads
  // the workspace back from the store file.
  condition("T", 999.0);
  qmpsteq(s, z, w);
  EXPECT_EQ(code(), 1674);
  EXPECT_EQ(routine(), "QORMAP");
  EXPECT_EQ(message(), "FAILED TO GENERATE START POINTS");
  EXPECT_EQ(fresh().find("Organizing start points"), std::string::npos);
  reserr();
  EXPECT_DOUBLE_EQ(loadr(z[condition_of("T") + cnw::kValueWord], z), t);
}

// The same end with a store file whose workspace names its current
// equilibrium outside the workspace: the file is refused and the live
// workspace left as it was.
TEST_F(MapStartPoints, DamagedStoreFileIsNotTakenOver) {
  cuni_axes(1000, 2000, false);
  const i64 saved = z[r3h::kCurrent];
  z[r3h::kCurrent] = z[2] + 100;
  write_store_file();
  z[r3h::kCurrent] = saved;
  Ws s = new_store(20000);
  qmpsteq(s, z, w);
  ASSERT_EQ(code(), 1673);
  reserr();
  condition("T", 999.0);
  qmpsteq(s, z, w);
  EXPECT_EQ(code(), 1643);
  EXPECT_EQ(routine(), "FSREAD");
  EXPECT_EQ(message(), "WRONG TYPE OF FILE");
  reserr();
  EXPECT_EQ(z[r3h::kCurrent], saved);
  EXPECT_DOUBLE_EQ(loadr(z[condition_of("T") + cnw::kValueWord], z), 999.0);
}

TEST_F(MapStartPoints, IsoplethOfATernary) {
  bare("crtiv_ghosh.tdb", "CR TI V");
  conditions(1500, 1e5, 1);
  condition("X(V)", 0.1);
  axis_on(1, "X(TI)", 0.3, 0.0, 1.0, 0.05);
  axis_on(2, "T", 1500, 1450, 1550, 50);
  setb(13, &z[r3h::kOptions]);
  EXPECT_DOUBLE_EQ(qsxcond(z, z, w), 0.1);
  qbstrt(-1, z, w);
  ASSERT_EQ(compute(), 0) << message();
  qbseql(2, 0, z, w);
  fresh();
  Ws s = new_store(20000);
  qmpsteq(s, z, w);
  EXPECT_EQ(qdtyp.kind, 1);
  EXPECT_NE(fresh().find("Tie-lines not in the plane of calculation"), std::string::npos);
  reserr();
}

TEST_F(MapStartPoints, BorderOfTheMeshOverBothAxes) {
  axis_on(1, "X(NI)", 0.3, 0.0, 1.0, 0.01);
  axis_on(2, "T", 1500, 1000, 2000, 10);
  qaxnum(z, w);
  const i64 saved = iedens.interval;
  iedens.interval = 4;
  Ws s = new_store(20000);
  qmpsea(0, s, z, w);
  iedens.interval = saved;
  ASSERT_EQ(code(), 0) << message();
  // 16 points on the border of the 5 x 5 mesh, the four corners stored
  // with two directions each.
  EXPECT_EQ(list_count(2), 20);
  EXPECT_NE(fresh().find(" Generating start equilibrium 16"), std::string::npos);
  i64 last = 0;
  for (const auto& e : events_) {
    if (e.first == 202) last = std::stol(e.second.substr(e.second.size() - 2));
  }
  EXPECT_EQ(last, 16);
}

}  // namespace
}  // namespace vn::testing
