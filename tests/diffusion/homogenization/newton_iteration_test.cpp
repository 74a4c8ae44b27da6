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
  const std::regex line(R"(Iteration # {3}1 sum residual \*\*2: [ 0-9.E+-]{16}\n)");
  EXPECT_TRUE(std::regex_search(o, line)) << o;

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
