// The pieces of the Newton iteration of a step and of its finite-difference
// columns, against values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "diffusion/homogenization/homogenization.hpp"

namespace vn::testing {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct PerturbationCase {
  const char* what;
  double a, g, s;
  bool directional;
  double want;
};

// c = 0.001 and b = 0.01 throughout: e = 0.001 s + 0.001, h = 0.01 s + 0.001.
TEST(JacobianPerturbation, FollowsTheFallbackAndDirectionalRules) {
  const PerturbationCase cases[] = {
      {"fallback asked for", 0.5, 0.7, 1.0, false, -0.009},
      {"|a| below e takes the fallback", 0.001, 0.7, 1.0, true, -0.009},
      {"fallback next to a moves up", -0.0085, 0.7, 1.0, false, 0.011},
      {"gain just above: at least h", 0.1, 0.11, 1.0, true, 0.111},
      {"gain far above: half way", 0.1, 0.5, 1.0, true, 0.3},
      {"gain just below: at least h", 0.1, 0.095, 1.0, true, 0.089},
      {"gain far below: half way", 0.1, -0.3, 1.0, true, -0.1},
      {"non-positive, small move down", -0.1, -0.102, 1.0, true, -0.111},
      {"non-positive, beyond -s: up by h", -0.05, -0.06, 0.05, true, -0.0485},
  };
  for (const auto& t : cases) {
    const std::vector<double> dn = {0.25, t.a}, gain = {9.0, t.g}, moles = {3.0, t.s};
    std::vector<double> out(2, 0.0);
    i64 error = 0;
    mrxnjakob3_2(2, 1, out.data(), dn.data(), gain.data(), moles.data(), 0.001, 0.01, t.directional,
                 error);
    EXPECT_EQ(error, 0) << t.what;
    EXPECT_DOUBLE_EQ(out[0], 0.25) << t.what;
    EXPECT_NEAR(out[1], t.want, 1e-15) << t.what;
  }
}

TEST(JacobianPerturbation, NonFiniteResultIsAnError) {
  const std::vector<double> dn = {0.1}, gain = {kNaN}, moles = {1.0};
  std::vector<double> out(1);
  i64 error = 0;
  mrxnjakob3_2(1, 0, out.data(), dn.data(), gain.data(), moles.data(), 0.001, 0.01, true, error);
  EXPECT_EQ(error, 1);
}

TEST(JacobianFaceAmounts, TimeWeightingAndTransferToBothVolumes) {
  const std::vector<double> old_flux = {2.0, -4.0}, new_flux = {6.0, 8.0};
  struct Case {
    double theta;
    std::vector<double> want;  // the amount moved, dt = 0.5
  };
  const Case cases[] = {{0.0, {1.0, -2.0}}, {1.0, {3.0, 4.0}}, {0.5, {2.0, 1.0}}};
  for (const auto& t : cases) {
    std::vector<double> c(2);
    mrxnjakob3_3(2, c.data(), t.theta, 0.5, old_flux.data(), new_flux.data());
    EXPECT_EQ(c, t.want) << "theta " << t.theta;
    std::vector<double> acc = {10.0, 20.0, 30.0, 40.0};
    mrxnjakob3_4(2, 0.5, t.theta, old_flux.data(), new_flux.data(), acc.data());
    EXPECT_EQ(acc, (std::vector<double>{10.0 - t.want[0], 20.0 - t.want[1], 30.0 + t.want[0],
                                        40.0 + t.want[1]}))
        << "theta " << t.theta;
  }
}

TEST(NewtonConvergence, LimitIsTenthOfAccuracyTimesScaledAmount) {
  // Limit for element 2: 0.1 * 0.5 * (2 + 10 * 0.01) = 0.105.
  const std::vector<double> moles = {1.0, 2.0}, dn = {0.0, 0.0};
  struct Case {
    double residual;
    bool start, want;
  };
  const Case cases[] = {{0.104, true, true}, {0.106, true, false}, {0.0, false, false}};
  for (const auto& t : cases) {
    const std::vector<double> f = {0.0, t.residual};
    bool converged = t.start;
    mrxchconv(2, 10.0, moles.data(), f.data(), dn.data(), 0.01, 0.5, converged);
    EXPECT_EQ(converged, t.want) << t.residual;
  }
}

TEST(NewtonMeasure, SmoothMeasureAndWeightedResidual) {
  // Scale (N + n_tot tol) 0.1 A = 0.1: x = 10 |e|. x = 0.5 gives sigma = 1/2,
  // x = 3 gives sigma = (atan(5 pi) + pi/2) / pi.
  const std::vector<double> moles = {1.0, 1.0, 1.0}, dn = {0.0, 0.0, 0.0};
  const std::vector<double> f = {0.05, -0.3, 0.0}, w = {2.0, 4.0, 1.0};
  std::vector<double> r(3);
  double measure = 1.0;
  mrxdtsolve_1(3, 0.0, moles.data(), f.data(), dn.data(), w.data(), 0.01, 1.0, r.data(), measure);
  const double pi = std::acos(-1.0);
  const double sigma3 = (std::atan(5.0 * pi) + pi / 2.0) / pi;
  EXPECT_NEAR(measure, 1.0 + 0.0625 + 9.0 * sigma3 * sigma3, 1e-12);
  EXPECT_NEAR(r[0], -0.1, 1e-15);
  EXPECT_NEAR(r[1], 1.2, 1e-15);
  EXPECT_EQ(r[2], 0.0);
}

TEST(NewtonUpdate, WeightsUpdateAndNonFiniteStop) {
  const std::vector<double> moles = {1.0, 3.0};
  std::vector<double> w(2);
  mrxdtsolve_3(2, 100.0, moles.data(), 0.01, 0.5, w.data());
  EXPECT_DOUBLE_EQ(w[0], 1.0);
  EXPECT_DOUBLE_EQ(w[1], 0.5);

  std::vector<double> dn = {0.5, 0.5};
  const std::vector<double> delta = {2.0, -1.0};
  i64 error = 0;
  mrxdtsolve_2(2, 0.25, moles.data(), delta.data(), dn.data(), error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(dn, (std::vector<double>{1.0, -0.25}));

  const std::vector<double> bad = {kNaN, 1.0};
  mrxdtsolve_2(2, 1.0, moles.data(), bad.data(), dn.data(), error);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(dn, (std::vector<double>{1.0, -0.25}));
}

TEST(NewtonLineSearch, ThirdFactorIsTheParabolaMinimumWithinBounds) {
  auto parabola = [](double m) { return [m](double l) { return (l - m) * (l - m); }; };
  struct Case {
    const char* what;
    double f0, f_half, f1, want;
  };
  const auto p3 = parabola(0.3), p2 = parabola(2.0), pm = parabola(-1.0);
  const Case cases[] = {
      {"minimum inside", p3(0.0), p3(0.5), p3(1.0), 0.3},
      {"minimum beyond 1", p2(0.0), p2(0.5), p2(1.0), 1.0},
      {"minimum below 0.1", pm(0.0), pm(0.5), pm(1.0), 0.1},
      {"opens down, rises", 1.0, 3.0, 2.0, 0.01},
      {"straight, falling", 3.0, 2.0, 1.0, 1.0},
      {"not finite", 1.0, kNaN, 1.0, 1.0},
  };
  for (const auto& t : cases)
    EXPECT_NEAR(newton_third_trial_factor(t.f0, t.f_half, t.f1), t.want, 1e-12) << t.what;
}

}  // namespace
}  // namespace vn::testing
