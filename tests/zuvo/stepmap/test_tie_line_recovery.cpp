// The step control of the tie-line tracer on the Cu-Ni boundary through
// 1500 K and X(NI) = 0.3: how the factor moves, what a first step that
// keeps failing tries, and the restarts that the global test asks for.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "zuvo/stepmap/map_fixture.hpp"

namespace vn::testing {
namespace {

constexpr double kFail = 0.0909091;

class TieLineProtocol : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    tracer_probe().on = false;
    tie_line_tracer_state().reset();
    z[8] = 0;  // the global test interval: 0 means every 1000 points
  }
  // The start point; with second_set, FCC_A1 gets a second composition
  // set (not stable) first.
  void begin(bool second_set = false) {
    if (second_set) {
      i64 set = 2;
      newcs(phase_index("FCC_A1"), set, w);
      ASSERT_EQ(code(), 0) << message();
      qnewpb(eq(), z, w);
      start("FCC_A1", 0, 0.0, {0.05, 0.95, 1.0}, 2);
    }
    axis_on(1, "T", 1500, 1000, 2000, 10);
    axis_on(2, "X(NI)", 0.3, 0, 1, 0.01);
    store_ = only_start_point();
    tracer_probe().record_steps = true;
  }
  void TearDown() override {
    tracer_probe() = TracerProbe{};
    MapTest::TearDown();
  }

  // The first call loads the start point, the second traces its line.
  void trace_one_line() {
    qmbtipmap(mapkod(), store_, z, w);
    ASSERT_EQ(map_[0], 1);
    qmbtipmap(mapkod(), store_, z, w);
    EXPECT_EQ(code(), 0) << message();
  }

  i64 regions(bool suspended) {
    i64 n = 0;
    for (i64 r = store_[storeh::kFirstRegion]; r > 0; r = rword(store_, r, region::kNext)) {
      if ((rword(store_, r, region::kSuspended) == 1) == suspended) ++n;
    }
    return n;
  }

  i64 phase_record(const std::string& name) {
    for (i64 loc = z[eq() + eqw::kPhases]; loc > 0; loc = z[loc]) {
      std::string n;
      qphname(n, 0, loc, z, w);
      if (trim_blanks(n) == name) return loc;
    }
    return 0;
  }

  Ws store_{nullptr};
};

// The factor of each step follows the point count: 0.001 and 0.999 for the
// first two, then doubling back to 1.0; a step taken again from the same
// point was rejected (0.5) or failed (0.0909091). One calculation is made
// to fail at the fifth point.
TEST_F(TieLineProtocol, FactorsOfTheStepsAlongALine) {
  begin();
  const TieLineTracerState& st = tie_line_tracer_state();
  bool failed_once = false;
  tracer_probe().fail_calculation = [&]() {
    if (st.noeq != 5 || failed_once) return false;
    failed_once = true;
    return true;
  };
  trace_one_line();
  const std::vector<TracerProbe::Step>& steps = tracer_probe().steps;
  ASSERT_GT(steps.size(), 10u);
  EXPECT_EQ(steps[0].npts, 1);
  EXPECT_DOUBLE_EQ(steps[0].fact, 0.001);
  EXPECT_EQ(steps[1].npts, 2);
  EXPECT_DOUBLE_EQ(steps[1].fact, 0.999);
  EXPECT_TRUE(failed_once);
  bool saw_failure = false;
  for (std::size_t k = 2; k < steps.size(); ++k) {
    const TracerProbe::Step& a = steps[k - 1];
    const TracerProbe::Step& b = steps[k];
    SCOPED_TRACE(k);
    if (a.iax != b.iax) continue;  // a new step axis brings its own factor
    if (b.npts == a.npts + 1) {
      EXPECT_DOUBLE_EQ(b.fact, std::min(2.0 * a.fact, 1.0));
    } else if (b.npts == a.npts) {
      const double ratio = b.fact / a.fact;
      EXPECT_TRUE(std::fabs(ratio - 0.5) < 1e-12 || std::fabs(ratio - kFail) < 1e-12) << ratio;
      if (a.npts == 5 && std::fabs(ratio - kFail) < 1e-12) saw_failure = true;
    }
  }
  EXPECT_TRUE(saw_failure);
  // The line ended normally and the start point is gone.
  EXPECT_EQ(list_count(3), 0);
  EXPECT_GT(st.line, 1);
}

// A first step that fails in every way: the other direction, the other
// axis (both directions), the factor 0.01 on it, then the search over the
// entered phases with factors 0.001, 0.01 and 0.1; nothing starts a line
// and the start point is deleted.
TEST_F(TieLineProtocol, FirstStepThatKeepsFailingTriesEveryRemedyThenTheSearch) {
  begin(true);  // FCC_A1#2, entered and not stable, is tried by the search
  tracer_probe().fail_calculation = []() { return true; };
  trace_one_line();
  const std::vector<TracerProbe::Step>& steps = tracer_probe().steps;
  struct Want {
    i64 iax, idir;
    double fact;
  };
  const Want remedies[] = {{1, 1, 0.001}, {1, -1, 0.001}, {2, -1, 0.001}, {2, 1, 0.001},
                           {1, 1, 0.01},  {1, -1, 0.01},  {2, -1, 0.01},  {2, 1, 0.01}};
  ASSERT_GT(steps.size(), std::size(remedies));
  for (std::size_t k = 0; k < std::size(remedies); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(steps[k].npts, 1);
    EXPECT_EQ(steps[k].iax, remedies[k].iax);
    EXPECT_EQ(steps[k].idir, remedies[k].idir);
    EXPECT_DOUBLE_EQ(steps[k].fact, remedies[k].fact);
  }
  // The phase search steps from the start point with each factor in turn,
  // trying FCC_A1#2 in both directions on both axes (four walks a factor).
  EXPECT_EQ(steps.size(), std::size(remedies) + 12);
  std::vector<double> search_factors;
  for (std::size_t k = std::size(remedies); k < steps.size(); ++k) {
    if (search_factors.empty() || search_factors.back() != steps[k].fact) search_factors.push_back(steps[k].fact);
  }
  EXPECT_EQ(search_factors, (std::vector<double>{0.001, 0.01, 0.1}));
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(list_count(3), 0);
  EXPECT_EQ(map_[2], 1);
}

// The global test asking for new composition sets: the line's region is
// suspended, the sets made (the test names LIQUID) and the line traced
// again from its start point with LIQUID watched. When it keeps asking,
// the seventh attempt deletes the start point.
TEST_F(TieLineProtocol, NewSetsRestartTheLineWatchingTheNamedPhase) {
  begin();
  z[8] = 1;
  const i64 liquid = phase_record("LIQUID");
  ASSERT_GT(liquid, 0);
  TracerProbe& probe = tracer_probe();
  probe.named_phase = liquid;
  probe.global_answers = {2008};
  // After the restart the line goes on with the global test every 1000
  // points.
  probe.after_global_test = []() { tie_line_tracer_state().interval = 1000; };
  trace_one_line();
  const TieLineTracerState& st = tie_line_tracer_state();
  EXPECT_EQ(probe.new_set_calls, 1);
  EXPECT_EQ(st.lwatch, liquid);
  EXPECT_FALSE(st.newyy.empty());
  EXPECT_GE(st.last_imposed, 2);  // the watched phase given its fractions
  EXPECT_EQ(regions(true), 1);
  EXPECT_EQ(regions(false), 1);
  EXPECT_EQ(list_count(3), 0);
  EXPECT_EQ(map_[2], 1);
}

TEST_F(TieLineProtocol, SeventhAttemptDeletesTheStartPoint) {
  begin();
  z[8] = 1;
  TracerProbe& probe = tracer_probe();
  probe.named_phase = phase_record("LIQUID");
  probe.global_answers = std::vector<std::int64_t>(10, 2008);
  trace_one_line();
  EXPECT_EQ(probe.global_tests, 6);
  EXPECT_EQ(probe.new_set_calls, 6);
  EXPECT_EQ(regions(true), 6);
  EXPECT_EQ(regions(false), 0);
  EXPECT_EQ(list_count(3), 0);
  EXPECT_EQ(map_[2], 1);
}

// A new phase (FCC_A1#2) that the node search finds behind the line, at
// the third stored point of eight: while the global test passes, the line
// is restarted with that phase watched, five times; on the sixth attempt
// the node is taken where it lies, leaving the line traced back and the
// two exits as start points.
TEST_F(TieLineProtocol, NewPhaseBehindTheLineRestartsThenIsTakenAtTheSixthAttempt) {
  begin(true);
  const i64 second = record("FCC_A1", 2);
  ASSERT_GT(second, 0);
  const TieLineTracerState& st = tie_line_tracer_state();
  TracerProbe& probe = tracer_probe();
  probe.tracer_add = [&](std::int64_t& add) {
    if (st.noeq == 8) add = second;
  };
  probe.behind_phase = second;
  probe.behind_after = 8;
  probe.behind_at = 3;
  probe.global_answers = std::vector<std::int64_t>(7, 0);
  trace_one_line();
  EXPECT_EQ(probe.global_tests, 7);  // five restarts, the sixth attempt, the node
  EXPECT_EQ(st.lwatch, second);
  EXPECT_EQ(regions(true), 6);
  EXPECT_EQ(regions(false), 1);  // the node point's own line
  EXPECT_EQ(list_count(3), 3);
  EXPECT_EQ(map_[2], 1);
}

// The same phase found behind the line while the global test fails: the
// step is rejected (the factor halves) and the line goes on.
TEST_F(TieLineProtocol, NewPhaseBehindTheLineFailingTheGlobalTestIsRejected) {
  begin(true);
  const i64 second = record("FCC_A1", 2);
  const TieLineTracerState& st = tie_line_tracer_state();
  TracerProbe& probe = tracer_probe();
  bool once = false;
  probe.tracer_add = [&](std::int64_t& add) {
    if (st.noeq == 8 && !once) add = second;
  };
  probe.behind_phase = second;
  probe.behind_after = 8;
  probe.behind_at = 3;
  probe.global_answers = {2009};
  probe.after_global_test = [&]() { once = true; };
  trace_one_line();
  EXPECT_EQ(probe.global_tests, 1);
  EXPECT_EQ(st.lwatch, 0);
  EXPECT_EQ(regions(true), 0);
  const std::vector<TracerProbe::Step>& steps = probe.steps;
  bool halved = false;
  for (std::size_t k = 1; k < steps.size(); ++k) {
    if (steps[k - 1].npts == 8 && steps[k].npts == 8) halved = steps[k].fact == 0.5 * steps[k - 1].fact;
  }
  EXPECT_TRUE(halved);
}

// With the global test interval at 0 a line is tested every 1000 points,
// and at the first point found inside a spinodal (here the fifth, by
// script); after that test passes the spinodal check is off for the line.
// The line: T upwards in steps of 0.2 K from 1500 K to the melting point
// of Ni, more than 1000 points.
TEST_F(TieLineProtocol, GlobalTestEveryThousandPointsAndAtTheFirstSpinodal) {
  axis_on(1, "T", 1500, 1000, 2000, 0.2);
  axis_on(2, "X(NI)", 0.3, 0, 1, 0.01);
  store_ = only_start_point(400000);
  TracerProbe& probe = tracer_probe();
  probe.spinodal_at = 5;
  probe.record_global_tests = true;
  trace_one_line();
  const std::vector<std::int64_t>& at = probe.global_test_points;
  ASSERT_GE(at.size(), 2u);
  EXPECT_EQ(at[0], 5);
  EXPECT_EQ(at[1], 1005);
  // The rest come at the line's end (its node at the axis limit).
  for (std::size_t k = 2; k < at.size(); ++k) EXPECT_GT(at[k], 1005);
}

}  // namespace
}  // namespace vn::testing
