// Binary phase diagrams traced by the tie-line tracer, read back from the
// store file and compared with independent reference values; the calling
// protocol of the tracer and its finish.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "zuvo/stepmap/map_lines.hpp"

namespace vn::testing {
namespace {

using Point = MapPoint;
using Line = MapLine;

// Start points come from the mesh of initial equilibria.
class TieLineMap : public MapLinesTest {
 protected:
  void SetUp() override {
    MapLinesTest::SetUp();
    tracer_probe().on = false;
    tie_line_tracer_state().reset();
  }

  void map() {
    Ws s = new_store(200000);
    qormap(mapkod(), s, z, w);
    ASSERT_EQ(code(), 0) << message() << fresh();
  }
};

struct NodeCase {
  double t;
  std::map<std::string, double> x;
};
struct TieCase {
  const char* a;
  const char* b;
  double t, xa, xb;
};

// Every stored node point belongs to the reference invariant nearest to it
// in temperature, and every reference invariant is found.
void expect_nodes(const std::vector<Point>& found, const std::vector<NodeCase>& wants) {
  std::vector<int> hits(wants.size(), 0);
  for (const Point& p : found) {
    std::size_t nearest = 0;
    for (std::size_t k = 1; k < wants.size(); ++k) {
      if (std::fabs(p.t - wants[k].t) < std::fabs(p.t - wants[nearest].t)) nearest = k;
    }
    const NodeCase& want = wants[nearest];
    ++hits[nearest];
    EXPECT_NEAR(p.t, want.t, 0.01);
    // Which set of a phase holds a side of the invariant is not fixed: a
    // name stands for any set of its phase, the one nearest in composition.
    for (const auto& [name, x] : want.x) {
      double nearest_x = -1.0;
      for (const auto& [held, v] : p.x) {
        if (held != name && held.rfind(name + "#", 0) != 0) continue;
        if (nearest_x < 0.0 || std::fabs(v - x) < std::fabs(nearest_x - x)) nearest_x = v;
      }
      ASSERT_GE(nearest_x, 0.0) << name;
      EXPECT_NEAR(nearest_x, x, 1e-4) << name;
    }
  }
  for (std::size_t k = 0; k < wants.size(); ++k) EXPECT_GT(hits[k], 0) << "no node at " << wants[k].t;
}

// References of two independent programs at P = 101325, N = 1.
TEST_F(TieLineMap, BinaryDiagramsAgreeWithReferences) {
  struct Case {
    const char* tdb;
    const char* elements;
    const char* x;
    double lo, hi, dt;
    std::vector<NodeCase> nodes;
    std::vector<TieCase> ties;
  };
  const Case cases[] = {
      {"pbsn.tdb", "PB SN", "X(SN)", 300, 650, 5,
       {{454.5621, {{"LIQUID", 0.73733}, {"FCC_A1", 0.26321}, {"BCT_A5", 0.97552}}}},
       {{"FCC_A1", "LIQUID", 500, 0.206977, 0.558952}}},
      {"alzn_mey.tdb", "AL ZN", "X(ZN)", 400, 1000, 5,
       // The eutectic, and the monotectoid of the FCC_A1 miscibility gap
       // (550.39 K, the reference transition at X(ZN) = 0.5).
       {{654.0085, {{"FCC_A1", 0.67311}, {"HCP_A3", 0.96910}, {"LIQUID", 0.88354}}},
        {550.39, {}}},
       {{"FCC_A1", "HCP_A3", 500, 0.078166, 0.990902}}},
      {"cuni_nims.tdb", "CU NI", "X(NI)", 500, 2000, 10, {},
       {{"LIQUID", "FCC_A1", 1500, 0.270645, 0.398597}, {"FCC_A1", "FCC_A1#2", 500, 0.220289, 0.951845}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tdb);
    binary(c.tdb, c.elements, c.x, 0.5 * (c.lo + c.hi), 0.3, c.lo, c.hi, c.dt);
    map();
    const std::string out = fresh();
    EXPECT_NE(out.find("*** BUFFER SAVED ON FILE: " + file_.string()), std::string::npos) << out;
    EXPECT_EQ(map_[0], 0);
    EXPECT_EQ(map_[2], 0);
    const std::vector<Line> lines = lines_from_file();
    const std::vector<Point> found = nodes(lines);
    if (c.nodes.empty()) {
      EXPECT_TRUE(found.empty());
    } else {
      expect_nodes(found, c.nodes);
    }
    for (const TieCase& t : c.ties) {
      double xa = 0.0;
      double xb = 0.0;
      ASSERT_TRUE(tie_line_at(lines, t.a, t.b, t.t, xa, xb)) << t.a << "+" << t.b;
      // Which of two sets of one phase is the first is not fixed.
      if (std::string(t.b).rfind(std::string(t.a) + "#", 0) == 0 && xa > xb) std::swap(xa, xb);
      EXPECT_NEAR(xa, t.xa, 5e-4) << t.a;
      EXPECT_NEAR(xb, t.xb, 5e-4) << t.b;
    }
    map_ = {};
    tie_line_tracer_state().reset();
  }
}

// A line that reaches the T maximum ends exactly there, recomputed at the
// limit: its last tie-line is the one of the reference at 1500 K.
TEST_F(TieLineMap, LineReachingTheTemperatureMaximumEndsAtIt) {
  binary("cuni_nims.tdb", "CU NI", "X(NI)", 1000, 0.3, 500, 1500, 10);
  map();
  int at_maximum = 0;
  for (const Line& l : lines_from_file()) {
    for (const Point& p : l) {
      EXPECT_LE(p.t, 1500.0 + 1e-9);
      if (std::fabs(p.t - 1500.0) > 1e-9 || !holds(p, {"LIQUID", "FCC_A1"})) continue;
      ++at_maximum;
      EXPECT_NEAR(p.x.at("LIQUID"), 0.270645, 1e-4);
      EXPECT_NEAR(p.x.at("FCC_A1"), 0.398597, 1e-4);
    }
  }
  EXPECT_GE(at_maximum, 1);
}

// Two-phase lines that reach a pure element end at its transitions: no
// stored point of the line sits at the fraction floor, none near that end
// lies above the highest transition, the line comes up to each transition,
// and every stored point is a global equilibrium. Transition temperatures
// of the pure elements are those of the databases' unary descriptions
// (where the two Gibbs energies cross); iron's two-phase loop meets pure
// iron twice.
TEST_F(TieLineMap, LinesAtAPureElementEndAtItsTransition) {
  struct End {
    double x;  // the fraction at the pure element, 0 or 1
    std::vector<double> t;  // its transitions, the highest last
    const char* a;
    const char* b;
  };
  struct Case {
    const char* tdb;
    const char* elements;
    const char* x;
    double lo, hi, dt;
    End end;
  };
  const Case cases[] = {
      {"cuni_nims.tdb", "CU NI", "X(NI)", 500, 2000, 10, {1.0, {1728.25}, "LIQUID", "FCC_A1"}},
      {"pbsn.tdb", "PB SN", "X(SN)", 300, 650, 5, {1.0, {505.06}, "LIQUID", "BCT_A5"}},
      {"alfe.tdb", "AL FE", "X(FE)", 500, 2000, 10, {1.0, {1184.81, 1667.47}, "B2_BCC", "FCC_A1"}},
  };
  // Nearer the end than this, a point of the line lies within a few
  // kelvin of a transition; nearer than the floor gap it is no equilibrium.
  constexpr double kNearEnd = 0.01;
  constexpr double kAtEnd = 1e-3;
  constexpr double kFloorGap = 1e-9;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tdb);
    binary(c.tdb, c.elements, c.x, 0.5 * (c.lo + c.hi), 0.3, c.lo, c.hi, c.dt);
    map();
    fresh();
    int failed_tests = 0;
    for_each_stored_point(
        [&] {
          // The point's own conditions: its T and overall composition, P
          // and N; a phase that the tracer held at its amount (status 2
          // or 3) is entered at that amount. Three phases of a binary
          // (an invariant) fix T themselves: T is then left free and the
          // held phase of least amount stays fixed, or the point would be
          // over-determined and the refinement inside the test could not
          // iterate a candidate.
          const double t = value("T");
          const double x = value(c.x);
          std::vector<i64> held;
          i64 taking_part = 0;
          for (i64 loc = z[eq() + eqw::kPhases]; loc > 0; loc = z[loc]) {
            if (z[loc + zpw::kStatus] >= kStatusFixed) held.push_back(loc);
            if (z[loc + zpw::kStatus] >= kStatusEntered) ++taking_part;
          }
          const bool invariant = taking_part == 3 && !held.empty();
          i64 kept = 0;
          for (const i64 loc : held) {
            if (invariant && (kept == 0 || loadr(loc + zpw::kAmount, z) < loadr(kept + zpw::kAmount, z))) kept = loc;
          }
          for (const i64 loc : held) z[loc + zpw::kStatus] = loc == kept ? kStatusFixed : kStatusEntered;
          conditions(t, 101325, 1);
          condition(c.x, x);
          if (invariant) remove_condition("T");
          NewPhaseList newphl;
          qmjbsv1(30, 0, newphl.words(), z, w);
          if (code() != 0) {
            ++failed_tests;
            const i64 failed = code();
            const std::string text = message();
            reserr();
            std::string phases;
            for (const auto& [name, xp] : point().x) phases += " " + name + " " + std::to_string(xp);
            ADD_FAILURE() << "not global at T = " << t << ", " << c.x << " = " << x << ":" << phases << ": "
                          << failed << " " << text;
          }
        },
        [] {});
    EXPECT_EQ(failed_tests, 0);
    // A line that cannot go on ends: no point is stored again, or creeping
    // within a ten-thousandth of the increments (T and X) of the one
    // before, except the last good point that closes a line given up.
    for (const Line& l : lines_from_file()) {
      for (std::size_t k = 1; k + 1 < l.size(); ++k) {
        const Point& p = l[k - 1];
        const Point& q = l[k];
        bool same = std::fabs(p.t - q.t) <= 1e-4 * c.dt && p.x.size() == q.x.size();
        for (const auto& [name, xp] : p.x) same = same && q.x.count(name) == 1 && std::fabs(q.x.at(name) - xp) <= 1e-6;
        EXPECT_FALSE(same) << "repeated point at T = " << q.t << " (" << k << " of " << l.size() << ")";
      }
    }
    const End& e = c.end;
    std::vector<bool> met(e.t.size(), false);
    for (const Line& l : lines_from_file()) {
      for (const Point& p : l) {
        if (!holds(p, {e.a, e.b})) continue;
        const double da = std::fabs(p.x.at(e.a) - e.x);
        const double db = std::fabs(p.x.at(e.b) - e.x);
        EXPECT_FALSE(da < kFloorGap && db < kFloorGap) << "T = " << p.t;
        if (da > kNearEnd || db > kNearEnd) continue;
        EXPECT_LE(p.t, e.t.back() + 0.05) << e.a << "+" << e.b;
        for (std::size_t k = 0; k < e.t.size(); ++k) {
          if (da < kAtEnd && db < kAtEnd && std::fabs(p.t - e.t[k]) <= 0.05) met[k] = true;
        }
      }
    }
    for (std::size_t k = 0; k < e.t.size(); ++k) EXPECT_TRUE(met[k]) << e.a << "+" << e.b << " at " << e.t[k];
    map_ = {};
    tie_line_tracer_state().reset();
  }
}

// The Cu-Ni start point of the fixture (1500 K, X(NI) = 0.3) with LIQUID
// held at zero amount, as the only start point; axes T and X(NI).
class TieLineCalls : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    tracer_probe().on = false;
    tie_line_tracer_state().reset();
  }
  Ws one_start_point(double t_lo, double t_hi) {
    axis_on(1, "T", 1500, t_lo, t_hi, 10);
    axis_on(2, "X(NI)", 0.3, 0, 1, 0.01);
    return only_start_point();
  }
};

TEST_F(TieLineCalls, FirstCallOnlyLoadsTheStartPoint) {
  Ws s = one_start_point(1000, 2000);
  qmbtipmap(mapkod(), s, z, w);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(map_[0], 1);
  EXPECT_EQ(map_[2], 1);
  EXPECT_EQ(s[storeh::kFirstRegion], 0);  // nothing stored, nothing calculated
  EXPECT_EQ(list_count(3), 1);
}

TEST_F(TieLineCalls, StartPointOutsideTheBoxIsDeletedAfterItsFirstPoint) {
  Ws s = one_start_point(1000, 1400);
  qmbtipmap(mapkod(), s, z, w);
  qmbtipmap(mapkod(), s, z, w);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(list_count(3), 0);
  // Its line was opened, and no point beyond its first stored.
  EXPECT_GT(s[storeh::kFirstRegion], 0);
  EXPECT_LE(get_no_of_equilibria_in_iwsw(s), 1);
  EXPECT_EQ(map_[2], 1);
  qmbtipmap(mapkod(), s, z, w);  // no start point left: the MAP ends
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(map_[0], 0);
  EXPECT_EQ(map_[2], 0);
}

TEST_F(TieLineMap, CleanMapLeavesTheWorkspaceOfTheStoreFile) {
  binary("cuni_nims.tdb", "CU NI", "X(NI)", 1500, 0.3, 500, 2000, 10);
  map();
  const i64 unit = istfil.unit;
  std::vector<i64> saved(static_cast<std::size_t>(z[2]), 0);
  fsopen(unit, file_.string(), istfil.file_type);
  i64 mode = 0;
  i64 entry = 0;
  i64 flag = 0;
  fsread(unit, 1, mode, entry, flag, z[2], Ws(saved.data()));
  unit_close(unit);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_TRUE(std::equal(saved.begin(), saved.end(), z.at(1)));
  // The gap's boundaries run down to the T minimum and end exactly there
  // (one stored tie-line holds both).
  const std::vector<Line> lines = lines_from_file();
  int at_minimum = 0;
  for (const Line& l : lines) {
    for (const Point& p : l) {
      EXPECT_GE(p.t, 500.0 - 1e-9);
      if (std::fabs(p.t - 500.0) < 1e-9) ++at_minimum;
    }
  }
  EXPECT_GE(at_minimum, 1);
}

// A store file whose first entry is damaged while the MAP runs: at the
// finish it is refused and the live workspace kept.
TEST_F(TieLineMap, DamagedStoreFileIsNotTakenOverAtTheFinish) {
  binary("cuni_nims.tdb", "CU NI", "X(NI)", 1500, 0.3, 500, 2000, 10);
  const i64 current = z[r3h::kCurrent];
  bool damaged = false;
  stepmap_event_probe = [&]() {
    if (damaged || tie_line_tracer_state().line < 3) return;
    damaged = true;
    std::vector<i64> copy(z.at(1), z.at(1) + z[2]);
    Ws c(copy.data());
    c[r3h::kCurrent] = z[2] + 100;
    const i64 unit = istfil.unit;
    fsinit(unit, file_.string(), istfil.file_type);
    fsopen(unit, file_.string(), istfil.file_type);
    fsaddw(unit, 1, c);
    fsaddw(unit, 2, w);
    unit_close(unit);
  };
  Ws s = new_store(200000);
  qormap(mapkod(), s, z, w);
  stepmap_event_probe = nullptr;
  EXPECT_TRUE(damaged);
  EXPECT_EQ(code(), 1643) << message();
  EXPECT_EQ(routine(), "FSREAD");
  reserr();
  EXPECT_EQ(z[r3h::kCurrent], current);
}

TEST_F(TieLineMap, CancellationWritesTheStoreFileAndEndsWithoutError) {
  binary("cuni_nims.tdb", "CU NI", "X(NI)", 1500, 0.3, 500, 2000, 10);
  const std::string stop = file_.string() + ".stop";
  set_interrupt_file(stop);
  int lines = 0;
  stepmap_event_probe = [&]() {
    // The second line announced: the request arrives in the middle of it.
    if (++lines == 2) std::ofstream(stop) << "stop\n";
  };
  Ws s = new_store(200000);
  qormap(mapkod(), s, z, w);
  stepmap_event_probe = nullptr;
  set_interrupt_file("");
  set_cancellation_in_progress(false);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(map_[0], 0);
  EXPECT_EQ(map_[2], 0);
  const std::string out = fresh();
  EXPECT_NE(out.find("The calculation is canceled"), std::string::npos) << out;
  EXPECT_NE(out.find("*** BUFFER SAVED ON FILE: " + file_.string()), std::string::npos) << out;
  std::filesystem::remove(stop);
}

// A point that the global test calls not global, while the line's last
// point passes and no other composition set exists, is calculated again
// three times and rejected at the fourth answer: the factor halves.
TEST_F(TieLineCalls, NotGlobalAnswersRecomputeTheStepThenReject) {
  Ws s = one_start_point(1000, 2000);
  z[8] = 1;  // the global test at every point
  const std::string stop = file_.string() + ".stop";
  set_interrupt_file(stop);
  TracerProbe& probe = tracer_probe();
  // The first point passes; then four times: the point fails, the last
  // stored point passes.
  probe.global_answers = {0, 2009, 0, 2009, 0, 2009, 0, 2009, 0};
  double fact_at_point = 0.0;
  probe.after_global_test = [&]() {
    if (probe.global_tests == 2) fact_at_point = tie_line_tracer_state().fact;
    if (probe.global_answers.empty()) std::ofstream(stop) << "stop\n";
  };
  qmbtipmap(mapkod(), s, z, w);
  qmbtipmap(mapkod(), s, z, w);
  probe.after_global_test = nullptr;
  set_interrupt_file("");
  set_cancellation_in_progress(false);
  std::filesystem::remove(stop);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(probe.global_tests, 9);
  const TieLineTracerState& st = tie_line_tracer_state();
  EXPECT_EQ(st.noeq, 2);
  EXPECT_EQ(st.nnglob, 4);
  EXPECT_GT(fact_at_point, 0.0);
  EXPECT_DOUBLE_EQ(st.fact, 0.5 * fact_at_point);
}

// Node values match within max(1, |v|) times the required accuracy.
TEST_F(TieLineCalls, NodesMatchWithinTheAccuracyAndKeepOneValueCount) {
  qschsp(z, w);
  ASSERT_EQ(loadr(r3h::kAccuracy, z), 1e-6);
  const double stored[2] = {1000.0, 0.5};
  i64 node = 0;
  qmjnewnode(node, stored, 2, z);
  ASSERT_GT(node, 0);
  struct Case {
    double p[2];
    bool match;
  };
  const Case cases[] = {
      {{1000.0 + 5e-4, 0.5}, true},
      {{1000.0 + 2e-3, 0.5}, false},
      {{1000.0, 0.5 + 2e-6}, false},
      {{1000.0, 0.5 + 5e-7}, true},
  };
  for (const Case& c : cases) {
    double q[2] = {};
    i64 found = -1;
    qmjmatch(found, c.p, q, 2, z);
    EXPECT_EQ(found, c.match ? node : 0) << c.p[0] << " " << c.p[1];
  }
  // A node with another value count is refused before anything is linked.
  const double three[3] = {1.0, 2.0, 3.0};
  i64 other = 0;
  qmjnewnode(other, three, 3, z);
  EXPECT_EQ(code(), 99999);
  EXPECT_EQ(routine(), "QNODE");
  EXPECT_EQ(message(), "WRONG NUMBER OF VALUES AT NODE POINT");
  reserr();
  const i64 head = z[eq() + eqw::kStoreSlot];
  EXPECT_EQ(z[head + savedh::kFirstNode - 1], node);
  EXPECT_EQ(z[node], 0);
  // No start point of that node: -77.
  i64 gone = node;
  qtipdex(gone, z, w);
  EXPECT_EQ(gone, kNoStartPointOfNode);
}

TEST_F(TieLineCalls, TooManyPotentialsAreRefused) {
  double p[2] = {};
  i64 n = 0;
  qmjpot(p, 2, n, z);  // T, P and the chemical potentials: more than 2
  EXPECT_EQ(code(), 99999);
  EXPECT_EQ(routine(), "QMJPOT");
  EXPECT_EQ(message(), "TOO MANY POTENTIALS");
  reserr();
  std::array<double, kNodeValueRoom> room{};
  qmjpot(room.data(), kNodeValueRoom, n, z);
  EXPECT_EQ(code(), 0);
  EXPECT_GE(n, 4);
  EXPECT_DOUBLE_EQ(room[0], 1500.0);
  EXPECT_DOUBLE_EQ(room[1], 101325.0);
}


// Pb-Sn at 500 K, X(SN) = 0.3 (FCC_A1 + LIQUID) as a start point made by
// the set-up, T stepped downwards to the eutectic.
class EutecticNode : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    tracer_probe().on = false;
    tie_line_tracer_state().reset();
    StepMapTest::binary("pbsn.tdb", "PB SN", "SN", 0.3, 500);
    const i64 t = axis_on(1, "T", 500, 300, 650, 5);
    z[t + axw::kDirection] = -1;
    axis_on(2, "X(SN)", 0.3, 0, 1, 0.01);
    store_ = only_start_point(200000);
  }
  void call() {
    qmbtipmap(mapkod(), store_, z, w);
    ASSERT_EQ(code(), 0) << message();
  }
  i64 first_node() { return z[z[eq() + eqw::kStoreSlot] + savedh::kFirstNode - 1]; }
  Ws store_{nullptr};
};

// The line ends at the new node: its region is suspended and three start
// points are left (the line traced back, and the two exits). The exit
// whose phases and compositions are those of the current equilibrium is
// the one removed for the node; then none matches.
TEST_F(EutecticNode, NewNodeFromASetUpStartPointLeavesThreeStartPoints) {
  call();
  call();
  EXPECT_NE(fresh().find("Calculated. "), std::string::npos);
  EXPECT_NEAR(value("T"), 454.5621, 0.01);
  EXPECT_EQ(list_count(3), 3);
  i64 suspended = 0;
  for (i64 r = store_[storeh::kFirstRegion]; r > 0; r = rword(store_, r, region::kNext)) {
    suspended += rword(store_, r, region::kSuspended) == 1 ? 1 : 0;
  }
  EXPECT_EQ(suspended, 1);
  const i64 node = first_node();
  ASSERT_GT(node, 0);
  i64 exit = node;
  qtipdex(exit, z, w);
  EXPECT_EQ(exit, node);
  EXPECT_EQ(list_count(3), 2);
  qtipdex(exit, z, w);
  EXPECT_EQ(exit, kNoStartPointOfNode);
  EXPECT_EQ(list_count(3), 2);
}

// A second start point on the same line arrives at the node after the
// first made it: the line ends at the known node. (It is left as a line's
// end leaves one, direction code -1: only start points of the start-point
// routines are dropped when a stored line runs through them.)
TEST_F(EutecticNode, SecondArrivalEndsAtTheKnownNode) {
  qsseql(3, -1, z, w);
  ASSERT_EQ(code(), 0) << message();
  call();
  for (int k = 0; k < 60 && map_[2] == 1; ++k) call();
  EXPECT_EQ(map_[2], 0);
  const std::string out = fresh();
  EXPECT_NE(out.find(" Terminating at known equilibrium"), std::string::npos) << out;
  const std::pair<std::int64_t, std::string> known{400, "Terminating at known equilibrium"};
  EXPECT_NE(std::find(events_.begin(), events_.end(), known), events_.end());
}

// A second start point of the start-point routines (direction code 0) on
// the same line: the line traced back from the node runs through it, so it
// is dropped untraced, and no line arrives at the known node.
TEST_F(EutecticNode, SecondStartPointOnAStoredLineIsDropped) {
  qsseql(3, 0, z, w);
  ASSERT_EQ(code(), 0) << message();
  call();
  for (int k = 0; k < 60 && map_[2] == 1; ++k) call();
  EXPECT_EQ(map_[2], 0);
  EXPECT_EQ(list_count(3), 0);
  const std::string out = fresh();
  EXPECT_EQ(out.find(" Terminating at known equilibrium"), std::string::npos) << out;
}

}  // namespace
}  // namespace vn::testing
