// The grid-point cache: a pass collects in gathering order exactly each
// branch's values and the grid point the scheme wrote back (the scheme's
// batch look-up is a double here), one collect too many is the error, the
// dry run sizes with headroom, a covered one allocates nothing, and growth
// always covers the request.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/test_helpers.hpp"
#include "common/unit_capture.hpp"
#include "diffusion/homogenization/grid_fixture.hpp"
#include "diffusion/homogenization/homogenization.hpp"
#include "diffusion/homogenization/scheme_lookup_double.hpp"

namespace vn {

// The double: unless the ideal branch is armed, request k of branch b gets the values 100 k + 1 .. 100 k +
// (values of b), and its hint is replaced by 1000 + hint.
namespace testing {
const std::vector<i64>* double_counts = nullptr;
i64 double_calls = 0;
}  // namespace testing

void get_n_values_ext(Ws, Ws, const i64* branches, i64, i64 n, const double* points,
                      double* values, i64& err, i64* hints) {
  ++testing::double_calls;
  err = 0;
  // An armed ideal branch answers every request from its point; its own
  // test of failure is asked once a request.
  const testing::IdealBranch& ideal = testing::ideal_branch;
  if (ideal.armed) {
    const i64 stride = mrxcache_module::mrxcache_data.nr_of_coordinates;
    for (i64 k = 1; k <= n; ++k) {
      if (ideal.fail_if && ideal.fail_if()) {
        err = k;
        return;
      }
      for (const double v : ideal.values(points + (k - 1) * stride)) *values++ = v;
      hints[k - 1] = ideal.hint_out;
    }
    return;
  }
  for (i64 k = 1; k <= n; ++k) {
    const i64 m = (*testing::double_counts)[branches[k - 1] - 1];
    for (i64 i = 1; i <= m; ++i) *values++ = 100.0 * k + i;
    hints[k - 1] += 1000;
  }
}

namespace testing {
namespace {

using mrxcache_module::mrxcache_data;

constexpr i64 kOut = 3467;

class GridPointCache : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = sgteio;
    set_output_unit(kOut);
    capture_ = std::make_unique<UnitCapture>(kOut);
    mrxcache_data = {};
    double_counts = &counts_;
    double_calls = 0;
    mrxinit_data_cache(3, 3, counts_.data());  // one element, T, P
  }
  void TearDown() override {
    mrxcache_data = {};
    capture_.reset();
    sgteio = saved_;
  }
  void gather(i64 branch, i64 hint) {
    const double point[3] = {0.5, 1000.0, 1e5};
    mrxgather_variable_data(branch, hint, point);
  }
  std::string out() { return capture_->text(); }
  std::vector<i64> counts_ = {2, 0, 5};

 private:
  decltype(sgteio) saved_{};
  std::unique_ptr<UnitCapture> capture_;
};

TEST_F(GridPointCache, PassCollectsEachBranchsValuesInGatheringOrder) {
  mrxreset_gather_variable_data();
  gather(3, 7);
  gather(1, 8);
  gather(3, 9);
  i64 error = 0;
  mrxcompute_cache_data(1, Ws(), Ws(), error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(double_calls, 1);
  const std::vector<std::vector<double>> want = {
      {101, 102, 103, 104, 105}, {201, 202}, {301, 302, 303, 304, 305}};
  const i64 hints[] = {1007, 1008, 1009};
  for (int k = 0; k < 3; ++k) {
    std::vector<double> got(6, -1.0);
    i64 point = 0;
    mrxcollect_cache_data(got.data(), point, error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(point, hints[k]);
    std::vector<double> expect = want[k];
    expect.resize(6, -1.0);
    EXPECT_EQ(got, expect) << k;
  }
  std::vector<double> untouched(6, -1.0);
  i64 point = 0;
  mrxcollect_cache_data(untouched.data(), point, error);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(untouched, std::vector<double>(6, -1.0));
  EXPECT_TRUE(has(out(), " Error collecting cache data")) << out();
}

TEST_F(GridPointCache, DryRunSizesWithHeadroomAndNeverShrinks) {
  GridFixture g(2);
  const auto v = g.chain_of(g.s.cell, {1, 1, 1, 1});
  for (i64 r : v) g.iw[r + hvol::kBranch.word] = 3;
  g.iw[v[0] + hvol::kBranch.word] = 1;
  mrx_cache_dry_run(g.s.root, g.s.cell, g.iw, 0);
  EXPECT_EQ(mrxcache_data.nr_of_requests, 8);
  EXPECT_EQ(mrxcache_data.values_needed, 2 * (2 + 5 + 5 + 5));
  EXPECT_EQ(mrxcache_data.request_capacity, 10);  // trunc(1.3 * 8)
  EXPECT_EQ(mrxcache_data.value_capacity, 44);    // trunc(1.3 * 34)
  EXPECT_FALSE(mrxcache_data.dry_run);
  // A covered (smaller) grid allocates nothing and keeps the capacities.
  const double* values = mrxcache_data.values.data();
  const i64* branches = mrxcache_data.request_branch.data();
  GridFixture small(2);
  small.chain_of(small.s.cell, {1});
  for (i64 r : {small.iw[small.grid_of(small.s.cell) + hcellgrid::kFirstVolume.word]})
    small.iw[r + hvol::kBranch.word] = 1;
  mrx_cache_dry_run(small.s.root, small.s.cell, small.iw, 0);
  EXPECT_EQ(mrxcache_data.values.data(), values);
  EXPECT_EQ(mrxcache_data.request_branch.data(), branches);
  EXPECT_EQ(mrxcache_data.request_capacity, 10);
  EXPECT_EQ(mrxcache_data.value_capacity, 44);
}

TEST_F(GridPointCache, GrowthCoversEveryRequestAndKeepsTheGatheredOnes) {
  // Nothing sized: capacities 0, then 1, 2, 3 ... where 1.3 times does
  // not reach; branch 3's five values exceed 30 % of a small capacity.
  mrxreset_gather_variable_data();
  for (i64 k = 1; k <= 12; ++k) gather(k % 2 == 0 ? 3 : 1, k);
  EXPECT_EQ(mrxcache_data.nr_of_requests, 12);
  EXPECT_GE(mrxcache_data.request_capacity, 12);
  EXPECT_GE(mrxcache_data.value_capacity, 6 * 2 + 6 * 5);
  for (i64 k = 1; k <= 12; ++k)
    EXPECT_EQ(mrxcache_data.request_grid_point[static_cast<std::size_t>(k - 1)], k);
  i64 error = 0;
  mrxcompute_cache_data(0, Ws(), Ws(), error);
  EXPECT_EQ(error, 0);
}

TEST_F(GridPointCache, BranchTheCacheWasNotSizedForIsAnErrorNotARead) {
  mrxreset_gather_variable_data();
  gather(1, 1);
  gather(4, 2);  // above highest_branch 3
  gather(0, 3);
  i64 error = 0;
  mrxcompute_cache_data(1, Ws(), Ws(), error);
  EXPECT_EQ(error, 2);
  EXPECT_EQ(double_calls, 0);
}

}  // namespace
}  // namespace testing
}  // namespace vn
