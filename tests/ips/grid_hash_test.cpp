// Grid coordinates and the hash table on branch records made by hand: step
// sizes, cells of points, bucket keys, prime table lengths and the bucket
// search.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/unit_capture.hpp"
#include "ips/grid_hash.hpp"
#include "ips/ips.hpp"
#include "ips/scheme_records.hpp"
#include "support/support.hpp"

namespace vn::testing {
namespace {

// Puts hand-made branch records through the grid and hash functions without an engine behind them.
// Most tests keep their branch local and pass it in, while the calls that take a branch number
// find it in the global ips root, which SetUp and TearDown both replace so that no branch leaks
// between tests. In a test, calc_dy_dexpo has to run before calc_gridpoint, because the cell of a
// point is worked out from the steps it leaves in the branch. Refusals are checked through the
// text captured on unit 66.
class GridHash : public ::testing::Test {
 protected:
  void SetUp() override {
    ips::ipsroot() = ips::IpsRoot{};
    saved_output_ = output_unit();
    set_output_unit(66);
    capture_ = std::make_unique<UnitCapture>(66);
  }
  void TearDown() override {
    // The capture ends before the output unit is set back, the reverse of the order in SetUp.
    capture_.reset();
    set_output_unit(saved_output_);
    ips::ipsroot() = ips::IpsRoot{};
  }

  // One element axis over [x_min, x_max], or a temperature axis over
  // [t_min, t_max].
  static ips::Branch element_axis(i64 discretization, i64 resolution, double x_min,
                                  double x_max) {
    ips::Branch b = sized(discretization, resolution);
    b.element_is_axis = {true};
    b.x_min = {x_min};
    b.x_max = {x_max};
    return b;
  }
  static ips::Branch temperature_axis(i64 discretization, i64 resolution, double t_min,
                                      double t_max) {
    ips::Branch b = sized(discretization, resolution);
    b.element_is_axis = {false};
    b.x_min = {0.0};
    b.x_max = {1.0};
    b.t_condition = true;
    b.t_min = t_min;
    b.t_max = t_max;
    return b;
  }
  // The arrays are sized by hand for one axis: two step entries and two exponents, but one cell
  // centre and one cell index. The number 1 is also the owner that the bucket search looks for.
  static ips::Branch sized(i64 discretization, i64 resolution) {
    ips::Branch b;
    b.number = 1;
    b.discretization = discretization;
    b.resolution = resolution;
    b.nr_of_axes = 1;
    b.dy.assign(2, 0.0);
    b.exponents.assign(2, 0.0);
    b.cell_centre.assign(1, 0.0);
    b.cell_index.assign(1, 0);
    return b;
  }

  std::string output() { return capture_->text(); }

 private:
  i64 saved_output_ = 0;
  std::unique_ptr<UnitCapture> capture_;
};

TEST_F(GridHash, LinearAxis) {
  ips::Branch b = element_axis(1, 100, 0.0, 1.0);
  i64 err = 0;
  calc_dy_dexpo(b, err);
  ASSERT_EQ(err, 0);
  // A range of 1 in 100 steps gives cells of 10^-2, and dy holds half of that. The point 0.237 is
  // 23.7 cells up, so it falls in cell 23, whose centre is 23.5 cells, or 0.235.
  EXPECT_EQ(b.exponents[0], -2.0);
  EXPECT_DOUBLE_EQ(b.dy[0], 0.005);
  const double point[3] = {0.237, 1000.0, 1e5};
  calc_gridpoint(b, point);
  EXPECT_EQ(b.cell_index[0], 23);
  EXPECT_NEAR(b.cell_centre[0], 0.235, 1e-15);

  // Exponents by truncation toward zero; an exact power of ten keeps its
  // decade; equal limits give cells of 1e-9.
  struct Case {
    double lo, hi;
    i64 resolution;
    double exponent;
  };
  // The range 0.3 in 10 steps asks for 0.03, whose logarithm of about -1.52 truncates to -1, so
  // the cells are 0.1 wide and fewer than the resolution asks for. The last case asks for 1e-12
  // and is held at the same 1e-9 as equal limits.
  for (const Case c : {Case{0.0, 1.0, 10, -1.0}, Case{0.0, 1.0, 1000, -3.0},
                       Case{0.0, 0.3, 10, -1.0}, Case{0.2, 0.2, 100, -9.0},
                       Case{0.0, 1.0, 1'000'000'000'000, -9.0}}) {
    SCOPED_TRACE(c.resolution);
    ips::Branch d = element_axis(1, c.resolution, c.lo, c.hi);
    calc_dy_dexpo(d, err);
    EXPECT_EQ(d.exponents[0], c.exponent);
    EXPECT_DOUBLE_EQ(d.dy[0], 0.5 * std::pow(10.0, c.exponent));
  }
  EXPECT_EQ(err, 0);
}

TEST_F(GridHash, LogarithmicAxis) {
  ips::Branch b = element_axis(2, 10, 2e-5, 0.5);
  i64 err = 0;
  calc_dy_dexpo(b, err);
  ASSERT_EQ(err, 0);
  // The limits 2e-5 and 0.5 widen to the decades -5 and 0. Five decades over 10 cells make each
  // cell half a decade, which is dy[1]. The point 2e-3 lies 2.30 decades above the start, or 4.6
  // cells, hence cell 4.
  EXPECT_EQ(b.exponents[0], -5.0);
  EXPECT_EQ(b.exponents[1], 0.0);
  EXPECT_DOUBLE_EQ(b.dy[1], 0.5);
  const double point[3] = {2e-3, 0.0, 0.0};
  calc_gridpoint(b, point);
  EXPECT_EQ(b.cell_index[0], 4);
  // Cell [1e-3, 10^-2.5]: the arithmetic middle and half the width.
  const double upper = std::pow(10.0, -2.5);
  EXPECT_NEAR(b.cell_centre[0], 0.5 * (1e-3 + upper), 1e-15);
  // Logarithmic cells differ in width, so dy[0] belongs to the cell of the last point and
  // calc_gridpoint rewrites it.
  EXPECT_NEAR(b.dy[0], 0.5 * (upper - 1e-3), 1e-15);
  EXPECT_NEAR(b.cell_centre[0], 2.081e-3, 1e-6);
  EXPECT_NEAR(b.dy[0], 1.081e-3, 1e-6);

  // A point below the lowest decade lies in a negative cell.
  const double below[3] = {5e-6, 0.0, 0.0};
  calc_gridpoint(b, below);
  // The position is about -0.6 cells. Rounding down gives -1, where truncation would put the point
  // into cell 0 with its neighbours above.
  EXPECT_EQ(b.cell_index[0], -1);

  // A lower limit at a power of ten: the grid starts one decade below it.
  ips::Branch p = element_axis(2, 10, 1e-3, 1.0);
  calc_dy_dexpo(p, err);
  EXPECT_EQ(p.exponents[0], -4.0);
  EXPECT_EQ(p.exponents[1], 0.0);

  ips::Branch t = temperature_axis(2, 10, 0.0, 2000.0);
  calc_dy_dexpo(t, err);
  // A lower limit of zero has no logarithm, so it is replaced in the branch by 1e-12 of t_max.
  // Scaled by t_max that is exactly 10^-12, and the rule for powers of ten moves the start down to
  // -13.
  EXPECT_DOUBLE_EQ(t.t_min, 2e-9);
  EXPECT_EQ(t.exponents[0], -13.0);

  ips::Branch tiny = element_axis(2, 10, 0.0, 1e-12);
  calc_dy_dexpo(tiny, err);
  EXPECT_EQ(tiny.x_min[0], 1e-11);
  EXPECT_EQ(err, 0);
}

TEST_F(GridHash, InconsistentRangesAreRefused) {
  struct Case {
    ips::Branch branch;
    const char* line;
  };
  ips::Branch illegal = element_axis(1, 10, 0.0, 1.0);
  illegal.discretization = 4;
  Case cases[] = {
      {element_axis(1, 10, 0.6, 0.5), " ERROR. XMIN>XMAX.\n"},
      {element_axis(2, 10, 0.6, 0.5), " ERROR. XMIN>XMAX.\n"},
      {temperature_axis(1, 10, 900.0, 800.0), " ERROR. TMIN>TMAX.\n"},
      {temperature_axis(2, 10, 900.0, 800.0), " ERROR. TMIN>TMAX\n"},
      {illegal, " ERROR. ILLEGAL DISCRETIZATION TYPE\n"},
      {element_axis(1, 0, 0.0, 1.0), " ERROR. RESOLUTION MUST BE AT LEAST 1\n"},
  };
  std::size_t seen = 0;
  for (Case& c : cases) {
    SCOPED_TRACE(c.line);
    i64 err = 0;
    calc_dy_dexpo(c.branch, err);
    EXPECT_EQ(err, 1);
    const std::string all = output();
    // The capture keeps the text of all earlier cases, so only the part after `seen` belongs to
    // this one. Comparing the whole tail also catches an extra line.
    EXPECT_EQ(all.substr(seen), c.line);
    seen = all.size();
  }
}

TEST_F(GridHash, KeysAndPrimes) {
  struct Key {
    std::vector<i64> indices;
    i64 length;
    i64 key;
  };
  // Keys run from 1 to the table length: the indices are read as digits in base 10, reduced by the
  // length, plus 1. For {1, 2, 3} this is 123 mod 13 = 6, so 7. Negative remainders are brought
  // into range first: -26 mod 7 counts as 2, giving 3. A key of 0 in the table means that the loop
  // computes the expected value.
  for (const Key& k : {Key{{1, 2, 3}, 13, 7}, Key{{-1}, 13, 13}, Key{{0}, 13, 1},
                       Key{{-3, 4}, 7, 3}, Key{{4'000'000'000'000'000'000, 5}, 997, 0}}) {
    i64 key = 0;
    hkey(key, static_cast<i64>(k.indices.size()), k.length, k.indices.data());
    // The last case by hand: 4e18 mod 997, then times 10 plus 5.
    const i64 expected =
        k.key != 0 ? k.key : ((4'000'000'000'000'000'000 % 997) * 10 + 5) % 997 + 1;
    EXPECT_EQ(key, expected);
  }
  struct Prime {
    i64 n;
    i64 p;
    i64 err;
  };
  // The result is the largest prime not above n, and 13 is the smallest length accepted, so 12 is
  // refused.
  for (const Prime c : {Prime{1000, 997, 0}, Prime{14, 13, 0}, Prime{13, 13, 0}, Prime{12, 0, 1},
                        Prime{1001, 997, 0}, Prime{5001, 4999, 0}, Prime{3001, 3001, 0}}) {
    SCOPED_TRACE(c.n);
    i64 p = 0;
    i64 err = 0;
    prim(c.n, p, 13, err);
    EXPECT_EQ(err, c.err);
    EXPECT_EQ(p, c.p);
  }
  i64 r = 0;
  // This is a modular power, 3^5 mod 7 = 5; a zero exponent gives 1.
  prim_1(r, 3, 5, 7);
  EXPECT_EQ(r, 243 % 7);
  prim_1(r, 3, 0, 7);
  EXPECT_EQ(r, 1);
}

TEST_F(GridHash, BucketSearchMatchesOwnerAndCell) {
  ips::Branch b = element_axis(1, 100, 0.0, 1.0);
  i64 err = 0;
  calc_dy_dexpo(b, err);
  b.nr_of_slots = 2;
  b.reset_slots();
  for (i64 s = 1; s <= 2; ++s) {
    b.slot(s).number = s;
    b.slot(s).grid_index = {23};
  }
  b.hash_table.assign(13, 0);
  // Bucket 5 holds slot 1 (another branch's point), then slot 2.
  b.hash_table[4] = 1;
  b.slot(1).hash_next = 2;
  b.slot(1).owner = 9;
  b.slot(2).owner = 0;
  const double point[3] = {0.237, 0.0, 0.0};
  calc_gridpoint(b, point);
  i64 slot = -1;
  bool found = true;
  check_hash_entry(b, 5, slot, found);
  EXPECT_FALSE(found);
  EXPECT_EQ(slot, 2);  // the last slot examined
  b.slot(2).owner = 1;
  check_hash_entry(b, 5, slot, found);
  EXPECT_TRUE(found);
  EXPECT_EQ(slot, 2);
  slot = -1;
  check_hash_entry(b, 6, slot, found);
  EXPECT_FALSE(found);
  // An empty bucket leaves the slot argument as it was.
  EXPECT_EQ(slot, -1);
}

TEST_F(GridHash, SpacingAroundAPointAndTheHashKeyOfItsCell) {
  double spacing[6] = {};
  const double point[3] = {0.5, 1234.0, 1e5};
  i64 err = 0;
  calc_gridpoint_spacing(4, point, spacing, err);
  EXPECT_EQ(err, 1);
  EXPECT_EQ(output(), "");

  // Branch 4: a linear temperature axis; branch 5: a logarithmic x axis.
  auto& branches = ips::ipsroot().branches;
  branches.push_back(std::make_unique<ips::Branch>(temperature_axis(1, 10, 500.0, 2000.0)));
  branches.back()->number = 4;
  calc_dy_dexpo(*branches.back(), err);
  err = 0;
  calc_gridpoint_spacing(4, point, spacing, err);
  EXPECT_EQ(err, 0);
  // T/t_max = 0.617: cells 0.1 wide, 200 K once scaled; centre unscaled.
  EXPECT_DOUBLE_EQ(spacing[0], 200.0);
  EXPECT_DOUBLE_EQ(spacing[1], 200.0);
  EXPECT_DOUBLE_EQ(spacing[2], 0.65);

  branches.push_back(std::make_unique<ips::Branch>(element_axis(2, 10, 2e-5, 0.5)));
  branches.back()->number = 5;
  calc_dy_dexpo(*branches.back(), err);
  const double small[3] = {2e-3, 0.0, 0.0};
  calc_gridpoint_spacing(5, small, spacing, err);
  const auto centre = [](double k) {
    return 0.5 * (std::pow(10.0, -5.0 + 0.5 * k) + std::pow(10.0, -5.0 + 0.5 * (k + 1.0)));
  };
  // The first two results are the distances to the centres of the cell below and the cell above.
  // They differ on a logarithmic axis, here about 1.42e-3 and 4.50e-3.
  EXPECT_NEAR(spacing[0], centre(4) - centre(3), 1e-15);
  EXPECT_NEAR(spacing[1], centre(5) - centre(4), 1e-15);
  EXPECT_NEAR(spacing[2], centre(4), 1e-15);

  i64 key = 0;
  i64 index = 0;
  branches.back()->hash_length = 13;
  get_hashkey_and_indep_int_var_vals(key, &index, 5, small, err);
  EXPECT_EQ(index, 4);
  // The single index 4 in a table of 13 gives 4 + 1.
  EXPECT_EQ(key, 5);
  err = 0;
  get_hashkey_and_indep_int_var_vals(key, &index, 6, small, err);
  EXPECT_EQ(err, 1);
  EXPECT_EQ(output(), "");
}

}  // namespace
}  // namespace vn::testing
