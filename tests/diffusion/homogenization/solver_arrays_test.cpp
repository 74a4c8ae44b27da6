// The arrays of the Newton systems and region blocks: a block whose takes
// stopped half way is still released whole.
#include <gtest/gtest.h>

#include <vector>

#include "diffusion/homogenization/solver_arrays.hpp"
#include "diffusion/record_builders.hpp"
#include "support/error_state.hpp"
#include "support/workspace.hpp"

namespace vn::testing {
namespace {

TEST(SolverArraysTest, BlockThatRanOutOfRoomIsReleasedWhole) {
  // Room for the record and the column pointers of 40 points, not for the
  // row indices (118 words) as well.
  constexpr i64 kWords = 160;
  std::vector<i64> words(kWords + 1, 0);
  const Ws iw(words.data(), kWords);
  winit(kWords, 2, iw);
  i64 before = 0;
  wrkchk(before, kWords, iw);
  const i64 block = take_record(iw, hblock::kWords);
  ASSERT_GT(block, 0);
  const RecordView<HomRegionBlock> view(iw, block);
  EXPECT_FALSE(take_region_block_arrays(view, 40));
  EXPECT_GT(view[hblock::kPointers], 0);
  EXPECT_EQ(view[hblock::kIndices], 0);
  reserr();
  release_region_block(iw, block);
  i64 code = 0;
  EXPECT_FALSE(sg2err(code)) << code;
  i64 after = 0;
  wrkchk(after, kWords, iw);
  EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace vn::testing
