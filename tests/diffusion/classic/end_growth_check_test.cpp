// Whether a growing region end gains points or only moves its end point:
// the end interval may grow to 0.8 of its neighbour (compared exactly), a
// fresh step always adds, and a displacement below 1e-16 always moves.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "diffusion/classic/classic_step_services.hpp"
#include "diffusion/classic/grid_motion.hpp"
#include "diffusion/classic/two_region_fixture.hpp"

namespace vn::testing {
namespace {

class EndGrowthCheck : public TwoRegionRecords {
 protected:
  void TearDown() override {
    vokfst.fresh_copy = kFalse;
    TwoRegionRecords::TearDown();
  }
  i64 grid(int k, const std::vector<double>& x) {
    const i64 d = iw()[links_[k] + linkrec::kRegion];
    for (std::size_t i = 0; i < x.size(); ++i) storr(iw()[d + regrec::kGrid] + 1 + static_cast<i64>(i), iw(), x[i]);
    return d;
  }
};

TEST_F(EndGrowthCheck, EndIntervalMayReachEightTenthsOfItsNeighbour) {
  // Last intervals 1.25 then 0.5; first intervals 0.5 then 1.25.
  const i64 upper = grid(0, {0.0, 1.0, 2.0, 3.25, 3.75});
  const i64 lower = grid(1, {0.0, 0.5, 1.75, 3.0, 4.0});
  const double just_over = 0.5 + std::ldexp(1.0, -10);
  vokfst.fresh_copy = kFalse;
  EXPECT_FALSE(dchkrm(upper, 5, 0.5, 1.0, 0.0, iw()));  // 0.5 + 0.5 = 0.8 * 1.25
  EXPECT_TRUE(dchkrm(upper, 5, just_over, 1.0, 0.0, iw()));
  EXPECT_FALSE(dchklm(lower, -0.5, 1.0, 0.0, iw()));
  EXPECT_TRUE(dchklm(lower, -just_over, 1.0, 0.0, iw()));

  vokfst.fresh_copy = kTrue;
  EXPECT_TRUE(dchkrm(upper, 5, 1e-16, 1.0, 0.0, iw()));
  EXPECT_TRUE(dchklm(lower, -1e-16, 1.0, 0.0, iw()));
  EXPECT_FALSE(dchkrm(upper, 5, 0.9e-16, 1.0, 0.0, iw()));
  EXPECT_FALSE(dchklm(lower, -0.9e-16, 1.0, 0.0, iw()));

  // A last interval already wider than 0.8 of its neighbour adds points,
  // unless the displacement is below 1e-16.
  vokfst.fresh_copy = kFalse;
  const i64 wide = grid(0, {0.0, 1.0, 2.0, 3.25, 4.5});
  EXPECT_TRUE(dchkrm(wide, 5, 1e-3, 1.0, 0.0, iw()));
  EXPECT_FALSE(dchkrm(wide, 5, 5e-17, 1.0, 0.0, iw()));
}

}  // namespace
}  // namespace vn::testing
