// The whole run of the two-phase couple against the analytical solution of
// planar parabolic growth: a 1 um ALPHA layer at its interface composition
// grows into BETA supersaturated in B. ALPHA has nothing to diffuse, so
// BETA's problem is that of an interface starting at s0 with BETA uniform
// at x0 beyond it: s - s0 = k sqrt(t), k fixed by the flux balance at the
// interface, (xa - xb) k/2 = sqrt(D/pi) (x0 - xb) exp(-k^2/4D) / erfc(k/2 sqrt(D)).
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "diffusion/classic/parabolic_growth_fixture.hpp"
#include "diffusion/classic/timestep_solve_double.hpp"

namespace vn::testing {
namespace {

TEST_F(ParabolicGrowth, LayerGrowsAsTheSquareRootOfTime) {
  const TieLine tie = hand_tie_line();
  const double k = growth_constant(tie, kSupersaturated, kCoupleD);
  // s = 5 s0 at about 8800 s; the run goes on to s of about 6 s0.
  const double end = 14000.0;
  set_real(mainrec::kEndTime, end);
  // Steps of at most 400 s: about 40 in all.
  set_real(mainrec::kMaxTimestep, 400.0);
  const double start_amount = amount_of_b(lts_);

  struct Step {
    double t, s, amount, alpha_low, alpha_high;
  };
  std::vector<Step> steps;
  cmpcal_observer() = [&](i64 lts, Ws) {
    const std::vector<double> u = profile(lts, 0);
    double low = u.front(), high = u.front();
    for (const double v : u) {
      low = std::min(low, v);
      high = std::max(high, v);
    }
    steps.push_back({time_of(lts), link_position(lts, 1), amount_of_b(lts), low, high});
  };
  EXPECT_EQ(simulate(), 1);
  cmpcal_observer() = nullptr;
  ASSERT_EQ(fel1.code, 0) << message();
  EXPECT_EQ(vokfil.status, 0);
  ASSERT_FALSE(steps.empty());
  EXPECT_NEAR(steps.back().t, end, 1e-9 * end);

  std::size_t compared = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(::testing::Message() << "t = " << s.t << ", s = " << s.s);
    // ALPHA stays uniform at its interface composition; B is kept.
    EXPECT_NEAR(s.alpha_low, tie.alpha, 1e-6);
    EXPECT_NEAR(s.alpha_high, tie.alpha, 1e-6);
    EXPECT_NEAR(s.amount, start_amount, 1e-3 * start_amount);
    if (s.s < 5.0 * kStart) continue;
    ++compared;
    const double expected = k * std::sqrt(s.t);
    EXPECT_NEAR(s.s - kStart, expected, 0.03 * expected);
  }
  EXPECT_GT(compared, 3u) << "the layer reached 5 s0 too late to compare";
}

}  // namespace
}  // namespace vn::testing
