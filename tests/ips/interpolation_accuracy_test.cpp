// Interpolated values against full calculations on the real engine: the
// FCC_A1 field of Cu-Ni (X(NI) 0.3 to 0.7, T 1000 to 1200 K, one mole),
// MUR(*) and GM(FCC_A1). First-order interpolation from a cell centre with
// one-sided quotients misses by about half the second derivative times the
// square of the cell width; the bound is taken from second differences of
// full calculations around each grid point.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "ips/scheme_fixture.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn::testing {
namespace {

constexpr std::size_t kValues = 3;  // MUR(CU), MUR(NI), GM(FCC_A1)
constexpr double kTMax = 1200.0;
using Values = std::array<double, kValues>;

class InterpolationAccuracy : public CuNiScheme {
 protected:
  void SetUp() override {
    CuNiScheme::SetUp();
    ASSERT_EQ(top({"LIQUID", "FCC_A1"}), 0) << fresh();
  }

  // A branch over X(NI) and T with FCC_A1 alone; the system size is held
  // at one mole, so that X(CU) follows.
  i64 make(i64 resolution) {
    const i64 axes[2] = {kFalse, kTrue};
    const double x_min[2] = {0.0, 0.3};
    const double x_max[2] = {1.0, 0.7};
    const i64 status[2] = {2, 1};
    const double amounts[2] = {0.0, 1.0};
    i64 number = 0;
    i64 err = 0;
    init_branch(rez(), rova3(), kTrue, kFalse, kTrue, kTrue, axes, 1, resolution, status, 1100.0,
                1000.0, kTMax, 1e5, 1e5, 1e5, 1e-9, amounts, x_min, x_max, number, err);
    EXPECT_EQ(err, 0) << fresh();
    EXPECT_TRUE(ips::send_rova3_line("SET_CONDITION N=1;!", rez(), rova3())) << fresh();
    init_function(rez(), rova3(), "MUR(*)", number, err);
    init_function(rez(), rova3(), "GM(FCC_A1)", number, err);
    EXPECT_EQ(err, 0) << fresh();
    EXPECT_EQ(branch_record(number).nr_of_values, static_cast<i64>(kValues));
    return number;
  }

  // Values at X(NI) = x and T = u * t_max: interpolated (mode 0) or
  // calculated at the point (mode 1).
  Values at(i64 b, i64 mode, double x, double u) {
    const double point[4] = {1.0 - x, x, u * kTMax, 1e5};
    Values v{};
    i64 err = 0;
    i64 hint = 0;
    get_value(rez(), rova3(), b, mode, point, v.data(), err, hint);
    EXPECT_EQ(err, 0) << fresh();
    return v;
  }

  // Largest error of interpolated values a quarter cell from three grid
  // points, per value; every error within the second-difference bound of
  // its grid point, and the grid points' own values those of a full
  // calculation.
  Values largest_errors(i64 b) {
    const ips::Branch& branch = branch_record(b);
    const double w = 2.0 * branch.dy[0];
    EXPECT_DOUBLE_EQ(2.0 * branch.dy[1], w);
    Values largest{};
    for (const auto& [x0, t0] : {std::pair{0.35, 1020.0}, {0.5, 1100.0}, {0.65, 1180.0}}) {
      const double xc = std::floor(x0 / w) * w + 0.5 * w;
      const double uc = std::floor(t0 / kTMax / w) * w + 0.5 * w;
      SCOPED_TRACE(::testing::Message() << "grid point " << xc << ", " << uc * kTMax << " K");
      // Full calculations on the 3 x 3 stencil around the grid point.
      Values f[3][3];
      for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) f[i][j] = at(b, 1, xc + (i - 1) * w, uc + (j - 1) * w);
      }
      const Values centre = at(b, 0, xc, uc);
      Values bound{};
      for (std::size_t k = 0; k < kValues; ++k) {
        EXPECT_NEAR(centre[k], f[1][1][k], 1e-9 * std::abs(f[1][1][k])) << k;
        const double fxx = f[2][1][k] - 2.0 * f[1][1][k] + f[0][1][k];
        const double fuu = f[1][2][k] - 2.0 * f[1][1][k] + f[1][0][k];
        const double fxu = (f[2][2][k] - f[2][0][k] - f[0][2][k] + f[0][0][k]) / 4.0;
        // Second differences over one cell are already the derivatives
        // times the squared widths.
        bound[k] = 0.5 * (std::abs(fxx) + 2.0 * std::abs(fxu) + std::abs(fuu));
      }
      for (const double sx : {-0.25, 0.25}) {
        for (const double su : {-0.25, 0.25}) {
          const double x = xc + sx * w;
          const double u = uc + su * w;
          const Values interpolated = at(b, 0, x, u);
          const Values full = at(b, 1, x, u);
          for (std::size_t k = 0; k < kValues; ++k) {
            const double error = std::abs(interpolated[k] - full[k]);
            EXPECT_LE(error, bound[k]) << "value " << k << " at " << x << ", " << u * kTMax;
            largest[k] = std::max(largest[k], error);
          }
        }
      }
    }
    return largest;
  }
};

TEST_F(InterpolationAccuracy, ErrorsStayWithinTheSecondDifferenceBoundAndShrinkWithTheCells) {
  const i64 coarse = make(100);
  const i64 fine = make(1000);
  ASSERT_NEAR(2.0 * branch_record(coarse).dy[0], 0.01, 1e-15);
  ASSERT_NEAR(2.0 * branch_record(fine).dy[0], 0.001, 1e-16);
  const Values e100 = largest_errors(coarse);
  const Values e1000 = largest_errors(fine);
  for (std::size_t k = 0; k < kValues; ++k) {
    SCOPED_TRACE(k);
    EXPECT_GT(e100[k], 0.0);
    EXPECT_GE(e100[k], 50.0 * e1000[k]) << e100[k] << " against " << e1000[k];
  }
  // The interpolated values are those of this field: FCC_A1 is the phase.
  double np = 0.0;
  qgval("NP(FCC_A1)", np, rova3(), rez());
  EXPECT_NEAR(np, 1.0, 1e-9);
}

}  // namespace
}  // namespace vn::testing
