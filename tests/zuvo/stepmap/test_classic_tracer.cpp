// The classic tracer of MAP: a binary diagram traced line by line and read
// back from the store file, its calling protocol, its node points, its
// recovery and its start points.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "zuvo/equilibrium/conditions.hpp"
#include "zuvo/stepmap/classic_tracer_state.hpp"
#include "zuvo/stepmap/line_tracer_nodes.hpp"
#include "zuvo/stepmap/map_lines.hpp"

namespace vn::testing {
namespace {

class ClassicMap : public MapLinesTest {
 protected:
  void SetUp() override {
    MapLinesTest::SetUp();
    tracer_probe().on = false;
    reset_classic_tracer();
  }
  void TearDown() override {
    reset_classic_tracer();
    MapLinesTest::TearDown();
  }

  // The eutectic node and the FCC_A1 + LIQUID tie-line at 500 K, read
  // back from the store file.
  void expect_lead_tin_diagram(const std::string& out) {
    const std::vector<MapLine> lines = lines_from_file();
    const std::vector<MapPoint> found = nodes(lines);
    ASSERT_FALSE(found.empty()) << out;
    for (const MapPoint& p : found) {
      EXPECT_NEAR(p.t, 454.562, 0.01);
      EXPECT_TRUE(holds(p, {"LIQUID", "FCC_A1", "BCT_A5"}));
    }
    double xa = 0.0;
    double xb = 0.0;
    ASSERT_TRUE(tie_line_at(lines, "FCC_A1", "LIQUID", 500, xa, xb)) << out;
    EXPECT_NEAR(xa, 0.206977, 5e-4);
    EXPECT_NEAR(xb, 0.558952, 5e-4);
  }

  // The current equilibrium calculated from the liquid and added as an
  // initial equilibrium with direction code 0.
  void add_initial() {
    z[record("LIQUID") + zpw::kStatus] = 1;
    storr(record("LIQUID") + zpw::kAmount, z, 1.0);
    ASSERT_EQ(compute(), 0) << message();
    qbseql(2, 0, z, w);
    ASSERT_EQ(code(), 0) << message();
  }
};

// The Pb-Sn diagram in the old map mode: its eutectic node and a
// tie-line of the liquid and FCC_A1, against an independent program.
TEST_F(ClassicMap, LeadTinDiagramAgreesWithReferences) {
  binary("pbsn.tdb", "PB SN", "X(SN)", 500, 0.3, 300, 650, 5);
  add_initial();
  map_[2] = -1;
  Ws s = new_store(200000);
  qormap(mapkod(), s, z, w);
  const std::string out = fresh();
  ASSERT_EQ(code(), 0) << message() << out;
  EXPECT_NE(out.find("*** LAST BUFFER SAVED ON FILE: " + file_.string()), std::string::npos) << out;
  EXPECT_NE(out.find("Terminating at diagram limit"), std::string::npos) << out;
  expect_lead_tin_diagram(out);
}

// As the console starts a map: the equilibrium was never calculated, so
// the start-point search finds no initial equilibrium and must leave the
// user's conditions (not the unset axis values) for the equilibrium that
// the console then calculates and adds; from it the whole diagram is
// traced.
TEST_F(ClassicMap, ConsoleStartFromAnUncalculatedEquilibrium) {
  binary("pbsn.tdb", "PB SN", "X(SN)", 500, 0.3, 300, 650, 5);
  map_[2] = -1;
  Ws s = new_store(200000);
  qormap(mapkod(), s, z, w);
  ASSERT_EQ(code(), 1673) << message();
  reserr();
  for (const auto& [variable, set] : {std::pair<const char*, double>{"X(SN)", 0.3}, {"T", 500.0}}) {
    EXPECT_DOUBLE_EQ(loadr(z[condition_of(variable) + cnw::kValueWord], z), set) << variable;
  }
  add_initial();
  map_ = {};
  map_[2] = -1;
  qormap(mapkod(), s, z, w);
  const std::string out = fresh();
  ASSERT_EQ(code(), 0) << message() << out;
  EXPECT_EQ(out.find("SORRY CANNOT CONTINUE"), std::string::npos) << out;
  expect_lead_tin_diagram(out);
}

// Direct calls of the tracer on the lead-tin system.
class ClassicCalls : public ClassicMap {
 protected:
  void SetUp() override {
    ClassicMap::SetUp();
    istfil.in_use = 0;  // no store file
    binary("pbsn.tdb", "PB SN", "X(SN)", 500, 0.3, 300, 650, 5);
    setb(6, &z[r3h::kOptions]);  // start points from the initial equilibria
  }
  void TearDown() override {
    qbpp = QbppBlock{};
    ClassicMap::TearDown();
  }
  // The liquidus point at 500 K (FCC_A1 held at zero amount, X(SN)
  // released) as the only start point, stored with the axis directions
  // given and the record `carried` stored with it.
  void boundary_start_point(i64 dir1, i64 dir2, i64 carried = 0) {
    z[record("LIQUID") + zpw::kStatus] = 1;
    storr(record("LIQUID") + zpw::kAmount, z, 1.0);
    ASSERT_EQ(compute(), 0) << message();
    z[record("FCC_A1") + zpw::kStatus] = 3;
    storr(record("FCC_A1") + zpw::kAmount, z, 0.0);
    qaxnum(z, w);
    z[qispax.record(1) + axw::kDirection] = 0;
    z[qispax.record(2) + axw::kDirection] = 1;
    qaxval(z, w);
    ASSERT_EQ(compute(), 0) << message();
    ASSERT_NEAR(value("X(SN)"), 0.558952, 1e-4);
    z[qispax.record(1) + axw::kDirection] = dir1;
    z[qispax.record(2) + axw::kDirection] = dir2;
    qsseql(3, carried, z, w);
    ASSERT_EQ(code(), 0) << message();
  }
  // X(SN) of the first and the last point of the first line of the store.
  std::pair<double, double> first_line(Ws s) {
    const i64 r = s[storeh::kFirstRegion];
    const i64 first = rword(s, r, region::kFirstPoint);
    const i64 last = rword(s, r, region::kLinkPoint);
    qsload(first, s, z, w);
    const double a = value("X(SN)");
    qsload(last, s, z, w);
    return {a, value("X(SN)")};
  }
  i64 call(i64 irc, Ws s) {
    qormal(irc, 100, cav_.data(), npr_.data(), s, z, w);
    return irc;
  }
  static i64 regions(Ws s) { return s[storeh::kRegionCount]; }

  std::array<double, 100> cav_{};
  std::array<i64, 20> npr_{};
};

TEST_F(ClassicCalls, OneLinePerCallUntilNoStartPointIsLeft) {
  add_initial();
  Ws s = new_store(200000);
  ASSERT_EQ(call(0, s), 1) << message() << fresh();
  int calls = 1;
  i64 irc = 1;
  while (irc == 1 && calls < 100) {
    irc = call(1, s);
    ++calls;
  }
  EXPECT_EQ(irc, 0) << message() << fresh();
  EXPECT_EQ(code(), 0) << message();
  EXPECT_GT(calls, 2);
  EXPECT_EQ(list_count(3), 0);
  // The axis values of the lines went into CAV, never past its end.
  EXPECT_NE(cav_[0], 0.0);
}

TEST_F(ClassicCalls, OneAxisFailsBeforeAnythingIsStored) {
  const i64 table = z[z[eq() + eqw::kAxes] + axl::kTable];
  z[table + 2] = 0;  // axis 2 unset
  Ws s = new_store(20000);
  for (const i64 entry : {0, -1}) {
    reserr();
    EXPECT_EQ(call(entry, s), -1599);
    EXPECT_EQ(code(), 1599);
    EXPECT_EQ(message().find("TWO AXIS MUST BE DEFINED"), 0u) << message();
    EXPECT_EQ(regions(s), 0);
  }
  reserr();
  EXPECT_EQ(call(7, s), -17);
  EXPECT_EQ(code(), 0);
}

TEST_F(ClassicCalls, StartPointWithoutDirectionStepsAxisOneUpwards) {
  boundary_start_point(0, 0);
  Ws s = new_store(200000);
  EXPECT_EQ(call(1, s), 1) << message();
  const std::string out = fresh();
  EXPECT_NE(out.find(" *** NO STEPPING AXIS"), std::string::npos) << out;
  ASSERT_GE(regions(s), 1);
  // The line went up the liquidus in X(SN) towards the eutectic.
  const auto [from, to] = first_line(s);
  EXPECT_NEAR(from, 0.558952, 1e-4);
  EXPECT_GT(to, from + 0.1) << out;
}

TEST_F(ClassicCalls, PresentPhaseNotStableSkipsTheLine) {
  boundary_start_point(1, 0);
  qbpp.present_phase = z[record("BCT_A5") + zpw::kPhase];
  qbpp.present_set = 1;
  Ws s = new_store(20000);
  EXPECT_EQ(call(1, s), 1) << message();
  const std::string out = fresh();
  EXPECT_NE(out.find("SKIPPING LINE WITHOUT BCT_A5"), std::string::npos) << out;
  EXPECT_EQ(regions(s), 0);
  EXPECT_EQ(list_count(3), 0);
}

TEST_F(ClassicCalls, GapCheckMessageOnlyForAPositiveInterval) {
  for (const i64 interval : {0, -1, 3}) {
    SCOPED_TRACE(interval);
    binary("pbsn.tdb", "PB SN", "X(SN)", 500, 0.3, 300, 650, 5);
    boundary_start_point(1, 0);
    z[8] = interval;
    Ws s = new_store(200000);
    i64 irc = 1;
    for (int calls = 0; irc == 1 && calls < 50; ++calls) irc = call(1, s);
    EXPECT_EQ(irc, 0) << message();
    const std::string out = fresh();
    EXPECT_EQ(out.find("MISCIBILITY GAPS WERE CHECKED EVERY ") != std::string::npos, interval > 0) << out;
    if (interval > 0) {
      EXPECT_NE(out.find("MISCIBILITY GAPS WERE CHECKED EVERY     3 CALCULATION"), std::string::npos);
    }
  }
}

// Spinodal checks: with header bit 3 at every fifth point for interval 0,
// at every thousandth for a negative interval, never without the bit. The
// liquidus line down from 500 K, stepped with small increments, reaches
// the longest line of 1100 points: the count is reported and the line ends
// there, well above the eutectic.
TEST_F(ClassicCalls, StabilityChecksAndTheLongestLine) {
  TracerProbe& probe = tracer_probe();
  struct Case {
    bool bit;
    i64 interval;
    bool long_line;
  };
  for (const Case c : {Case{false, 0, false}, Case{true, 0, false}, Case{true, -1, true}}) {
    SCOPED_TRACE(::testing::Message() << c.bit << " " << c.interval);
    binary("pbsn.tdb", "PB SN", "X(SN)", 500, 0.3, 300, 650, 5);
    if (c.bit) setb(3, &z[r3h::kOptions]);
    z[8] = c.interval;
    if (c.long_line) {
      qaxnum(z, w);
      storr(qispax.record(1) + axw::kIncrement, z, 1e-5);
      storr(qispax.record(2) + axw::kIncrement, z, 0.01);
    }
    // The map starts (and reads the header) without an initial
    // equilibrium; the line then comes from the start point given.
    reset_classic_tracer();
    Ws s = new_store(200000);
    ASSERT_EQ(call(0, s), 1673);
    reserr();
    boundary_start_point(0, -1);
    probe.record_stability_checks = true;
    probe.stability_checks.clear();
    EXPECT_EQ(call(1, s), 1) << message();
    probe.record_stability_checks = false;
    clrb(3, &z[r3h::kOptions]);
    const std::string out = fresh();
    const std::vector<std::int64_t>& checks = probe.stability_checks;
    if (!c.bit) {
      EXPECT_TRUE(checks.empty());
    } else if (c.interval == 0) {
      ASSERT_GE(checks.size(), 3u) << out;
      EXPECT_EQ(std::vector<std::int64_t>(checks.begin(), checks.begin() + 3), (std::vector<std::int64_t>{5, 10, 15}));
      for (const std::int64_t n : checks) EXPECT_EQ(n % 5, 0) << n;
    } else {
      EXPECT_EQ(checks, std::vector<std::int64_t>{1000}) << out;
    }
    if (c.long_line) {
      EXPECT_NE(out.find(" CALCULATED  1100 EQUILIBRA, CONTINUING"), std::string::npos) << out;
      EXPECT_EQ(out.find(" CALCULATED  1200 EQUILIBRA"), std::string::npos) << out;
      EXPECT_EQ(out.find("Terminating at diagram limit"), std::string::npos) << out;
      EXPECT_GT(value("T"), 456.0);
    }
  }
}

// The node-point routine without a phase: code 1 when the line has its
// phase held at zero amount, code 3 when it has none.
TEST_F(ClassicCalls, NodeWithoutPhaseDoesNothing) {
  boundary_start_point(1, 0);
  Ws s = new_store(20000);
  for (const bool held : {true, false}) {
    z[record("FCC_A1") + zpw::kStatus] = held ? 3 : 0;
    i64 mode = 1;
    i64 lpnew = 0;
    i64 lpold = 0;
    qbnps(mode, 0.01, lpnew, lpold, s, z, w);
    EXPECT_EQ(mode, held ? 1 : 3);
    EXPECT_EQ(code(), 0);
  }
}

// A liquidus line at 456 K with `held` at zero amount, stepped down in T,
// arrives at the eutectic where `appearing` forms; with stepped_ 1 the
// line at X(SN) = x_start_ is stepped up in X(SN) instead.
class ClassicNodes : public ClassicCalls {
 protected:
  i64 arrive(const std::string& held, const std::string& appearing, Ws s) {
    for (i64 loc = z[eq() + eqw::kPhases]; loc > 0; loc = z[loc]) z[loc + zpw::kStatus] = 0;
    z[record("LIQUID") + zpw::kStatus] = 1;
    storr(record("LIQUID") + zpw::kAmount, z, 1.0);
    qaxnum(z, w);
    // The liquid at 456 K and X(SN) = x_start_, then on its boundary with `held`.
    for (const i64 k : {2, 3}) z[qispax.record(k - 1) + axw::kDirection] = 1;
    storr(qispax.record(1) + axw::kValue, z, x_start_);
    storr(qispax.record(2) + axw::kValue, z, 456.0);
    qaxval(z, w);
    EXPECT_EQ(compute(), 0) << message();
    z[record(held) + zpw::kStatus] = 3;
    storr(record(held) + zpw::kAmount, z, 0.0);
    z[qispax.record(1) + axw::kDirection] = stepped_ == 1 ? 1 : 0;
    z[qispax.record(2) + axw::kDirection] = stepped_ == 1 ? 0 : -1;
    qaxval(z, w);
    EXPECT_EQ(compute(), 0) << message();
    qschsp(z, w);
    i64 lpnew = record(appearing);
    const i64 head = z[eq() + eqw::kStoreSlot];
    if (node_values_ != 0) rword(z, head, savedh::kNodeValues) = node_values_;
    node_values_ = 0;
    qaucu.axis_values[1] = value("X(SN)");
    x_arrival_ = qaucu.axis_values[1];
    qaucu.axis_values[2] = value("T");
    if (s[storeh::kCurrentRegion] == 0) {
      // A store file for the buffers.
      istfil.in_use = 1;
      fsinit(istfil.unit, file_.string(), istfil.file_type);
      qssave(0, -1, z, w, s);
    }
    i64 mode = stepped_;
    i64 lpold = 0;
    qbnps(mode, dstep_, lpnew, lpold, s, z, w);
    EXPECT_EQ(code(), 0) << message();
    return mode;
  }
  i64 first_node() { return rword(z, z[eq() + eqw::kStoreSlot], savedh::kFirstNode); }
  // A value count to put into the node list before the node is recorded.
  i64 node_values_ = 0;
  i64 stepped_ = 2;
  double x_start_ = 0.74;
  double dstep_ = -1.0;
  double x_arrival_ = 0.0;  // X(SN) where the line reached the node
};

// The eutectic found from the FCC_A1 side, then met again from both sides:
// the line from the BCT_A5 side takes back the exit made for it, the line
// from the FCC_A1 side has none and its region is suspended.
TEST_F(ClassicNodes, KnownNodeEndsTheLineArrivingAtIt) {
  Ws s = new_store(200000);
  EXPECT_EQ(arrive("FCC_A1", "BCT_A5", s), 2);
  const std::string first = fresh();
  EXPECT_NEAR(value("T"), 454.562, 0.01) << first;
  const i64 exits = list_count(3);
  ASSERT_GE(exits, 1);
  EXPECT_EQ(fresh().find("Terminating at known equilibrium"), std::string::npos);

  EXPECT_EQ(arrive("BCT_A5", "FCC_A1", s), 2);
  std::string out = fresh();
  EXPECT_NE(out.find(" Terminating at known equilibrium"), std::string::npos) << out;
  EXPECT_EQ(list_count(3), exits - 1);

  const i64 region = s[storeh::kCurrentRegion];
  EXPECT_EQ(arrive("FCC_A1", "BCT_A5", s), 2);
  out = fresh();
  EXPECT_NE(out.find(" Terminating at known equilibrium"), std::string::npos) << out;
  EXPECT_EQ(list_count(3), exits - 1);
  EXPECT_EQ(rword(s, region, region::kSuspended), 1);
}

// The eutectic is met again when every value of the recorded node lies
// within max(1, |x|) times 5e-7 of the arriving one's, a tolerance tighter
// than the workspace's accuracy: recorded with its values moved by a
// fraction of that it is known, moved by 1.5 times it the line arriving
// records a node of its own.
TEST_F(ClassicNodes, KnownNodesMatchWithinTheirOwnTolerance) {
  struct Case {
    double shift;
    bool known;
  };
  const Case cases[] = {{1e-7, true}, {7.5e-7, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shift);
    reset_classic_nodes();
    qstdel(3, -1, z);
    clear_nodes(z);
    Ws s = new_store(200000);
    EXPECT_EQ(arrive("FCC_A1", "BCT_A5", s), 2);
    ASSERT_GE(loadr(r3h::kAccuracy, z), 1e-6);
    const i64 n = rword(z, z[eq() + eqw::kStoreSlot], savedh::kNodeValues);
    ASSERT_GE(n, 4);
    std::array<double, 8> any{};
    std::array<double, 8> v{};
    ASSERT_EQ(matching_node(any.data(), v.data(), n, 1e300, z), first_node());
    clear_nodes(z);
    for (double& x : v) x += c.shift * std::max(1.0, std::fabs(x));
    i64 moved = 0;
    qmjnewnode(moved, v.data(), n, z);
    ASSERT_GT(moved, 0);
    fresh();
    EXPECT_EQ(arrive("BCT_A5", "FCC_A1", s), 2);
    const std::string out = fresh();
    EXPECT_EQ(out.find(" Terminating at known equilibrium") != std::string::npos, c.known) << out;
    EXPECT_EQ(first_node() == moved, c.known);
  }
}

// A node list that holds another number of values per node is not
// extended: "ERROR CODE" 99999, code 2, the error cleared.
TEST_F(ClassicNodes, OtherValueCountIsRefused) {
  Ws s = new_store(200000);
  node_values_ = 3;
  EXPECT_EQ(arrive("FCC_A1", "BCT_A5", s), 2);
  const std::string out = fresh();
  EXPECT_NE(out.find("ERROR CODE"), std::string::npos) << out;
  EXPECT_NE(out.find("99999"), std::string::npos) << out;
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(first_node(), 0);
}

// A node farther from the point before it than twice the increment of a
// linear axis is skipped with the axes restored; one farther along the
// line than twice the last step is only reported and taken.
TEST_F(ClassicNodes, TooLongJumps) {
  Ws s = new_store(200000);
  qaxnum(z, w);
  storr(qispax.record(2) + axw::kIncrement, z, 0.5);  // the node lies 1.44 K below
  EXPECT_EQ(arrive("FCC_A1", "BCT_A5", s), 3);
  std::string out = fresh();
  EXPECT_NE(out.find("TOO LONG JUMP IN AXIS, SKIPPING NODE"), std::string::npos) << out;
  EXPECT_EQ(loadr(qispax.record(2) + axw::kValue, z), 456.0);
  EXPECT_EQ(loadr(qispax.record(1) + axw::kValue, z), x_arrival_);
  EXPECT_EQ(z[qispax.record(2) + axw::kDirection], -1);
  EXPECT_EQ(z[record("BCT_A5") + zpw::kStatus], 0);
  EXPECT_EQ(first_node(), 0);

  storr(qispax.record(2) + axw::kIncrement, z, 5.0);
  dstep_ = -0.5;
  EXPECT_EQ(arrive("FCC_A1", "BCT_A5", s), 2);
  out = fresh();
  EXPECT_NE(out.find("TOO LONG JUMP IN AXIS, TRYING AGAIN"), std::string::npos) << out;
  EXPECT_EQ(out.find("SKIPPING NODE"), std::string::npos) << out;
  EXPECT_NEAR(value("T"), 454.562, 0.01);
  EXPECT_NE(first_node(), 0);
}

// The third too long jump along the line gives the node up. The count is
// cleared whenever a node of an appearing phase is computed and the node is
// taken after its first jump, so the calls of a map never reach a third:
// the test presets the count in the node routine's saved state to 0, 1 and
// 2 at the node's first calculation (the temperature axis released, after
// the count was cleared). The first two jumps log "TRYING AGAIN" and the
// node is taken; the third gives it up with the axis values restored.
TEST_F(ClassicNodes, ThirdLongJumpGivesTheNodeUp) {
  qaxnum(z, w);
  storr(qispax.record(2) + axw::kIncrement, z, 5.0);
  dstep_ = -0.5;
  for (const i64 preset : {0, 1, 2}) {
    SCOPED_TRACE(preset);
    Ws s = new_store(200000);
    bool armed = true;
    tracer_probe().after_iteration = [&](i64&, i64&) {
      if (armed && z[qispax.record(2) + axw::kDirection] == 0) {
        armed = false;
        classic_node_state().jump = preset;
      }
    };
    const i64 mode = arrive("FCC_A1", "BCT_A5", s);
    tracer_probe().after_iteration = nullptr;
    const std::string out = fresh();
    EXPECT_FALSE(armed);
    EXPECT_EQ(classic_node_state().jump, preset + 1);
    if (preset < 2) {
      EXPECT_EQ(mode, 2);
      EXPECT_NE(out.find("TOO LONG JUMP IN AXIS, TRYING AGAIN"), std::string::npos) << out;
      EXPECT_NEAR(value("T"), 454.562, 0.01);
    } else {
      EXPECT_EQ(mode, 3);
      EXPECT_EQ(out.find("TRYING AGAIN"), std::string::npos) << out;
      EXPECT_EQ(loadr(qispax.record(2) + axw::kValue, z), 456.0);
      EXPECT_EQ(loadr(qispax.record(1) + axw::kValue, z), x_arrival_);
      EXPECT_EQ(z[record("BCT_A5") + zpw::kStatus], 0);
    }
  }
}

// X(SN) stepped into the eutectic: the temperature axis (axis 2) is the
// one released at the node and is reported with the code.
TEST_F(ClassicNodes, CompositionStepReportsTheTemperatureAxis) {
  Ws s = new_store(200000);
  stepped_ = 1;
  x_start_ = 0.73;
  dstep_ = 0.01;
  EXPECT_EQ(arrive("FCC_A1", "BCT_A5", s), 2 + 10 * 2);
  const std::string out = fresh();
  EXPECT_EQ(out.find("TOO LONG JUMP"), std::string::npos) << out;
  EXPECT_NEAR(value("T"), 454.562, 0.01) << out;
  EXPECT_NE(first_node(), 0);
}

// Start points made by the classic tracer's own routine: none without an
// initial equilibrium (and the next call in added mode), and from one
// initial equilibrium the start points of its boundary.
TEST_F(ClassicCalls, OwnStartPoints) {
  Ws s = new_store(20000);
  qmpste(s, z, w);
  EXPECT_EQ(code(), 1673);
  std::string out = fresh();
  EXPECT_NE(out.find(" ORGANIZING START POINTS"), std::string::npos) << out;
  ASSERT_FALSE(events_.empty());
  EXPECT_EQ(events_.front().first, 200);
  reserr();
  events_.clear();
  add_initial();
  qmpste(s, z, w);
  out = fresh();
  EXPECT_EQ(code(), 0) << message() << out;
  EXPECT_EQ(out.find(" ORGANIZING START POINTS"), std::string::npos) << out;
  EXPECT_GE(list_count(3), 2) << out;
}

// An initial equilibrium that already holds the two phases of a line
// gives its start points directly at its own temperature: each lies at one
// end of the FCC_A1 + LIQUID tie-line of 500 K with one phase held at zero
// amount.
TEST_F(ClassicCalls, TwoPhaseInitialEquilibriumGivesStartPointsDirectly) {
  add_initial();
  Ws s = new_store(20000);
  qmpste(s, z, w);
  const std::string out = fresh();
  ASSERT_EQ(code(), 0) << message() << out;
  ASSERT_GE(list_count(3), 2) << out;
  while (list_count(3) > 0) {
    i64 number = 0;
    i64 position = 0;
    qstloa(3, number, position, z, w);
    ASSERT_EQ(code(), 0) << message();
    EXPECT_NEAR(value("T"), 500.0, 1e-6);
    const double x = value("X(SN)");
    EXPECT_TRUE(std::fabs(x - 0.206977) < 5e-4 || std::fabs(x - 0.558952) < 5e-4) << x;
    i64 held = 0;
    for (i64 l = z[eq() + eqw::kPhases]; l > 0; l = z[l]) held += z[l + zpw::kStatus] == 3 ? 1 : 0;
    EXPECT_EQ(held, 1);
    qstdel(3, 0, z);
  }
}

// With global minimisation, two axes and default initial equilibria asked
// for, the twelve default positions add twelve initial equilibria (two at
// each of six positions) before the start points are searched.
TEST_F(ClassicCalls, TwelveDefaultInitialEquilibria) {
  clrb(6, &z[r3h::kOptions]);
  setb(10, &z[r3h::kOptions]);
  Ws s = new_store(200000);
  qmpste(s, z, w);
  const std::string out = fresh();
  EXPECT_NE(out.find(" GENERATING EXTRA MANY GLOBAL DEFAULT START POINTS  1  2  3  4  5  6  7  8  9 10 11 12"),
            std::string::npos) << out;
  EXPECT_NE(out.find(" NUMBER OF START POINTS GENERATED: 12"), std::string::npos) << out;
  EXPECT_EQ(mapmod.start_points_made, 1);
  mapmod.start_points_made = 0;
  clrb(10, &z[r3h::kOptions]);
  reserr();
}

// One condition too many: the search for start points cannot begin.
TEST_F(ClassicCalls, OwnStartPointsRefuseTooManyConditions) {
  add_initial();
  condition("X(PB)", 0.7);
  Ws s = new_store(20000);
  qmpste(s, z, w);
  EXPECT_EQ(code(), 1607);
  EXPECT_EQ(routine(), "QMPSTE");
  EXPECT_EQ(message(), "DEGREES OF FREEDOM NOT ZERO");
  EXPECT_NE(fresh().find(" *** FAILED TO FIND START POINTS, LAST ERROR  1607"), std::string::npos);
  reserr();
}

// The recovery places of the tracer on the lead-tin liquidus point, driven
// one by one.
class ClassicRecovery : public ClassicCalls {
 protected:
  void SetUp() override {
    ClassicCalls::SetUp();
    boundary_start_point(0, 1);
    qaxnum(z, w);
    state().lokce = state().lokce2 = eq();
    state().k = 2;
  }
  static ClassicTracerState& state() { return classic_tracer_state(); }
  ClRun run() { return ClRun{state(), irc_, cav_.data(), npr_.data(), store(), z, w}; }
  Ws store() { return Ws(store_words_.data()); }
  i64 irc_ = -1;
  std::vector<i64> store_words_ = std::vector<i64>(20000, 0);
};

TEST_F(ClassicRecovery, ReversalGoesBackByTwiceTheSmallStep) {
  // The temperature axis with increment 10, last step +5 from 500.
  storr(qispax.record(2) + axw::kIncrement, z, 10.0);
  qaxnum(z, w);
  state().dxval[1] = 500.0;
  ClRun r = run();
  r.dx = 5.0;
  mapmod.equilibria_count = 3;
  EXPECT_EQ(cl_reverse(r), Cl::PointLoop);
  EXPECT_DOUBLE_EQ(loadr(qispax.record(2) + axw::kValue, z), 500.0 - 2e-4);
  EXPECT_DOUBLE_EQ(r.dx, -1e-4);
  EXPECT_EQ(z[qispax.record(2) + axw::kDirection], -1);
  EXPECT_EQ(mapmod.equilibria_count, 2);
  EXPECT_EQ(r.v, -1);
}

TEST_F(ClassicRecovery, EachReductionDividesTheFactorByTen) {
  ClRun r = run();
  r.dx = 1.0;
  const double x0 = loadr(qispax.record(2) + axw::kValue, z);
  const double factors[] = {0.03, 0.003, 3e-4, 3e-5, 3e-6};
  for (const double want : factors) {
    r.r = 0.1;  // reset at every pass of the point loop
    ASSERT_EQ(cl_reduce(r), Cl::PointLoop);
    EXPECT_NEAR(r.f, want, want * 1e-12);
  }
  EXPECT_NEAR(loadr(qispax.record(2) + axw::kValue, z), x0 + 0.03 + 0.003 + 3e-4 + 3e-5 + 3e-6,
              1e-9);
  r.r = 0.1;
  EXPECT_EQ(cl_reduce(r), Cl::NextLine);
}

// In a tie-line diagram from the third point on: failures 1, 2, 4 and 5
// reduce the step, 3 scans the composition sets (one more failure when
// nothing is put aside), 6 runs the final search; the ninth gives up.
TEST_F(ClassicRecovery, LadderOfFailuresInATieLineDiagram) {
  qdtyp.kind = 0;
  ClRun r = run();
  mapmod.equilibria_count = 3;
  EXPECT_EQ(cl_ladder(r), Cl::Reduce);
  EXPECT_EQ(cl_ladder(r), Cl::Reduce);
  // The third: nothing to put aside here, so it counts the fourth at once.
  EXPECT_EQ(cl_ladder(r), Cl::Ladder);
  EXPECT_EQ(cl_ladder(r), Cl::Reduce);
  EXPECT_EQ(cl_ladder(r), Cl::Reduce);
  EXPECT_EQ(cl_ladder(r), Cl::FinalSearch);
  EXPECT_EQ(r.nf, 6);
  r.nf = 8;
  events_.clear();
  EXPECT_EQ(cl_ladder(r), Cl::NextLine);
  const std::string out = fresh();
  EXPECT_NE(out.find(" *** SORRY CANNOT CONTINUE ***    4"), std::string::npos) << out;
  ASSERT_FALSE(events_.empty());
  EXPECT_EQ(events_.back().first, 400);
  // Iterations of failed calculations above three times the limit.
  ClRun q = run();
  mapmod.equilibria_count = 3;
  z[eq() + eqw::kIterations] = 3 * z[r3h::kMaxIterations] + 1;
  EXPECT_EQ(cl_ladder(q), Cl::NextLine);
  EXPECT_NE(fresh().find(" *** SORRY CANNOT CONTINUE ***    4"), std::string::npos);
}

// A phase inside a spinodal without a free composition set stops the map
// for a new set: -1686 and the description of the set in qmgx.
TEST_F(ClassicRecovery, SpinodalWithoutFreeSetAsksForANewSet) {
  ClRun r = run();
  r.sp = record("LIQUID");
  EXPECT_EQ(cl_spinodal(r), Cl::NewSet);
  const std::string out = fresh();
  EXPECT_NE(out.find(" *** TERMINATING MAPPING AS "), std::string::npos) << out;
  EXPECT_NE(out.find(" IS INSIDE A SPINODAL AND THERE ARE"), std::string::npos) << out;
  EXPECT_EQ(qmgx.elements, nelnova(w));
  EXPECT_EQ(qmgx.record, record("LIQUID"));
  double sum = 0.0;
  for (i64 e = 1; e <= qmgx.elements; ++e) sum += qmgx.x[e];
  EXPECT_NEAR(sum, 1.0, 1e-9);
  EXPECT_EQ(cl_new_set(r), Cl::Return);
  EXPECT_EQ(irc_, -1686);
  EXPECT_EQ(code(), 1686);
  EXPECT_EQ(message().find("NEW COMPOSITION SET NEEDED"), 0u);
  reserr();
}


// The final search from the start point just reloaded, which carries the
// record of FCC_A1, the phase held on the line. The calculations are
// scripted: with that record held and both axes released the first names
// BCT_A5 as the absent phase closest to forming; BCT_A5 is made stable
// with the line's two phases at the middle of their compositions, moved
// 1 % away from the record's; when it vanishes it is put aside and the
// calculation repeated; it is then held beside FCC_A1 with both axes
// released, and at that invariant reported as the new phase of the line.
TEST_F(ClassicRecovery, ThreePhaseAttemptReportsThePhaseOfTheInvariant) {
  const i64 fcc = record("FCC_A1");
  const i64 liquid = record("LIQUID");
  const i64 bct = record("BCT_A5");
  qstdel(3, 0, z);
  qsseql(3, fcc, z, w);
  ASSERT_EQ(code(), 0) << message();
  const double xf = value("X(FCC_A1,SN)");
  const double xl = value("X(LIQUID,SN)");
  const double middle = 0.5 * (xf + xl);
  const i64 x_axis = qispax.record(1);
  const i64 t_axis = qispax.record(2);
  ClRun r = run();
  r.srec = liquid;
  state().h = fcc;
  state().kvar = 0;
  mapmod.equilibria_count = 2;
  const auto dir = [&](i64 la) { return z[la + axw::kDirection]; };
  const auto status_of = [&](i64 l) { return z[l + zpw::kStatus]; };
  int calls = 0;
  tracer_probe().scripted_iteration = [&](i64&, i64& remove) {
    switch (++calls) {
      case 1:
        EXPECT_EQ(dir(x_axis), 0);
        EXPECT_EQ(dir(t_axis), 0);
        EXPECT_EQ(status_of(fcc), 3);
        EXPECT_EQ(status_of(liquid), 1);
        storr(bct + zpw::kDrivingForce, z, -0.3);
        return true;
      case 2:
        EXPECT_NEAR(loadr(x_axis + axw::kValue, z), middle + (middle - xf) * 0.01, 1e-12);
        EXPECT_DOUBLE_EQ(loadr(t_axis + axw::kValue, z), 500.0);
        EXPECT_EQ(dir(x_axis), 1);
        EXPECT_EQ(dir(t_axis), 1);
        for (const i64 l : {fcc, liquid, bct}) EXPECT_EQ(status_of(l), 1) << l;
        remove = bct;
        return true;
      case 3:
        EXPECT_EQ(status_of(bct), kStatusPutAside);
        return true;
      case 4:
        EXPECT_EQ(dir(x_axis), 0);
        EXPECT_EQ(dir(t_axis), 0);
        EXPECT_EQ(status_of(bct), 3);
        EXPECT_EQ(status_of(fcc), 3);
        return true;
      default:
        ADD_FAILURE() << "calculation " << calls;
        return false;
    }
  };
  EXPECT_EQ(cl_final_search(r), Cl::NodeDecision);
  tracer_probe().scripted_iteration = nullptr;
  EXPECT_EQ(calls, 4);
  EXPECT_EQ(r.nw, bct);
  const std::string out = fresh();
  EXPECT_NE(out.find("FOUND A NEW STABLE PHASE BCT_A5"), std::string::npos) << out;
  EXPECT_DOUBLE_EQ(loadr(t_axis + axw::kValue, z), 500.0);
  EXPECT_EQ(dir(t_axis), 1);
}

// The attempt gives up when its first calculation fails or when no absent
// phase is close to forming; the search then walks the absent phases (one
// scripted failure for BCT_A5) and ends the line.
TEST_F(ClassicRecovery, ThreePhaseAttemptGivesUp) {
  const i64 fcc = record("FCC_A1");
  const i64 bct = record("BCT_A5");
  qstdel(3, 0, z);
  qsseql(3, fcc, z, w);
  ASSERT_EQ(code(), 0) << message();
  struct Case {
    const char* what;
    bool first_fails;
    double bct_force;
  };
  for (const Case c : {Case{"first calculation fails", true, -0.3}, Case{"nothing near forming", false, -200.0}}) {
    SCOPED_TRACE(c.what);
    ClRun r = run();
    r.srec = record("LIQUID");
    state().h = fcc;
    state().kvar = 0;
    state().k = 2;
    mapmod.equilibria_count = 2;
    int calls = 0;
    bool walked = false;
    tracer_probe().scripted_iteration = [&](i64&, i64&) {
      if (++calls == 1) {
        storr(bct + zpw::kDrivingForce, z, c.bct_force);
        return !c.first_fails;
      }
      walked = z[bct + zpw::kStatus] == 1 && z[fcc + zpw::kStatus] == 3;
      return false;
    };
    EXPECT_EQ(cl_final_search(r), Cl::NextLine);
    tracer_probe().scripted_iteration = nullptr;
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(walked);
    const std::string out = fresh();
    EXPECT_EQ(out.find("FOUND A NEW STABLE PHASE"), std::string::npos) << out;
    EXPECT_NE(out.find(" *** SORRY CANNOT CONTINUE ***   17"), std::string::npos) << out;
    EXPECT_EQ(list_count(3), 1);
  }
}

// A line stopped at X(SN) = 0, the minimum of its axis: the final search
// finds no phase and sets LNAC(SN) = -100 in place of the X(SN) condition.
// A scripted calculation leaves FCC_A1 at X(SN) = 0.005; within twice the
// increment of the axis value that point is stored on the line. On every
// path the added condition is inactive afterwards and the axis active.
TEST_F(ClassicRecovery, ActivityExtrapolationAtTheEdgeOfTheCompositionAxis) {
  const i64 x_axis = qispax.record(1);
  for (const i64 la : {qispax.record(1), qispax.record(2)}) z[la + axw::kDirection] = 1;
  for (i64 l = z[eq() + eqw::kPhases]; l > 0; l = z[l]) z[l + zpw::kStatus] = 0;
  z[record("FCC_A1") + zpw::kStatus] = 1;
  storr(record("FCC_A1") + zpw::kAmount, z, 1.0);
  storr(x_axis + axw::kValue, z, 0.005);
  storr(qispax.record(2) + axw::kValue, z, 500.0);
  qaxval(z, w);
  ASSERT_EQ(compute(), 0) << message();
  ASSERT_NEAR(value("X(SN)"), 0.005, 1e-12);
  i64 indices[4] = {};
  const i64 term = z[condition_of("X(SN)") + cnw::kTerms];
  for (i64 j = 0; j < 4; ++j) indices[j] = z[term + 1 + j];
  const double one = 1.0;
  const auto lnac = [&]() { return iqfcon(1, 7, indices, &one, z, w); };
  ASSERT_EQ(lnac(), 0);
  struct Case {
    const char* what;
    bool fails;
    double increment;
    bool stored;
  };
  for (const Case c : {Case{"close to the axis value", false, 0.01, true},
                       Case{"calculation fails", true, 0.01, false},
                       Case{"farther than twice the increment", false, 0.001, false}}) {
    SCOPED_TRACE(c.what);
    storr(x_axis + axw::kIncrement, z, c.increment);
    qaxnum(z, w);
    Ws s = new_store(20000);
    qssave(0, -1, z, w, s);
    ASSERT_EQ(code(), 0) << message();
    const i64 region = s[storeh::kCurrentRegion];
    const auto points = [&]() {
      i64 n = 0;
      for (i64 p = rword(s, region, region::kFirstPoint); p > 0; p = rword(s, p, stored::kNext)) ++n;
      return n;
    };
    const i64 before = points();
    storr(x_axis + axw::kValue, z, 0.0);
    state().k = 1;
    state().kvar = -1;
    mapmod.equilibria_count = 1;
    ClRun r = run();
    r.store = s;
    int extrapolations = 0;
    tracer_probe().scripted_iteration = [&](i64&, i64&) {
      const i64 added = lnac();
      if (added == 0 || z[added + cnw::kStatus] != 1) return false;
      ++extrapolations;
      EXPECT_DOUBLE_EQ(loadr(added + cnw::kValue, z), -100.0);
      EXPECT_EQ(z[x_axis + axw::kDirection], 0);
      return !c.fails;
    };
    EXPECT_EQ(cl_final_search(r), Cl::NextLine);
    tracer_probe().scripted_iteration = nullptr;
    const std::string out = fresh();
    EXPECT_EQ(extrapolations, 1) << out;
    EXPECT_NE(out.find("ATTEMPT TO EXTRAPOLATE ACTIVITY"), std::string::npos) << out;
    EXPECT_NE(out.find(" *** SORRY CANNOT CONTINUE ***   17"), std::string::npos) << out;
    ASSERT_GT(lnac(), 0);
    EXPECT_EQ(z[lnac() + cnw::kStatus], 0);
    EXPECT_EQ(z[x_axis + axw::kDirection], 1);
    EXPECT_EQ(points(), before + (c.stored ? 1 : 0));
    if (c.stored) {
      // The axis takes the stored point's X(SN): the calculated 0.005 to
      // rounding.
      EXPECT_NEAR(loadr(x_axis + axw::kValue, z), 0.005, 1e-12);
      qsload(rword(s, region, region::kLinkPoint), s, z, w);
      EXPECT_NEAR(value("X(SN)"), 0.005, 1e-12);
    }
    EXPECT_EQ(code(), 0) << message();
  }
}
}  // namespace
}  // namespace vn::testing
