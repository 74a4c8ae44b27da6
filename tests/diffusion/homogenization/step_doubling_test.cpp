// Step doubling of one volume: extrapolation of the full step against its
// two halves, the error thresholds, and applying a change to the amounts.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "diffusion/homogenization/homogenization.hpp"

namespace vn::testing {
namespace {

TEST(StepDoubling, ExtrapolatesByTheOrderOfTheScheme) {
  // Halves sum to 3, the full step is 2.4: e = 0.6.
  const std::vector<double> f = {2.4}, h1 = {1.0}, h2 = {2.0}, n0 = {1e6};
  struct Case {
    double theta, want;
  };
  const Case cases[] = {{0.5, 3.2}, {1.0, 3.6}, {0.7, 3.6}, {0.0, 3.6}};
  for (const auto& t : cases) {
    std::vector<double> dn(1);
    StepDoublingVerdict v;
    mrxsolve_5(1, f.data(), h1.data(), h2.data(), n0.data(), 0.0, t.theta, 0.0, 1.0, dn.data(), v);
    EXPECT_NEAR(dn[0], t.want, 1e-14) << "theta " << t.theta;
    EXPECT_FALSE(v.no_growth || v.reject);
  }
}

TEST(StepDoubling, ErrorThresholdsOfGrowthAndRejection) {
  // s = n_tot tol + n0 = 0.5 + 0.5 = 1 and A = 0.5: growth is kept up to
  // |e| = 0.25, the step accepted up to |e| = 25.
  struct Case {
    double e;
    bool no_growth, reject;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {{0.25, false, false},
                        {-0.2500001, true, false},
                        {25.0, true, false},
                        {25.5, true, true},
                        {nan, false, true}};
  for (const auto& t : cases) {
    // Element 1 is exact; element 2 carries the error.
    const std::vector<double> f = {1.0, 0.0}, h1 = {0.5, t.e}, h2 = {0.5, 0.0}, n0 = {0.5, 0.5};
    std::vector<double> dn(2);
    StepDoublingVerdict v;
    mrxsolve_5(2, f.data(), h1.data(), h2.data(), n0.data(), 50.0, 1.0, 0.01, 0.5, dn.data(), v);
    EXPECT_EQ(v.no_growth, t.no_growth) << t.e;
    EXPECT_EQ(v.reject, t.reject) << t.e;
  }
}

TEST(StepDoubling, HalvesDifferencesAndAppliedChange) {
  const std::vector<double> a = {3.0, -1.0}, b = {1.0, 1.0};
  std::vector<double> half(2), diff(2);
  mrxsolve_2(2, a.data(), half.data());
  mrxsolve_4(2, a.data(), b.data(), diff.data());
  EXPECT_EQ(half, (std::vector<double>{1.5, -0.5}));
  EXPECT_EQ(diff, (std::vector<double>{2.0, -2.0}));
  std::vector<double> moles = {2.0, 4.0};
  double total = -1.0;
  mrxsolve_3(2, moles.data(), a.data(), total);
  EXPECT_EQ(moles, (std::vector<double>{5.0, 3.0}));
  EXPECT_DOUBLE_EQ(total, 8.0);
}

}  // namespace
}  // namespace vn::testing
