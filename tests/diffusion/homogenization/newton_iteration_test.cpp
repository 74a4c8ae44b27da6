// The Newton iteration of one step and the timestep control on small closed
// cells of the ideal binary solution (run_fixture.hpp, D = 1): against the
// backward-Euler and explicit solutions of two volumes worked by hand, the
// extrapolation of the recorded half steps, the growth factor, the retries
// with halved steps down to the smallest timestep, and the messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "diffusion/homogenization/run_fixture.hpp"

namespace vn::testing {
namespace {

class HomStep : public HomRunFixture {
 protected:
  // Two volumes at u(A) = 0.5 + d / 2 and 0.5 - d / 2.
  void two_volumes(double d) { build({0.5 + 0.5 * d, 0.5 - 0.5 * d}); }
  // The change of A in the lower volume, word 15.
  double change() { return reals_of(volumes_[0], hvol::kFluxSum)[0]; }
};

TEST_F(HomStep, BackwardEulerStepOfTwoVolumes) {
  // d' = d / (1 + 2 D dt): the lower volume loses (d - d') / 2 of A.
  constexpr double kD = 0.01, kDt = 1.0;
  two_volumes(kD);
  root()[hroot::kLogLevel] = 0;
  integration()[hgrid::kAccuracyFactor] = 1e-5;
  HomStageFlags flags;
  bool reinitialise = true;
  ASSERT_EQ(newton(kDt, flags, reinitialise), 0) << out();
  const double want = -0.5 * (kD - kD / (1.0 + 2.0 * kDt));
  EXPECT_NEAR(change(), want, 1e-3 * std::fabs(want));
  EXPECT_NEAR(reals_of(volumes_[1], hvol::kFluxSum)[0], -want, 1e-3 * std::fabs(want));
  EXPECT_FALSE(reinitialise);
  const std::string o = out();
  EXPECT_LT(o.find("Evaluating Jacobian"), o.find("Iteration #   1 sum residual **2: ")) << o;
  // S in a general field of 16 with 8 significant digits: 0.dddddddd E-form,
  // or a fixed form of 8 digits and 4 blanks.
  const std::regex line(
      R"(Iteration # {3}1 sum residual \*\*2: ( *0\.[0-9]{8}E[+-][0-9]{2}| *[0-9.]{9} {4})\n)");
  std::smatch field;
  ASSERT_TRUE(std::regex_search(o, field, line)) << o;
  EXPECT_EQ(field[1].length(), 16) << field[1];

  // The converged change as the start value: nothing left to solve.
  std::vector<double> converged = reals_of(volumes_[0], hvol::kFluxSum);
  for (std::size_t i = 0; i < 2; ++i)
    for (std::size_t k = 0; k < 2; ++k)
      storr(g_.iw[volumes_[i] + hvol::kIterate.word] + static_cast<i64>(k), g_.iw,
            reals_of(volumes_[i], hvol::kFluxSum)[k]);
  flags.start_prepared = true;
  const i64 iterations = count("Iteration #");
  ASSERT_EQ(newton(kDt, flags, reinitialise), 0) << out();
  EXPECT_EQ(count("Iteration #"), iterations);
  EXPECT_FALSE(flags.start_prepared);
  EXPECT_NEAR(change(), converged[0], 1e-3 * std::fabs(want));
}

TEST_F(HomStep, ExplicitStepIsTheFluxOfTheStartState) {
  // Wide enough apart that the two volumes do not share their properties.
  constexpr double kD = 0.01, kDt = 0.1;
  two_volumes(kD);
  root()[hroot::kLogLevel] = 0;
  integration()[hgrid::kTheta] = 0.0;
  HomStageFlags flags;
  bool reinitialise = true;
  ASSERT_EQ(newton(kDt, flags, reinitialise), 0) << out();
  // J = -D du/dz = d upwards: the lower volume loses d dt.
  EXPECT_NEAR(change(), -kD * kDt, 1e-4 * kD * kDt);
  EXPECT_EQ(count("Iteration #"), 0);
  EXPECT_EQ(count("Evaluating Jacobian"), 0);
  EXPECT_TRUE(reinitialise);
}

TEST_F(HomStep, FailuresAreReportedByCodeExceptNoConvergence) {
  two_volumes(0.1);
  // No convergence within 15 n iterations: 403 without a message.
  integration()[hgrid::kAccuracyFactor] = 1e-30;
  HomStageFlags flags;
  bool reinitialise = true;
  EXPECT_EQ(newton(1.0, flags, reinitialise), 403);
  EXPECT_EQ(out().find("403"), std::string::npos) << out();
  // An explicit change that leaves the u-fraction bounds fails the step
  // check.
  integration()[hgrid::kTheta] = 0.0;
  storr(g_.iw[g_.s.system + hsys::kUpperUBounds.word], g_.iw, 0.5);
  EXPECT_EQ(newton(1.0, flags, reinitialise), 402);
  EXPECT_EQ(count("Error"), 1) << out();
  EXPECT_NE(out().find("402"), std::string::npos) << out();
}

// A Jacobian left from an earlier solve, negated: its direction climbs.
class HomStaleJacobian : public HomStep {
 protected:
  void solve_and_negate_the_jacobian() {
    two_volumes(0.1);
    root()[hroot::kLogLevel] = 0;
    HomStageFlags flags;
    bool reinitialise = true;
    ASSERT_EQ(newton(1.0, flags, reinitialise), 0) << out();
    const i64 grid = g_.s.cell_grid;
    const i64 values = g_.iw[grid + hcellgrid::kValues.word];
    for (i64 e = 0; e < g_.iw[grid + hcellgrid::kNonZeros.word]; ++e)
      storr(values + e, g_.iw, -loadr(values + e, g_.iw));
    ASSERT_EQ(count("Evaluating Jacobian"), 1);
  }
};

TEST_F(HomStaleJacobian, RiseAfterAReusedJacobianRetriesOnceWithAFreshOne) {
  // The backward-Euler step of the two volumes, as in the test above.
  solve_and_negate_the_jacobian();
  HomStageFlags flags;
  bool reinitialise = false;
  ASSERT_EQ(newton(1.0, flags, reinitialise), 0) << out();
  EXPECT_EQ(count("Evaluating Jacobian"), 2) << out();
  const double want = -0.5 * (0.1 - 0.1 / 3.0);
  EXPECT_NEAR(change(), want, 1e-3 * std::fabs(want));
  EXPECT_FALSE(reinitialise);
}

TEST_F(HomStaleJacobian, RiseRightAfterAFreshJacobianFailsSilently) {
  solve_and_negate_the_jacobian();
  // The mobilities jump a hundredfold once the fresh Jacobian is asked for:
  // the measure of the state it leads to rises over the last one.
  ideal_branch.fail_if = [&] {
    if (count("Evaluating Jacobian") >= 2)
      ideal_branch.prefactor = {100.0 * kMobility, 100.0 * kMobility};
    return false;
  };
  HomStageFlags flags;
  bool reinitialise = false;
  EXPECT_EQ(newton(1.0, flags, reinitialise), 412) << out();
  ideal_branch.fail_if = nullptr;
  EXPECT_EQ(count("Evaluating Jacobian"), 2) << out();
  EXPECT_EQ(count("Error"), 0) << out();
}

// A property evaluation from the grid-point cache that fails is 414 with its
// place: 1 the start state, 2 the start value, 3 the line search.
TEST_F(HomStep, FailureFromTheCacheNamesItsPlace) {
  struct Case {
    i64 place;
    bool start_value;    // a start value to evaluate
    bool reused;         // the Jacobian of an earlier solve is used again
    i64 good_calls;      // look-ups of the solve before the bad ones
  };
  for (const Case c : {Case{1, false, false, 0}, Case{2, true, false, 2},
                       Case{3, false, true, 2}}) {
    SCOPED_TRACE(c.place);
    two_volumes(0.1);
    root()[hroot::kLogLevel] = 0;
    const std::vector<double> point = {0.5, 0.5, kT, 1e5};
    const std::vector<i64> counts = {static_cast<i64>(ideal_branch.values(point.data()).size())};
    mrxinit_data_cache(kN + 2, 1, counts.data());
    integration()[hgrid::kCacheInUse] = 1;
    HomStageFlags flags;
    bool reinitialise = true;
    if (c.reused) {
      ASSERT_EQ(newton(1.0, flags, reinitialise), 0) << out();
    }
    if (c.start_value) {
      for (const i64 v : volumes_) storr(g_.iw[v + hvol::kIterate.word], g_.iw, 0.01);
      flags.start_prepared = true;
    }
    // From then on the cache holds a potential that is not a number.
    i64 calls = 0;
    ideal_branch.fail_if = [&] {
      if (++calls > c.good_calls) ideal_branch.replaced[0] = std::nan("");
      return false;
    };
    EXPECT_EQ(newton(1.0, flags, reinitialise), homnewton::kCachedProperties) << out();
    ideal_branch.fail_if = nullptr;
    ideal_branch.replaced.clear();
    const std::regex said(concat({R"( Error +414 +)", std::to_string(c.place), R"(\n)"}));
    EXPECT_TRUE(std::regex_search(out(), said)) << out();
    EXPECT_EQ(count("Evaluating Jacobian"), c.reused ? 1 : 0) << out();
    EXPECT_EQ(integration()[hgrid::kCacheFilling], 0);
    EXPECT_EQ(integration()[hgrid::kCacheValid], 0);
  }
}

TEST_F(HomStep, StepsExtrapolateTheirRecordedHalves) {
  struct Case {
    double theta;
    double error_share;  // of e = (H1 + H2) - F added to H1 + H2
  };
  for (const Case c : {Case{0.5, 1.0 / 3.0}, Case{1.0, 1.0}}) {
    SCOPED_TRACE(c.theta);
    build({0.6, 0.4, 0.4});
    integration()[hgrid::kTheta] = c.theta;
    integration()[hgrid::kAccuracyFactor] = 1e6;
    const Step s = solve_step(0.5, 1e-6);
    ASSERT_EQ(s.error, 0) << out();
    EXPECT_EQ(s.dt, 0.5);
    EXPECT_EQ(s.factor, 1.5);
    const i64 grid = g_.s.cell_grid;
    for (i64 i = 0; i < 3; ++i) {
      const std::vector<double> now = amounts(i);
      for (i64 k = 0; k < kN; ++k) {
        const auto at = [&](IntWord<HomCellGridRecord> w) {
          return loadr(g_.iw[grid + w.word] + i * kN + k, g_.iw);
        };
        const double f = at(hcellgrid::kChangeFullStep);
        const double halves = at(hcellgrid::kChangeFirstHalf) + at(hcellgrid::kChangeSecondHalf);
        const double want = at(hcellgrid::kStartMoles) + halves + c.error_share * (halves - f);
        EXPECT_NEAR(now[static_cast<std::size_t>(k)], want, 1e-14) << i << " " << k;
      }
    }
    EXPECT_DOUBLE_EQ(time(), 0.5);
  }
}

TEST_F(HomStep, ErrorEstimateKeepsOrHalvesTheStep) {
  struct Case {
    double accuracy;
    bool halved;
  };
  for (const Case c : {Case{1.0, false}, Case{1e-7, true}}) {
    SCOPED_TRACE(c.accuracy);
    build({0.7, 0.3, 0.3});
    root()[hroot::kLogLevel] = 0;
    integration()[hgrid::kAccuracyFactor] = c.accuracy;
    const Step s = solve_step(1.0, 1e-9);
    ASSERT_EQ(s.error, 0) << out();
    EXPECT_EQ(s.dt < 1.0, c.halved);
    EXPECT_EQ(out().find("Reducing dt to ") != std::string::npos, c.halved);
    if (!c.halved) {
      EXPECT_EQ(s.factor, 1.5);
    }
    EXPECT_DOUBLE_EQ(time(), s.dt);
  }
}

TEST_F(HomStep, ModerateErrorKeepsTheStepWithoutGrowth) {
  // Lowering the accuracy factor a decade at a time: the step first keeps
  // its growth, then (error between 0.5 and 50 times s A) is taken without
  // growth, and at last is halved.
  std::vector<int> outcomes;  // 2 growth, 1 no growth, 0 halved
  for (double accuracy = 1.0; accuracy > 1e-9; accuracy *= 0.1) {
    build({0.7, 0.3, 0.3});
    integration()[hgrid::kAccuracyFactor] = accuracy;
    const Step s = solve_step(1.0, 1e-9);
    ASSERT_EQ(s.error, 0) << out();
    outcomes.push_back(s.dt < 1.0 ? 0 : (s.factor == 1.5 ? 2 : 1));
    if (outcomes.back() == 1) {
      EXPECT_EQ(s.factor, 1.0);
    }
  }
  EXPECT_EQ(outcomes.front(), 2);
  EXPECT_EQ(outcomes.back(), 0);
  EXPECT_TRUE(std::is_sorted(outcomes.rbegin(), outcomes.rend()));
  EXPECT_NE(std::find(outcomes.begin(), outcomes.end(), 1), outcomes.end());
}

TEST_F(HomStep, FailedSecondHalfMakesTheFirstHalfTheNewFullStep) {
  build({0.7, 0.3, 0.3});
  root()[hroot::kLogLevel] = 0;
  // The property evaluation fails once, in the second half of the first dt.
  bool failed = false;
  ideal_branch.fail_if = [&] {
    if (failed || time() != 0.75) return false;
    failed = true;
    return true;
  };
  const Step s = solve_step(1.0, 1e-6);
  ideal_branch.fail_if = nullptr;
  ASSERT_EQ(s.error, 0) << out();
  EXPECT_TRUE(failed);
  EXPECT_EQ(s.dt, 0.5);
  EXPECT_DOUBLE_EQ(time(), 0.5);
  // Stage 1 is not solved again.
  const std::string o = out();
  const std::size_t reduced = o.find("Reducing dt to ");
  ASSERT_NE(reduced, std::string::npos) << o;
  EXPECT_EQ(o.find("Stage 1", reduced), std::string::npos) << o;
  EXPECT_LT(o.find("Stage 2", reduced), o.find("Stage 3", reduced)) << o;
  EXPECT_EQ(count("Stage 1"), 1);
  EXPECT_EQ(count("Stage 2"), 2);
}

TEST_F(HomStep, BoundaryActivityCheckOfAVolume) {
  struct Case {
    i64 mark;
    double activity;
    i64 error;
  };
  // The ideal solution's activity of A is its mole fraction, here 0.6 at N
  // + dN.
  for (const Case c : {Case{1, 0.7, 1}, Case{1, 0.5, 0}, Case{-1, 0.5, 1}, Case{-1, 0.7, 0},
                       Case{0, 0.9, 0}}) {
    SCOPED_TRACE(c.mark * c.activity);
    build({0.5, 0.5});
    const i64 v = volumes_[0];
    storr(g_.iw[v + hvol::kFluxSum.word], g_.iw, 0.1);
    storr(g_.iw[v + hvol::kFluxSum.word] + 1, g_.iw, -0.1);
    const i64 marks = g_.take(2);
    g_.iw[marks] = c.mark;
    g_.iw[marks + 1] = 0;
    options()[hutil::kActivityMarks] = marks;
    const double activities[2] = {c.activity, 0.0};
    double work[6] = {};
    i64 error = 0;
    mrxsolve_check_activities(g_.s.root, v, g_.iw, Ws(rova3_.data(), 100), Ws(),
                              Ws(rez_.data(), 10'000), activities, work, error);
    EXPECT_EQ(error, c.error);
    EXPECT_NEAR(reals_of(v, hvol::kPotentials)[0], kR * kT * std::log(0.6), 1e-9);
    EXPECT_EQ(reals_of(v, hvol::kMoleFractions), (std::vector<double>{0.5, 0.5}));
  }
}

TEST_F(HomStep, SmallestTimestepIsLoweredOnceThenTheStepFails) {
  for (const bool permitted : {true, false}) {
    SCOPED_TRACE(permitted);
    build({0.7, 0.3});
    root()[hroot::kLogLevel] = 0;
    // Every solve fails its step check.
    storr(g_.iw[g_.s.system + hsys::kUpperUBounds.word], g_.iw, 0.5);
    RecordView<HomCellSetRecord>(g_.iw, g_.s.cell_set)[hcellset::kTime] = 2.0;
    const Step s = solve_step(1.0, 0.3, permitted);
    EXPECT_EQ(s.error, kHomStepBelowDtmin);
    EXPECT_NE(out().find("301 , dt<dtmin"), std::string::npos) << out();
    EXPECT_EQ(count("Reducing dtmin to "), permitted ? 1 : 0);
    EXPECT_EQ(count("\n dt<dtmin\n"), permitted ? 1 : 0);
    EXPECT_FALSE(s.lower_dtmin);
    EXPECT_DOUBLE_EQ(s.dtmin, permitted ? 0.3e-3 : 0.3);
    EXPECT_LT(s.dt, s.dtmin);
    EXPECT_DOUBLE_EQ(time(), 2.0);
    EXPECT_DOUBLE_EQ(system()[hsys::kTemperature], kT);
  }
}

}  // namespace
}  // namespace vn::testing
