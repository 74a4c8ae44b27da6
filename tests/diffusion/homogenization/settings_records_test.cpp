// The homogenization model's lasting records: the skeleton under header
// word 32 with its record sizes and links, the listed defaults and nothing
// more, a second call that finds the same records, a reset that rewrites
// only the defaults, the default function number, and a workspace too
// small for the skeleton.
#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <vector>

#include "common/unit_capture.hpp"
#include "diffusion/captured_workspace.hpp"
#include "diffusion/diffusion.hpp"
#include "diffusion/homogenization/homogenization.hpp"

namespace vn::testing {
namespace {

constexpr i64 kOut = 3461;

double real_at(Ws iw, i64 at) { return std::bit_cast<double>(iw[at]); }

using SettingsRecords = CapturedDiffusionWorkspace<kOut, 5'000>;

TEST_F(SettingsRecords, FreshWorkspaceGetsTheLinkedSkeletonWithItsSizes) {
  i64 root, cell_set, cell, geometry, grid_rec, function, system, interpolation, grid, utilities,
      two_word;
  mrxini(true, iw, root, cell_set, cell, geometry, grid_rec, function, system, interpolation, grid,
         utilities, two_word);
  ASSERT_FALSE(error_pending());
  EXPECT_EQ(iw[dws::kHomogenization], root);
  // Word 0 of each record holds its size.
  const struct {
    i64 at, words;
  } records[] = {{root, 23},     {cell_set, 13},   {cell, 12},   {geometry, 4},
                 {grid_rec, 31}, {function, 126},  {system, 79}, {interpolation, 17},
                 {grid, 39},     {utilities, 482}, {two_word, 2}};
  for (const auto& r : records) {
    ASSERT_GT(r.at, 0);
    EXPECT_EQ(iw[r.at], r.words) << r.at;
  }
  EXPECT_EQ(iw[root + 1], cell_set);
  EXPECT_EQ(iw[root + 3], two_word);
  EXPECT_EQ(iw[root + 4], function);
  EXPECT_EQ(iw[root + 5], system);
  EXPECT_EQ(iw[root + 6], interpolation);
  EXPECT_EQ(iw[root + 8], grid);
  EXPECT_EQ(iw[root + 9], utilities);
  EXPECT_EQ(iw[cell_set + 2], cell);
  EXPECT_EQ(iw[cell + 2], geometry);
  EXPECT_EQ(iw[geometry + 2], grid_rec);
  // Taken in the order root, function, system, interpolation, grid,
  // utilities, 2-word, cell set, cell, geometry, grid: ascending addresses
  // on a fresh workspace.
  const i64 order[] = {root,     function, system, interpolation, grid,    utilities,
                       two_word, cell_set, cell,   geometry,      grid_rec};
  for (int i = 1; i < 11; ++i) EXPECT_LT(order[i - 1], order[i]) << i;
}

TEST_F(SettingsRecords, ResetWritesTheListedDefaultsAndNothingElse) {
  const HomSkeleton s = mrxini(true, iw);
  struct Int {
    i64 record, word, value;
  };
  const Int ints[] = {{s.root, 7, 1},          {s.root, 18, 1},   {s.root, 22, 1},
                      {s.grid, 1, 0},          {s.grid, 14, 20},  {s.interpolation, 1, 10000},
                      {s.interpolation, 2, 1}, {s.system, 2, 0},  {s.system, 36, 1},
                      {s.utilities, 197, 1},   {s.function, 1, 5}};
  struct Real {
    i64 record, word;
    double value;
  };
  const Real reals[] = {{s.grid, 2, 0.01},         {s.grid, 17, 0.98},       {s.grid, 18, -1.0},
                        {s.grid, 19, 1.0},         {s.grid, 20, 0.005},      {s.grid, 37, 4.0},
                        {s.interpolation, 3, 0.1}, {s.utilities, 198, 0.001}};
  for (const Int& d : ints) EXPECT_EQ(iw[d.record + d.word], d.value) << d.record << " " << d.word;
  for (const Real& d : reals)
    EXPECT_EQ(real_at(iw, d.record + d.word), d.value) << d.record << " " << d.word;
  // Every other word of the records is 0.
  const i64 sizes[][2] = {{s.root, 23},          {s.function, 126}, {s.system, 79},
                          {s.interpolation, 17}, {s.grid, 39},      {s.utilities, 482},
                          {s.two_word, 2},       {s.cell_set, 13},  {s.cell, 12},
                          {s.cell_geometry, 4},  {s.cell_grid, 31}};
  i64 non_zero = 0;
  for (const auto& r : sizes)
    for (i64 k = 1; k < r[1]; ++k) non_zero += iw[r[0] + k] != 0;
  // The default 0 words are zero as well: the links (root 1, 3-6, 8, 9;
  // cell set 2, cell 2, geometry 2) and the 17 non-zero defaults.
  EXPECT_EQ(non_zero, 7 + 3 + 17);
}

TEST_F(SettingsRecords, SecondCallFindsTheSameRecordsAndChangesNothing) {
  const HomSkeleton first = mrxini(true, iw);
  // The console's answers in a few words.
  iw[first.utilities + 8] = 1;
  iw[first.grid + 14] = 7;
  iw[first.function + 1] = 9;
  const std::vector<i64> before = words_;
  const HomSkeleton again = mrxini(false, iw);
  EXPECT_EQ(words_, before);
  const i64 a[] = {first.root,      first.cell_set,  first.cell,    first.cell_geometry,
                   first.cell_grid, first.function,  first.system,  first.interpolation,
                   first.grid,      first.utilities, first.two_word};
  const i64 b[] = {again.root,      again.cell_set,  again.cell,    again.cell_geometry,
                   again.cell_grid, again.function,  again.system,  again.interpolation,
                   again.grid,      again.utilities, again.two_word};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(a[i], b[i]) << i;
}

TEST_F(SettingsRecords, ResetOnAnExistingSkeletonRewritesOnlyTheDefaults) {
  const HomSkeleton s = mrxini(true, iw);
  iw[s.utilities + 8] = 1;  // not a default: kept
  iw[s.root + 21] = 1;      // oxidation switch: kept
  iw[s.grid + 14] = 3;      // a default: rewritten
  iw[s.system + 36] = 0;    // a default: rewritten
  iw[s.interpolation + 3] = std::bit_cast<i64>(0.5);
  iw[s.function + 1] = 12;  // a chosen function stays
  const i64 free_before = iw[2];
  const HomSkeleton again = mrxini(true, iw);
  EXPECT_EQ(again.root, s.root);
  EXPECT_EQ(iw[2], free_before);  // nothing taken
  EXPECT_EQ(iw[s.utilities + 8], 1);
  EXPECT_EQ(iw[s.root + 21], 1);
  EXPECT_EQ(iw[s.grid + 14], 20);
  EXPECT_EQ(iw[s.system + 36], 1);
  EXPECT_EQ(real_at(iw, s.interpolation + 3), 0.1);
  EXPECT_EQ(iw[s.function + 1], 12);
}

TEST_F(SettingsRecords, FunctionNumberZeroBecomesFiveOnEveryCall) {
  const HomSkeleton s = mrxini(false, iw);
  EXPECT_EQ(iw[s.function + 1], 5);
  // Without reset a fresh skeleton has no other defaults.
  EXPECT_EQ(iw[s.root + 18], 0);
  iw[s.function + 1] = 0;
  mrxini(false, iw);
  EXPECT_EQ(iw[s.function + 1], 5);
}

TEST_F(SettingsRecords, WorkspaceTooSmallStopsAtTheRecordThatDoesNotFit) {
  // Room for the root and the first four settings records, not for the
  // 482-word utilities record.
  start(dws::kHeaderWords + 23 + 126 + 79 + 17 + 39 + 100);
  const HomSkeleton s = mrxini(true, iw);
  EXPECT_TRUE(error_pending());
  EXPECT_GT(s.root, 0);
  EXPECT_GT(s.grid, 0);
  EXPECT_EQ(s.utilities, 0);
  EXPECT_EQ(s.cell_grid, 0);
  EXPECT_EQ(iw[s.root + 9], 0);
}

}  // namespace
}  // namespace vn::testing
