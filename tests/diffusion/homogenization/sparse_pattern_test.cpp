// Counting and building the Newton systems' patterns on hand-made grids,
// against counts and row lists worked out by hand.
#include <gtest/gtest.h>

#include <vector>

#include "diffusion/homogenization/grid_fixture.hpp"
#include "diffusion/homogenization/homogenization.hpp"

namespace vn::testing {
namespace {

struct Pattern {
  std::vector<i64> rows, columns, fill, diagonal;
  i64 nnz = 0;
};

Pattern build(GridFixture& g, i64 cell, i64 nel) {
  mrxnnzel(g.s.root, cell, g.iw);
  const i64 grid = g.grid_of(cell);
  Pattern p;
  p.nnz = g.iw[grid + hcellgrid::kNonZeros.word];
  const i64 nvol = g.iw[grid + hcellgrid::kVolumes.word];
  const i64 n = nel * nvol;
  p.rows.assign(p.nnz, 0);
  p.fill.assign(p.nnz, 0);
  p.columns.assign(n + 1, 0);
  p.diagonal.assign(n, 0);
  std::vector<i64> scratch(p.nnz + 1);
  mrxninjakob3(p.nnz, nvol, nel, g.s.root, cell, 0, p.rows.data(), p.columns.data(), p.fill.data(),
               scratch.data(), p.diagonal.data(), g.iw);
  return p;
}

std::vector<i64> column_rows(const Pattern& p, i64 j) {
  return {p.rows.begin() + p.columns[j - 1] - 1, p.rows.begin() + p.columns[j] - 1};
}

void expect_well_formed(const Pattern& p) {
  const i64 n = static_cast<i64>(p.diagonal.size());
  EXPECT_EQ(p.columns[n], p.nnz + 1);
  for (i64 j = 1; j <= n; ++j) {
    const auto r = column_rows(p, j);
    for (std::size_t i = 1; i < r.size(); ++i) EXPECT_LT(r[i - 1], r[i]) << j;
    EXPECT_EQ(p.rows[p.diagonal[j - 1] - 1], j);
  }
}

TEST(SparsePattern, LoneVolumeIsOneBlock) {
  GridFixture g(3);
  g.chain_of(g.s.cell, {1});
  const Pattern p = build(g, g.s.cell, 3);
  EXPECT_EQ(p.nnz, 9);
  for (i64 j = 1; j <= 3; ++j) EXPECT_EQ(column_rows(p, j), (std::vector<i64>{1, 2, 3}));
  expect_well_formed(p);
}

TEST(SparsePattern, CacheSwitchSizesTheCacheForOneRequestPerVolumeAndElement) {
  GridFixture g(2);
  g.chain_of(g.s.cell, {1, 1, 1});
  const i64 counts[] = {4};
  mrxinit_data_cache(4, 1, counts);
  mrxcache_module::mrxcache_data.nr_of_requests = 0;
  g.iw[g.s.grid + hgrid::kCacheInUse.word] = 1;
  build(g, g.s.cell, 2);
  EXPECT_EQ(mrxcache_module::mrxcache_data.nr_of_requests, 3 * 2);
  EXPECT_FALSE(mrxcache_module::mrxcache_data.dry_run);
  mrxcache_module::mrxcache_data = {};
}

TEST(SparsePattern, ChainOfThreeVolumes) {
  GridFixture g(2);
  g.chain_of(g.s.cell, {1, 1, 1});
  const Pattern p = build(g, g.s.cell, 2);
  EXPECT_EQ(p.nnz, 4 * (2 + 3 + 2));
  EXPECT_EQ(column_rows(p, 1), (std::vector<i64>{1, 2, 3, 4}));
  EXPECT_EQ(column_rows(p, 3), (std::vector<i64>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(column_rows(p, 6), (std::vector<i64>{3, 4, 5, 6}));
  // Column 3 (volume 2, element 1) fills the lower neighbour's rows, then
  // the upper's, then its own: fill slot k of the column goes to the sorted
  // position of that row.
  const i64 c = p.columns[2];
  const std::vector<i64> want = {c, c + 1, c + 4, c + 5, c + 2, c + 3};
  EXPECT_EQ(std::vector<i64>(p.fill.begin() + c - 1, p.fill.begin() + c + 5), want);
  expect_well_formed(p);
}

TEST(SparsePattern, InterfaceNeighbourAddsTheVolumeBeyondIt) {
  const i64 nel = 2;
  GridFixture g(nel);
  // Volumes 1, 2 of region 1, the interface record 3, volumes 4, 5.
  g.chain_of(g.s.cell, {1, 1, -1, 2, 2});
  const Pattern p = build(g, g.s.cell, nel);
  // Coupled volumes t: 1, 2+1, 2, 2+1, 1 (volumes 2 and 4 also see beyond
  // the interface): nel^2 (t + 1) summed.
  EXPECT_EQ(p.nnz, nel * nel * (2 + 4 + 3 + 4 + 2));
  // Volume 2 (columns 3, 4): rows of volumes 1, 2, 3 and 4.
  EXPECT_EQ(column_rows(p, 3), (std::vector<i64>{1, 2, 3, 4, 5, 6, 7, 8}));
  expect_well_formed(p);
}

TEST(SparsePattern, TwoCellsCoupleTheirLastVolumes) {
  const i64 nel = 2;
  GridFixture g(nel);
  g.chain_of(g.s.cell, {1, 1});
  const i64 second = g.add_cell();
  g.chain_of(second, {1, 1});
  mrxnnzel_cells(g.s.root, g.iw);
  const i64 nnz = g.iw[g.s.cell_set + hcellset::kCoupledNonZeros.word];
  EXPECT_EQ(nnz, 2 * nel * nel * (2 + 2) + 2 * nel * nel);
  Pattern p;
  p.nnz = nnz;
  p.rows.assign(nnz, 0);
  p.fill.assign(nnz, 0);
  p.columns.assign(2 * 2 * nel + 1, 0);
  p.diagonal.assign(2 * 2 * nel, 0);
  std::vector<i64> scratch(nnz + 1);
  mrxninjakob_cells(g.s.root, p.rows.data(), p.columns.data(), p.fill.data(), scratch.data(),
                    p.diagonal.data(), g.iw);
  // The first cell's last volume (columns 3, 4) couples to the second
  // cell's last volume (rows 7, 8).
  EXPECT_EQ(column_rows(p, 3), (std::vector<i64>{1, 2, 3, 4, 7, 8}));
  EXPECT_EQ(column_rows(p, 7), (std::vector<i64>{3, 4, 5, 6, 7, 8}));
  expect_well_formed(p);
}

}  // namespace
}  // namespace vn::testing
