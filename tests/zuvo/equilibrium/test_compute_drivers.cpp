// The stability check, the forced start values, the phase-set search and
// the compute drivers, with the calculation watched (and where a test says
// so, played) by the test program.
#include <gtest/gtest.h>

#include <cmath>

#include "common/test_helpers.hpp"
#include "zuvo/compute_drivers_fixture.hpp"

namespace vn::testing {
namespace {

// Ideal FCC_A1 at 1000 K against AB2 (-10000 J per mole of atoms at
// X(B) = 2/3): the FCC_A1 side of the common tangent, by bisection.
double tangent_x(double rt) {
  const double xc = 2.0 / 3.0;
  auto miss = [&](double x) {
    const double g = rt * (x * std::log(x) + (1.0 - x) * std::log(1.0 - x));
    const double slope = rt * std::log(x / (1.0 - x));
    return g + slope * (xc - x) + 10000.0;
  };
  double lo = 1e-6;
  double hi = 0.6;
  for (int k = 0; k < 200; ++k) {
    const double x = 0.5 * (lo + hi);
    (miss(x) < 0.0 ? lo : hi) = x;
  }
  return 0.5 * (lo + hi);
}

class AB : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    load(ab_tdb(), "A B");
  }
};

TEST_F(AB, StabilityCheckFollowsItsOptionBits) {
  at(1000, 0.5);
  i64 iout = 77;
  qbstbw(0, iout, z, w);
  EXPECT_EQ(code(), 0);
  EXPECT_EQ(iout, 77);  // check off: nothing touched

  setb(3, z.at(r3h::kOptions));
  const i64 liquid = record("LIQUID");
  const i64 fcc = record("FCC_A1");
  const i64 ab2 = record("AB2");
  for (const i64 p : {liquid, fcc, ab2}) storr(p + zpw::kStability, z, -1.0);
  // Only the compound and an entered LIQUID inside the spinodal.
  set_status("FCC_A1", -2);
  set_status("AB2", 1);
  fresh();
  struct Case {
    i64 mode;
    bool unstable_bit;
    i64 code;
    bool warning;
  };
  for (const Case c : {Case{0, false, 1367, false}, Case{1, false, 0, false},
                       Case{1, true, 0, true}, Case{2, true, 0, false}}) {
    c.unstable_bit ? setb(4, z.at(r3h::kOptions)) : clrb(4, z.at(r3h::kOptions));
    iout = 77;
    qbstbw(c.mode, iout, z, w);
    EXPECT_EQ(code(), c.code) << c.mode;
    if (c.code != 0) {
      EXPECT_EQ(message(), "UNSTABLE PHASE INSIDE SPINODAL");
    }
    EXPECT_EQ(iout, 0);
    const std::string out = fresh();
    EXPECT_EQ(has(out, " *** WARNING: The unstable phase LIQUID#1 is inside a miscibility gap"),
              c.warning)
        << c.mode << out;
    if (c.warning) {
      EXPECT_TRUE(has(out, " set major constituents or suspend it.")) << out;
    }
    reserr();
  }
  // A stable solution phase inside its spinodal: 1366 in every mode, the
  // walk ending at it even after an entered one.
  set_status("FCC_A1", 1);
  for (const i64 mode : {0, 1, 2}) {
    qbstbw(mode, iout, z, w);
    EXPECT_EQ(code(), 1366);
    EXPECT_EQ(routine(), "QBSTBW");
    EXPECT_EQ(message(), "FCC_A1#1, STABLE PHASE INSIDE SPINODAL");
    EXPECT_EQ(iout, fcc);
    reserr();
  }
  // Degrees of freedom left.
  i64 x = 0;
  i64 indices[4] = {};
  i64 none = 0;
  i64 pos = 1;
  qvfind("X(B) ", pos, x, none, indices, z, w);
  const double one = 1.0;
  qscond(1, x, indices, &one, 0.0, 0.0, -1, -1, 0, z, w);
  qbstbw(1, iout, z, w);
  EXPECT_EQ(code(), 1692);
  EXPECT_EQ(message(), "No equilibrium calculated");
}

TEST_F(AB, ForcedStartValuesAnswerForEachFreePotential) {
  probe().on = true;
  condition("N", 1);
  condition("X(B)", 0.5);
  qbstrt(2, z, w);  // T and P free: their current values are kept
  condition("P", 1e5);
  qbstrt(2, z, w);
  condition("T", 1000);
  qbstrt(2, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(probe().start_lines,
            (std::vector<std::string>{" , , F ", " , F   ", " F     "}));
  EXPECT_EQ(count_of(fresh(), " Forcing automatic start values"), 3u);
  // Automatic start values: some phase starts stable.
  const std::vector<i64> s = statuses();
  EXPECT_GE(std::count(s.begin(), s.end(), 1), 1);
}

TEST_F(AB, SearchFindsTheCommonTangentFromEveryPhaseAlone) {
  at(1000, 0.5);
  start("AB2", 1, 1.0, {1.0, 1.0});
  probe().on = true;
  i64 kph = 0;
  qbquild(0, kph, z, w);
  ASSERT_EQ(code(), 0) << message();
  // The scan: every solution and compound phase alone, in chain order,
  // the others coded out of the set.
  const std::size_t n = chain().size();
  ASSERT_GE(probe().calls.size(), n);
  for (std::size_t k = 0; k < n; ++k) {
    const std::vector<i64>& s = probe().calls[k].statuses;
    for (std::size_t j = 0; j < n; ++j) {
      EXPECT_EQ(s[j] >= 0, j == k) << k << " " << j;
      if (j != k) {
        EXPECT_EQ(s[j], -21);
      }
    }
  }
  EXPECT_EQ(status("FCC_A1"), 1);
  EXPECT_EQ(status("AB2"), 1);
  EXPECT_EQ(status("LIQUID"), 0);
  const double rt = R * 1000.0;
  const double x = tangent_x(rt);
  EXPECT_NEAR(value("X(FCC_A1,B)"), x, 1e-6);
  const double g = rt * (x * std::log(x) + (1.0 - x) * std::log(1.0 - x));
  EXPECT_NEAR(value("GM"), g + rt * std::log(x / (1.0 - x)) * (0.5 - x), 0.01);
  EXPECT_NEAR(value("NP(AB2)"), (0.5 - x) / (2.0 / 3.0 - x), 1e-6);
}

TEST_F(AB, SearchWithEveryPhaseOutGivesTheStatusesBack) {
  at(1000, 0.5);
  set_status("LIQUID", -3);
  set_status("FCC_A1", -2);
  set_status("AB2", -1);
  fresh();
  i64 kph = 0;
  qbquild(0, kph, z, w);
  EXPECT_EQ(code(), 1777);
  EXPECT_EQ(routine(), "QBQUIL");  // the name field holds six characters
  EXPECT_EQ(message(), "Please check your conditions and phases: no single phase stable");
  reserr();
  EXPECT_EQ(statuses(), (std::vector<i64>{-1, -1, -3}));
  // qbquil reports it and adds the hints; the error stays.
  qbquil(0, kph, z, w);
  EXPECT_EQ(code(), 1777);
  const std::string out = fresh();
  EXPECT_TRUE(has(out, " *** ERROR  1777 IN QBQUIL: Please check your conditions")) << out;
  EXPECT_TRUE(has(out, " The calculation may converge if you simplify your conditions, some hints are:\n"
                       " - Avoid phases set FIXED initially\n"
                       " - Ensure X and W conditions are fractions, not percent\n"
                       " - Ensure you have a single phase (like liquid or gas)\n"
                       "       covering whole composition space\n"
                       " - Replace activity conditions with X or W conditions\n"
                       " - Use overall X and W conditions, not phase specific\n"
                       " - Use elements as components\n"))
      << out;
}

TEST_F(AB, RobustCalculationStopsAtAFirstSuccess) {
  at(1000, 0.1);
  start("FCC_A1", 1, 1.0, {0.9, 0.1});
  const std::vector<i64> before = statuses();
  probe().on = true;
  i64 kph = 0;
  qbquil(0, kph, z, w);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(probe().calls.size(), 1u);
  EXPECT_EQ(statuses(), before);
}

// The repeated calculation while the largest driving force moves is
// bounded: a played calculation that hands the lead from one dormant phase
// to the other every time.
TEST_F(AB, RepeatedCalculationOfTheAdditionCyclesIsBounded) {
  at(1000, 0.5);
  z[r3h::kMaxIterations] = 500;
  probe().on = true;
  i64 turn = 0;
  probe().script = [&](Ws zw, Ws) {
    const i64 eq = zw[r3h::kCurrent];
    zw[eq + eqw::kIterations] = 3;
    i64 k = 0;
    for (i64 p = zw[eq + eqw::kPhases]; p > 0; p = zw[p]) {
      storr(p + zpw::kStability, zw, 0.0);
      if (zw[p + zpw::kStatus] == -2) storr(p + zpw::kDrivingForce, zw, (k++ + turn) % 2 == 0 ? 1.0 : 0.5);
    }
    ++turn;
  };
  qbce2(1, z, w);
  EXPECT_EQ(code(), 1739);
  EXPECT_EQ(routine(), "QBCE2");
  EXPECT_EQ(message(), "TOO MANY REPEATED CALCULATIONS");
  reserr();
  EXPECT_EQ(z[r3h::kMaxIterations], 500);
  for (const i64 s : statuses()) EXPECT_GE(s, 0);
  // The scan ran at 50 iterations, the additions at the user's limit.
  EXPECT_EQ(probe().calls.front().limit, 50);
  EXPECT_EQ(probe().calls.back().limit, 500);
  EXPECT_LT(probe().calls.size(), 200u);
}

TEST_F(AB, DriverFailsWithOnlyCompoundsEnteredAndRestoresTheLimit) {
  at(1000, 0.5);
  set_status("LIQUID", -3);
  set_status("FCC_A1", -2);
  z[r3h::kMaxIterations] = 321;
  qbce2(1, z, w);
  EXPECT_EQ(code(), 1739);
  EXPECT_EQ(message(), "CONDITIONS OR PARAMETERS MAY BE WRONG");
  reserr();
  EXPECT_EQ(z[r3h::kMaxIterations], 321);
  // The user's dormant phase comes back entered.
  EXPECT_EQ(status("FCC_A1"), 0);
  EXPECT_EQ(status("LIQUID"), -3);
  EXPECT_EQ(status("AB2"), 0);
}

// qbce1 cycles the trial constitutions of the unstable solution phases
// until they are used up, counting every calculation's iterations.
TEST_F(AB, TrialConstitutionCyclesEndAndCountEveryCalculation) {
  at(1000, 0.5);
  start("FCC_A1", 1, 1.0, {0.5, 0.5});
  probe().on = true;
  i64 its = -1;
  qbce1(1, its, z, w);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_GT(probe().calls.size(), 1u);
  i64 total = 0;
  for (const auto& call : probe().calls) total += call.iterations;
  EXPECT_EQ(its, total);
  const double rt = R * 1000.0;
  const double x = tangent_x(rt);
  const double g = rt * (x * std::log(x) + (1.0 - x) * std::log(1.0 - x));
  EXPECT_NEAR(value("GM"), g + rt * std::log(x / (1.0 - x)) * (0.5 - x), 0.01);
}

// T free (LIQUID fixed at amount 0 takes its place): a played calculation
// that moves T, and every calculation starting again from T at entry.
TEST_F(AB, EveryCalculationStartsFromTheEntryTemperature) {
  condition("P", 1e5);
  condition("N", 1);
  condition("X(B)", 0.5);
  set_status("LIQUID", 2);
  i64 t = 0;
  qpfind(t, 1, 0, z);
  storr(t + ptw::kValue, z, 1234.0);
  fresh();
  probe().on = true;
  probe().script = [](Ws zw, Ws) {
    zw[zw[r3h::kCurrent] + eqw::kIterations] = 1;
    i64 loc = 0;
    qpfind(loc, 1, 0, zw);
    storr(loc + ptw::kValue, zw, loadr(loc + ptw::kValue, zw) + 100.0);
  };
  qbce2(1, z, w);
  EXPECT_EQ(code(), 0) << message();
  EXPECT_EQ(count_of(fresh(), " This may not work when you have fix phases\n"), 1u);
  ASSERT_GT(probe().calls.size(), 3u);
  for (const auto& call : probe().calls) EXPECT_EQ(call.t, 1234.0);
}

class GapDriver : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    load(gap_tdb(), "A B");
    at(800, 0.5);
  }
};

TEST_F(GapDriver, NoNewSetWithANegativeMode) {
  qbce2(-1, z, w);
  EXPECT_EQ(code(), 0) << message();
  const std::string out = fresh();
  EXPECT_TRUE(has(out, " Ignoring miscibility gap for ALPHA\n")) << out;
  EXPECT_FALSE(has(out, "Creating")) << out;
  EXPECT_EQ(chain(), std::vector<std::string>{"ALPHA#1"});
  EXPECT_TRUE(has(out, " ITS, CPU TIME USED ")) << out;
}

TEST_F(GapDriver, SecondSetFindsTheBinodal) {
  z[r3h::kMaxIterations] = 400;
  qbce2(1, z, w);
  ASSERT_EQ(code(), 0) << message();
  EXPECT_EQ(z[r3h::kMaxIterations], 400);
  const std::string out = fresh();
  EXPECT_TRUE(has(out, " Creating new composition set ALPHA#2\n")) << out;
  EXPECT_EQ(chain(), (std::vector<std::string>{"ALPHA#1", "ALPHA#2"}));
  const double rt = R * 800.0;
  const double x = binodal(20000.0 / rt);
  const double a = value("X(ALPHA#1,B)");
  const double b = value("X(ALPHA#2,B)");
  EXPECT_NEAR(std::min(a, b), x, 1e-6);
  EXPECT_NEAR(std::max(a, b), 1.0 - x, 1e-6);
  EXPECT_NEAR(value("GM"), rt * std::log(1.0 - x) + 20000.0 * x * x, 0.01);
}

}  // namespace
}  // namespace vn::testing
