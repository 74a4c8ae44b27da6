// The helpers the mapping tracers share: the axis box, curvature, the
// choice of the step axis, steps and directions, and phase bookkeeping.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/test_helpers.hpp"
#include "zuvo/stepmap/stepmap_fixture.hpp"
#include "zuvo/stepmap/tracer_place_run.hpp"
#include "zuvo/stepmap/tracer_probe.hpp"

namespace {
// While above 0, the number of site fractions that every phase reports.
vn::i64 reported_fractions = 0;
}  // namespace

namespace vn {
void qphdim(i64 phase, i64& ndim, i64& nsub, i64& mdim, Ws g) {
  using Fn = void (*)(i64, i64&, i64&, i64&, Ws);
  static const Fn engine = testing::next_definition<Fn>("_ZN2vn6qphdimElRlS0_S0_NS_2WsE");
  engine(phase, ndim, nsub, mdim, g);
  if (reported_fractions > 0) ndim = reported_fractions;
}
}  // namespace vn

namespace vn::testing {
namespace {

TEST(Radius, CircleThroughThreePoints) {
  struct Case {
    double x1, y1, x2, y2, x3, y3, r;
  };
  const Case cases[] = {
      {0, 0, 1, 1, 2, 2, 10.0},    // one straight line
      {0, 0, 1, 1, 2, 0, 1.0},     // centre (1, 0)
      {6, 2, 1, 7, -4, 2, 5.0},    // centre (1, 2)
      {3, 0, 0, 3, -3, 0, 3.0},    // a vertical chord's neighbour
  };
  for (const Case& c : cases) {
    double r = 0.0;
    radio3(r, c.x1, c.y1, c.x2, c.y2, c.x3, c.y3);
    EXPECT_NEAR(r, c.r, 1e-9) << c.x1 << " " << c.y1;
  }
}

// Cu-Ni at 1500 K with a temperature axis and an X(NI) axis.
class StepHelpers : public StepMapTest {
 protected:
  void SetUp() override {
    StepMapTest::SetUp();
    t_ = set_axis(1, condition_record(1), 1000, 2000, 10, 1500, 1);
    x_ = set_axis(2, composition_condition(), 0, 1, 0.01, 0.3, 0);
    qaxnum(z, w);
    ASSERT_EQ(code(), 0) << message();
  }
  // The condition record of the first condition that is not T, P or N.
  i64 composition_condition() {
    for (i64 c = z[eq() + eqw::kConditions]; c > 0; c = z[c]) {
      if (c != condition_record(1) && c != condition_record(2) && c != n_condition()) return c;
    }
    return 0;
  }
  i64 n_condition() {
    for (i64 c = z[eq() + eqw::kConditions]; c > 0; c = z[c]) {
      if (c != condition_record(1) && c != condition_record(2)) return c;
    }
    return 0;
  }
  i64 t_ = 0;
  i64 x_ = 0;
};

TEST_F(StepHelpers, AxisBoxOfAPotentialAndAComposition) {
  i64 iaxl = -1;
  qaxlim(iaxl, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(iaxl, 0);
  // Temperature below its minimum, composition inside.
  storr(t_ + axw::kMinimum, z, 1600.0);
  qaxlim(iaxl, z, w);
  EXPECT_EQ(iaxl, 1);
  // The composition of every stable phase below the axis minimum.
  storr(t_ + axw::kMinimum, z, 1000.0);
  storr(x_ + axw::kMinimum, z, 0.95);
  qaxlim(iaxl, z, w);
  EXPECT_EQ(iaxl, 2);
}

// The axis-box test keeps the composition axis in each phase alone for the
// fraction-end test of the same point; a kept value serves only the phase
// set and amounts it was taken with.
TEST_F(StepHelpers, FractionEndTestTakesTheAxisBoxValuesOfThePoint) {
  const i64 fcc = record("FCC_A1");
  const i64 liquid = record("LIQUID");
  // A line of the solid with the liquid held, both with equal atoms as a
  // line starts.
  z[liquid + zpw::kStatus] = 3;
  qsetamount(z, w);
  AxisValuesInPhases found;
  i64 iaxl = -1;
  qaxlim(iaxl, found, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(iaxl, 0);
  EXPECT_FALSE(found.known[0]);
  ASSERT_TRUE(found.known[1]);
  ASSERT_EQ(found.phases.size(), 2U);
  // X(NI) of a phase alone is its site fraction of nickel (Cu, Ni on the
  // first sublattice of both phases).
  for (std::size_t l = 0; l < 2; ++l) {
    const i64 p = found.phases[l];
    EXPECT_TRUE(p == fcc || p == liquid);
    EXPECT_NEAR(found.value[1][l], loadr(p + zpw::kFirstFraction + 1, z), 1e-12) << l;
  }
  const i64 fresh = tie_line_at_fraction_end(AxisValuesInPhases{}, z, w);
  EXPECT_EQ(tie_line_at_fraction_end(found, z, w), fresh);
  EXPECT_EQ(fresh, 0);

  // Kept values at the fraction floor are taken as they are ...
  AxisValuesInPhases at_end = found;
  at_end.value[1].fill(0.0);
  EXPECT_EQ(tie_line_at_fraction_end(at_end, z, w), 2);
  // ... and dropped once an amount of the set is another.
  storr(fcc + zpw::kAmount, z, 0.5 * loadr(fcc + zpw::kAmount, z));
  EXPECT_EQ(tie_line_at_fraction_end(at_end, z, w), 0);
  ASSERT_EQ(code(), 0) << message();
  // So is a phase set other than theirs.
  EXPECT_FALSE(at_end.holds(2, {fcc}, {at_end.amounts[0]}));
  EXPECT_TRUE(at_end.holds(2, at_end.phases, at_end.amounts));
}

TEST_F(StepHelpers, StepAxisChangesOnlyForAFourfoldMove) {
  struct Case {
    double a1, a2, step;
    i64 iaxn;
    double dxmax;
  };
  const double b[] = {1500, 0.30};
  const Case cases[] = {
      {1510, 0.30, 10, 1, 1.0},   // only the step axis moved
      {1510, 0.339, 10, 1, 3.9},  // under four times as far: kept
      {1510, 0.35, 10, 2, 5.0},   // more than four times: the other axis
      {1510, 0.30, 30, -1, 1.0},  // moved a third of the step
  };
  for (const Case& c : cases) {
    const double a[] = {c.a1, c.a2};
    i64 iaxn = 0;
    double dxmax = -1.0;
    qaxch(iaxn, dxmax, 2, 1, c.step, a, b, nullptr, z, w);
    EXPECT_EQ(iaxn, c.iaxn) << c.a2 << " " << c.step;
    EXPECT_NEAR(dxmax, c.dxmax, 1e-9) << c.a2;
  }
}

TEST_F(StepHelpers, DirectionAndFactorOfANewStepAxis) {
  const double b[] = {1500, 0.3};
  i64 code_out = 0;
  i64 idir = 1;
  double fact = 0.5;
  const double far[] = {1475, 0.3};  // 2.5 increments down
  qmjsnd(code_out, 1, far, b, idir, fact, 2, z);
  EXPECT_EQ(code_out, 0);
  EXPECT_EQ(idir, -1);
  EXPECT_EQ(z[t_ + axw::kDirection], -1);
  EXPECT_DOUBLE_EQ(fact, 1.0);

  const double near[] = {1500.5, 0.3};  // a twentieth of an increment up
  qmjsnd(code_out, 1, near, b, idir, fact, 2, z);
  EXPECT_EQ(idir, 1);
  EXPECT_NEAR(fact, 0.05, 1e-12);

  const double tiny[] = {1500.000001, 0.3};
  qmjsnd(code_out, 1, tiny, b, idir, fact, 3, z);
  EXPECT_EQ(code_out, tracer_code::kNoMove);

  code_out = 0;
  fact = 0.5;
  idir = -1;
  qmjsnd(code_out, 1, b, b, idir, fact, 1, z);
  EXPECT_EQ(code_out, 0);
  EXPECT_EQ(z[t_ + axw::kDirection], -1);
  EXPECT_DOUBLE_EQ(fact, 1.0);
}

TEST_F(StepHelpers, StepOnAFractionAxisBeyondOneIsAppliedAndRefused) {
  double a[] = {1500, 0.999};
  i64 code_out = -1;
  double step = 0.0;
  qmbtipnav(code_out, step, 3, 2, 1.0, 1, a, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(code_out, tracer_code::kGiveUp);
  EXPECT_NEAR(step, 0.01, 1e-15);
  EXPECT_NEAR(a[1], 1.009, 1e-12);
  EXPECT_NEAR(loadr(x_ + axw::kValue, z), 1.009, 1e-12);

  double b[] = {1500, 0.3};
  qmbtipnav(code_out, step, 3, 1, 0.5, -1, b, z, w);
  EXPECT_EQ(code_out, 0);
  EXPECT_DOUBLE_EQ(step, -5.0);
  EXPECT_DOUBLE_EQ(loadr(t_ + axw::kValue, z), 1495.0);
  EXPECT_NEAR(value("T"), 1495.0, 1e-9);
}

TEST_F(StepHelpers, LogarithmicStepIsAFactor) {
  z[t_ + axw::kStepType] = axw::kLogarithmic;
  storr(t_ + axw::kIncrement, z, 1.1);
  double a[] = {1000, 0.3};
  i64 code_out = -1;
  double step = 0.0;
  qmbtipnav(code_out, step, 3, 1, 1.0, 1, a, z, w);
  EXPECT_NEAR(a[0], 1100.0, 1e-9);
  qmbtipnav(code_out, step, 3, 1, 1.0, -1, a, z, w);
  EXPECT_NEAR(a[0], 1000.0, 1e-9);
}

TEST_F(StepHelpers, PhaseMarksAndTheMostWillingPhase) {
  const i64 fcc = record("FCC_A1");
  const i64 liquid = record("LIQUID");
  z[liquid + zpw::kStatus] = 0;
  storr(liquid + zpw::kDrivingForce, z, 5e-12);
  i64 iph = -1;
  qmpwldf(iph, z, w);
  EXPECT_EQ(iph, 0);
  storr(liquid + zpw::kDrivingForce, z, 0.2);
  qmpwldf(iph, z, w);
  EXPECT_EQ(iph, liquid);

  z[liquid + zpw::kStatus] = kStatusPutAside;
  qbpp.present_phase = z[liquid + zpw::kPhase];
  qbpp.present_set = z[liquid + zpw::kSet];
  i64 found = -1;
  qmjphpresent(found, z);
  EXPECT_EQ(found, 0);
  qmjrph(z);
  EXPECT_EQ(z[liquid + zpw::kStatus], 0);
  EXPECT_EQ(z[fcc + zpw::kStatus], 1);
  z[liquid + zpw::kStatus] = 1;
  qmjphpresent(found, z);
  EXPECT_EQ(found, 1);
  qbpp.present_phase = 0;
  qbpp.present_set = 0;
}

TEST_F(StepHelpers, EqualAtomsInEveryPhaseOfTheLine) {
  const i64 fcc = record("FCC_A1");
  const i64 liquid = record("LIQUID");
  storr(fcc + zpw::kAmount, z, 0.8);
  z[liquid + zpw::kStatus] = 3;
  storr(liquid + zpw::kAmount, z, 0.0);
  qsetamount(z, w);
  ASSERT_EQ(code(), 0) << message();
  // Both phases hold one mole of atoms per formula unit.
  EXPECT_NEAR(loadr(fcc + zpw::kAmount, z), 0.4, 1e-12);
  EXPECT_NEAR(loadr(liquid + zpw::kAmount, z), 0.4, 1e-12);
}

TEST_F(StepHelpers, LastUsedWordCoversEveryRecord) {
  i64 record_index = 0;
  wtake(record_index, 50, z);
  ASSERT_EQ(code(), 0) << message();
  i64 nw = 0;
  qlastused(nw, z);
  EXPECT_GE(nw, record_index + 49);
  EXPECT_LT(nw, z[2]);
  // Beyond nw only the last free area stands.
  i64 last_free = 0;
  for (i64 k = z[1]; k > 0; k = z[k]) last_free = k;
  EXPECT_EQ(nw, last_free + 1);
}

// Two sets of FCC_A1 exchange their constitutions; a set of more than 2000
// site fractions is refused with an error and nothing changes.
TEST_F(StepHelpers, SwitchOfSetsBeyondItsRoomIsRefused) {
  const i64 fcc = phase_index("FCC_A1");
  i64 set = 2;
  newcs(fcc, set, w);
  ASSERT_EQ(code(), 0) << message();
  qnewpb(eq(), z, w);
  start("FCC_A1", 0, 0.0, {0.1, 0.9, 1.0}, 2);
  const i64 one = record("FCC_A1", 1);
  const i64 two = record("FCC_A1", 2);
  const auto ni = [&](i64 set_no) {
    i64 n = 0;
    std::vector<double> y(10, 0.0);
    gsphgy(fcc, set_no, n, y.data(), w);
    return y[1];
  };
  const double before1 = ni(1);
  ASSERT_NEAR(ni(2), 0.9, 1e-12);
  for (const i64 room : {kSwitchFractions + 1, i64{0}}) {
    SCOPED_TRACE(room);
    reported_fractions = room;
    qmjswitch(one, two, z, w);
    reported_fractions = 0;
    if (room > kSwitchFractions) {
      EXPECT_EQ(code(), 1676);
      EXPECT_EQ(routine(), "QMJSWI");
      reserr();
      EXPECT_DOUBLE_EQ(ni(1), before1);
      EXPECT_DOUBLE_EQ(ni(2), 0.9);
    } else {
      EXPECT_EQ(code(), 0) << message();
      EXPECT_DOUBLE_EQ(ni(1), 0.9);
      EXPECT_DOUBLE_EQ(ni(2), before1);
    }
  }
}

// Al-Fe at 1200 K, X(FE) = 0.3: a node search in which every phase tried
// asks for yet another one. It makes at most ten phases dormant, then
// gives up with 500.
TEST_F(StepMapTest, NodeSearchGivesUpAfterTenDormantPhases) {
  binary("alfe.tdb", "AL FE", "FE", 0.3, 1200);
  std::vector<i64> candidates;
  const auto collect = [&]() {
    candidates.clear();
    for (i64 loc = z[eq() + eqw::kPhases]; loc > 0; loc = z[loc]) {
      if (z[loc + zpw::kStatus] == 0) candidates.push_back(loc);
    }
  };
  collect();
  ASSERT_FALSE(candidates.empty());
  const i64 spare = z[candidates[0] + zpw::kPhase];
  for (int k = 0; k < 8 && candidates.size() < 11; ++k) {
    i64 set = 0;
    newcs(spare, set, w);
    ASSERT_EQ(code(), 0) << message();
    qnewpb(eq(), z, w);
    collect();
  }
  ASSERT_GE(candidates.size(), 11u);
  set_axis(1, condition_record(1), 1000, 1400, 10, 1200, 1);
  qaxnum(z, w);
  Ws s = new_store(20000);
  qbsave(output_unit(), 1, z, w, s);
  qbsave(output_unit(), -1, z, w, s);
  ASSERT_EQ(code(), 0) << message();
  TracerProbe& probe = tracer_probe();
  probe = TracerProbe{};
  probe.scripted_search = true;
  probe.scripted_add = candidates[10];
  probe.willing.assign(candidates.begin() + 1, candidates.begin() + 11);
  probe.willing.push_back(candidates[0]);
  i64 newph = candidates[0];
  i64 lwatch = 0;
  i64 result = -1;
  double a[5] = {1200.0};
  const double b[5] = {1190.0};
  const double c[5] = {1180.0};
  qtipnps(newph, lwatch, nullptr, 0, result, 5, 1, 0, 10.0, 1, a, b, c, s, z, w);
  probe = TracerProbe{};
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(result, 500);
  EXPECT_EQ(newph, candidates[10]);
  i64 dormant = 0;
  for (i64 loc = z[eq() + eqw::kPhases]; loc > 0; loc = z[loc]) dormant += z[loc + zpw::kStatus] == -2 ? 1 : 0;
  EXPECT_EQ(dormant, 10);
}

// A tracer's run of places ends at its leaving place; one that keeps
// returning to the same place is stopped after the bound, exactly once,
// and leaves through the place the stop names.
TEST(TracerPlaces, TheRunEndsAtItsLeavingPlaceOrIsStoppedAtItsBound) {
  enum class Place { Step, End, Leave };
  struct Case {
    int steps_before_end;  // -1: never ends by itself
    int want_steps;
    int want_stops;
  };
  for (const Case c : {Case{3, 3, 0}, Case{-1, 50, 1}, Case{49, 49, 0}}) {
    SCOPED_TRACE(c.steps_before_end);
    int steps = 0;
    int stops = 0;
    int ends = 0;
    run_tracer_places(
        Place::Step, Place::Leave, 50,
        [&](Place at) {
          if (at == Place::End) {
            ++ends;
            return Place::Leave;
          }
          ++steps;
          return steps == c.steps_before_end ? Place::End : Place::Step;
        },
        [&] {
          ++stops;
          return Place::End;
        });
    EXPECT_EQ(steps, c.want_steps);
    EXPECT_EQ(stops, c.want_stops);
    EXPECT_EQ(ends, 1);
  }
}

}  // namespace
}  // namespace vn::testing
