// The isopleth tracer on the Cu-Ni solidus (FCC_A1 stable, LIQUID held at
// zero, T stepped and X(NI) free): what a first step that keeps failing
// tries, the direction check by the amount derivative, slow progress,
// lines that end at axis limits and are traced again from there, and the
// node and limit routines on the points of that line.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "zuvo/stepmap/map_fixture.hpp"

namespace vn::testing {
namespace {

class IsoplethLine : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    tracer_probe().on = false;
    isopleth_tracer_state().reset();
    z[8] = 0;  // the global test interval: 0 means every 1000 points
    axis_on(1, "T", 1500, 1000, 2000, 10);
    axis_on(2, "X(NI)", 0.3, 0, 1, 0.01);
    qaxnum(z, w);
    istfil.in_use = 0;
    store_ = new_store(200000);
  }
  void TearDown() override {
    tracer_probe() = TracerProbe{};
    MapTest::TearDown();
  }

  // The solidus at temperature t: FCC_A1 stable, LIQUID held at zero,
  // T fixed (direction `direction`) and X(NI) free.
  void on_solidus(double t, i64 direction = 1) {
    const i64 liquid = record("LIQUID");
    z[liquid + zpw::kStatus] = 3;
    storr(liquid + zpw::kAmount, z, 0.0);
    z[record("FCC_A1") + zpw::kStatus] = 1;
    storr(qispax.record(1) + axw::kValue, z, t);
    axis_direction(1, z) = direction;
    axis_direction(2, z) = 0;
    qdwrek(z);
    qcwrec(z, w);
    set_axes(z, w);
    i64 add = 0;
    i64 remove = 0;
    ASSERT_TRUE(tracer_calculation(add, remove, z, w)) << message();
    ASSERT_EQ(add, 0);
    ASSERT_EQ(remove, 0);
    std::array<double, 5> a{};
    ASSERT_TRUE(evaluate_axes(a.data(), z, w)) << message();
  }
  // A second composition set of FCC_A1, entered and not stable; its
  // phase record.
  i64 second_set() {
    i64 set = 2;
    newcs(phase_index("FCC_A1"), set, w);
    EXPECT_EQ(code(), 0) << message();
    qnewpb(eq(), z, w);
    start("FCC_A1", 0, 0.0, {0.05, 0.95, 1.0}, 2);
    for (i64 loc = z[eq() + eqw::kPhases]; loc > 0; loc = z[loc]) {
      if (z[loc + zpw::kPhase] == phase_index("FCC_A1") && z[loc + zpw::kSet] == 2) return loc;
    }
    ADD_FAILURE() << "no second set";
    return 0;
  }
  // The solidus point at t as the last start point of list 3.
  void start_at(double t, i64 direction = 1, i64 phase_word = 0, i64 node = 0) {
    on_solidus(t, direction);
    qbsseql(3, phase_word, node, z, w);
    ASSERT_EQ(code(), 0) << message();
  }

  // Calls the tracer until the MAP ends (at most `calls` times).
  void map_all(int calls = 30) {
    map_[0] = 0;
    for (int k = 0; k < calls; ++k) {
      qmbipmap(mapkod(), store_, z, w);
      ASSERT_EQ(code(), 0) << message();
      if (map_[2] == 0) return;
    }
    FAIL() << "the MAP did not end";
  }
  // The first call loads the start point, the second traces its line.
  void trace_one_line() {
    map_[0] = 0;
    qmbipmap(mapkod(), store_, z, w);
    ASSERT_EQ(map_[0], 1);
    qmbipmap(mapkod(), store_, z, w);
    EXPECT_EQ(code(), 0) << message();
  }

  struct Region {
    bool suspended = false;
    std::vector<double> t;
  };
  std::vector<Region> regions() {
    std::vector<Region> found;
    for (i64 r = store_[storeh::kFirstRegion]; r > 0; r = rword(store_, r, region::kNext)) {
      Region g;
      g.suspended = rword(store_, r, region::kSuspended) == 1;
      for (i64 p = rword(store_, r, region::kFirstPoint); p > 0; p = rword(store_, p, stored::kNext)) {
        qsload(p, store_, z, w);
        g.t.push_back(value("T"));
      }
      found.push_back(g);
    }
    return found;
  }

  i64 stored_points() {
    i64 n = 0;
    for (const Region& g : regions()) n += static_cast<i64>(g.t.size());
    return n;
  }
  std::vector<TracerProbe::Step>& steps() { return tracer_probe().steps; }

  Ws store_{nullptr};
};

// Every calculation fails: the first step is tried reversed, on the next
// axis, reversed, with the factor 0.01 on the next axis, reversed, on the
// next axis and reversed; then the phase search walks with the factors
// 0.001, 0.01 and 0.1 in both directions on both axes, finds nothing and
// the start point is deleted.
TEST_F(IsoplethLine, FirstStepThatKeepsFailingClimbsTheWholeLadder) {
  second_set();  // FCC_A1#2: a candidate of the search
  start_at(1500);
  tracer_probe().record_steps = true;
  tracer_probe().fail_calculation = []() { return true; };
  trace_one_line();
  struct Want {
    i64 iax, idir;
    double fact;
  };
  const Want ladder[] = {{1, 1, 0.001}, {1, -1, 0.001}, {2, -1, 0.001}, {2, 1, 0.001},
                         {1, 1, 0.01},  {1, -1, 0.01},  {2, -1, 0.01},  {2, 1, 0.01}};
  const Want search[] = {{2, 1, 0.001}, {2, -1, 0.001}, {1, -1, 0.001}, {1, 1, 0.001},
                         {1, 1, 0.01},  {1, -1, 0.01},  {2, -1, 0.01},  {2, 1, 0.01},
                         {2, 1, 0.1},   {2, -1, 0.1},   {1, -1, 0.1},   {1, 1, 0.1}};
  ASSERT_EQ(steps().size(), std::size(ladder) + std::size(search));
  for (std::size_t k = 0; k < steps().size(); ++k) {
    const Want& want = k < std::size(ladder) ? ladder[k] : search[k - std::size(ladder)];
    SCOPED_TRACE(k);
    EXPECT_EQ(steps()[k].iax, want.iax);
    EXPECT_EQ(steps()[k].idir, want.idir);
    EXPECT_DOUBLE_EQ(steps()[k].fact, want.fact);
  }
  EXPECT_EQ(list_count(3), 0);
  EXPECT_EQ(map_[2], 1);
}

// A line leaving a node with FCC_A1 as its phase word: the first step must
// make FCC_A1's amount grow. A derivative of the wrong sign turns the
// step round (with the trace message), the right one is taken.
TEST_F(IsoplethLine, WrongSignOfTheAmountDerivativeReversesTheFirstStep) {
  const i64 fcc = record("FCC_A1");
  start_at(1500, 1, fcc, 5);
  setb(2, sgteio.console_modes());
  TracerProbe& probe = tracer_probe();
  probe.record_steps = true;
  probe.derivative = [](double& d) { d = -1.0; };
  trace_one_line();
  clrb(2, sgteio.console_modes());
  ASSERT_GE(steps().size(), 3u);
  EXPECT_EQ(steps()[0].iax, 1);
  EXPECT_EQ(steps()[0].idir, 1);
  EXPECT_EQ(steps()[1].iax, 1);
  EXPECT_EQ(steps()[1].idir, -1);
  EXPECT_EQ(steps()[1].npts, 1);
  EXPECT_EQ(steps()[2].npts, 2);  // the reversed step was taken
  ASSERT_EQ(probe.derivatives.size(), 2u);
  for (const auto& d : probe.derivatives) {
    EXPECT_EQ(d.code, 141);
    EXPECT_EQ(d.phase_record, fcc);
    EXPECT_EQ(d.axis, 1);
  }
  EXPECT_NE(fresh().find("WRONG NP(FCC_A1) DERIVIATIVE, SWITCHING DIRECTION"), std::string::npos);
}

// Every step with a factor above 0.005 fails after the second point, so
// the line creeps: after 100 points whose factors sum to less than 1.0 the
// step axis is switched; after the next 100 the line is given up.
TEST_F(IsoplethLine, SlowProgressSwitchesTheAxisThenAbortsTheLine) {
  start_at(1500);
  const IsoplethTracerState& st = isopleth_tracer_state();
  TracerProbe& probe = tracer_probe();
  probe.record_steps = true;
  probe.fail_calculation = [&]() { return st.noeq >= 2 && st.fact > 0.005; };
  trace_one_line();
  // The stored points at which the step axis changed.
  std::vector<i64> switches;
  for (std::size_t k = 1; k < steps().size(); ++k) {
    if (steps()[k].iax != steps()[k - 1].iax) switches.push_back(steps()[k].npts);
  }
  ASSERT_EQ(switches.size(), 1u);
  // The start point and 99 slow points stored; the 100th is not.
  EXPECT_EQ(switches[0], 100);
  EXPECT_EQ(steps().back().npts, 199);
  EXPECT_NE(fresh().find("Slow progress last 200 steps, line aborted!"), std::string::npos);
  EXPECT_EQ(list_count(3), 0);
}

// A line from a start point of the set-up runs up to the T limit: the
// limit is a new node, the line is suspended and traced again in full from
// there down to the lower limit. A second set-up start point on the same
// line then meets the known node at the upper limit and stores nothing.
TEST_F(IsoplethLine, SetUpLineIsRetracedFromItsLimitAndAKnownLimitEndsTheNextOne) {
  storr(qispax.record(1) + axw::kMinimum, z, 1450.0);
  storr(qispax.record(1) + axw::kMaximum, z, 1550.0);
  qaxnum(z, w);
  start_at(1480);  // traced second
  start_at(1500);  // traced first
  map_all();
  const std::vector<Region> found = regions();
  std::vector<const Region*> full;
  int suspended = 0;
  for (const Region& g : found) {
    if (g.suspended) {
      ++suspended;
    } else if (g.t.size() > 2) {
      full.push_back(&g);
    }
  }
  // The first line suspended, the second suspended at the known node.
  EXPECT_EQ(suspended, 2);
  ASSERT_EQ(full.size(), 1u);
  const Region& line = *full[0];
  EXPECT_NEAR(line.t.front(), 1550.0, 1e-6);  // traced from the upper limit
  EXPECT_NEAR(line.t.back(), 1450.0, 1e-6);   // down to the lower one
  const std::string out = fresh();
  EXPECT_NE(out.find(" Terminating at known equilibrium"), std::string::npos) << out;
  EXPECT_EQ(list_count(3), 0);
}

// The node routine on a solidus point where a second set of FCC_A1 comes
// in; the global test is off. A phase with almost no atoms per formula
// unit is refused before anything is stored; otherwise an ordinary node
// leaves three start points with the phase words and statuses of its
// three lines.
TEST_F(IsoplethLine, NodeOfAnAppearingPhaseRefusesTooFewAtomsAndLeavesThreeExits) {
  const i64 second = second_set();
  on_solidus(1500);
  setb(6, &z[r3h::kOptions]);  // no global test in MAP
  const i64 liquid = record("LIQUID");
  ASSERT_GT(second, 0);
  i64 line = 1;
  qbsave(output_unit(), line++, z, w, store_);  // opens the line
  qbsave(output_unit(), -1, z, w, store_);      // its first point
  qsseql(3, 0, z, w);
  ASSERT_EQ(code(), 0) << message();
  TracerProbe& probe = tracer_probe();
  probe.phase_rule = [] { return qkod.phases_in_set + 1; };  // not invariant
  NewPhaseList newphl;
  i64 ieq = 0;
  i64 answer = -1;
  for (const double moles : {0.0, 9.9e-7}) {
    probe.moles = [moles](double& m) { m = moles; };
    z[second + zpw::kStatus] = 3;
    qipnode(1, second, 0, 1, line, ieq, 1, newphl.words(), answer, store_, z, w);
    EXPECT_EQ(answer, 500) << moles;
    EXPECT_EQ(code(), 0) << message();
    EXPECT_EQ(z[second + zpw::kStatus], 3);
    EXPECT_EQ(line, 2);
    EXPECT_EQ(list_count(3), 1);
    EXPECT_EQ(stored_points(), 1);  // nothing stored (reading loads the point)
  }
  probe.moles = [](double& m) { m = 1.1e-6; };
  qipnode(1, second, 0, 1, line, ieq, 1, newphl.words(), answer, store_, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(line, 3);  // the node's own line
  // The line's start point is gone; the three exits, the last first.
  struct Exit {
    i64 phase_word, liquid, second;
  };
  const Exit exits[] = {{second, 3, 1}, {liquid, 0, 3}, {liquid, 1, 3}};
  ASSERT_EQ(list_count(3), 3);
  for (const Exit& e : exits) {
    i64 number = 0;
    i64 position = 0;
    qstloa(3, number, position, z, w);
    ASSERT_GT(position, 0);
    EXPECT_EQ(number, e.phase_word);
    EXPECT_EQ(z[liquid + zpw::kStatus], e.liquid);
    EXPECT_EQ(z[second + zpw::kStatus], e.second);
    EXPECT_EQ(z[record("FCC_A1") + zpw::kStatus], 1);
    qstdel(3, 0, z);
  }
}

// An invariant node (the phase-rule count scripted to equal the phases in
// the set): every pair of the three phases is tried at zero amount with one
// short calculation (50 iterations left, solver mode word 0). When none
// converges no pair point and no exit is stored, and the statuses are
// those of the node again.
TEST_F(IsoplethLine, InvariantNodeTriesEveryPairWithShortCalculations) {
  const i64 second = second_set();
  on_solidus(1500);
  setb(6, &z[r3h::kOptions]);
  const i64 liquid = record("LIQUID");
  const i64 first = record("FCC_A1");
  i64 line = 1;
  qbsave(output_unit(), line++, z, w, store_);  // opens the line
  qbsave(output_unit(), -1, z, w, store_);      // its first point
  qsseql(3, 0, z, w);
  ASSERT_EQ(code(), 0) << message();
  const i64 mode_word = z[r3h::kDrivingForces] = 7;
  TracerProbe& probe = tracer_probe();
  probe.phase_rule = [] { return qkod.phases_in_set; };
  std::vector<std::array<i64, 3>> seen;  // iterations left, mode word, phases at zero
  probe.fail_calculation = [&]() {
    i64 zero = 0;
    for (i64 loc = z[eq() + eqw::kPhases]; loc > 0; loc = z[loc]) zero += z[loc + zpw::kStatus] == 3 ? 1 : 0;
    seen.push_back({z[r3h::kMaxIterations] - z[eq() + eqw::kIterations], z[r3h::kDrivingForces], zero});
    return true;
  };
  NewPhaseList newphl;
  i64 ieq = 0;
  i64 answer = -1;
  z[second + zpw::kStatus] = 3;
  qipnode(1, second, 0, 1, line, ieq, 1, newphl.words(), answer, store_, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(line, 3);
  ASSERT_EQ(seen.size(), 6u);  // three phases: every ordered pair once
  for (const auto& s : seen) {
    EXPECT_EQ(s[0], 50);
    EXPECT_EQ(s[1], 0);
    EXPECT_EQ(s[2], 2);
  }
  EXPECT_EQ(z[r3h::kDrivingForces], mode_word);
  EXPECT_EQ(list_count(3), 0);  // the line's start point gone, no exit
  EXPECT_EQ(z[first + zpw::kStatus], 1);
  EXPECT_EQ(z[liquid + zpw::kStatus], 3);
  EXPECT_EQ(z[second + zpw::kStatus], 3);
  // The line's first point and the node at its end; no pair point on the
  // node's own line.
  EXPECT_EQ(stored_points(), 2);
}

// The limit routine from a solidus point below the T limit, with the X(NI)
// limit set so that the solidus misses the corner of the two limits: T at
// its limit puts X(NI) beyond its own, X(NI) at its limit puts T below
// its own again. One correction and three further ones are made; the
// fourth calculation (X(NI) at its limit) is the limit point.
TEST_F(IsoplethLine, LimitPointGetsAtMostThreeFurtherCorrections) {
  on_solidus(1500);
  const double x1500 = value("X(NI)");
  const double xmax = x1500 - 0.05;
  storr(qispax.record(1) + axw::kMinimum, z, 1500.0);
  storr(qispax.record(1) + axw::kMaximum, z, 1600.0);
  storr(qispax.record(2) + axw::kMaximum, z, xmax);
  qaxnum(z, w);
  on_solidus(1495, -1);
  i64 line = 1;
  qbsave(output_unit(), line, z, w, store_);
  qsseql(3, 0, z, w);
  setb(6, &z[r3h::kOptions]);
  ASSERT_EQ(code(), 0) << message();
  int iterations = 0;
  tracer_probe().fail_calculation = [&]() {
    ++iterations;
    return false;
  };
  NewPhaseList newphl;
  i64 answer = -1;
  i64 limax = 1;
  qlnode2(limax, 1, -1, newphl.words(), answer, store_, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(limax, 0);
  EXPECT_EQ(iterations, 4 * 3);  // four three-calculation sequences
  EXPECT_NEAR(value("X(NI)"), xmax, 1e-9);
  EXPECT_LT(value("T"), 1499.0);
  EXPECT_EQ(list_count(3), 0);  // a new node: the start point is deleted

  // Called for an axis inside its limits: a message, nothing else.
  fresh();
  storr(qispax.record(2) + axw::kMaximum, z, 1.0);
  limax = 2;
  qlnode2(limax, 1, -1, newphl.words(), answer, store_, z, w);
  EXPECT_EQ(limax, 2);
  EXPECT_NE(fresh().find("PROBLEM IN SUBROUTINE QLNODE"), std::string::npos);
}

}  // namespace
}  // namespace vn::testing
