// The T0 search on scripted Gibbs energy differences: the trial
// temperatures, the reversals with their shrinking step, convergence and
// the temperature range.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/error_state.hpp"
#include "zuvo/console/console.hpp"

namespace vn {
namespace {

struct Script {
  std::vector<double> trials;
  double root = 0.0;
  double slope = 1.0;
  bool ok(double t, bool trial, double& diff) {
    if (trial) trials.push_back(t);
    diff = slope * (t - root);
    return true;
  }
};

TzeroDifference of(Script& s) {
  return [&s](double t, bool trial, double& diff) { return s.ok(t, trial, diff); };
}

TEST(TzeroSearch, LinearDifferenceReversesAndShrinks) {
  reserr();
  Script s;
  s.root = 1000.0 - 12.0;
  double t0 = 0.0;
  ASSERT_TRUE(tzero_search(1000.0, -5.0, of(s), t0));
  const std::vector<double> expected = {995, 990, 985, 990, 995, 993, 991, 989, 987, 985, 985.8};
  ASSERT_GE(s.trials.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_NEAR(s.trials[k], expected[k], 1e-9) << "trial " << k;
  }
  EXPECT_LT(std::abs(t0 - s.root), 0.01);
  EXPECT_FALSE(error_pending());
}

TEST(TzeroSearch, StartAtEqualityStillStepsFirst) {
  reserr();
  Script s;
  s.root = 700.0;
  double t0 = 0.0;
  ASSERT_TRUE(tzero_search(700.0, -5.0, of(s), t0));
  EXPECT_EQ(s.trials, (std::vector<double>{695.0, 700.0}));
  EXPECT_DOUBLE_EQ(t0, 700.0);
}

// A first step predicted from the previous point can be (nearly) zero; it
// would end the search at its start whatever the difference there.
TEST(TzeroSearch, NegligibleFirstStepBecomesFiveKelvinDown) {
  for (const double step : {0.0, 0.0005, -0.0009}) {
    reserr();
    Script s;
    s.root = 1000.0 - 12.0;
    double t0 = 0.0;
    ASSERT_TRUE(tzero_search(1000.0, step, of(s), t0)) << step;
    ASSERT_FALSE(s.trials.empty());
    EXPECT_DOUBLE_EQ(s.trials.front(), 995.0) << step;
    EXPECT_LT(std::abs(t0 - s.root), 0.01) << step;
  }
}

TEST(TzeroSearch, CurvesThatNeverMeetLeaveTheRange) {
  struct Case {
    double start;
    double step;
    double slope;  // difference = slope * T: |difference| falls towards 0 K
  };
  for (const Case c : {Case{20.0, -5.0, 1.0}, Case{9990.0, 5.0, -1.0}}) {
    reserr();
    Script s;
    s.slope = c.slope;
    s.root = c.step < 0 ? 0.0 : 20000.0;
    double t0 = 0.0;
    EXPECT_FALSE(tzero_search(c.start, c.step, of(s), t0));
    EXPECT_EQ(fel1.code, 1687);
    reserr();
  }
}

TEST(TzeroSearch, FailedCalculationEndsTheSearch) {
  reserr();
  int calls = 0;
  double t0 = 0.0;
  const bool ok = tzero_search(
      1000.0, -5.0,
      [&calls](double, bool, double& diff) {
        diff = 3.0;
        if (++calls < 3) return true;
        st2err(1611, "TEST", "FAILED");
        return false;
      },
      t0);
  EXPECT_FALSE(ok);
  EXPECT_EQ(fel1.code, 1611);
  EXPECT_EQ(calls, 3);
  reserr();
}

}  // namespace
}  // namespace vn
