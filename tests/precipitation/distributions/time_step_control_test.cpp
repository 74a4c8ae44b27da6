// The step length of a precipitation run: Simpson's rule over time, the
// time to the first particles, the per-class limits and their selection,
// the grain-growth and composition limits.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "precipitation/precipitation.hpp"
#include "support/support.hpp"

namespace vn::testing {
namespace {

double cubic(double c, double x) { return c * x * x * x - 2.0 * x + 1.0; }
double exponential(double k, double x) { return std::exp(k * x); }

TEST(TimeStepQuadrature, SimpsonIsExactForCubicsAndConvergesForSmoothIntegrands) {
  // Exact for a cubic on any number of intervals: the closed form of
  // c x^4/4 - x^2 + x from 0.5 to 2.5.
  const auto antiderivative = [](double x) { return 3.0 * std::pow(x, 4) / 4.0 - x * x + x; };
  for (const i64 n : {1, 2, 7}) {
    EXPECT_NEAR(quadcs(cubic, 3.0, n, 0.5, 2.5), antiderivative(2.5) - antiderivative(0.5), 1e-12) << n;
  }
  // One pair of intervals on exp(x) over [0, 2]: h = 1, (1 + 4e + e^2)/3.
  EXPECT_NEAR(quadcs(exponential, 1.0, 1, 0.0, 2.0), (1.0 + 4.0 * std::exp(1.0) + std::exp(2.0)) / 3.0, 1e-13);
  // The error falls as h^4: halving h divides it by about 16.
  const double exact = std::exp(2.0) - 1.0;
  const double e4 = std::abs(quadcs(exponential, 1.0, 4, 0.0, 2.0) - exact);
  const double e8 = std::abs(quadcs(exponential, 1.0, 8, 0.0, 2.0) - exact);
  EXPECT_NEAR(e4 / e8, 16.0, 0.5);
  // Reversed limits change the sign; no intervals give 0.
  EXPECT_NEAR(quadcs(exponential, 1.0, 3, 2.0, 0.0), -quadcs(exponential, 1.0, 3, 0.0, 2.0), 1e-13);
  EXPECT_EQ(quadcs(exponential, 1.0, 0, 0.0, 2.0), 0.0);
}

TEST(TimeStepQuadrature, TransientFactor) {
  EXPECT_DOUBLE_EQ(jnonsta(2.0, 4.0), std::exp(-0.5));
  EXPECT_DOUBLE_EQ(jnonsta(0.0, 3.0), 1.0);
  // Before any nucleation time: the limit from above, never 0/0.
  EXPECT_EQ(jnonsta(2.0, 0.0), 0.0);
  EXPECT_EQ(jnonsta(0.0, 0.0), 1.0);
}

}  // namespace
}  // namespace vn::testing
