// The step of the classic tracer along one axis (general method), and the
// services that look at a new phase on a line without changing the
// workspace.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "zuvo/stepmap/map_fixture.hpp"

namespace vn::testing {
namespace {

class ClassicStep : public StepMapTest {
 protected:
  // A T axis 300..400 by 10, stepped upwards from `from`.
  i64 t_axis(double from) {
    const i64 la = set_axis(1, condition_record(1), 300, 400, 10, from, 1);
    qaxnum(z, w);
    qdtyp.kind = 1;
    return la;
  }
  double t_value(i64 la) { return loadr(la + axw::kValue, z); }
  double t_condition() { return loadr(z[condition_record(1) + cnw::kValueWord], z); }
};

TEST_F(ClassicStep, StepClippedAtTheLimitEndsTheLineAtTheNextCall) {
  const i64 la = t_axis(395.0 - 1e-4);
  i64 nstep = 2;
  i64 kax = 1;
  double dax = 0.0;
  double fact = 1.0;
  i64 kmode = 1;
  // The first step of a line: 1e-5 increments in the axis direction.
  qbxstp(nstep, kax, dax, fact, kmode, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_NEAR(t_value(la), 395.0, 1e-9);
  EXPECT_NEAR(dax, 1e-4, 1e-9);
  // A full step would reach 405: it stops 4e-7 increments below 400.
  nstep = 3;
  qbxstp(nstep, kax, dax, fact, kmode, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(nstep, 3);
  EXPECT_NEAR(t_value(la), 400.0 - 4e-6, 1e-9);
  EXPECT_NEAR(t_condition(), 400.0 - 4e-6, 1e-9);
  EXPECT_NEAR(dax, 5.0 - 4e-6, 1e-9);
  nstep = 4;
  qbxstp(nstep, kax, dax, fact, kmode, z, w);
  EXPECT_EQ(nstep, 0);
  EXPECT_NEAR(t_value(la), 400.0 - 4e-6, 1e-9);
}

TEST_F(ClassicStep, StepFactorGrowsAndAnAxisThatDoesNotMoveEndsTheLine) {
  const i64 la = t_axis(385.0 - 1e-4);
  i64 nstep = 2;
  i64 kax = 1;
  double dax = 0.0;
  double fact = 0.03;
  i64 kmode = 1;
  qbxstp(nstep, kax, dax, fact, kmode, z, w);
  nstep = 3;
  qbxstp(nstep, kax, dax, fact, kmode, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_DOUBLE_EQ(fact, 0.06);
  EXPECT_NEAR(t_value(la), 385.0 + 0.6, 1e-9);

  // Back at the value of the line's start: no progress.
  nstep = 2;
  qbxstp(nstep, kax, dax, fact, kmode, z, w);
  storr(la + axw::kValue, z, 385.6);
  nstep = 3;
  fresh();
  qbxstp(nstep, kax, dax, fact, kmode, z, w);
  EXPECT_EQ(nstep, 0);
  EXPECT_NE(fresh().find("OUTSIDE AXIS LIMITS"), std::string::npos);
}

// The tie-line method on a Cu-Ni boundary: FCC_A1 stable, LIQUID held at
// zero amount, axes T (300..t_max by 10) and X(NI) (0..x_max by 0.01). The
// axis quantities of the two ends come from the constitutions set here.
class TieLineStep : public StepMapTest {
 protected:
  void ends(double x_fcc, double x_liquid) {
    start("FCC_A1", 1, 1.0, {1.0 - x_fcc, x_fcc, 1.0});
    start("LIQUID", 0, 0.0, {1.0 - x_liquid, x_liquid});
    z[record("LIQUID") + zpw::kStatus] = 3;
  }
  void axes(i64 stepped, double t_max, double x_max, double x_value) {
    condition("T", 1500);
    t_axis_ = set_axis(1, condition_record(1), 300, t_max, 10, 1500, stepped == 1 ? 1 : 0);
    x_axis_ = set_axis(2, condition_record(102), 0, x_max, 0.01, x_value, stepped == 2 ? 1 : 0);
    qaxnum(z, w);
    qdtyp.kind = 0;
  }
  double value(i64 la) { return loadr(la + axw::kValue, z); }
  // The first step of a line, then one step with the point counter `n`
  // and mode 2 (no choice of axis).
  void two_steps(i64 kax, i64 n, double fact, const std::function<void()>& between = {}) {
    nstep_ = 2;
    kax_ = kax;
    kmode_ = 1;
    fact_ = fact;
    qbxstp(nstep_, kax_, dax_, fact_, kmode_, z, w);
    ASSERT_EQ(code(), 0) << message();
    if (between) between();
    nstep_ = n;
    kmode_ = 2;
    qbxstp(nstep_, kax_, dax_, fact_, kmode_, z, w);
    ASSERT_EQ(code(), 0) << message();
  }
  i64 t_axis_ = 0;
  i64 x_axis_ = 0;
  i64 nstep_ = 0;
  i64 kax_ = 0;
  i64 kmode_ = 0;
  double dax_ = 0.0;
  double fact_ = 1.0;
};

// The step shrinks as the other axis moves relative to the stepped one:
// rho = (change of X(NI)) / (change of T), both over their axis ranges.
TEST_F(TieLineStep, StepSizeFollowsTheRatioOfTheAxisChanges) {
  struct Case {
    double rho, fact;
  };
  for (const Case cs : {Case{0.5, 1.0}, Case{0.2, 1.0}, Case{2.0, 1.0}, Case{0.5, 0.03}}) {
    SCOPED_TRACE(cs.rho);
    ends(0.3, 0.2);
    axes(1, 2000, 1, 0.3);
    const double first = 1e-5 * 10;
    two_steps(1, 5, cs.fact, [&] {
      // The stable end moves in X(NI) by rho times the relative T change.
      const double x = 0.3 + cs.rho * first / 1700.0;
      start("FCC_A1", 1, 1.0, {1.0 - x, x, 1.0});
    });
    const double r = std::max(cs.rho, 0.3);
    const double fs = r < 1.0 ? std::max(1.0 / std::pow(1.0 + r * r, 4), 0.4) : 0.4;
    const double fact = std::min(3.0 * cs.fact, 1.0);
    EXPECT_EQ(kmode_, 1);
    EXPECT_EQ(nstep_, 5);
    EXPECT_DOUBLE_EQ(fact_, fact);
    // rho comes from mole fractions: good to about 1e-8.
    EXPECT_NEAR(dax_, fact * fs * 10, 1e-6);
    EXPECT_NEAR(value(t_axis_), 1500 + first + fact * fs * 10, 1e-6);
    EXPECT_NEAR(loadr(z[condition_record(1) + cnw::kValueWord], z), value(t_axis_), 1e-9);
  }
}

// Stepping X(NI) from the stable end at 0.4 past the axis maximum: with
// rho raised to 0.3 the step is 0.01 / 1.09^4.
TEST_F(TieLineStep, StepPastTheMaximumDependsOnTheOtherEnd) {
  const double step = 0.01 / std::pow(1.09, 4);
  struct Case {
    const char* what;
    double x_liquid, x_max, t_max, expected;
    i64 nstep;
    bool nomore;
  };
  const Case cases[] = {
      {"other end far on both axes: kept", 0.2, 0.405, 2000, 0.4 + step, 5, false},
      {"other end near: half way", 0.4, 0.405, 2000, 0.4025, 5, false},
      {"other end far in X only: line ends", 0.2, 0.405, 1505, 0.4025, 0, false},
      {"close to the limit: next to it", 0.4, 0.4015, 2000, 0.4015 - 1e-7, 5, true},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.what);
    ends(0.4, cs.x_liquid);
    axes(2, cs.t_max, cs.x_max, 0.4);
    two_steps(2, 5, 1.0);
    EXPECT_EQ(nstep_, cs.nstep);
    EXPECT_NEAR(value(x_axis_), cs.expected, 1e-12);
    EXPECT_NEAR(value(t_axis_), 1500, 1e-12);
    // A step placed next to the limit ends the line at the next call.
    if (!cs.nomore) continue;
    nstep_ = 6;
    qbxstp(nstep_, kax_, dax_, fact_, kmode_, z, w);
    EXPECT_EQ(nstep_, 0);
  }
}

using LineChecks = StepMapTest;

TEST_F(LineChecks, WorkspaceIsLeftAsItWasFound) {
  set_axis(1, condition_record(1), 1000, 2000, 10, 1500, 1);
  qaxnum(z, w);
  // No line stored yet: nothing to test.
  Ws s = new_store(20000);
  i64 lph = 7;
  qchklast(lph, s, z, w);
  EXPECT_EQ(lph, 0);
  EXPECT_EQ(code(), 0);

  std::array<double, 5> a{1500, 0, 0, 0, 0};
  const std::array<double, 5> b{1490, 0, 0, 0, 0};
  const std::array<double, 5> c{1480, 0, 0, 0, 0};
  i64 res = -1;
  start("LIQUID", 0, 0.0, {0.7, 0.3});
  i64 nw = 0;
  qlastused(nw, z);
  const std::vector<i64> entered(z.data(), z.data() + nw);
  newphase(res, record("LIQUID"), 1, 1, 10.0, a.data(), b.data(), c.data(), z, w);
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(std::vector<i64>(z.data(), z.data() + nw), entered);
}

// A state variable shown on the output unit during a map: every instance
// of a wildcard as name=value; a name that does not parse writes nothing.
using StateVariableDisplay = StepMapTest;

TEST_F(StateVariableDisplay, NameValuePairsOnTheOutputUnit) {
  fresh();
  qbshsv("T", z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(fresh(), " T=1500\n");
  qbshsv("X(NI)", z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(fresh(), " X(NI)=0.3\n");
  qbshsv("NP(*)", z, w);
  ASSERT_EQ(code(), 0) << message();
  const std::string both = fresh();
  EXPECT_NE(both.find("NP(FCC_A1)="), std::string::npos) << both;
  EXPECT_NE(both.find("NP(LIQUID)="), std::string::npos) << both;
  qbshsv("NOSUCH(CU", z, w);
  EXPECT_NE(code(), 0);
  EXPECT_EQ(fresh(), "");
}

}  // namespace
}  // namespace vn::testing
