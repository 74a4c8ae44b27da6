// Whole homogenization runs on a closed planar cell of an ideal binary
// solution (run_fixture.hpp): the profile against the closed form of
// diffusion from a step, the moles kept at every stored step, the steps of
// a cell that cannot change, and the time loop's timestep, storing and
// failure paths.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "diffusion/homogenization/run_fixture.hpp"

namespace vn::testing {
namespace {

using HomRun = HomRunFixture;

std::vector<double> step_profile(i64 m, double below, double above) {
  std::vector<double> u(static_cast<std::size_t>(m));
  for (i64 i = 0; i < m; ++i) u[static_cast<std::size_t>(i)] = i < m / 2 ? below : above;
  return u;
}

TEST_F(HomRun, StepProfileSpreadsAsTheErfcSolutionAndKeepsItsMoles) {
  constexpr i64 kM = 30;
  build(step_profile(kM, 0.7, 0.3));
  ASSERT_EQ(simulate(), 0) << out();
  EXPECT_DOUBLE_EQ(time(), 9.0);
  // D t = 9: u(z) = 0.3 + 0.2 erfc((z - 15) / (2 sqrt(D t))) at each midpoint.
  for (i64 i = 0; i < kM; ++i) {
    const std::vector<double> n = amounts(i);
    const double z = static_cast<double>(i) + 0.5;
    const double want = 0.3 + 0.2 * std::erfc((z - 15.0) / 6.0);
    EXPECT_NEAR(n[0] / (n[0] + n[1]), want, 0.02 * 0.4) << i;
  }
  ASSERT_GE(stored_steps.steps.size(), 2u);
  EXPECT_DOUBLE_EQ(stored_steps.steps.back().time, 9.0);
  for (const StoredStep& s : stored_steps.steps) {
    EXPECT_NEAR(s.moles[0], 15.0, 15.0 * 1e-12) << s.time;
    EXPECT_NEAR(s.moles[1], 15.0, 15.0 * 1e-12) << s.time;
  }
}

}  // namespace
}  // namespace vn::testing
