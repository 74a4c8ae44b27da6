// Re-basing a time step after its grids moved: every grid starts at 0 again
// and each boundary sits at the sum of the widths below it, from a lowest
// boundary that is never negative.
#include <gtest/gtest.h>

#include <vector>

#include "diffusion/classic/two_region_fixture.hpp"
#include "diffusion/data/region_lookup.hpp"

namespace vn::testing {
namespace {

class GridRebase : public TwoRegionRecords {};

TEST_F(GridRebase, GridsStartAtZeroAndBoundariesSumTheWidthsFromANonNegativeStart) {
  const i64 lower = iw()[links_[0] + linkrec::kRegion];
  const i64 upper = iw()[links_[1] + linkrec::kRegion];
  // R1 moved up by 2 um and lost nothing: [2, 52] um; R2 starts 3 um low
  // and is 30 um wide; the lowest boundary went below 0.
  for (i64 p = 1; p <= 5; ++p) {
    storr(iw()[lower + regrec::kGrid] + p, iw(), 2e-6 + 12.5e-6 * static_cast<double>(p - 1));
    storr(iw()[upper + regrec::kGrid] + p, iw(), -3e-6 + 7.5e-6 * static_cast<double>(p - 1));
  }
  storr(links_[0] + linkrec::kPosition, iw(), -1e-6);
  std::vector<double> w(5, -1.0);
  dgrdup(lts_, iw(), w.data());
  EXPECT_EQ(loadr(links_[0] + linkrec::kPosition, iw()), 0.0);
  EXPECT_NEAR(loadr(links_[1] + linkrec::kPosition, iw()), 50e-6, 1e-18);
  EXPECT_NEAR(loadr(links_[2] + linkrec::kPosition, iw()), 80e-6, 1e-18);
  for (i64 p = 1; p <= 5; ++p) {
    EXPECT_NEAR(loadr(iw()[lower + regrec::kGrid] + p, iw()), 12.5e-6 * static_cast<double>(p - 1), 1e-18);
    EXPECT_NEAR(loadr(iw()[upper + regrec::kGrid] + p, iw()), 7.5e-6 * static_cast<double>(p - 1), 1e-18);
    EXPECT_NEAR(w[static_cast<std::size_t>(p - 1)], 7.5e-6 * static_cast<double>(p - 1), 1e-18);
  }
}

}  // namespace
}  // namespace vn::testing
